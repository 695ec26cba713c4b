/*
 * terminal_type.cpp - terminal names to the meaning of DEL, one row each.
 */
#include "comm/terminal_type.h"

#include <strings.h>

#include <atomic>
#include <cstring>

#include "jambkit/control.h"

namespace wk {
namespace {

struct TerminalRow {
    const char *prefix;  // a name starting with it (any case) is of this kind
    uint8_t del_key;
};

// BBS terminals, then xterm and its kind.
constexpr TerminalRow TERMINALS[] = {
    {"syncterm", WK_DEL_DELETE},
    {"netrunner", WK_DEL_DELETE},
    {"ansi-bbs", WK_DEL_DELETE},
    {"cterm", WK_DEL_DELETE},
    {"ansi", WK_DEL_DELETE},
    {"xterm", WK_DEL_BACKSPACE},
    {"vt100", WK_DEL_BACKSPACE},
    {"vt102", WK_DEL_BACKSPACE},
    {"vt220", WK_DEL_BACKSPACE},
    {"vt320", WK_DEL_BACKSPACE},
    {"putty", WK_DEL_BACKSPACE},
    {"screen", WK_DEL_BACKSPACE},
    {"tmux", WK_DEL_BACKSPACE},
    {"linux", WK_DEL_BACKSPACE},
    {"rxvt", WK_DEL_BACKSPACE},
    {"konsole", WK_DEL_BACKSPACE},
    {"gnome", WK_DEL_BACKSPACE},
    {"alacritty", WK_DEL_BACKSPACE},
    {"kitty", WK_DEL_BACKSPACE},
};

// The decision of the last reported name, waiting for the program's thread.
std::atomic<uint8_t> reported_del_key{WK_DEL_BY_TERMINAL};

}  // namespace

uint8_t del_key_for_terminal(const char *name)
{
    if (name == nullptr)
        return WK_DEL_BY_TERMINAL;
    for (const TerminalRow &row : TERMINALS)
        if (strncasecmp(name, row.prefix, strlen(row.prefix)) == 0)
            return row.del_key;
    return WK_DEL_BY_TERMINAL;
}

void note_terminal_type(const char *name)
{
    const uint8_t del_key = del_key_for_terminal(name);
    if (del_key != WK_DEL_BY_TERMINAL)
        reported_del_key = del_key;
}

void apply_terminal_type()
{
    const uint8_t del_key = reported_del_key.exchange(WK_DEL_BY_TERMINAL);
    wk_control_t &c = WK_CONTROL;
    if (del_key != WK_DEL_BY_TERMINAL && c.line_del_key == WK_DEL_BY_TERMINAL)
        c.line_del_key = del_key;
}

void forget_terminal_type()
{
    reported_del_key = WK_DEL_BY_TERMINAL;
}

}  // namespace wk
