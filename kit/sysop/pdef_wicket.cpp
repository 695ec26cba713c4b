/*
 * pdef_wicket.cpp - the STANDARD personality: the kit's own status line.
 *
 * Page 0 shows the caller, the node, security, time left, the terminal
 * modes and the sysop's flags; page 7 the help keys and the banner; F10
 * removes the line.  All keys are Alt combinations plus Up and Down.
 */
#include "jambkit/control.h"
#include "jambkit/sysop.h"
#include "sysop/status_line.h"

namespace wk {
namespace {

constexpr int NODE_UNKNOWN = 1000;  // four digits would not fit "[Node:   ]"

void install_keys()
{
    wk_control_t &c = WK_CONTROL;
    set_alt_sysop_keys();
    c.key_statusline[0] = KEY_F1;
    c.key_statusline[7] = KEY_F9;
    c.key_statusline[8] = KEY_F10;
    c.page_statusline = -1;
}

void draw_time_left()
{
    status_printf(24, 25, ATTR_STATUS, WK_CONTROL.txt_minutes, WK_CONTROL.user_timelimit);
}

void draw_page0()
{
    const wk_control_t &c = WK_CONTROL;
    status_put(1, 24, ATTR_STATUS, c.txt_status_node);
    status_printf(1, 24, ATTR_STATUS, c.txt_status_user, c.user_name, c.user_location, c.baud);
    if (c.node >= NODE_UNKNOWN)
        status_put(77, 24, ATTR_STATUS, "?]");
    else
        status_printf(77, 24, ATTR_STATUS, "%d]", c.node);
    status_put(1, 25, ATTR_STATUS, c.txt_status_security);
    status_corner_cell(ATTR_STATUS);
    status_printf(11, 25, ATTR_STATUS, "%u", c.user_security);
    draw_time_left();
    if (c.user_ansi)
        status_put(40, 25, ATTR_STATUS, "[ANSI]");
    if (c.user_avatar)
        status_put(47, 25, ATTR_STATUS, "[AVT]");
    if (c.sysop_next)
        status_put(35, 25, ATTR_STATUS, c.txt_sysop_next);
    if (c.user_wants_chat)
        status_put(57, 25, ATTR_STATUS_BLINK, c.txt_want_chat);
    if (!c.user_keyboard_on)
        status_put(58, 24, ATTR_STATUS_BLINK, c.txt_keyboard_off);
}

void draw_help_page()
{
    status_corner_cell(ATTR_STATUS);
    status_put(1, 24, ATTR_STATUS, WK_CONTROL.txt_help_keys);
    status_put(1, 25, ATTR_STATUS, WK_CONTROL.txt_banner);
}

void refresh_page0()
{
    const wk_control_t &c = WK_CONTROL;
    draw_time_left();
    const std::string modes = text_or_blanks(c.sysop_next, "[SN] ") +
                              text_or_blanks(c.user_ansi, "[ANSI] ") +
                              text_or_blanks(c.user_avatar, "[AVT] ");
    status_put(35, 25, ATTR_STATUS, modes.c_str());
    if (c.user_keyboard_on)
        status_put(58, 24, ATTR_STATUS, "          ");
    else
        status_put(58, 24, ATTR_STATUS_BLINK, "[Keyboard]");
    if (c.user_wants_chat)
        status_put(57, 25, ATTR_STATUS_BLINK, "[Want-Chat]");
    else
        status_put(57, 25, ATTR_STATUS, "           ");
}

}  // namespace
}  // namespace wk

using namespace wk;

extern "C" WK_API void pdef_wicket(int code)
{
    switch (code) {
    case 0: draw_page0(); break;
    case 7: draw_help_page(); break;
    case 10: refresh_page0(); break;
    case 20: install_keys(); break;
    default: break;  // no other pages, no hot keys
    }
}
