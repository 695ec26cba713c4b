/*
 * chat.cpp - wk_chat: the sysop chat.
 *
 * Both sides type on one shared screen.  Each key shows in the colour of
 * the side that typed it (the source of the key in the input queue); the
 * colour is sent again only when the side changes.  Lines wrap at 75
 * characters: the word being typed is taken back and written again at the
 * start of the next line, so words are not split.  The kernel ends the
 * chat (the chat key again, or Escape from the sysop) by clearing in_chat
 * and queueing a carriage return for the waiting key read.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/kernel.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "dropfiles/log.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "jambkit/session.h"
#include "jambkit/sysop.h"
#include "sysop/chat_state.h"
#include "sysop/status_line.h"

namespace wk {
namespace {

constexpr size_t SCRATCH_BYTES = 160;
constexpr size_t WORD_LENGTH = 70;
constexpr int LINE_LENGTH = 75;

enum Side { SIDE_SYSOP = 0, SIDE_CALLER = 1 };

bool started_flag = false;
bool hook_running = false;

// The chat's typing state: the word being typed and the line's length.
struct ChatLine {
    char word[WORD_LENGTH + 1] = "";
    size_t word_length = 0;
    int count = 0;
    char *scratch = nullptr;  // SCRATCH_BYTES for the take-back sequence

    void clear_word()
    {
        word_length = 0;
        word[0] = '\0';
    }
};

ChatLine line;
int last_side = SIDE_SYSOP;

void run_hook(wk_void_fn hook)
{
    if (hook == nullptr)
        return;
    hook_running = true;
    hook();
    hook_running = false;
}

// The line is full: start the next one, taking the unfinished word along.
void wrap_line()
{
    if (line.word_length == 0 || line.word_length > WORD_LENGTH - 1) {
        wk_disp_str("\n\r");
        line.count = 0;
    } else {
        // Backspaces, blanks over the word, then the new line; at most
        // 69 + 69 + 2 bytes, within the scratch line.
        const size_t n = line.word_length;
        memset(line.scratch, '\b', n);
        memset(line.scratch + n, ' ', n);
        memcpy(line.scratch + 2 * n, "\n\r", 3);
        wk_disp_str(line.scratch);
        wk_disp_str(line.word);
        line.count = static_cast<int>(n);
    }
    line.clear_word();
}

void type_printable(unsigned char ch)
{
    wk_putch(ch);
    if (ch == ' ') {
        line.clear_word();
    } else if (line.word_length < WORD_LENGTH) {
        line.word[line.word_length++] = static_cast<char>(ch);
        line.word[line.word_length] = '\0';
    }
    if (line.count < LINE_LENGTH)
        ++line.count;
    else
        wrap_line();
}

void type_backspace()
{
    wk_disp_str("\b \b");
    if (line.word_length > 0)
        line.word[--line.word_length] = '\0';
    if (line.count > 0)
        --line.count;
}

void type_enter()
{
    wk_disp_str("\n\r");
    line.clear_word();
    line.count = 0;
}

void show_side_colour(int side)
{
    if (side == last_side)
        return;
    last_side = side;
    wk_set_attrib(side == SIDE_SYSOP ? WK_CONTROL.colour_chat_sysop : WK_CONTROL.colour_chat_user);
}

void type_key(unsigned char key)
{
    show_side_colour(WK_CONTROL.last_key_source == 0 ? SIDE_SYSOP : SIDE_CALLER);
    if (key >= 32)
        type_printable(key);
    else if (key == '\b')
        type_backspace();
    else if (key == '\r')
        type_enter();
    // other control characters are not part of the conversation
}

void begin_chat()
{
    wk_control_t &c = WK_CONTROL;
    wk_set_attrib(c.colour_chat_sysop);
    if (c.txt_chat_begins != nullptr)
        wk_disp_str(c.txt_chat_begins);
    last_side = SIDE_SYSOP;
    log_chat_event(LOG_EVENT_CHAT_START);
}

void end_chat(int saved_attribute)
{
    wk_control_t &c = WK_CONTROL;
    kernel_restart_minute();
    wk_set_attrib(c.colour_chat_sysop);
    if (c.txt_chat_ended != nullptr)
        wk_disp_str(c.txt_chat_ended);
    run_hook(c.chat_end_hook);
    log_chat_event(LOG_EVENT_CHAT_END);
    wk_set_attrib(saved_attribute);
}

}  // namespace

bool chat_started()
{
    return started_flag;
}

void clear_chat_started()
{
    started_flag = false;
}

bool chat_hook_running()
{
    return hook_running;
}

void start_sysop_chat()
{
    wk_chat();
}

}  // namespace wk

using namespace wk;

extern "C" WK_API void wk_chat(void)
{
    char *scratch = static_cast<char *>(malloc(SCRATCH_BYTES));
    if (scratch == nullptr) {
        WK_CONTROL.error = WK_ERR_NO_MEMORY;
        return;
    }
    line = ChatLine();
    line.scratch = scratch;
    wk_control_t &c = WK_CONTROL;
    c.in_chat = 1;
    init_if_needed();
    const int saved_attribute = c.cur_attrib;
    started_flag = true;
    c.user_wants_chat = 0;
    status_request_refresh();

    run_hook(c.chat_start_hook);
    if (c.in_chat)
        begin_chat();
    while (c.in_chat && initialised()) {
        wk_kernel();
        const unsigned char key = wk_get_key(1);
        type_key(key);
        wk_kernel();
    }
    end_chat(saved_attribute);
    line.scratch = nullptr;
    free(scratch);
}
