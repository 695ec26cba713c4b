/*
 * windows.cpp - cell blocks, saved screens, saved areas and framed windows.
 *
 * The local screen is the reference copy of what the caller sees, so a
 * remote update is the difference between the local cells before and after
 * a write.  Within a row the caller's cursor jumps to the first change; a
 * later change is reached either by a cursor move or by resending the
 * unchanged cells in between, whichever is shorter: a move costs 4 bytes
 * for AVATAR and 6 to 8 for ANSI, hence the gap thresholds of 4 and 7.
 *
 * Everything here goes through the kit's exported C interface.  Coordinates are 1-based; the local text window
 * starts at the screen's top-left corner and bounds them.
 */
#include "screen/windows.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "jambkit/control.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "jambkit/session.h"
#include "jambkit/screen.h"

namespace wk {
namespace {

// Reads, writes, scrolls and saves rectangles of character cells, and keeps the caller's screen in
// step with the local one. win_puttext is the centre: it copies the old cells, writes the new ones
// locally, then sends the differences through RemoteRow. Screen restores for graphics callers,
// area restores and the ANSI scroll reuse it, while the AVATAR scroll sends one command and
// repeats its effect locally. A framed window saves the area it will cover before it draws, and
// win_remove puts that area back and frees the record. The file-level settings restore_cursor and
// rows_below carry over between calls.
constexpr int COLUMNS = 80;
constexpr int ROWS = 25;
// A cell is two bytes, the character and then its attribute, so a full row takes 160.
constexpr int ROW_BYTES = COLUMNS * 2;
// Bytes before the cells of a saved screen: cursor column, cursor row, attribute and number of
// rows, in that order.
constexpr int SAVED_HEADER = 4;
constexpr int AVATAR_MOVE_GAP = 4;  // unchanged cells worth resending, AVATAR
constexpr int ANSI_MOVE_GAP = 7;    // the same for ANSI

// Positions in wk_control.box_chars.
enum { BOX_TOP_LEFT, BOX_TOP, BOX_TOP_RIGHT, BOX_LEFT, BOX_BOTTOM_LEFT, BOX_BOTTOM_RIGHT,
       BOX_BOTTOM, BOX_RIGHT };

// Whether win_puttext puts the cursor back after a write. Code that places the cursor itself
// afterwards turns this off to spare the caller a useless move.
bool restore_cursor = true;
int rows_below = 0;  // rows saved under windows made from now on

// A framed window's record: the public part, and the last row saved under
// it, so a window is restored as it was saved whatever the setting now.
struct WindowRecord {
    wk_window window;
    int saved_bottom;
};
static_assert(std::is_standard_layout<WindowRecord>::value && offsetof(WindowRecord, window) == 0,
              "a record's address is its window's");

struct WindowSize {
    int left, top, width, height;
};

// Asks for the text window afresh at each call, since its rows can change during a session. Both
// edges are inclusive, hence the + 1: columns 1 to 80 give a width of 80.
WindowSize local_window()
{
    wk_text_info info{};
    phys_gettextinfo(&info);
    return WindowSize{info.winleft, info.wintop, info.winright - info.winleft + 1,
                      info.winbottom - info.wintop + 1};
}

bool remote_caller() { return WK_CONTROL.baud != 0; }
// Tested ahead of ANSI wherever the two differ, so a caller with both flags set gets the AVATAR
// sequences.
bool avatar_caller() { return WK_CONTROL.user_avatar != 0; }

// The 0 is the failure value of the functions here that return int; those that return a pointer
// set the error themselves and return null.
int fail(int code)
{
    WK_CONTROL.error = code;
    return 0;
}

// Coordinates count from the window's own corner, so they are checked against its width and
// height, not its position on the screen. An area of a single cell passes; reversed edges do not.
bool area_in_window(int left, int top, int right, int bottom)
{
    const WindowSize w = local_window();
    return left >= 1 && top >= 1 && right <= w.width && bottom <= w.height && right >= left &&
           bottom >= top;
}

// Columns 1 to 10 and rows 1 to 5 give 10 * 5 * 2 = 100 bytes. Only the differences matter, so a
// caller may pass rows 1 to n to size a block of n rows.
size_t block_bytes(int left, int top, int right, int bottom)
{
    return static_cast<size_t>(right - left + 1) * static_cast<size_t>(bottom - top + 1) * 2;
}

// Two cells look alike to the caller: the same character and attribute,
// or both blank (space or NUL) on the same background.
bool cells_alike(const uint8_t *a, const uint8_t *b)
{
    // With this setting no two cells count as alike, so every cell of a block is sent again.
    if (WK_CONTROL.puttext_full_redraw)
        return false;
    if (a[0] == b[0] && a[1] == b[1])
        return true;
    const bool blanks = (a[0] == ' ' || a[0] == 0) && (b[0] == ' ' || b[0] == 0);
    // A blank shows no foreground, so only the background bits (0x70) are compared: a space in
    // 0x17 and one in 0x1F are alike, while 0x17 and 0x27 are not.
    return blanks && (a[1] & 0x70) == (b[1] & 0x70);
}

// Collects the characters of one run so they go out in one wk_disp.
class RemoteRow {
public:
    void character(uint8_t ch, int attribute)
    {
        // The text collected so far belongs to the old attribute, so it must go out before the new
        // one is set.
        if (attribute != last_attribute_) {
            flush();
            wk_set_attrib(attribute);
            last_attribute_ = attribute;
        }
        text_ += static_cast<char>(ch);
    }
    void move_to(int row, int column)
    {
        // Pending text was meant for the old position; sent after the move it would land in the
        // wrong place.
        flush();
        char move[16];
        int length = 0;
        if (avatar_caller()) {
            move[0] = 0x16;
            move[1] = 0x08;
            move[2] = static_cast<char>(row);
            move[3] = static_cast<char>(column);
            length = 4;
        } else {
            length = snprintf(move, sizeof move, "\033[%d;%dH", row, column);
        }
        // The final 0 keeps these bytes off the local screen, where the cells have already been
        // written; flush does the same.
        wk_disp(move, length, 0);
    }
    void flush()
    {
        // The length is passed explicitly because a cell may hold NUL, which would otherwise cut
        // the run short.
        if (!text_.empty())
            wk_disp(text_.data(), static_cast<int>(text_.size()), 0);
        text_.clear();
    }

private:
    std::string text_;
    int last_attribute_ = -1;  // no attribute counts as sent yet
};

// With changes at offsets 0, 5 and 20 for an ANSI caller, the first needs a move. The gap of 4
// before offset 5 is within 7, so cells 1 to 4 are resent with it. The gap of 14 before offset 20
// is too wide, so the cursor moves again. A row without changes sends nothing.
void send_row_changes(RemoteRow &out, int row, int left, int width, const uint8_t *before,
                      const uint8_t *after)
{
    const int gap_limit = avatar_caller() ? AVATAR_MOVE_GAP : ANSI_MOVE_GAP;
    int last_sent = -1;
    for (int i = 0; i < width; ++i) {
        if (cells_alike(before + i * 2, after + i * 2))
            continue;
        int from = last_sent + 1;
        // The first change in a row always moves the cursor, because it may still stand in another
        // row.
        if (last_sent < 0 || i - last_sent - 1 > gap_limit) {
            out.move_to(row, left + i);
            from = i;
        }
        for (int k = from; k <= i; ++k)
            out.character(after[k * 2], after[k * 2 + 1]);
        last_sent = i;
    }
}

void send_changes(int left, int top, int right, int bottom, const uint8_t *before,
                  const uint8_t *after)
{
    const int width = right - left + 1;
    // One collector serves all rows, so an attribute that carries on into the next row is not sent
    // twice.
    RemoteRow out;
    for (int row = top; row <= bottom; ++row) {
        const size_t offset = static_cast<size_t>(row - top) * width * 2;
        send_row_changes(out, row, left, width, before + offset, after + offset);
    }
    // Rows are otherwise flushed by the next move or attribute change, so without this the last
    // run would never be sent.
    out.flush();
}

// A row of blanks in one attribute, for vacated rows.
void blank_local_rows(int left, int top, int right, int bottom, int attribute)
{
    for (int row = top; row <= bottom; ++row) {
        // Holds 80 cells at most; the callers have already checked that the area lies inside the
        // window.
        uint8_t cells[ROW_BYTES];
        for (int i = 0; i <= right - left; ++i) {
            cells[i * 2] = ' ';
            cells[i * 2 + 1] = static_cast<uint8_t>(attribute);
        }
        phys_puttext(left, row, right, row, cells);
    }
}

// The caller's terminal scrolls on one command, so the same result is built locally with phys_
// calls, which send nothing. With rows 5 to 14 and 3 lines, scrolling up copies rows 8-14 to 5-11
// and blanks 12-14; scrolling down copies 5-11 to 8-14 and blanks 5-7. When lines equals the
// height nothing is copied and the whole area is blanked.
int scroll_avatar(int left, int top, int right, int bottom, int distance, int lines)
{
    const int x = wk_wherex(), y = wk_wherey();
    const int height = bottom - top + 1;
    if (lines < height) {
        if (distance > 0)
            phys_copy_area(left, top + lines, right, bottom, left, top);
        else
            phys_copy_area(left, top, right, bottom - lines, left, top + lines);
    }
    const char command[7] = {0x16, static_cast<char>(distance > 0 ? 0x0A : 0x0B),
                             static_cast<char>(lines), static_cast<char>(top),
                             static_cast<char>(left), static_cast<char>(bottom),
                             static_cast<char>(right)};
    wk_disp(command, 7, 0);
    if (distance > 0)
        blank_local_rows(left, bottom - lines + 1, right, bottom, wk_get_attrib());
    else
        blank_local_rows(left, top, right, top + lines - 1, wk_get_attrib());
    phys_gotoxy(x, y);
    return 1;
}

// ANSI has no command here for scrolling a rectangle, so the surviving rows are read and written
// again at their new place through win_puttext, which sends only the cells that differ. With rows
// 5 to 14 and 3 lines up, 7 rows are kept, read from row 8 and written at row 5.
int scroll_ansi(int left, int top, int right, int bottom, int distance, int lines, int flags)
{
    const int x = wk_wherex(), y = wk_wherey();
    const int height = bottom - top + 1;
    const int kept = height - lines;
    if (kept > 0) {
        const int from = distance > 0 ? top + lines : top;
        const int to = distance > 0 ? top : top + lines;
        uint8_t *block = new (std::nothrow) uint8_t[block_bytes(left, 1, right, kept)];
        if (block == nullptr)
            return fail(WK_ERR_NO_MEMORY);
        win_gettext(left, from, right, from + kept - 1, block);
        // The clearing below moves the cursor anyway and the last step puts it back, so
        // win_puttext need not do so.
        win_set_restore_cursor(false);
        win_puttext(left, to, right, to + kept - 1, block);
        win_set_restore_cursor(true);
        delete[] block;
    }
    // Flag 0x01 leaves the vacated rows with their old contents; the AVATAR path does not look at
    // it.
    if (!(flags & 0x01)) {
        const int first = distance > 0 ? bottom - lines + 1 : top;
        for (int row = first; row < first + lines; ++row) {
            wk_set_cursor(row, left);
            if (right == COLUMNS)
                wk_clr_line();
            else
                wk_repeat(' ', static_cast<unsigned char>(right - left + 1));
        }
    }
    // Row comes first here, but column comes first in phys_gotoxy; the two are easily swapped.
    wk_set_cursor(y, x);
    return 1;
}

// A saved screen can only be taken or shown over a window of full width
// anchored at column 1.
bool full_width_window()
{
    const WindowSize w = local_window();
    return w.left == 1 && w.width == COLUMNS;
}

// Sends a saved screen's text to a plain caller: trailing blanks dropped,
// ending at the saved cursor position.
void restore_plain(const uint8_t *saved, int first_row, int saved_rows)
{
    const int cursor_column = saved[0], cursor_row = saved[1];
    const uint8_t *cells = saved + SAVED_HEADER;
    for (int row = first_row; row <= saved_rows; ++row) {
        const uint8_t *line = cells + static_cast<size_t>(row - 1) * ROW_BYTES;
        int length = COLUMNS;
        // Stops at one character, so an empty row still sends a single blank.
        while (length > 1 && (line[(length - 1) * 2] == ' ' || line[(length - 1) * 2] == 0))
            --length;
        const bool cursor_here = row == cursor_row;
        // On the cursor's row the text ends just before the saved column, blanks included, so the
        // caller's cursor comes to rest there. Rows below it are not sent, because a plain caller
        // could not be moved back up.
        if (cursor_here)
            length = cursor_column - 1;
        char text[COLUMNS];
        for (int i = 0; i < length; ++i)
            text[i] = static_cast<char>(line[i * 2]);
        wk_disp(text, length, 1);
        if (cursor_here)
            return;
        // A row of 80 characters gets no line break, as it already fills the line.
        if (length < COLUMNS)
            wk_disp_str("\n\r");
    }
}

// The last row saved under a window: a door may keep one more for a shadow.
int saved_bottom(int bottom)
{
    // With one extra row, a window ending at row 24 saves down to 25; one ending at 25 stays at
    // 25.
    const int b = bottom + rows_below;
    return b > ROWS ? ROWS : b;
}

// Expects the border colour to be set already, as win_draw_top_line leaves it, and leaves it set
// for win_draw_bottom_line, which sets none.
void draw_inner_rows(int left, int top, int right, int bottom, int border, int inside)
{
    const uint8_t *box = WK_CONTROL.box_chars;
    const int width = right - left - 1;
    if (avatar_caller()) {
        wk_set_cursor(top + 1, left);
        wk_putch(box[BOX_LEFT]);
        // Clears the whole inside in one command from the cursor, which the left edge just drawn
        // has put at left + 1. A box over columns 10-30 and rows 5-10 asks for 4 rows of 19
        // columns.
        const unsigned char clear[5] = {0x16, 0x0C, static_cast<unsigned char>(inside),
                                        static_cast<unsigned char>(bottom - top - 1),
                                        static_cast<unsigned char>(width)};
        // These bytes go through wk_emulate so that the local screen carries out the clear as well
        // as the caller's.
        for (unsigned char byte : clear)
            wk_emulate(byte);
        wk_set_attrib(border);
        wk_set_cursor(top + 1, right);
        wk_putch(box[BOX_RIGHT]);
        for (int row = top + 2; row < bottom; ++row) {
            wk_set_cursor(row, left);
            wk_putch(box[BOX_LEFT]);
            wk_set_cursor(row, right);
            wk_putch(box[BOX_RIGHT]);
        }
        return;
    }
    for (int row = top + 1; row < bottom; ++row) {
        wk_set_cursor(row, left);
        wk_putch(box[BOX_LEFT]);
        wk_set_attrib(inside);
        wk_repeat(' ', static_cast<unsigned char>(width));
        wk_set_attrib(border);
        wk_putch(box[BOX_RIGHT]);
    }
}

}  // namespace

void win_set_restore_cursor(bool on) { restore_cursor = on; }

// Accepts 0 or 1; any other value reports a parameter error and keeps the old setting.
bool win_set_rows_below(int rows)
{
    if (rows < 0 || rows > 1) {
        WK_CONTROL.error = WK_ERR_PARAMETER;
        return false;
    }
    rows_below = rows;
    return true;
}

bool win_caller_has_graphics()
{
    if (WK_CONTROL.user_ansi || WK_CONTROL.user_avatar)
        return true;
    WK_CONTROL.error = WK_ERR_NO_GRAPHICS;
    return false;
}

// Must run before a box is drawn. The filled-in characters stay in WK_CONTROL, so a later change
// to the top or left character does not reach the bottom or right one.
void win_default_box_edges()
{
    uint8_t *box = WK_CONTROL.box_chars;
    if (box[BOX_BOTTOM] == 0)
        box[BOX_BOTTOM] = box[BOX_TOP];
    if (box[BOX_RIGHT] == 0)
        box[BOX_RIGHT] = box[BOX_LEFT];
}

void win_draw_top_line(int row, int left, int inner_width, const char *title,
                       int border_colour, int title_colour)
{
    const uint8_t *box = WK_CONTROL.box_chars;
    wk_set_cursor(row, left);
    wk_set_attrib(border_colour);
    wk_putch(box[BOX_TOP_LEFT]);
    // A title needs its two framing blanks inside the line.
    if (title != nullptr && inner_width >= 2) {
        int length = static_cast<int>(strlen(title));
        // Leaves room for the two blanks and a line character at each side: with an inner width of
        // 20, a title is cut at 16.
        const int most = inner_width - 4 > 0 ? inner_width - 4 : 0;
        if (length > most)
            length = most;
        // An odd remainder goes to the right: width 20 and a 5-letter title give 6 line
        // characters, blank, title, blank, then 7.
        const int before = (inner_width - length - 2) / 2;
        wk_repeat(box[BOX_TOP], static_cast<unsigned char>(before));
        wk_set_attrib(title_colour);
        wk_putch(' ');
        wk_disp(title, length, 1);
        wk_putch(' ');
        wk_set_attrib(border_colour);
        wk_repeat(box[BOX_TOP], static_cast<unsigned char>(inner_width - before - length - 2));
    } else {
        wk_repeat(box[BOX_TOP], static_cast<unsigned char>(inner_width));
    }
    wk_putch(box[BOX_TOP_RIGHT]);
}

void win_draw_bottom_line(int row, int left, int inner_width)
{
    const uint8_t *box = WK_CONTROL.box_chars;
    wk_set_cursor(row, left);
    wk_putch(box[BOX_BOTTOM_LEFT]);
    wk_repeat(box[BOX_BOTTOM], static_cast<unsigned char>(inner_width));
    wk_putch(box[BOX_BOTTOM_RIGHT]);
}

int win_gettext(int left, int top, int right, int bottom, void *cells)
{
    wk_init();
    if (cells == nullptr || !area_in_window(left, top, right, bottom))
        return fail(WK_ERR_PARAMETER);
    // Turns window coordinates into screen coordinates: in a window whose top is row 3, row 1 is
    // read from screen row 3.
    const WindowSize w = local_window();
    return phys_gettext(left + w.left - 1, top + w.top - 1, right + w.left - 1,
                        bottom + w.top - 1, cells);
}

int win_puttext(int left, int top, int right, int bottom, const void *cells)
{
    wk_init();
    if (cells == nullptr || !area_in_window(left, top, right, bottom))
        return fail(WK_ERR_PARAMETER);
    if (!win_caller_has_graphics())
        return 0;
    // Sending changes moves the cursor and sets attributes, so all three are noted first and put
    // back at the end.
    const int x = wk_wherex(), y = wk_wherey(), attribute = wk_get_attrib();
    uint8_t *before = nullptr;
    if (remote_caller()) {
        before = new (std::nothrow) uint8_t[block_bytes(left, top, right, bottom)];
        if (before == nullptr)
            return fail(WK_ERR_NO_MEMORY);
        // Must come before the local write, which overwrites the cells the comparison needs. A
        // session without a remote caller skips both the copy and the sending.
        win_gettext(left, top, right, bottom, before);
    }
    phys_puttext(left, top, right, bottom, cells);
    if (before != nullptr) {
        send_changes(left, top, right, bottom, before, static_cast<const uint8_t *>(cells));
        delete[] before;
    }
    if (restore_cursor)
        wk_set_cursor(y, x);
    wk_set_attrib(attribute);
    return 1;
}

// A positive distance moves the text up, a negative one down, and 0 succeeds without doing
// anything. Distances beyond the height are cut to it, so -30 in a 10-row area clears all 10 rows.
int win_scroll(int left, int top, int right, int bottom, int distance, int flags)
{
    wk_init();
    if (!area_in_window(left, top, right, bottom))
        return fail(WK_ERR_PARAMETER);
    if (!win_caller_has_graphics())
        return 0;
    if (distance == 0)
        return 1;
    const int height = bottom - top + 1;
    int lines = distance > 0 ? distance : -distance;
    if (lines > height)
        lines = height;
    if (avatar_caller())
        return scroll_avatar(left, top, right, bottom, distance, lines);
    return scroll_ansi(left, top, right, bottom, distance, lines, flags);
}

// The buffer's size is not passed in, so it must hold 4 bytes plus 160 for each window row: 4004
// for 25 rows.
int win_save_screen(void *buffer)
{
    wk_init();
    if (buffer == nullptr || !full_width_window())
        return fail(WK_ERR_PARAMETER);
    const int rows = local_window().height;
    uint8_t *saved = static_cast<uint8_t *>(buffer);
    saved[0] = static_cast<uint8_t>(wk_wherex());
    saved[1] = static_cast<uint8_t>(wk_wherey());
    saved[2] = static_cast<uint8_t>(wk_get_attrib());
    saved[3] = static_cast<uint8_t>(rows);
    return win_gettext(1, 1, COLUMNS, rows, saved + SAVED_HEADER);
}

int win_restore_screen(const void *buffer)
{
    wk_init();
    if (buffer == nullptr || !full_width_window())
        return fail(WK_ERR_PARAMETER);
    const uint8_t *saved = static_cast<const uint8_t *>(buffer);
    int saved_rows = saved[3];
    if (saved_rows > ROWS)  // a damaged buffer never reads past 25 rows
        saved_rows = ROWS;
    const int window_rows = local_window().height;
    const int rows = saved_rows < window_rows ? saved_rows : window_rows;
    // When the window is shorter than the saved screen, the top rows are dropped: 25 saved rows in
    // a 23-row window leave out 2, and the cells start at byte 4 + 2 * 160 = 324.
    const int left_out = saved_rows - rows;
    // Clearing first also means win_puttext compares against an empty screen, so blanks on the
    // same background are not sent.
    wk_clr_scr();
    if (!(WK_CONTROL.user_ansi || WK_CONTROL.user_avatar)) {
        restore_plain(saved, left_out + 1, saved_rows);
        return 1;
    }
    if (rows < 1)
        return 1;
    win_set_restore_cursor(false);
    const int result = win_puttext(1, 1, COLUMNS, rows,
                                   saved + SAVED_HEADER + static_cast<size_t>(left_out) * ROW_BYTES);
    win_set_restore_cursor(true);
    wk_set_cursor(saved[1], saved[0]);
    wk_set_attrib(saved[2]);
    return result;
}

// The block belongs to whoever holds the handle until win_video_restore frees it. A hook replaces
// all of this, checks included, and its handle need not be such a block, so it has to be given
// back to the matching restore hook.
void *win_video_save(int left, int top, int right, int bottom, void **handle)
{
    wk_init();
    if (WK_CONTROL.video_save_hook)
        return WK_CONTROL.video_save_hook(left, top, right, bottom, handle);
    if (handle == nullptr || !area_in_window(left, top, right, bottom)) {
        WK_CONTROL.error = WK_ERR_PARAMETER;
        return nullptr;
    }
    uint8_t *block = new (std::nothrow) uint8_t[block_bytes(left, top, right, bottom)];
    if (block == nullptr) {
        WK_CONTROL.error = WK_ERR_NO_MEMORY;
        return nullptr;
    }
    if (!win_gettext(left, top, right, bottom, block)) {
        delete[] block;
        return nullptr;
    }
    *handle = block;
    return block;
}

int win_video_restore(int left, int top, int right, int bottom, void *handle)
{
    wk_init();
    if (WK_CONTROL.video_restore_hook)
        return WK_CONTROL.video_restore_hook(left, top, right, bottom, handle);
    if (handle == nullptr)
        return 0;
    const int result = win_puttext(left, top, right, bottom, handle);
    // Freed even when the write failed, so a handle can be used once only. The block does not
    // record its size; the area must be the one it was saved from.
    delete[] static_cast<uint8_t *>(handle);
    return result;
}

// Everything that can fail comes before the first character is drawn, so a null result leaves the
// screen untouched. The smallest box is 3 by 3, which guarantees an inner row and column.
wk_window *win_create(int left, int top, int right, int bottom, const char *title,
                      int border_colour, int title_colour, int inside_colour)
{
    wk_init();
    win_default_box_edges();
    if (!win_caller_has_graphics())
        return nullptr;
    if (left < 1 || top < 1 || right > COLUMNS || bottom > ROWS || right - left < 2 ||
        bottom - top < 2) {
        WK_CONTROL.error = WK_ERR_PARAMETER;
        return nullptr;
    }
    WindowRecord *record = new (std::nothrow)
        WindowRecord{wk_window{nullptr, left, top, right, bottom}, saved_bottom(bottom)};
    if (record == nullptr) {
        WK_CONTROL.error = WK_ERR_NO_MEMORY;
        return nullptr;
    }
    wk_window *window = &record->window;
    // Saves to the record's own last row, which may lie one below the frame, so a shadow drawn
    // there later disappears with the window.
    if (win_video_save(left, top, right, record->saved_bottom, &window->handle) == nullptr) {
        delete record;
        return nullptr;
    }
    const int width = right - left - 1;
    win_draw_top_line(top, left, width, title, border_colour, title_colour);
    draw_inner_rows(left, top, right, bottom, border_colour, inside_colour);
    win_draw_bottom_line(bottom, left, width);
    return window;
}

// Takes only pointers from win_create, and the pointer is dead afterwards whatever the result.
// Overlapping windows must be removed newest first, since each one puts back what was on the
// screen when it was made.
int win_remove(wk_window *window)
{
    wk_init();
    if (window == nullptr)
        return 0;
    WindowRecord *record = reinterpret_cast<WindowRecord *>(window);
    const int result = win_video_restore(window->left, window->top, window->right,
                                         record->saved_bottom, window->handle);
    delete record;
    return result;
}

}  // namespace wk
