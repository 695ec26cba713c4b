/*
 * status_line.h - what the built-in personalities share (internal): the
 * drawing helpers for rows 24 and 25, the field formats, the hot-key list
 * and the requests a personality makes of the status-line switch.
 *
 * Positions are (column, row) on the whole 80 x 25 screen, 1-based; the
 * switch opens the local window to the whole screen and turns scrolling
 * off before it calls a personality.  Nothing here touches the caller.
 */
#ifndef JAMBKIT_SYSOP_STATUS_LINE_H
#define JAMBKIT_SYSOP_STATUS_LINE_H

#include <cstdint>
#include <initializer_list>
#include <string>

namespace wk {

// The attributes of the status line.
constexpr uint8_t ATTR_STATUS = 0x70;        // black on light grey
constexpr uint8_t ATTR_STATUS_BLUE = 0x71;   // blue on light grey
constexpr uint8_t ATTR_STATUS_BLINK = 0xF0;  // blinking black on light grey
constexpr uint8_t ATTR_NOTICE_BLINK = 0x99;  // blinking light blue on blue
constexpr uint8_t ATTR_NOTICE = 0x19;        // light blue on blue

constexpr int STATUS_ROW_TOP = 24;
constexpr int STATUS_ROW_BOTTOM = 25;
constexpr int STATUS_PAGE_NONE = 8;

// Sysop key codes: a character, or a scan code shifted left by 8.
enum SysopKey : uint32_t {
    KEY_UP = 0x4800,
    KEY_DOWN = 0x5000,
    KEY_F1 = 0x3B00,
    KEY_F2 = 0x3C00,
    KEY_F4 = 0x3E00,
    KEY_F5 = 0x3F00,
    KEY_F7 = 0x4100,
    KEY_F8 = 0x4200,
    KEY_F9 = 0x4300,
    KEY_F10 = 0x4400,
    KEY_ALT_F1 = 0x6800,
    KEY_ALT_F2 = 0x6900,
    KEY_ALT_1 = 0x7800,
    KEY_ALT_9 = 0x8000,
    KEY_ALT_0 = 0x8100,
    KEY_ALT_C = 0x2E00,
    KEY_ALT_D = 0x2000,
    KEY_ALT_H = 0x2300,
    KEY_ALT_J = 0x2400,
    KEY_ALT_K = 0x2500,
    KEY_ALT_L = 0x2600,
    KEY_ALT_N = 0x3100,
    KEY_ALT_X = 0x2D00
};

// A label of a row template: text starting at a column.
struct Label {
    int column;
    const char *text;
};

// --- drawing ---

// Writes text at (column, row) in attr, cut so that it never reaches past
// column 80 of row 24 or column 79 of row 25 (column 80 of row 25 is
// written only by status_corner_cell, so the screen never scrolls).
void status_put(int column, int row, uint8_t attr, const char *text);
// status_put of a formatted text (at most 160 characters).
void status_printf(int column, int row, uint8_t attr, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
// A whole status row in attr: blanks with the labels laid over them
// (80 columns on row 24, 79 on row 25).  No labels clears the row.
void status_row(int row, uint8_t attr, const Label *labels, int count);
template <int N>
void status_row(int row, uint8_t attr, const Label (&labels)[N])
{
    status_row(row, attr, labels, N);
}
inline void status_clear_row(int row, uint8_t attr) { status_row(row, attr, nullptr, 0); }
// The single cell at (80, 25): a space in attr.
void status_corner_cell(uint8_t attr);
// text when on, else as many blanks as text has characters.
std::string text_or_blanks(bool on, const char *text);

// --- field formats ---

// "DD-Mon-YY" from an MM-DD-YY text, or "" when it is not a valid date.
std::string format_short_date(const char *mm_dd_yy);
// The caller's age from user_birthday, or "?" when it cannot be told.
std::string format_age();
// The time of day as HH:MM.
std::string format_time_of_day();
// Writes "(PAGE ON) " or "(PAGE OFF)" at (column, row) by page_mode.
void draw_paging_state(int column, int row);
// The sysop can be paged now: page_mode and the paging hours.
bool sysop_available_now();
// The drop file is one of the given types (drop_file_type).
bool drop_type_in(std::initializer_list<int> types);

// --- hot keys and requests to the switch ---

// Appends a sysop hot key unless it is registered or the list is full.
void hotkey_register(uint32_t key);
// Removes a registered hot key (the last one takes its place).
void hotkey_unregister(uint32_t key);
// The Alt-key set of sysop keys (hang up Alt-H, chat Alt-C, ...), with
// Up and Down for the time and no status-page keys yet.
void set_alt_sysop_keys();
// Sets every key_statusline entry to 0.
void clear_status_keys();
// Asks the kernel to redraw the status line, and runs it.
void status_request_refresh();
// Makes the switch start with the status page the drop file named.
void status_use_dropfile_page();

// --- the drop file's status page (the readers and writers use these) ---

// The status page the BBS showed, as the drop file gives it (page, 0-based).
void status_set_dropfile_page(int page);
// The installed personality shows the drop file's page: the writers put
// the current page back into the drop file.
bool status_uses_dropfile_page();

}  // namespace wk

#endif
