/*
 * emulator.cpp - the terminal interpreter's state machine: ANSI escape
 * sequences and AVATAR/0+ commands carried out on the local screen.
 *
 * Each byte goes first to the ANSI machine when it is inside a sequence,
 * else ESC starts one (unless an AVATAR command is collecting its
 * arguments), else the AVATAR machine takes it.  Outside any sequence and
 * insert mode, a run of plain bytes (none of which starts anything) goes to
 * the screen and the caller in one piece.  Whatever the remote side sends, the interpreter keeps
 * no more than its fixed limits: an over-long ANSI parameter or an eleventh
 * one ends the sequence, and AVATAR lengths are 7 or 8 bits wide.
 */
#include "screen/emulator.h"

#include <algorithm>
#include <cstring>

#include "platform/pc_colours.h"

namespace wk {

namespace {

const unsigned char ESC = 27;

// Bytes that, outside any sequence, do more than show a character: ESC and
// the AVATAR and RemoteAccess codes (Ctrl-A, F, K, L, V, Y).  With the
// RemoteAccess codes off Ctrl-A, F and K still take the slow path, which
// shows them.
struct Starters {
    bool table[256] = {};
    constexpr Starters()
    {
        for (unsigned char c : {1, 6, 11, 12, 22, 25, 27})
            table[c] = true;
    }
    constexpr bool operator[](unsigned char c) const { return table[c]; }
};
constexpr Starters STARTS_SOMETHING;

bool is_cursor_control(unsigned char c)
{
    return c == 7 || c == 8 || c == 10 || c == 13;
}

}  // namespace

// Plain runs and whole control sequences act on the screen alone; every
// other byte goes through the state machines, which may show a macro's
// text or wait for a key, so what came before it is handed on first.  The
// bytes for the caller are passed on in spans between the bytes that a
// RemoteAccess code consumed.
void Emulator::process(const unsigned char *bytes, size_t length, bool send)
{
    sending_ = send;
    const unsigned char *end = bytes + length;
    const unsigned char *unsent = bytes;  // the caller's bytes not yet passed on
    while (bytes < end) {
        if (at_rest()) {
            const size_t run = plain_run(bytes, static_cast<size_t>(end - bytes));
            if (run > 0) {
                screen_.write(bytes, run);
                bytes += run;
                continue;
            }
            const size_t sequence = whole_sequence(bytes, end);
            if (sequence > 0) {
                bytes += sequence;
                continue;
            }
        }
        if (send && bytes > unsent)
            host_.send_bytes(unsent, static_cast<size_t>(bytes - unsent));
        const bool passed = interpret(*bytes++);
        unsent = passed ? bytes - 1 : bytes;
    }
    if (send && end > unsent)
        host_.send_bytes(unsent, static_cast<size_t>(end - unsent));
}

size_t Emulator::plain_run(const unsigned char *bytes, size_t length) const
{
    if (ansi_state_ != AnsiState::NORMAL || avatar_state_ != AvatarState::NORMAL || insert_)
        return 0;
    size_t n = 0;
    while (n < length && !STARTS_SOMETHING[bytes[n]])
        ++n;
    return n;
}

void Emulator::reset()
{
    ansi_state_ = AnsiState::NORMAL;
    avatar_state_ = AvatarState::NORMAL;
    insert_ = false;
    ctrl_l_attribute_ = 7;
}

bool Emulator::interpret(unsigned char c)
{
    if (ansi_state_ != AnsiState::NORMAL) {
        ansi_byte(c);
        return true;
    }
    // An ESC right after Ctrl-V is no AVATAR command: ANSI art uses 0x16 as
    // a picture character, and an ANSI terminal ignores it and reads the
    // escape sequence that follows, so the local screen does the same.
    if (c == ESC && (avatar_state_ == AvatarState::NORMAL || avatar_state_ == AvatarState::COMMAND)) {
        avatar_state_ = AvatarState::NORMAL;
        ansi_state_ = AnsiState::ESCAPE;
        return true;
    }
    return avatar_byte(c);
}

// ---- shared local-screen helpers

// Cursor moves clamp to the screen first, so that a large value cannot wrap
// around in the local screen's byte-sized arithmetic.
void Emulator::move_to(int column, int row)
{
    column = std::clamp(column, 1, static_cast<int>(EMU_SCREEN_COLUMNS));
    row = std::clamp(row, 1, static_cast<int>(EMU_SCREEN_ROWS));
    screen_.gotoxy(column, row);
}

void Emulator::set_attribute(unsigned char attribute)
{
    control_.cur_attrib = attribute;
    screen_.setattrib(attribute);
}

// Writes c over the rectangle (inclusive, clipped to the window) in the
// current attribute, row by row with scrolling off; the cursor stays put.
void Emulator::fill_area(int left, int top, int right, int bottom, unsigned char c)
{
    int columns = 0, rows = 0;
    screen_.window_size(&columns, &rows);
    left = std::max(left, 1);
    top = std::max(top, 1);
    right = std::min(right, columns);
    bottom = std::min(bottom, rows);
    if (left > right || top > bottom)
        return;
    const int x = screen_.wherex(), y = screen_.wherey();
    screen_.setscroll(false);
    unsigned char row_of_cells[EMU_SCREEN_COLUMNS];
    const size_t width = static_cast<size_t>(right - left + 1);
    memset(row_of_cells, c, width);
    for (int row = top; row <= bottom; ++row) {
        screen_.gotoxy(left, row);
        screen_.write(row_of_cells, width);
    }
    screen_.gotoxy(x, y);
    screen_.setscroll(true);
}

// ---- ANSI

void Emulator::ansi_byte(unsigned char c)
{
    switch (ansi_state_) {
    case AnsiState::ESCAPE:
        if (c == '[') {  // control sequence introducer
            ansi_state_ = AnsiState::PARAMS;
            param_count_ = 0;
            param_length_ = 0;
            return;
        }
        // Not a sequence we know: the sysop sees both bytes as they are.
        ansi_state_ = AnsiState::NORMAL;
        screen_.putch(ESC);
        screen_.putch(c);
        return;
    case AnsiState::PARAMS:
        if ((c >= '0' && c <= '9') || c == '?')
            ansi_param_char(c);
        else if (c == ';')
            ansi_separator();
        else
            ansi_final(c);
        return;
    case AnsiState::NORMAL:
        return;
    }
}

void Emulator::ansi_param_char(unsigned char c)
{
    if (param_length_ == EMU_MAX_PARAM_CHARS) {  // over-long: give up
        ansi_state_ = AnsiState::NORMAL;
        return;
    }
    param_text_[param_length_++] = static_cast<char>(c);
}

void Emulator::ansi_separator()
{
    if (param_count_ == EMU_MAX_PARAMS) {  // one parameter too many: give up
        ansi_state_ = AnsiState::NORMAL;
        return;
    }
    ansi_store_param();
}

// Ends the parameter being read.
void Emulator::ansi_store_param()
{
    params_[param_count_++] = ansi_param_value(param_text_, param_length_);
    param_length_ = 0;
}

// A parameter's value: empty -1, "?9" -2, else its leading digits.
int32_t Emulator::ansi_param_value(const char *text, int length)
{
    if (length == 0)
        return EMU_PARAM_EMPTY;
    if (length == 2 && text[0] == '?' && text[1] == '9')
        return EMU_PARAM_QUERY_9;
    int32_t value = 0;
    for (int i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// ESC [ parameters and final byte, read straight from the bytes with the
// same rules as ansi_byte for the sequences that art is made of: numbers
// of up to EMU_MAX_PARAM_CHARS digits, at most EMU_MAX_PARAMS of them.
// Anything else (a '?', an over-long number, one too many, a sequence cut
// off by the end of the bytes) is left to ansi_byte, which keeps its state
// across calls and gives up the way it does.  The numbers are read in
// locals, where a store cannot alias the members.
size_t Emulator::whole_sequence(const unsigned char *bytes, const unsigned char *end)
{
    if (end - bytes < 3 || bytes[0] != ESC || bytes[1] != '[')
        return 0;
    int count = 0;
    for (const unsigned char *p = bytes + 2;;) {
        const unsigned char *digits = p;
        int32_t value = 0;
        while (p < end && *p >= '0' && *p <= '9')
            value = value * 10 + (*p++ - '0');
        const long length = p - digits;
        if (p == end || *p == '?' || length > EMU_MAX_PARAM_CHARS)
            return 0;
        if (*p == ';') {
            if (count == EMU_MAX_PARAMS)
                return 0;
            params_[count++] = length > 0 ? value : EMU_PARAM_EMPTY;
            ++p;
            continue;
        }
        if (length > 0 && count < EMU_MAX_PARAMS)
            params_[count++] = value;
        param_count_ = count;
        param_length_ = 0;
        ansi_act(*p);
        return static_cast<size_t>(p - bytes) + 1;
    }
}

// Parameter index, or the fallback when it is missing, empty or "?9".
int Emulator::ansi_arg(int index, int fallback) const
{
    if (index >= param_count_ || params_[index] < 0)
        return fallback;
    return params_[index];
}

void Emulator::ansi_final(unsigned char c)
{
    ansi_state_ = AnsiState::NORMAL;
    if (param_length_ > 0 && param_count_ < EMU_MAX_PARAMS)
        ansi_store_param();
    ansi_act(c);
}

// Carries out the sequence whose parameters are stored, by its final byte.
void Emulator::ansi_act(unsigned char c)
{
    switch (c) {
    case 'A':  // cursor up
    case 'B':  // cursor down
    case 'C':  // cursor forward
    case 'D':  // cursor back
        ansi_cursor_move(c);
        break;
    case 'H':  // cursor position
    case 'f':  // horizontal and vertical position
        ansi_cursor_position();
        break;
    case 'J':  // erase in display: only the whole screen is done locally
        if (param_count_ > 0 && params_[0] == 2)
            screen_.clrscr();
        break;
    case 'K':  // erase in line: to its end only
        if (ansi_arg(0, 0) == 0)
            screen_.clreol();
        break;
    case 'm':  // select graphic rendition
        ansi_graphic_rendition();
        break;
    case 's':  // save cursor position
        saved_column_ = screen_.wherex();
        saved_row_ = screen_.wherey();
        break;
    case 'u':  // restore cursor position
        move_to(saved_column_, saved_row_);
        break;
    case 'h':  // set mode: "?9" homes the cursor
        if (param_count_ > 0 && params_[0] == EMU_PARAM_QUERY_9)
            move_to(1, 1);
        break;
    default:  // '@', 'L', 'M', 'P', 'l', 'r' and the rest: not done locally
        break;
    }
}

// The cursor keys A, B, C and D; a count of 0 moves one cell, as callers'
// terminals do.  Only these and save ask where the cursor is: the colour
// sequences that fill ANSI art need not.
void Emulator::ansi_cursor_move(unsigned char c)
{
    const int x = screen_.wherex(), y = screen_.wherey();
    const int count = std::max(ansi_arg(0, 1), 1);
    if (c == 'A')
        move_to(x, std::max(y - count, 1));
    else if (c == 'B')
        move_to(x, std::min(y + count, static_cast<int>(EMU_SCREEN_ROWS)));
    else if (c == 'C')
        move_to(std::min(x + count, static_cast<int>(EMU_SCREEN_COLUMNS)), y);
    else
        move_to(std::max(x - count, 1), y);
}

// Row first, then column; missing or empty values and 0 mean 1.
void Emulator::ansi_cursor_position()
{
    if (param_count_ >= 2) {
        move_to(ansi_arg(1, 1), ansi_arg(0, 1));
    } else if (param_count_ == 1) {
        move_to(1, params_[0] > 0 ? params_[0] : screen_.wherey());
    } else {
        move_to(1, 1);
    }
}

void Emulator::ansi_graphic_rendition()
{
    unsigned attribute = screen_.attrib();
    if (param_count_ == 0) {
        attribute = 7;
        control_.cur_attrib = 7;
    }
    for (int i = 0; i < param_count_; ++i) {
        const int p = params_[i];
        if (p == 0)  // reset
            attribute = 7;
        else if (p == 1)  // bright
            attribute |= 0x08;
        else if (p == 2)  // bright off
            attribute &= ~0x08u;
        else if (p == 4)  // underline, shown as blue
            attribute = (attribute & ~0x07u) | 0x01;
        else if (p == 5)  // flashing
            attribute |= 0x80;
        else if (p == 7)  // reverse: swap foreground and background halves
            attribute = ((attribute << 4) | (attribute >> 4)) & 0xFF;
        else if (p == 8)  // concealed: foreground takes the background colour
            attribute = (attribute & ~0x07u) | ((attribute >> 4) & 0x07);
        else if (p >= 30 && p <= 37)  // foreground colour
            attribute = (attribute & ~0x07u) | plat::pc_of_ansi(p - 30);
        else if (p >= 40 && p <= 47)  // background colour
            attribute = (attribute & ~0x70u) | (plat::pc_of_ansi(p - 40) << 4);
        else
            continue;
        control_.cur_attrib = static_cast<int16_t>(attribute);
    }
    screen_.setattrib(static_cast<unsigned char>(attribute));
}

// ---- AVATAR

bool Emulator::avatar_byte(unsigned char c)
{
    const AvatarState state = avatar_state_;
    avatar_state_ = AvatarState::NORMAL;  // every state but the first ends here by default
    switch (state) {
    case AvatarState::NORMAL:
        return avatar_normal(c);
    case AvatarState::REPEAT_CHAR:
        repeat_char_ = c;
        avatar_state_ = AvatarState::REPEAT_COUNT;
        break;
    case AvatarState::REPEAT_COUNT: {
        unsigned char run[255];
        memset(run, repeat_char_, c);
        screen_.write(run, c);
        break;
    }
    case AvatarState::COMMAND:
        avatar_command(c);
        break;
    case AvatarState::ATTRIBUTE:
        set_attribute(c);
        break;
    case AvatarState::POSITION_ROW:
        position_row_ = c;
        avatar_state_ = AvatarState::POSITION_COLUMN;
        break;
    case AvatarState::POSITION_COLUMN:
        move_to(c, position_row_);
        break;
    case AvatarState::SCROLL_LINES:
        scroll_lines_ = scroll_lines_ > 0 ? c : -c;  // the sign was set by the command
        avatar_state_ = AvatarState::SCROLL_UPPER;
        break;
    case AvatarState::SCROLL_UPPER:
        area_upper_ = c;
        avatar_state_ = AvatarState::SCROLL_LEFT;
        break;
    case AvatarState::SCROLL_LEFT:
        area_left_ = c;
        avatar_state_ = AvatarState::SCROLL_LOWER;
        break;
    case AvatarState::SCROLL_LOWER:
        area_lower_ = c;
        avatar_state_ = AvatarState::SCROLL_RIGHT;
        break;
    case AvatarState::SCROLL_RIGHT:
        avatar_scroll(c);
        break;
    case AvatarState::CLEAR_ATTRIBUTE:
        area_attribute_ = c & 0x7F;
        area_char_ = ' ';
        avatar_state_ = AvatarState::AREA_LINES;
        break;
    case AvatarState::FILL_ATTRIBUTE:
        area_attribute_ = c & 0x7F;
        avatar_state_ = AvatarState::FILL_CHAR;
        break;
    case AvatarState::FILL_CHAR:
        area_char_ = c;
        avatar_state_ = AvatarState::AREA_LINES;
        break;
    case AvatarState::AREA_LINES:
        area_lines_ = c;
        avatar_state_ = AvatarState::AREA_COLUMNS;
        break;
    case AvatarState::AREA_COLUMNS:
        avatar_fill(c);
        break;
    case AvatarState::PATTERN_LENGTH:
        pattern_length_ = c & 0x7F;
        pattern_fill_ = 0;
        avatar_state_ = AvatarState::PATTERN_BYTES;
        break;
    case AvatarState::PATTERN_BYTES:
        if (pattern_fill_ < pattern_length_) {
            pattern_[pattern_fill_++] = c;
            avatar_state_ = AvatarState::PATTERN_BYTES;
        } else {
            avatar_repeat_pattern(c);
        }
        break;
    case AvatarState::RA_USER_MACRO:
        ra_user_macro(c);
        return false;
    case AvatarState::RA_SYSTEM_MACRO:
        ra_system_macro(c);
        return false;
    }
    return true;
}

// A byte outside any command; false when a RemoteAccess code took it.
bool Emulator::avatar_normal(unsigned char c)
{
    const bool ra_codes = control_.no_ra_codes == 0;
    switch (c) {
    case 1:  // Ctrl-A: wait for Enter
        if (!ra_codes)
            break;
        host_.wait_for_enter();
        return false;
    case 6:  // Ctrl-F: a caller field follows
        if (!ra_codes)
            break;
        avatar_state_ = AvatarState::RA_USER_MACRO;
        return false;
    case 11:  // Ctrl-K: a system field or action follows
        if (!ra_codes)
            break;
        avatar_state_ = AvatarState::RA_SYSTEM_MACRO;
        return false;
    case 12:  // Ctrl-L: clear screen
        insert_ = false;
        set_attribute(ctrl_l_attribute_);
        screen_.clrscr();
        return true;
    case 22:  // Ctrl-V: a command follows
        avatar_state_ = AvatarState::COMMAND;
        return true;
    case 25:  // Ctrl-Y: repeat a character
        insert_ = false;
        avatar_state_ = AvatarState::REPEAT_CHAR;
        return true;
    default:
        break;
    }
    print(c);
    return true;
}

// A plain byte; in insert mode the rest of the line moves right first.
void Emulator::print(unsigned char c)
{
    if (insert_ && !is_cursor_control(c)) {
        int columns = 0, rows = 0;
        screen_.window_size(&columns, &rows);
        const int x = screen_.wherex(), y = screen_.wherey();
        if (x < columns)
            screen_.copy_area(x, y, columns - 1, y, x + 1, y);
    }
    screen_.putch(c);
}

// Ctrl-V 0x03 to 0x06: one cell up, down, left or right, none past the
// screen's edge.
void Emulator::avatar_cursor_step(unsigned char c)
{
    const int x = screen_.wherex(), y = screen_.wherey();
    if (c == 0x03 && y > 1)
        move_to(x, y - 1);
    else if (c == 0x04 && y < EMU_SCREEN_ROWS)
        move_to(x, y + 1);
    else if (c == 0x05 && x > 1)
        move_to(x - 1, y);
    else if (c == 0x06 && x < EMU_SCREEN_COLUMNS)
        move_to(x + 1, y);
}

void Emulator::avatar_command(unsigned char c)
{
    if (c >= 0x01 && c <= 0x08)  // set attribute ... position end insert mode
        insert_ = false;
    switch (c) {
    case 0x01:  // set attribute
        avatar_state_ = AvatarState::ATTRIBUTE;
        break;
    case 0x02:  // blink on
        set_attribute(screen_.attrib() | 0x80);
        break;
    case 0x03:  // cursor up
    case 0x04:  // cursor down
    case 0x05:  // cursor left
    case 0x06:  // cursor right
        avatar_cursor_step(c);
        break;
    case 0x07:  // clear to end of line
        screen_.clreol();
        break;
    case 0x08:  // position: row, then column
        avatar_state_ = AvatarState::POSITION_ROW;
        break;
    case 0x09:  // insert mode on
        insert_ = true;
        break;
    case 0x0A:  // scroll an area up
        scroll_lines_ = 1;
        avatar_state_ = AvatarState::SCROLL_LINES;
        break;
    case 0x0B:  // scroll an area down
        scroll_lines_ = -1;
        avatar_state_ = AvatarState::SCROLL_LINES;
        break;
    case 0x0C:  // clear an area
        avatar_state_ = AvatarState::CLEAR_ATTRIBUTE;
        break;
    case 0x0D:  // fill an area
        avatar_state_ = AvatarState::FILL_ATTRIBUTE;
        break;
    case 0x0E:  // delete the character at the cursor
        avatar_delete_char();
        break;
    case 0x19:  // repeat a pattern
        avatar_state_ = AvatarState::PATTERN_LENGTH;
        break;
    default:  // unknown command: ignored
        break;
    }
}

// Scrolls the area (upper, left)-(lower, right) by the stored line count;
// a count of 0 or one larger than the area blanks all of it.
void Emulator::avatar_scroll(int right)
{
    int columns = 0, rows = 0;
    screen_.window_size(&columns, &rows);
    const int left = std::max(area_left_, 1);
    const int upper = std::max(area_upper_, 1);
    right = std::min(right, columns);
    const int lower = std::min(area_lower_, rows);
    if (left > right || upper > lower)
        return;
    const int n = std::abs(scroll_lines_);
    if (n == 0 || n > lower - upper) {
        fill_area(left, upper, right, lower, ' ');
    } else if (scroll_lines_ > 0) {
        screen_.copy_area(left, upper + n, right, lower, left, upper);
        fill_area(left, lower - n + 1, right, lower, ' ');
    } else {
        screen_.copy_area(left, upper, right, lower - n, left, upper + n);
        fill_area(left, upper, right, upper + n - 1, ' ');
    }
}

// Clear or fill area: from the cursor to lines below and columns right of
// it, both inclusive, in the area attribute, which becomes current.
void Emulator::avatar_fill(int columns)
{
    const int x = screen_.wherex(), y = screen_.wherey();
    set_attribute(area_attribute_);
    fill_area(x, y, x + columns, y + area_lines_, area_char_);
}

// The cells right of the cursor move one place left; the last one is blank.
void Emulator::avatar_delete_char()
{
    int columns = 0, rows = 0;
    screen_.window_size(&columns, &rows);
    const int x = screen_.wherex(), y = screen_.wherey();
    if (x < columns)
        screen_.copy_area(x + 1, y, columns, y, x, y);
    fill_area(columns, y, columns, y, ' ');
}

void Emulator::avatar_repeat_pattern(int count)
{
    for (int i = 0; i < count; ++i)
        screen_.write(pattern_, static_cast<size_t>(pattern_length_));
}

}  // namespace wk
