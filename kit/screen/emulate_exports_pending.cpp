/*
 * emulate_exports_pending.cpp - PENDING: binds the terminal interpreter to
 * the local screen and the caller's line, and exports wk_disp_emu and
 * wk_emulate, until the interpreter's own binding lands.  Display files and
 * AVATAR windows need both.  Remove this file (and its header) then.
 */
#include <cstring>

#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "jambkit/session.h"
#include "screen/emulate_exports_pending.h"
#include "screen/emulator.h"

namespace wk {
namespace {

// Connects one terminal interpreter to the local screen and the caller's line. Bytes given to
// emu_process(), directly or through the two exported calls, reach the same emulator, which draws
// through LocalScreen and talks to the caller through CallerLine. That object lives between calls,
// so any state it holds carries over until emu_reset().
class LocalScreen : public EmuScreen {
public:
    void putch(unsigned char c) override { phys_putch(c); }
    void cputs(const char *text) override { phys_cputs(text); }
    void gotoxy(int column, int row) override { phys_gotoxy(column, row); }
    int wherex() override { return wk_wherex(); }
    int wherey() override { return wk_wherey(); }
    void setattrib(unsigned char attribute) override { phys_setattrib(attribute); }
    unsigned char attrib() override { return static_cast<unsigned char>(wk_get_attrib()); }
    void clrscr() override { phys_clrscr(); }
    void clreol() override { phys_clreol(); }
    void setscroll(bool on) override { phys_setscroll(on ? 1 : 0); }
    void copy_area(int left, int top, int right, int bottom, int to_left, int to_top) override
    {
        phys_copy_area(left, top, right, bottom, to_left, to_top);
    }
    void window_size(int *columns, int *rows) override
    {
        wk_text_info info{};
        // Window edges are inclusive, hence the + 1 below: columns 1 to 80 give 80.
        phys_gettextinfo(&info);
        *columns = info.winright - info.winleft + 1;
        *rows = info.winbottom - info.wintop + 1;
    }
};

class CallerLine : public EmuHost {
public:
    void send_byte(unsigned char c) override
    {
        // Passed with an explicit length, so a zero byte is not taken as the end of a string.
        const char byte = static_cast<char>(c);
        wk_disp(&byte, 1, 0);
    }
    void show_text(const char *text) override { wk_disp_str(text); }
    void wait_for_enter() override
    {
        // Keys other than Enter are read and dropped.
        while (wk_get_key(1) != '\r') {
        }
    }
    void end_session() override { wk_exit(2, 1); }
};

LocalScreen local_screen;
CallerLine caller_line;
// Declared after the screen and line because objects in one file are constructed in order, and the
// emulator is handed both.
Emulator emulator(local_screen, caller_line, WK_CONTROL);

}  // namespace

void emu_process(const unsigned char *bytes, size_t length, bool send)
{
    emulator.process(bytes, length, send);
}

void emu_reset() { emulator.reset(); }

}  // namespace wk

extern "C" WK_API void wk_disp_emu(const char *text, unsigned char remote)
{
    wk_init();
    // The text must not be null, and it ends at its first zero byte.
    const size_t length = strlen(text);
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    // Here the caller gets the text unchanged, so the interpreter runs with sending off; otherwise
    // the caller would be sent it twice.
    if (remote && WK_CONTROL.no_ra_codes) {
        wk_disp(text, static_cast<int>(length), 0);
        wk::emu_process(bytes, length, false);
    } else {
        wk::emu_process(bytes, length, remote != 0);
    }
}

extern "C" WK_API void wk_emulate(unsigned char byte)
{
    wk_init();
    // Sending is on whatever no_ra_codes says, unlike in wk_disp_emu().
    wk::emu_process(&byte, 1, true);
}
