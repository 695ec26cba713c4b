/*
 * pdef_pcboard.cpp - the PCBOARD personality: a two-row status page and a
 * help page, both on Alt-H (each page sets the key that leads to the
 * other), and Alt-F1 / Alt-F2 to take or give time.
 */
#include <cctype>
#include <cstdio>
#include <cstring>

#include "jambkit/control.h"
#include "jambkit/sysop.h"
#include "sysop/status_line.h"

namespace wk {
namespace {

constexpr size_t CALLER_TEXT_LENGTH = 42;
constexpr int TIME_STEP = 5;
constexpr int MOST_BEFORE_STEP = 1435;

const uint32_t extra_keys[] = {KEY_ALT_F2, KEY_ALT_F1};

void install_keys()
{
    wk_control_t &c = WK_CONTROL;
    c.key_hangup = KEY_F8;
    c.key_drop_to_bbs = KEY_ALT_X;
    c.key_shell = KEY_F5;
    c.key_chat = KEY_F10;
    c.key_sysop_next = KEY_ALT_N;
    c.key_lockout = KEY_F2;
    c.key_keyboard_off = KEY_ALT_K;
    c.key_more_time = 0;
    c.key_less_time = 0;
    clear_status_keys();
    c.key_statusline[1] = KEY_ALT_H;
    c.page_statusline = 0;
    for (uint32_t key : extra_keys)
        hotkey_register(key);
}

void remove_keys()
{
    for (uint32_t key : extra_keys)
        hotkey_unregister(key);
}

// Alt-F1 takes time in steps of five, one at a time near the end.
int less_time(int minutes)
{
    if (minutes < 2)
        return minutes;
    return minutes <= TIME_STEP ? minutes - 1 : minutes - TIME_STEP;
}

// Alt-F2 gives time in steps of five, one at a time while little is left.
int more_time(int minutes)
{
    if (minutes < TIME_STEP)
        return minutes + 1;
    return minutes > MOST_BEFORE_STEP ? minutes : minutes + TIME_STEP;
}

void hotkey_pressed()
{
    wk_control_t &c = WK_CONTROL;
    if (c.last_hotkey == KEY_ALT_F1)
        c.user_timelimit = static_cast<int16_t>(less_time(c.user_timelimit));
    else if (c.last_hotkey == KEY_ALT_F2)
        c.user_timelimit = static_cast<int16_t>(more_time(c.user_timelimit));
    else
        return;
    status_request_refresh();
}

void draw_time_left()
{
    status_printf(70, 25, ATTR_STATUS, "%4d", WK_CONTROL.user_timelimit);
}

// "(speed) NAME - LOCATION" as it fits from column 3, in capitals.
std::string caller_text()
{
    const wk_control_t &c = WK_CONTROL;
    char text[160];
    if (c.baud == 0)
        snprintf(text, sizeof text, "(Local) %.35s - %.25s", c.user_name, c.user_location);
    else
        snprintf(text, sizeof text, "(%ld) %.35s - %.25s", static_cast<long>(c.baud), c.user_name,
                 c.user_location);
    std::string caller(text, strnlen(text, CALLER_TEXT_LENGTH));
    for (char &ch : caller)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    return caller;
}

void draw_page0()
{
    wk_control_t &c = WK_CONTROL;
    static const Label top[] = {{55, "ALT-H=Help"}};
    status_row(24, ATTR_STATUS, top);
    status_clear_row(25, ATTR_STATUS);
    status_corner_cell(ATTR_STATUS);
    status_put(3, 24, ATTR_STATUS, caller_text().c_str());
    std::string modes = c.user_ansi || c.user_avatar || c.user_rip ? "G" : "A";
    if (drop_type_in({WK_DROP_EXITINFO_LONG, WK_DROP_DOORSYS_52, WK_DROP_EXITINFO_EXTENDED}))
        modes += " (" + std::string(c.user_first_call, strnlen(c.user_first_call, 8)) + ")";
    status_put(1, 25, ATTR_STATUS, modes.c_str());

    char counts[160];
    int used = snprintf(counts, sizeof counts, "Sec(0)=%u  ", c.user_security);
    if (c.exitinfo_read || drop_type_in({WK_DROP_CHAIN, WK_DROP_DOORSYS, WK_DROP_DOORSYS_52}))
        used += snprintf(counts + used, sizeof counts - used, "Times On=%u  ", c.user_num_calls);
    if (c.exitinfo_read || drop_type_in({WK_DROP_SFDOORS, WK_DROP_DOORSYS, WK_DROP_DOORSYS_52}))
        snprintf(counts + used, sizeof counts - used, "Up:Dn=%lu:%lu",
                 static_cast<unsigned long>(c.user_uploads),
                 static_cast<unsigned long>(c.user_downloads));
    status_put(15, 25, ATTR_STATUS, counts);
    draw_time_left();
    // Alt-H now leads to the help page.
    c.key_statusline[0] = 0;
    c.key_statusline[1] = KEY_ALT_H;
}

void draw_help_page()
{
    wk_control_t &c = WK_CONTROL;
    static const Label top[] = {{3, "Alt-> N=Next X=DOS F1/F2=Time"}};
    static const Label bottom[] = {{3, "2=LkOut 5=SHELL 8=HngUp 10=Chat"}};
    status_row(24, ATTR_STATUS, top);
    status_row(25, ATTR_STATUS, bottom);
    status_corner_cell(ATTR_STATUS);
    // Alt-H now leads back to the status page.
    c.key_statusline[0] = KEY_ALT_H;
    c.key_statusline[1] = 0;
}

}  // namespace
}  // namespace wk

using namespace wk;

extern "C" WK_API void pdef_pcboard(int code)
{
    switch (code) {
    case 0: draw_page0(); break;
    case 1: draw_help_page(); break;
    case 10: draw_time_left(); break;
    case 20: install_keys(); break;
    case 21: hotkey_pressed(); break;
    case 22: remove_keys(); break;
    default: break;
    }
}
