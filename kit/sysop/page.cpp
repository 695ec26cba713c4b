/*
 * page.cpp - wk_page: the caller pages the sysop.
 *
 * The caller gives a reason; the sysop's console then rings a number of
 * times.  The kernel runs between the rings, so the sysop answers simply
 * by starting a chat with the chat key: the chat runs inside one of those
 * kernel calls, and when it is over the page ends without "no response".
 */
#include <cstring>

#include "core/session_wait.h"
#include "dropfiles/log.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "jambkit/session.h"
#include "jambkit/sysop.h"
#include "platform/clock.h"
#include "sysop/chat_state.h"
#include "sysop/console_server.h"
#include "sysop/status_line.h"

namespace wk {
namespace {

constexpr int REASON_LENGTH = 77;
// One ring a second, so that page_duration counts seconds (the design's
// 18 ticks were one second of a PC's 18.2 Hz timer).
constexpr uint64_t RING_GAP_MS = 1000;
constexpr unsigned char LINE_CHARACTER = 0xC4;

void wait_for_enter()
{
    wk_disp_str(WK_CONTROL.txt_press_enter);
    wk_get_answer("\r\n");
}

// The frame the caller types the reason in: a line as wide as the reason.
void draw_reason_frame()
{
    const wk_control_t &c = WK_CONTROL;
    const char dash = c.user_ansi || c.user_avatar ? static_cast<char>(LINE_CHARACTER) : '-';
    std::string frame = "[" + std::string(REASON_LENGTH, dash) + "]\n\r ";
    wk_disp_str(frame.c_str());
}

// Waits until more than the gap has passed on the kit clock, acting on
// sysop keys meanwhile (the chat key starts a chat from inside the wait);
// keys the caller types stay queued.
void wait_between_rings()
{
    sleep_serving_session(static_cast<uint32_t>(RING_GAP_MS + 1));
}

// True when the sysop answered with a chat during the rings.
bool ring()
{
    for (int i = 0; i < WK_CONTROL.page_duration; ++i) {
        wk_putch('.');
        if (chat_started())
            return true;
        wk_putch(7);
        if (chat_started())
            return true;
        wait_between_rings();
    }
    return chat_started();
}

void page_the_sysop()
{
    wk_control_t &c = WK_CONTROL;
    c.user_wants_chat = 1;
    status_request_refresh();
    log_chat_event(LOG_EVENT_PAGE);
    console_server_page(c.user_name, c.page_reason);
    wk_set_attrib(c.colour_chat_sysop);
    wk_disp_str(c.txt_paging);
    if (c.page_statusline != -1 && c.statusline_current != STATUS_PAGE_NONE)
        wk_set_statusline(c.page_statusline);
    ++c.user_num_pages;
    clear_chat_started();
    if (ring())
        return;
    wk_disp_str(c.txt_no_response);
    wait_for_enter();
    wk_disp_str("\n\r\n\r");
}

}  // namespace
}  // namespace wk

using namespace wk;

extern "C" WK_API void wk_page(void)
{
    wk_init();
    wk_control_t &c = WK_CONTROL;
    const int saved_attribute = c.cur_attrib;
    wk_clr_scr();
    wk_set_attrib(c.colour_chat_sysop);
    if (!sysop_available_now()) {
        wk_disp_str(c.txt_sysop_not_available);
        wait_for_enter();
        wk_set_attrib(saved_attribute);
        return;
    }
    wk_disp_str(c.txt_why_chat);
    wk_set_attrib(c.colour_chat_user);
    draw_reason_frame();
    wk_input_str(c.page_reason, REASON_LENGTH, 32, 255);
    if (c.page_reason[0] != '\0')
        page_the_sysop();
    wk_set_attrib(saved_attribute);
}
