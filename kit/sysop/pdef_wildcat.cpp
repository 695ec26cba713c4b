/*
 * pdef_wildcat.cpp - the WILDCAT personality: one status page, the sysop
 * controls on function keys, and extra hot keys for the paging switch,
 * ending a chat, five-minute time steps and Alt-1 to Alt-9 (end the door
 * with a hang-up).
 */
#include <cstring>
#include <string>

#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/session.h"
#include "jambkit/sysop.h"
#include "sysop/status_line.h"

namespace wk {
namespace {

constexpr int TIME_STEP = 5;
constexpr int MOST_BEFORE_STEP = 1435;  // a step above this would pass a day

// The extra hot keys, in the order they are registered.
const uint32_t extra_keys[] = {KEY_F8,        KEY_UP,        KEY_DOWN,      KEY_ALT_1,
                               KEY_ALT_1 + 0x100, KEY_ALT_1 + 0x200, KEY_ALT_1 + 0x300,
                               KEY_ALT_1 + 0x400, KEY_ALT_1 + 0x500, KEY_ALT_1 + 0x600,
                               KEY_ALT_1 + 0x700, KEY_ALT_9,     KEY_F5,        KEY_F4};

// Runs on code 20. The shared Alt-key set is not used, so the sysop keys are assigned one by one
// here.
void install_keys()
{
    wk_control_t &c = WK_CONTROL;
    c.key_hangup = 0;
    c.key_drop_to_bbs = KEY_F10;
    c.key_shell = KEY_ALT_D;
    c.key_chat = KEY_F7;
    c.key_sysop_next = KEY_F1;
    c.key_lockout = KEY_ALT_0;
    c.key_keyboard_off = KEY_ALT_K;
    // Up and Down are registered below as hot keys instead, and hotkey_pressed changes the time
    // itself.
    c.key_more_time = 0;
    c.key_less_time = 0;
    clear_status_keys();
    c.page_statusline = -1;
    for (uint32_t key : extra_keys)
        hotkey_register(key);
}

// Runs on code 22, before another personality is installed. It walks the same table as
// install_keys, so a key added there is also released.
void remove_keys()
{
    for (uint32_t key : extra_keys)
        hotkey_unregister(key);
}

void end_running_chat()
{
    wk_control_t &c = WK_CONTROL;
    // Without a running chat the carriage return would be left as a stray key.
    if (!c.in_chat)
        return;
    // Cleared before the key is added, so a chat woken by that key already finds the flag off.
    c.in_chat = 0;
    // The chat waits for a key; a carriage return lets it see the end now.
    add_key('\r', 0);
}

// Runs on code 21 and takes the key from last_hotkey. Only the paging switch and the time steps
// reach the refresh at the end; the other paths return early.
void hotkey_pressed()
{
    wk_control_t &c = WK_CONTROL;
    const uint32_t key = c.last_hotkey;
    if (key == KEY_F8) {
        end_running_chat();
        return;
    }
    // The codes run from 0x7800 to 0x8000 in steps of 0x100. Alt-0 is 0x8100, just outside, and
    // remains the lockout key.
    if (key >= KEY_ALT_1 && key <= KEY_ALT_9) {
        wk_exit(2, 1);
        return;
    }
    if (key == KEY_F4 || key == KEY_F5) {
        // Mode 1 becomes 0 and every other mode becomes 1; both keys do the same.
        c.page_mode = c.page_mode == 1 ? 0 : 1;
    } else if (key == KEY_UP) {
        // 1435 may still step to 1440, the minutes of a day; 1436 is left alone.
        if (c.user_timelimit > MOST_BEFORE_STEP)
            return;
        c.user_timelimit = static_cast<int16_t>(c.user_timelimit + TIME_STEP);
    } else if (key == KEY_DOWN) {
        c.user_timelimit = static_cast<int16_t>(c.user_timelimit - TIME_STEP);
    } else {
        return;
    }
    status_request_refresh();
}

void refresh_page0()
{
    const wk_control_t &c = WK_CONTROL;
    status_printf(74, 25, ATTR_STATUS_BLUE, "%4d", c.user_timelimit);
    // The three parts always add up to 25 characters, columns 56 to 80, so a flag switched off is
    // blanked and the others keep their place.
    const std::string flags = text_or_blanks(c.page_mode == 1, "Page Bell ") +
                              text_or_blanks(c.user_keyboard_on, "Kybd ") +
                              text_or_blanks(c.sysop_next, "Local-Next");
    status_put(56, 24, ATTR_STATUS, flags.c_str());
}

void draw_page0()
{
    const wk_control_t &c = WK_CONTROL;
    static const Label top[] = {{37, "Baud:"}};
    static const Label bottom[] = {{1, "Phone:"}, {38, "Sec:"}, {64, "Time Left:"}};
    status_row(24, ATTR_STATUS, top);
    status_row(25, ATTR_STATUS, bottom);
    status_corner_cell(ATTR_STATUS);
    const std::string name = "(" + std::string(c.user_name) + "), ";
    // Right-aligned in columns 1 to 34 and cut there, which keeps it clear of "Baud:" at 37.
    status_printf(1, 24, ATTR_STATUS_BLUE, "%34.34s", name.c_str());
    status_printf(43, 24, ATTR_STATUS_BLUE, "%u", c.baud);
    if (c.exitinfo_read || drop_type_in({WK_DROP_SFDOORS, WK_DROP_DOORSYS, WK_DROP_DOORSYS_52}))
        status_put(8, 25, ATTR_STATUS_BLUE, c.user_home_phone);
    const bool long_record =
        drop_type_in({WK_DROP_EXITINFO_LONG, WK_DROP_DOORSYS_52, WK_DROP_EXITINFO_EXTENDED});
    if (long_record) {
        status_put(28, 25, ATTR_STATUS, "Age: ");
        status_put(33, 25, ATTR_STATUS_BLUE, format_age().c_str());
    }
    status_printf(43, 25, ATTR_STATUS_BLUE, "%u", c.user_security);
    // The length check guarantees that characters 6 and 7 exist. Month and year are joined, so
    // "03-15-94" becomes "03/94".
    if (long_record && strnlen(c.user_first_call, sizeof c.user_first_call) == 8) {
        status_put(49, 25, ATTR_STATUS, "Since: ");
        const std::string since =
            std::string(c.user_first_call, 2) + "/" + std::string(c.user_first_call + 6, 2);
        status_put(56, 25, ATTR_STATUS_BLUE, since.c_str());
    }
    // Comes after status_row, which would otherwise blank these fields. Sharing the function keeps
    // first drawing and refresh alike.
    refresh_page0();
}

}  // namespace
}  // namespace wk

using namespace wk;

// Page codes other than 0 draw nothing.
extern "C" WK_API void pdef_wildcat(int code)
{
    switch (code) {
    case 0: draw_page0(); break;
    case 10: refresh_page0(); break;
    case 20: install_keys(); break;
    case 21: hotkey_pressed(); break;
    case 22: remove_keys(); break;
    default: break;
    }
}
