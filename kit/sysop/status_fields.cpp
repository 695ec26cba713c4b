/*
 * status_fields.cpp - drawing helpers and field formats shared by the
 * built-in personalities, and the hot-key list they register keys in.
 *
 * Everything here writes the local screen only.  Rows 24 and 25 are drawn
 * with the window opened to the whole screen and scrolling off (the
 * status-line switch arranges that); texts are cut at the right edge so a
 * long name never spills into the next row.
 */
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "jambkit/control.h"
#include "jambkit/screen.h"
#include "platform/clock.h"
#include "sysop/status_line.h"

namespace wk {
namespace {

// Formats session fields as short texts, draws them on the local status rows and edits the sysop
// key lists in WK_CONTROL. Text drawing ends in status_put, which clips to last_column before it
// sets colour and cursor, so status_printf and draw_paging_state need no bounds checks of their
// own. The format functions return strings and draw nothing, and no result is cached between
// calls. The hot-key functions change hotkeys and hotkey_functions together and keep the used
// entries packed below hotkey_count.
constexpr int COLUMNS = 80;
constexpr int PRINTF_LIMIT = 160;

// The last column a status text may use on a row.
int last_column(int row)
{
    return row == STATUS_ROW_BOTTOM ? COLUMNS - 1 : COLUMNS;
}

// The second character is read only when the first is a digit, so an empty text is not read past
// its terminator. The casts matter because isdigit is undefined for a negative char.
bool two_digits(const char *text)
{
    return isdigit(static_cast<unsigned char>(text[0])) &&
           isdigit(static_cast<unsigned char>(text[1]));
}

// Precondition: two_digits has accepted the text, since the characters are not checked again here.
int two_digit_value(const char *text)
{
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// Looking at nine bytes tells a longer text from an exact fit: "03-15-1996" counts as 9 and is
// refused, "03-15-96" counts as 8.
bool is_eight_characters(const char *text)
{
    return text != nullptr && strnlen(text, 9) == 8;
}

}  // namespace

void status_put(int column, int row, uint8_t attr, const char *text)
{
    if (text == nullptr || column < 1 || column > last_column(row))
        return;
    // At column 75 of row 25 this gives 79 - 75 + 1 = 5 characters. The column check above keeps
    // the result at 1 or more, so the conversion to size_t cannot wrap.
    const size_t room = static_cast<size_t>(last_column(row) - column + 1);
    const std::string cut(text, strnlen(text, room));
    phys_setattrib(attr);
    phys_gotoxy(column, row);
    phys_cputs(cut.c_str());
}

void status_printf(int column, int row, uint8_t attr, const char *format, ...)
{
    char text[PRINTF_LIMIT + 1];
    va_list args;
    va_start(args, format);
    // A text longer than the buffer still gives a positive n and is drawn cut at 160 characters; a
    // negative n means formatting failed, and nothing is drawn.
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n >= 0)
        status_put(column, row, attr, text);
}

void status_row(int row, uint8_t attr, const Label *labels, int count)
{
    std::string line(static_cast<size_t>(last_column(row)), ' ');
    for (int i = 0; i < count; ++i) {
        // A label at column 0 becomes a huge size_t here, so the test below drops it like one
        // beyond the right edge.
        const size_t at = static_cast<size_t>(labels[i].column - 1);
        const size_t length = strlen(labels[i].text);
        // The same length is removed and inserted, so the row keeps its width. Where labels
        // overlap, the later one wins.
        if (at < line.size())
            line.replace(at, std::min(length, line.size() - at), labels[i].text,
                         std::min(length, line.size() - at));
    }
    status_put(1, row, attr, line.c_str());
}

void status_corner_cell(uint8_t attr)
{
    const uint8_t cell[2] = {' ', attr};
    phys_puttext(COLUMNS, STATUS_ROW_BOTTOM, COLUMNS, STATUS_ROW_BOTTOM, cell);
}

// The blanks are as wide as the text, so drawing the result at the same place wipes out a flag
// shown earlier.
std::string text_or_blanks(bool on, const char *text)
{
    if (text == nullptr)
        return std::string();
    return on ? std::string(text) : std::string(strlen(text), ' ');
}

// "03-15-96" gives day 15, the third month name and year 96, joined by hyphens. The separators in
// the input are not checked, nor is the day compared with the month's length.
std::string format_short_date(const char *date)
{
    if (!is_eight_characters(date) || !two_digits(date) || !two_digits(date + 3) ||
        !two_digits(date + 6))
        return std::string();
    const int month = two_digit_value(date);
    const int day = two_digit_value(date + 3);
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::string();
    const char *name = WK_CONTROL.txt_month_names[month - 1];
    std::string text(date + 3, 2);
    text += '-';
    text += name ? name : "";
    text += '-';
    text.append(date + 6, 2);
    return text;
}

// Drop file types other than these three give "?" whatever user_birthday holds.
std::string format_age()
{
    const char *birthday = WK_CONTROL.user_birthday;
    const bool usable = drop_type_in({WK_DROP_EXITINFO_LONG, WK_DROP_DOORSYS_52,
                                      WK_DROP_EXITINFO_EXTENDED}) &&
                        is_eight_characters(birthday) && two_digits(birthday) &&
                        two_digit_value(birthday) <= 12 && birthday[3] >= '0' &&
                        birthday[3] <= '3' && isdigit(static_cast<unsigned char>(birthday[4])) &&
                        two_digits(birthday + 6);
    if (!usable)
        return "?";
    const int month = two_digit_value(birthday);
    const int day = two_digit_value(birthday + 3);
    const struct tm now = plat::local_time(plat::calendar_now());
    // tm_year counts from 1900, so 2024 is 124 and becomes 24. A birth year of 70 then gives -46,
    // which the next step turns into 54.
    int age = now.tm_year % 100 - two_digit_value(birthday + 6);
    if (age < 0)
        age += 100;
    // tm_mon starts at 0 while the birthday's month starts at 1. Before this year's birthday one
    // year comes off.
    const int this_month = now.tm_mon + 1;
    if (this_month < month || (this_month == month && now.tm_mday < day))
        --age;
    char text[16];
    snprintf(text, sizeof text, "%d", age);
    return text;
}

std::string format_time_of_day()
{
    const struct tm now = plat::local_time(plat::calendar_now());
    char text[16];
    snprintf(text, sizeof text, "%02d:%02d", now.tm_hour, now.tm_min);
    return text;
}

bool sysop_available_now()
{
    const wk_control_t &c = WK_CONTROL;
    if (c.page_mode == 0)
        return false;
    if (c.page_mode == 1)
        return true;
    const struct tm now = plat::local_time(plat::calendar_now());
    // Minutes since midnight, the unit paging_start and paging_end are compared in: 22:30 is 1350.
    const int t = now.tm_hour * 60 + now.tm_min;
    if (c.paging_start < c.paging_end)
        return c.paging_start <= t && t < c.paging_end;
    // The hours run over midnight. With start 1320 and end 480, 23:00 (1380) and 07:00 (420) are
    // inside and 10:00 (600) is not; the end minute itself is outside.
    if (c.paging_end < c.paging_start)
        return t >= c.paging_start || t < c.paging_end;
    return true;  // equal start and end: no limit, the sysop pages all day
}

void draw_paging_state(int column, int row)
{
    const uint8_t page_mode = WK_CONTROL.page_mode;
    if (page_mode > 2)
        return;
    // Modes 0 and 1 are fixed and shown as a notice; mode 2 follows the
    // clock and is shown in the line's own colour.
    uint8_t attr = ATTR_NOTICE;
    if (page_mode == 2) {
        attr = static_cast<uint8_t>(wk_get_attrib());
    }
    // Both texts are ten characters wide, so either one fully covers the other when the state
    // changes.
    status_put(column, row, attr, sysop_available_now() ? "(PAGE ON) " : "(PAGE OFF)");
}

bool drop_type_in(std::initializer_list<int> types)
{
    for (int type : types)
        if (WK_CONTROL.drop_file_type == type)
            return true;
    return false;
}

// A full list or a key already present leaves everything as it was, with no error reported. A new
// key starts without a function.
void hotkey_register(uint32_t key)
{
    wk_control_t &c = WK_CONTROL;
    if (c.hotkey_count >= WK_MAX_HOTKEYS)
        return;
    for (int i = 0; i < c.hotkey_count; ++i)
        if (c.hotkeys[i] == key)
            return;
    c.hotkeys[c.hotkey_count] = key;
    c.hotkey_functions[c.hotkey_count] = nullptr;
    ++c.hotkey_count;
}

void hotkey_unregister(uint32_t key)
{
    wk_control_t &c = WK_CONTROL;
    // A count above the table size is clamped, which keeps the loop and the move inside the
    // arrays.
    const int count = c.hotkey_count > int{WK_MAX_HOTKEYS} ? int{WK_MAX_HOTKEYS} : int{c.hotkey_count};
    for (int i = 0; i < count; ++i) {
        if (c.hotkeys[i] != key)
            continue;
        // The last key and its function move into the hole.
        c.hotkeys[i] = c.hotkeys[count - 1];
        c.hotkey_functions[i] = c.hotkey_functions[count - 1];
        // Clearing comes after the move. If the removed key is itself the last one, it is copied
        // onto itself and then cleared.
        c.hotkeys[count - 1] = 0;
        c.hotkey_functions[count - 1] = nullptr;
        c.hotkey_count = static_cast<uint8_t>(count - 1);
        return;
    }
}

void set_alt_sysop_keys()
{
    wk_control_t &c = WK_CONTROL;
    c.key_hangup = KEY_ALT_H;
    c.key_drop_to_bbs = KEY_ALT_D;
    c.key_shell = KEY_ALT_J;
    c.key_chat = KEY_ALT_C;
    c.key_sysop_next = KEY_ALT_N;
    c.key_lockout = KEY_ALT_L;
    c.key_keyboard_off = KEY_ALT_K;
    c.key_more_time = KEY_UP;
    c.key_less_time = KEY_DOWN;
    clear_status_keys();
}

void clear_status_keys()
{
    for (uint32_t &key : WK_CONTROL.key_statusline)
        key = 0;
}

}  // namespace wk
