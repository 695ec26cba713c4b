/*
 * texts.cpp - the built-in texts, colour words and default colours that
 * wk_init puts into the control record.
 */
#include "core/texts.h"

#include <cstring>

#include "jambkit/control.h"

namespace wk {
namespace {

// The kit's texts are stored as char * in the record; these arrays give
// them writable storage that lives for the whole process.
char chat_ended[] = "\n\rChat mode ended.\n\r\n\r";
char thanks_for_waiting[] = "\n\r...Thanks for waiting\n\r\n\r";
char chat_begins[] = "\n\rThe system operator has placed you in chat mode to talk with you:\n\r\n\r";
char please_wait[] = "\n\rPlease wait a moment...\n\r";
char why_chat[] = "               Why would you like to chat? (Blank line to cancel)\n\r";
// Three letters and the terminating zero fill each row. Index 0 is Sunday, the same numbering as
// tm_wday.
char day_names[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
char terminating_call[] = "Terminating Call";
char help_keys[] = "  Alt: [C]hat [H]angup [L]ockout [J]Dos [K]eyboard-Off [D]rop to BBS            ";
// 79 characters: the kit and its version.
char banner[] = "Jambkit 5.00 - door kit for Linux bulletin board systems                       ";
char inactivity_timeout[] = "\n\rMaximum user inactivity time has elapsed, please call again.\n\r\n\r";
char inactivity_warning[] = "\n\rWARNING: Inactivity timeout in 5 seconds, press a key now to remain online.\n\r\n\r";
// Index 0 is January, so a month counted from 1 needs 1 subtracted before it is used here.
char month_names[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
char keyboard_off[] = "[Keyboard]";
char sysop_not_available[] = "\n\rSorry, the system operator is not available at this time.\n\r";
char no_response[] = " No response.\n\r\n\r";
char time_expired[] = "\n\rSorry, you have used up of your time for this session.\n\r\n\r";
char offline[] = "[OFFLINE] ";
char paging[] = "\n\rPaging system operator for chat";
char press_enter[] = "Press [Enter] to continue";
// The first and last characters are single raw bytes above 0x7F, not UTF-8 sequences. The blank
// after \xB4 also ends the hex escape, which would otherwise take in any hex digits that followed.
char sending_rip[] = "\xB4 Sending RIP File \xC3";
char status_node[] =
    "                                                                     [Node:     ";
// A printf format that takes two strings and an unsigned number, in that order. A changed text
// must keep the same conversions in the same order.
char status_user[] = "%s of %s at %u BPS";
char status_security[] =
    "Security:        Time:                                               [F9]=Help ";
char sysop_next[] = "[SN] ";
char minutes[] = "%d mins   ";
// Takes one int, the minutes left.
char time_warning[] = "\n\rWARNING: You only have %d minute(s) remaining for this session.\n\r\n\r";
char want_chat[] = "[Want-Chat]";
char continue_prompt[] = "Continue? [Y/n/=]";
// The backslashes are doubled only for the compiler; the stored name is \PIPE\MSGPIPE.
char default_pipe_name[] = "\\PIPE\\MSGPIPE";

// sizeof counts the terminating zero, hence the minus one. A change to the wording must be made up
// with trailing blanks, or the build stops here.
static_assert(sizeof(banner) - 1 == 79, "the banner is one 79-character line");
static_assert(sizeof(status_node) - 1 == 80, "the node field fills the row");
static_assert(sizeof(status_security) - 1 == 79, "security line is 79 characters");

// Needs a word for every slot: a larger WK_COLOUR_NAMES without new words would leave null
// pointers at the end, which fill_colour_names would pass to strcpy.
const char *const colour_words[WK_COLOUR_NAMES] = {
    "BLACK", "BLUE", "GREEN", "CYAN", "RED", "MAGENTA",
    "YELLOW", "WHITE", "BROWN", "GREY", "BRIGHT", "FLASHING"};

// Pairs a field of the record, named by a pointer to member, with its default, so one loop can
// serve all the colours.
struct ColourDefault {
    uint8_t wk_control_t::*field;
    uint8_t value;
};

// No default here is 0, because fill_default_colours takes 0 as the mark of an unset field.
const ColourDefault colour_defaults[] = {
    {&wk_control_t::colour_chat_sysop, 12},
    {&wk_control_t::colour_chat_user, 15},
    {&wk_control_t::colour_list_description, 3},
    {&wk_control_t::colour_list_name, 14},
    {&wk_control_t::colour_list_offline, 12},
    {&wk_control_t::colour_list_size, 13},
    {&wk_control_t::colour_list_title, 15},
    {&wk_control_t::colour_continue_prompt, 15},
    {&wk_control_t::colour_popup_title, 0x74},
    {&wk_control_t::colour_popup_border, 0x70},
    {&wk_control_t::colour_popup_text, 0x70},
    {&wk_control_t::colour_popup_key, 0x7F},
    {&wk_control_t::colour_popup_highlight, 0x07},
    {&wk_control_t::colour_popup_highkey, 0x0F},
};

}  // namespace

// Fills only slots that are still empty, so words set earlier survive and a second call changes
// nothing. Each slot must hold the longest word, FLASHING, with its zero: 9 bytes.
void fill_colour_names()
{
    for (int i = 0; i < WK_COLOUR_NAMES; ++i)
        if (WK_CONTROL.colour_names[i][0] == '\0')
            strcpy(WK_CONTROL.colour_names[i], colour_words[i]);
}

// A field that holds 0 counts as unset: colour_popup_text at 0 becomes 0x70, while any other value
// stays.
void fill_default_colours()
{
    for (const ColourDefault &d : colour_defaults)
        if (WK_CONTROL.*d.field == 0)
            WK_CONTROL.*d.field = d.value;
}

// Unlike the fill functions, this overwrites whatever is there, so a program's own texts must be
// set after it has run. Only pointers are stored: a change made through the record alters the
// array itself for the rest of the process.
void set_default_texts()
{
    wk_control_t &c = WK_CONTROL;
    c.txt_chat_ended = chat_ended;
    c.txt_thanks_for_waiting = thanks_for_waiting;
    c.txt_chat_begins = chat_begins;
    c.txt_please_wait = please_wait;
    c.txt_why_chat = why_chat;
    for (int i = 0; i < 7; ++i)
        c.txt_day_names[i] = day_names[i];
    c.txt_terminating_call = terminating_call;
    c.txt_help_keys = help_keys;
    c.txt_banner = banner;
    c.txt_inactivity_timeout = inactivity_timeout;
    c.txt_inactivity_warning = inactivity_warning;
    for (int i = 0; i < 12; ++i)
        c.txt_month_names[i] = month_names[i];
    c.txt_keyboard_off = keyboard_off;
    c.txt_sysop_not_available = sysop_not_available;
    c.txt_no_response = no_response;
    c.txt_time_expired = time_expired;
    c.txt_offline = offline;
    c.txt_paging = paging;
    c.txt_press_enter = press_enter;
    c.txt_sending_rip = sending_rip;
    c.txt_status_node = status_node;
    c.txt_status_user = status_user;
    c.txt_status_security = status_security;
    c.txt_sysop_next = sysop_next;
    c.txt_minutes = minutes;
    c.txt_time_warning = time_warning;
    c.txt_want_chat = want_chat;
    c.txt_continue = continue_prompt;
    // These keys belong to the [Y/n/=] shown by continue_prompt. Change the prompt and the keys
    // together.
    c.continue_yes = 'y';
    c.continue_no = 'n';
    c.continue_nonstop = '=';
}

// Kept apart from set_default_texts so that a name already in the record is left alone.
void fill_pipe_name()
{
    if (WK_CONTROL.pipe_name == nullptr)
        WK_CONTROL.pipe_name = default_pipe_name;
}

}  // namespace wk
