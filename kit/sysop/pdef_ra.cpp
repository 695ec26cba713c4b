/*
 * pdef_ra.cpp - the REMOTEACCESS personality: seven status pages on F1 to
 * F7 and a help page on F9.
 *
 * Which caller fields a page can show depends on the drop file that was
 * read (drop_file_type) and on whether an EXITINFO.BBS came with it; a
 * field the drop file did not carry is left out, and a row with nothing
 * to show is blank.  Page 5 is the one shown while the caller pages.
 */
#include <cstring>

#include "jambkit/control.h"
#include "jambkit/sysop.h"
#include "sysop/status_line.h"

namespace wk {
namespace {

// Up to three digits and the bracket fill columns 76 to 79, as in "999)"; from node 1000 on the
// page shows "?)" instead.
constexpr int NODE_LAST_SHOWN = 999;
constexpr int CHAT_LINE_ROOM = 69;  // "Chat (" name "): " reason within row 25

// The keyboard notice is on the line, so a refresh knows to take it away.
bool keyboard_notice_shown = false;

// Tells whether EXITINFO data was read. It is tested apart from drop_file_type, so a field may be
// shown for either reason.
bool has_exitinfo() { return WK_CONTROL.exitinfo_read != 0; }

// Runs on code 20, before any page is drawn. The install step clears the drop-file page request
// just before this call, so the request made here survives; status_start then opens on that page,
// while wk_set_personality opens on page 0.
void install_keys()
{
    wk_control_t &c = WK_CONTROL;
    // Has to come first, because it leaves the status-page keys empty and the lines below fill
    // them in.
    set_alt_sysop_keys();
    // The scan code sits in the high byte, so adding page << 8 steps through the function keys:
    // page 0 gives 0x3B00 (F1) and page 6 gives 0x4100 (F7).
    for (int page = 0; page <= 6; ++page)
        c.key_statusline[page] = KEY_F1 + (static_cast<uint32_t>(page) << 8);
    c.key_statusline[7] = KEY_F9;
    // Entry 8 is STATUS_PAGE_NONE, so F10 takes the status line away instead of drawing a page.
    c.key_statusline[8] = KEY_F10;
    c.page_statusline = 5;
    status_use_dropfile_page();
}

void draw_time_left()
{
    // The trailing blanks wipe what a longer value left behind, as when "100 mins" becomes "99
    // mins".
    status_printf(24, 25, ATTR_STATUS, "%d mins   ", WK_CONTROL.user_timelimit);
}

// Also serves alone as the refresh of page 3 (code 13). HH:MM fills columns 74 to 78, the gap
// inside the "(Time      )" label.
void draw_time_of_day()
{
    status_put(74, 24, ATTR_STATUS, format_time_of_day().c_str());
}

void draw_keyboard_notice()
{
    status_put(49, 24, ATTR_NOTICE_BLINK, "(Keyboard)");
    keyboard_notice_shown = true;
}

void draw_page0()
{
    const wk_control_t &c = WK_CONTROL;
    static const Label top[] = {{70, "(Node"}};
    static const Label bottom[] = {{1, "Security:"}, {18, "Time:"}, {70, "(F9)=Help"}};
    status_row(24, ATTR_STATUS, top);
    // The row has just been repainted, so no notice is on it. The reset must come before
    // draw_keyboard_notice, which sets the flag again.
    keyboard_notice_shown = false;
    status_printf(1, 24, ATTR_STATUS, "%s of %s at %u BPS", c.user_name, c.user_location, c.baud);
    // Drawn after the name and location, so the notice stays readable when that text runs past
    // column 48.
    if (!c.user_keyboard_on)
        draw_keyboard_notice();
    draw_paging_state(60, 24);
    if (c.node > NODE_LAST_SHOWN)
        status_put(76, 24, ATTR_STATUS, "?)");
    else
        status_printf(76, 24, ATTR_STATUS, "%u)", c.node);
    status_row(25, ATTR_STATUS, bottom);
    status_corner_cell(ATTR_STATUS);
    status_printf(11, 25, ATTR_STATUS, "%u", c.user_security);
    draw_time_left();
    if (c.user_ansi)
        status_put(42, 25, ATTR_STATUS, "(ANSI)");
    if (c.user_avatar)
        status_put(48, 25, ATTR_STATUS, "(AVT)");
    // The blank after "(SN)" falls on column 57, where "(Wants Chat)" begins, so the chat notice
    // has to be written after this one.
    if (c.sysop_next)
        status_put(53, 25, ATTR_STATUS, "(SN) ");
    if (c.user_wants_chat)
        status_put(57, 25, ATTR_NOTICE_BLINK, "(Wants Chat)");
}

// Page 1: phones, calls and dates.
void draw_page1()
{
    const wk_control_t &c = WK_CONTROL;
    // The lone colon at column 35 lines up with the one that ends "Times Called:" below; both
    // values start at column 37.
    static const Label top[] = {{1, "Voice#:"}, {23, "Last Call"}, {35, ":"}, {59, "First Call:"}};
    static const Label bottom[] = {
        {1, "Data #:"}, {23, "Times Called:"}, {48, "Age:"}, {60, "Birthdate:"}};
    status_row(24, ATTR_STATUS, top);
    status_row(25, ATTR_STATUS, bottom);
    status_corner_cell(ATTR_STATUS);
    // The width and precision of 13 keep the number in columns 8 to 20: a short one is padded on
    // the left, a long one is cut before the next label at 23.
    if (has_exitinfo() || drop_type_in({WK_DROP_SFDOORS, WK_DROP_DOORSYS, WK_DROP_DOORSYS_52}))
        status_printf(8, 24, ATTR_STATUS, "%13.13s", c.user_home_phone);
    if (has_exitinfo() || drop_type_in({WK_DROP_DOORSYS, WK_DROP_DOORSYS_52}))
        status_printf(8, 25, ATTR_STATUS, "%13.13s", c.user_data_phone);
    if (has_exitinfo() || drop_type_in({WK_DROP_CHAIN, WK_DROP_DOORSYS, WK_DROP_DOORSYS_52}))
        status_put(37, 24, ATTR_STATUS, format_short_date(c.user_last_date).c_str());
    if (has_exitinfo() || drop_type_in({WK_DROP_DOORSYS, WK_DROP_DOORSYS_52}))
        status_printf(37, 25, ATTR_STATUS, "%lu", static_cast<unsigned long>(c.user_num_calls));
    // has_exitinfo() is not enough here: with the short EXITINFO type, age, first call and
    // birthdate stay empty behind their labels.
    if (drop_type_in({WK_DROP_EXITINFO_LONG, WK_DROP_DOORSYS_52, WK_DROP_EXITINFO_EXTENDED})) {
        status_put(53, 25, ATTR_STATUS, format_age().c_str());
        status_put(71, 24, ATTR_STATUS, format_short_date(c.user_first_call).c_str());
        status_put(71, 25, ATTR_STATUS, format_short_date(c.user_birthday).c_str());
    }
}

// Eight flags of one set, bit 0 first.
std::string flag_set(uint8_t bits)
{
    std::string text;
    // For example, 0x05 gives "X-X-----".
    for (int bit = 0; bit < 8; ++bit)
        text += (bits >> bit) & 1 ? 'X' : '-';
    return text;
}

// Page 2: transfers and flags.
void draw_page2()
{
    const wk_control_t &c = WK_CONTROL;
    static const Label transfers[] = {{1, "Uploads:"}, {25, "Downloads:"}, {50, "Tagged: 0k (0)"}};
    static const Label flags[] = {{1, "Flags: (A):--------"},
                                  {22, "(B):--------"},
                                  {36, "(C):--------"},
                                  {50, "(D):--------"}};
    status_corner_cell(ATTR_STATUS);
    if (has_exitinfo() || drop_type_in({WK_DROP_SFDOORS, WK_DROP_DOORSYS, WK_DROP_DOORSYS_52})) {
        status_row(24, ATTR_STATUS, transfers);
        // This type shows the file count alone, such as "15"; the others show kilobytes first,
        // such as "1200k (15)".
        if (c.drop_file_type == WK_DROP_DOORSYS) {
            status_printf(10, 24, ATTR_STATUS, "%lu", static_cast<unsigned long>(c.user_uploads));
            status_printf(36, 24, ATTR_STATUS, "%lu", static_cast<unsigned long>(c.user_downloads));
        } else {
            status_printf(10, 24, ATTR_STATUS, "%luk (%lu)", static_cast<unsigned long>(c.user_upload_k),
                          static_cast<unsigned long>(c.user_uploads));
            status_printf(36, 24, ATTR_STATUS, "%luk (%lu)",
                          static_cast<unsigned long>(c.user_download_k),
                          static_cast<unsigned long>(c.user_downloads));
        }
    } else {
        // The switch does not clear the rows between pages, so without this the previous page's
        // text would remain.
        status_clear_row(24, ATTR_STATUS);
    }
    if (has_exitinfo()) {
        status_row(25, ATTR_STATUS, flags);
        // These are the columns where the dashes of each label start: "Flags: (A):" is 11
        // characters long, so set A begins at 12. Move them together with the labels.
        static const int columns[4] = {12, 26, 40, 54};
        for (int set = 0; set < 4; ++set)
            status_put(columns[set], 25, ATTR_STATUS, flag_set(c.user_flags[set]).c_str());
    } else {
        status_clear_row(25, ATTR_STATUS);
    }
}

// Page 3: the system, the clock and the next event.
void draw_page3()
{
    const wk_control_t &c = WK_CONTROL;
    static const Label top[] = {{68, "(Time      ) "}};
    static const Label bottom[] = {{1, "(Printer OFF)"}, {20, "(Local Screen ON )"}, {46, "Next Event"}};
    status_corner_cell(ATTR_STATUS);
    status_row(24, ATTR_STATUS, top);
    if (has_exitinfo())
        status_printf(1, 24, ATTR_STATUS, "Last Caller: %s    Total System Calls: %lu",
                      c.system_last_caller, static_cast<unsigned long>(c.system_calls));
    // Written after the last-caller text, so the clock digits stay on top if that text is long.
    draw_time_of_day();
    if (has_exitinfo() || c.drop_file_type == WK_DROP_DOORSYS_52) {
        status_row(25, ATTR_STATUS, bottom);
        // event_status counts only when the type is not WK_DROP_DOORSYS_52; for that type the time
        // and errorlevel are shown whatever the status. With a three-digit errorlevel the text
        // ends exactly at column 79, the last one status_put may use on row 25.
        if (c.event_status != 1 && c.drop_file_type != WK_DROP_DOORSYS_52)
            status_put(57, 25, ATTR_STATUS, "none, errorlevel 0");
        else
            status_printf(57, 25, ATTR_STATUS, "(%.5s, errorlevel %u)", c.event_start_time,
                          c.event_errorlevel);
    } else {
        status_clear_row(25, ATTR_STATUS);
    }
}

// Page 4: messages, credit and handle.
void draw_page4()
{
    const wk_control_t &c = WK_CONTROL;
    static const Label top[] = {{1, "Msgs posted"}, {16, ":"}, {28, "Highread :"}, {70, "Group 1"}};
    static const Label bottom[] = {{1, "Credit"}, {16, ":"}, {28, "Handle"}, {37, ":"}};
    status_corner_cell(ATTR_STATUS);
    if (has_exitinfo() || c.drop_file_type == WK_DROP_DOORSYS_52) {
        status_row(24, ATTR_STATUS, top);
        status_printf(18, 24, ATTR_STATUS, "%u", c.user_messages);
        status_printf(39, 24, ATTR_STATUS, "%u", c.user_last_read);
        // The number lands on the "1" of the "Group 1" label at column 76; other types keep that
        // 1.
        if (drop_type_in({WK_DROP_EXITINFO_LONG, WK_DROP_EXITINFO_EXTENDED}))
            status_printf(76, 24, ATTR_STATUS, "%u", c.user_group);
    } else {
        status_clear_row(24, ATTR_STATUS);
    }
    if (has_exitinfo() || drop_type_in({WK_DROP_CHAIN, WK_DROP_DOORSYS_52})) {
        status_row(25, ATTR_STATUS, bottom);
        // Credit and handle depend on different types: the short EXITINFO shows credit without a
        // handle, WK_DROP_CHAIN a handle without credit. Credit is a whole number with fixed
        // decimals, so 25 appears as "25.00".
        if (drop_type_in({WK_DROP_EXITINFO_SHORT, WK_DROP_EXITINFO_LONG, WK_DROP_EXITINFO_EXTENDED}))
            status_printf(18, 25, ATTR_STATUS, "%u.00", c.user_credit);
        if (drop_type_in({WK_DROP_EXITINFO_LONG, WK_DROP_CHAIN, WK_DROP_DOORSYS_52,
                          WK_DROP_EXITINFO_EXTENDED}))
            status_put(39, 25, ATTR_STATUS, c.user_handle);
    } else {
        status_clear_row(25, ATTR_STATUS);
    }
}

// Serves as the whole of page 6 and as the empty ground for page 5.
void clear_both_rows()
{
    status_clear_row(24, ATTR_STATUS);
    status_clear_row(25, ATTR_STATUS);
    status_corner_cell(ATTR_STATUS);
}

// Page 5: the sysop's comment and the caller's reason for a chat.
void draw_page5()
{
    const wk_control_t &c = WK_CONTROL;
    clear_both_rows();
    if (drop_type_in({WK_DROP_EXITINFO_LONG, WK_DROP_DOORSYS_52, WK_DROP_EXITINFO_EXTENDED}))
        status_put(1, 24, ATTR_STATUS, c.user_comment);
    if (c.user_wants_chat && c.page_reason[0] != '\0') {
        // A 10-character name leaves 59 characters for the reason, and 6 + 10 + 3 + 59 makes 78
        // columns.
        int room = CHAT_LINE_ROOM - static_cast<int>(strnlen(c.user_name, sizeof c.user_name));
        // printf treats a negative precision as if none were given and would print the whole
        // reason, so it is held at 0.
        if (room < 0)
            room = 0;
        status_printf(1, 25, ATTR_STATUS, "Chat (%s): %.*s", c.user_name, room, c.page_reason);
    }
}

void draw_help_page()
{
    status_corner_cell(ATTR_STATUS);
    static const Label top[] = {
        {1, "ALT: (C)hat (H)angup (J)Shell (L)ockOut (K)eyboard (N)extOn (D)rop To BBS"}};
    // A hex escape runs on for as long as hex digits follow; the '-' ends it here. Keep a
    // character that is not a hex digit after each one.
    static const Label bottom[] = {{36, "\x18-Inc Time \x19-Dec Time  (F1)-(F7)=Extra Stats"}};
    status_row(24, ATTR_STATUS, top);
    status_row(25, ATTR_STATUS, bottom);
}

// Rewrites the changing fields in place without clearing the rows, so each field that is off must
// be overwritten with blanks of its own width.
void refresh_page0()
{
    const wk_control_t &c = WK_CONTROL;
    draw_time_left();
    // The string is 15 characters long in every case and covers columns 42 to 56. With only AVATAR
    // on it is six blanks, "(AVT)" and four blanks.
    const std::string flags = text_or_blanks(c.user_ansi, "(ANSI)") +
                              text_or_blanks(c.user_avatar, "(AVT)") +
                              text_or_blanks(c.sysop_next, "(SN)");
    status_put(42, 25, ATTR_STATUS, flags.c_str());
    if (c.user_wants_chat)
        status_put(57, 25, ATTR_NOTICE_BLINK, "(Wants Chat)");
    else
        status_put(57, 25, ATTR_STATUS, "            ");
    draw_paging_state(60, 24);
    if (!c.user_keyboard_on) {
        draw_keyboard_notice();
    } else if (keyboard_notice_shown) {
        // Blanking only after a notice was shown keeps other refreshes from erasing name or
        // location text that reaches columns 49 to 58.
        status_put(49, 24, ATTR_STATUS, "          ");
        keyboard_notice_shown = false;
    }
}

}  // namespace
}  // namespace wk

using namespace wk;

// Codes 0 to 7 draw a page, 10 plus the page refreshes it, and 20 installs. Window and scrolling
// are set up only for drawing and refreshing, so code 20 must not write to the screen. Pages
// without a refresh case stay as drawn.
extern "C" WK_API void pdef_ra(int code)
{
    switch (code) {
    case 0: draw_page0(); break;
    case 1: draw_page1(); break;
    case 2: draw_page2(); break;
    case 3: draw_page3(); break;
    case 4: draw_page4(); break;
    case 5: draw_page5(); break;
    case 6: clear_both_rows(); break;
    case 7: draw_help_page(); break;
    case 10: refresh_page0(); break;
    case 13: draw_time_of_day(); break;
    case 20: install_keys(); break;
    default: break;
    }
}
