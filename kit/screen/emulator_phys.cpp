/*
 * emulator_phys.cpp - the kit's one terminal interpreter, bound to the
 * local screen (the phys_ operations) and to the caller's stream through
 * the output core; wk_disp_emu and wk_emulate.
 *
 * The interpreter's state is a single object for the whole process: a
 * sequence left open by one call continues with the next, whichever of
 * wk_disp_emu and wk_emulate makes it.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/kit_state.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "jambkit/session.h"
#include "screen/emulator.h"
#include "screen/local_screen.h"
#include "screen/output_core.h"

namespace wk {
namespace {

class PhysScreen final : public EmuScreen {
public:
    void putch(unsigned char c) override { phys_putch(c); }
    void write(const unsigned char *bytes, size_t length) override { screen_write(bytes, length); }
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
        phys_gettextinfo(&info);
        *columns = info.winright - info.winleft + 1;
        *rows = info.winbottom - info.wintop + 1;
    }
};

// The bytes the interpreter passes on for the caller are collected and
// sent as one run at the end of each call (and before anything else it
// shows or waits for), followed by one kernel run, so a display file costs
// one output call and kernel run per line rather than two per byte.  A
// display file gathers them over many lines and sends them itself.  The
// local screen's row marks are gathered alongside and handed to the video
// thread whenever the bytes go, so never held over a wait or a kernel run.
class KitHost final : public EmuHost {
public:
    void send_byte(unsigned char c) override { pending_ += static_cast<char>(c); }
    void send_bytes(const unsigned char *bytes, size_t length) override
    {
        pending_.append(reinterpret_cast<const char *>(bytes), length);
    }
    void add_unchanged(const char *bytes, size_t length) { pending_.append(bytes, length); }
    void hold_marks()
    {
        if (!marks_held_)
            screen_gather_marks();
        marks_held_ = true;
    }
    void release_marks()
    {
        if (marks_held_)
            screen_release_marks();
        marks_held_ = false;
    }
    void show_text(const char *text) override
    {
        flush();
        wk_disp_str(text);
    }
    void wait_for_enter() override
    {
        flush();
        for (;;) {
            const unsigned char key = wk_get_key(1);
            if (key == '\r' || key == '\n')
                return;
        }
    }
    void end_session() override
    {
        flush();
        wk_exit(2, 1);
    }
    // Sends what was collected; true when there was anything.
    bool send()
    {
        const bool any = !pending_.empty();
        send_slices(SIZE_MAX, nullptr);
        return any;
    }
    // Sends what was collected a slice at a time while go_on() allows;
    // false when bytes were left, which stay collected.
    bool send_slices(size_t slice, bool (*go_on)())
    {
        release_marks();
        std::string run;
        run.swap(pending_);  // a nested call (a hook) starts a run of its own
        for (size_t at = 0; at < run.size();) {
            const size_t n = std::min(slice, run.size() - at);
            send_remote(run.data() + at, n);
            at += n;
            if (at < run.size() && !go_on()) {
                pending_.insert(0, run, at, std::string::npos);  // ahead of a nested call's
                return false;
            }
        }
        return true;
    }
    void drop() { pending_.clear(); }
    void flush()
    {
        if (send())
            wk_kernel();
    }

private:
    std::string pending_;
    bool marks_held_ = false;
};

KitHost &kit_host()
{
    static KitHost host;
    return host;
}

Emulator &kit_emulator()
{
    static PhysScreen screen;
    static Emulator emulator(screen, kit_host(), WK_CONTROL);
    return emulator;
}

}  // namespace

void emu_gather(const unsigned char *bytes, size_t length, bool send)
{
    kit_host().hold_marks();
    kit_emulator().process(bytes, length, send);
}

void emu_gather_unchanged(const char *bytes, size_t length)
{
    kit_host().add_unchanged(bytes, length);
}

void emu_send_gathered()
{
    kit_host().send();
}

bool emu_send_gathered_while(size_t slice, bool (*go_on)())
{
    return kit_host().send_slices(slice, go_on);
}

void emu_drop_gathered()
{
    kit_host().drop();
}

void emu_process(const unsigned char *bytes, size_t length, bool send)
{
    emu_gather(bytes, length, send);
    kit_host().flush();
}

void emu_reset()
{
    kit_emulator().reset();
}

// The output core's box drawing passes its AVATAR area clear through here.
void emulate_byte(unsigned char byte)
{
    emu_process(&byte, 1, true);
}

}  // namespace wk

using namespace wk;

extern "C" WK_API void wk_disp_emu(const char *text, unsigned char remote)
{
    init_if_needed();
    if (text == nullptr) {
        WK_CONTROL.error = WK_ERR_PARAMETER;
        return;
    }
    const size_t length = strlen(text);
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    if (remote == 0) {
        emu_process(bytes, length, false);
    } else if (WK_CONTROL.no_ra_codes != 0) {
        // Nothing to replace: the caller gets the text in one piece.
        wk_disp(text, static_cast<int>(length), 0);
        emu_process(bytes, length, false);
    } else {
        emu_process(bytes, length, true);
    }
}

extern "C" WK_API void wk_emulate(unsigned char byte)
{
    init_if_needed();
    emulate_byte(byte);
}
