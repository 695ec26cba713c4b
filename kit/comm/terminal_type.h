/*
 * terminal_type.h - what the caller's terminal calls itself, and what its
 * DEL byte means (internal).
 *
 * xterm and the terminals that follow it (PuTTY, tmux, screen, the Linux
 * console, most web terminals) send DEL for Backspace; BBS terminals send
 * Backspace as 0x08 and DEL for their Delete key.  The name comes from
 * telnet TERMINAL-TYPE on a telnet line, or from TERM where the door runs
 * on the caller's pty.  It decides line_del_key unless the door's switch
 * or door.cfg said it outright.
 */
#ifndef JAMBKIT_COMM_TERMINAL_TYPE_H
#define JAMBKIT_COMM_TERMINAL_TYPE_H

#include <cstdint>

namespace wk {

// WK_DEL_BACKSPACE or WK_DEL_DELETE for a terminal name (any case), or
// WK_DEL_BY_TERMINAL for a name the kit does not know.
uint8_t del_key_for_terminal(const char *name);

// The caller's terminal reported its name (any thread).
void note_terminal_type(const char *name);
// On the program's thread: a reported name decides line_del_key, unless
// it was already said.
void apply_terminal_type();
// Forgets a reported name (wk_init).
void forget_terminal_type();

}  // namespace wk

#endif
