/*
 * output_control.cpp - colour, clearing, cursor moves and boxes on both
 * sides, in the caller's terminal language: AVATAR commands, ANSI (ECMA-48)
 * sequences, RIPscrip resets, or plain text.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "core/kit_state.h"
#include "jambkit/control.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "platform/pc_colours.h"
#include "screen/output_core.h"

namespace wk {
namespace {

// Turns colour, clear, cursor and box requests into whatever the caller's terminal understands,
// and keeps the local screen in step through the phys_ calls. The public functions at the end run
// init_if_needed first, then pick a branch from the user_ flags in WK_CONTROL, with AVATAR taking
// precedence over ANSI for colour and cursor moves. What they share is WK_CONTROL.cur_attrib, the
// attribute last set, where -1 means unknown; colour changes are worked out against it, so it has
// to match what the terminal really shows. Boxes are built on top of the cursor function.
constexpr char AVATAR_COMMAND = 0x16;
constexpr uint8_t FLASHING = 0x80;
constexpr uint8_t BRIGHT = 0x08;

// Each command line ends with its carriage return alone: text after it (a
// space and backspace, say) would paint a cell at the reset text cursor.
const char RIP_RESET_WINDOWS[] = "\r!|*\r";
const char RIP_TEXT_DEFAULTS[] = "\r!|w0000270M12|v0000HR9P|Y00000100\r";
static_assert(sizeof RIP_RESET_WINDOWS - 1 == 5, "reset-windows command is 5 bytes");
static_assert(sizeof RIP_TEXT_DEFAULTS - 1 == 35, "window, viewport and font commands are 35 bytes");

void send_text(const char *text)
{
    send_remote(text, strlen(text));
}

// ESC [ p1 ; p2 ... m, built one parameter (0 to 47) at a time.
class SgrSequence {
public:
    // The first parameter opens the sequence and later ones are preceded by a semicolon, so
    // add(0), add(37), add(40) gives ESC [0;37;40. At most two digits are produced, hence the 0 to
    // 47 limit; the buffer is not checked, so callers must stay within five parameters.
    void add(int parameter)
    {
        if (length_ == 0) {
            text_[length_++] = '\033';
            text_[length_++] = '[';
        } else {
            text_[length_++] = ';';
        }
        if (parameter >= 10)
            text_[length_++] = static_cast<char>('0' + parameter / 10);
        text_[length_++] = static_cast<char>('0' + parameter % 10);
    }
    void send()
    {
        // With no parameters nothing goes out. This matters because a bare ESC [ m counts as a
        // reset and would wipe the caller's colours.
        if (length_ == 0)
            return;
        text_[length_++] = 'm';
        send_remote(text_, length_);
    }

private:
    // ESC [ and at most five parameters of two digits with separators, m.
    char text_[2 + 5 * 3 + 1] = {};
    size_t length_ = 0;
};

void set_attrib_avatar(uint8_t attr)
{
    wk_control_t &c = WK_CONTROL;
    // A repeated attribute costs no bytes unless force_colour asks for it to be sent anyway.
    if (attr == c.cur_attrib && !c.force_colour)
        return;
    c.cur_attrib = attr;
    phys_setattrib(attr);
    const char command[3] = {AVATAR_COMMAND, 0x01, static_cast<char>(attr)};
    send_remote(command, sizeof command);
}

void set_attrib_ansi(uint8_t attr)
{
    wk_control_t &c = WK_CONTROL;
    int current = c.cur_attrib;
    const bool force = c.force_colour != 0;
    const bool turns_off =
        current != -1 && (((current & FLASHING) && !(attr & FLASHING)) ||
                          ((current & BRIGHT) && !(attr & BRIGHT)));
    SgrSequence sgr;
    if (current == -1 || force || turns_off) {
        // Only a reset turns flashing or bright off; colours follow in full.
        if (turns_off)
            current = -1;
        sgr.add(0);
        if (attr & FLASHING)
            sgr.add(5);
        if (attr & BRIGHT)
            sgr.add(1);
    } else {
        if ((attr & FLASHING) && !(current & FLASHING))
            sgr.add(5);
        if ((attr & BRIGHT) && !(current & BRIGHT))
            sgr.add(1);
    }
    const bool full = current == -1 || force;
    if (full || (attr & 0x07) != (current & 0x07))
        sgr.add(30 + plat::ansi_of_pc(attr));
    if (full || (attr & 0x70) != (current & 0x70))
        sgr.add(40 + plat::ansi_of_pc(attr >> 4));
    sgr.send();
    c.cur_attrib = attr;
    phys_setattrib(attr);
}

// The caller opted out of clearing, and the drop file said so.
bool caller_declines_clearing()
{
    // The clear bit in user_attribute counts only once a drop file has supplied it; otherwise a
    // zero there says nothing about the caller's wishes and the screen is cleared.
    const wk_control_t &c = WK_CONTROL;
    return !c.force_clear && !(c.user_attribute & 0x02) &&
           (c.exitinfo_read || c.drop_file_type == WK_DROP_CUSTOM);
}

void clear_remote()
{
    const wk_control_t &c = WK_CONTROL;
    if (c.user_rip) {
        send_text(RIP_RESET_WINDOWS);
        // The reset's carriage return starts the defaults' line: a second
        // one is skipped, as some terminals take "\r\r!" for text.
        if (!c.rip_no_reset)
            send_text(RIP_TEXT_DEFAULTS + 1);
        return;
    }
    // The form feed clears AVATAR and plain terminals; xterm-type terminals
    // take it as a line feed, and a host's relay may turn it into a clear
    // of its own, so for ANSI callers it goes first and the ANSI clear and
    // the cursor's move home come after it.
    send_text("\f");
    if (c.user_ansi)
        send_text("\033[2J\033[H");
}

// Blanks the local line from the cursor with scrolling off, cursor kept.
void blank_local_line(int column)
{
    const int row = wk_wherey();
    // The count includes the cursor's own column: 80 blanks from column 1, one from column 80.
    // Filling the last column is why scrolling is turned off first.
    std::string blanks(static_cast<size_t>(81 - column), ' ');
    phys_setscroll(0);
    phys_cputs(blanks.c_str());
    phys_setscroll(1);
    phys_gotoxy(column, row);
}

// Box edges of wk_control.box_chars, by position.
enum { BOX_TL, BOX_TOP, BOX_TR, BOX_LEFT, BOX_BL, BOX_BR, BOX_BOTTOM, BOX_RIGHT };

void edge_at(int row, int column, uint8_t ch)
{
    wk_set_cursor(row, column);
    wk_putch(ch);
}

void box_interior_avatar(int left, int top, int right, int bottom, int width)
{
    const uint8_t *box = WK_CONTROL.box_chars;
    // Drawing the first left edge leaves the cursor on the top left cell of the interior, which is
    // where the clear command starts.
    edge_at(top + 1, left, box[BOX_LEFT]);
    // Height and width cover the interior only: top 5 and bottom 10 give 4 rows, 6 to 9. Going
    // through emulate_byte applies the command on the local screen as well as the caller's.
    const unsigned char clear_area[5] = {
        static_cast<unsigned char>(AVATAR_COMMAND), 0x0C,
        static_cast<unsigned char>(WK_CONTROL.cur_attrib & 0xFF),
        static_cast<unsigned char>(bottom - top - 1), static_cast<unsigned char>(width)};
    for (unsigned char byte : clear_area)
        emulate_byte(byte);
    edge_at(top + 1, right, box[BOX_RIGHT]);
    // Row top + 1 already has both edges, so the loop starts one row lower.
    for (int row = top + 2; row < bottom; ++row) {
        edge_at(row, left, box[BOX_LEFT]);
        edge_at(row, right, box[BOX_RIGHT]);
    }
}

void box_interior_text(int left, int top, int bottom, int width)
{
    const uint8_t *box = WK_CONTROL.box_chars;
    // Without an area command each row is written out in full; the blanks carry the cursor to the
    // right edge, so one cursor move per row is enough. Adjacent top and bottom lines leave no
    // rows to draw.
    for (int row = top + 1; row < bottom; ++row) {
        edge_at(row, left, box[BOX_LEFT]);
        wk_repeat(' ', static_cast<unsigned char>(width));
        wk_putch(box[BOX_RIGHT]);
    }
}

void box_line(int row, int left, int width, uint8_t first, uint8_t middle, uint8_t last)
{
    edge_at(row, left, first);
    wk_repeat(middle, static_cast<unsigned char>(width));
    wk_putch(last);
}

}  // namespace
}  // namespace wk

using namespace wk;

extern "C" WK_API void wk_set_attrib(int attribute)
{
    init_if_needed();
    // -1 is the "unknown" marker of cur_attrib, so passing it back changes nothing. Other values
    // are cut to their low 8 bits.
    if (attribute == -1)
        return;
    const uint8_t attr = static_cast<uint8_t>(attribute);
    if (WK_CONTROL.user_avatar)
        set_attrib_avatar(attr);
    else if (WK_CONTROL.user_ansi)
        set_attrib_ansi(attr);
    else
        WK_CONTROL.error = WK_ERR_NO_GRAPHICS;
}

extern "C" WK_API void wk_clr_scr(void)
{
    init_if_needed();
    wk_control_t &c = WK_CONTROL;
    const int remembered = c.cur_attrib;
    if (caller_declines_clearing())
        return;
    clear_remote();
    phys_setattrib(7);
    phys_clrscr();
    // Clearing leaves the terminal's colours in doubt. Marking them unknown makes the next call
    // send the attribute in full; with the old value still in place it would look unchanged and be
    // skipped.
    c.cur_attrib = -1;
    wk_set_attrib(remembered);
}

extern "C" WK_API void wk_clr_line(void)
{
    init_if_needed();
    const wk_control_t &c = WK_CONTROL;
    const int column = wk_wherex();
    if (caller_has_graphics()) {
        blank_local_line(column);
        if (c.user_avatar) {
            const char command[2] = {AVATAR_COMMAND, 0x07};
            send_remote(command, sizeof command);
        } else {
            send_text("\033[K");
        }
        return;
    }
    // Plain terminals are wiped with spaces and brought back with as many backspaces. From column
    // 1 that is 79 of each, stopping short of column 80 so that the cursor does not wrap to the
    // next line.
    const int n = 80 - column;
    if (n <= 0)
        return;
    std::string wipe(static_cast<size_t>(n), ' ');
    wipe.append(static_cast<size_t>(n), '\b');
    wk_disp(wipe.data(), static_cast<int>(wipe.size()), 1);
}

extern "C" WK_API void wk_set_cursor(int row, int column)
{
    init_if_needed();
    wk_control_t &c = WK_CONTROL;
    if (row < 1 || column < 1)
        c.error = WK_ERR_PARAMETER;
    if (c.user_avatar) {
        phys_gotoxy(column, row);
        const char command[4] = {AVATAR_COMMAND, 0x08, static_cast<char>(row),
                                 static_cast<char>(column)};
        send_remote(command, sizeof command);
    } else if (c.user_rip && c.rip_cursor_hook) {
        phys_gotoxy(column, row);
        c.rip_cursor_hook(column - 1, row - 1);
    } else if (c.user_ansi) {
        char move[32];
        snprintf(move, sizeof move, "\033[%d;%dH", row, column);
        send_text(move);
        phys_gotoxy(column, row);
    } else {
        c.error = WK_ERR_NO_GRAPHICS;
    }
}

extern "C" WK_API int wk_draw_box(int left, int top, int right, int bottom)
{
    init_if_needed();
    wk_control_t &c = WK_CONTROL;
    uint8_t *box = c.box_chars;
    // A zero bottom or right character means "same as the opposite edge". The value is stored in
    // box_chars, so it stays for later boxes, even when this call then fails.
    if (box[BOX_BOTTOM] == 0)
        box[BOX_BOTTOM] = box[BOX_TOP];
    if (box[BOX_RIGHT] == 0)
        box[BOX_RIGHT] = box[BOX_LEFT];
    if (!caller_has_graphics()) {
        c.error = WK_ERR_NO_GRAPHICS;
        return 0;
    }
    // A frame needs two columns and two rows; anything less would make a
    // negative inner size.
    if (left < 1 || top < 1 || right > 80 || bottom > 25 || right <= left || bottom <= top) {
        c.error = WK_ERR_PARAMETER;
        return 0;
    }
    // Columns strictly between the edges: left 10 and right 30 give 19. The checks above keep this
    // between 0 and 78, so it fits the unsigned char counts used below.
    const int width = right - left - 1;
    box_line(top, left, width, box[BOX_TL], box[BOX_TOP], box[BOX_TR]);
    if (c.user_avatar)
        box_interior_avatar(left, top, right, bottom, width);
    else
        box_interior_text(left, top, bottom, width);
    box_line(bottom, left, width, box[BOX_BL], box[BOX_BOTTOM], box[BOX_BR]);
    return 1;
}
