/*
 * console.h - the sysop's local console: the controlling terminal when
 * standard input and output are terminals, otherwise nothing (headless).
 *
 * Raw mode turns off echo, line editing and signal keys, so Ctrl-C is an
 * ordinary key; console_restore puts back what was found and is safe to
 * call more than once and from a signal or fatal path.
 */
#ifndef JAMBKIT_PLATFORM_CONSOLE_H
#define JAMBKIT_PLATFORM_CONSOLE_H

#include <cstddef>

namespace plat {

// Standard input and output are both terminals.
bool console_is_terminal();
// Standard input and output carry the caller from now on: the console
// counts as headless, draws and reads nothing, and diagnostics go to
// standard error only when that is not a terminal.  Restores raw mode first.
void console_detach();
// Switches the terminal to raw input; false when headless or refused.
bool console_enter_raw();
// Restores the terminal settings found by console_enter_raw.
void console_restore();
// Writes bytes to the terminal (nothing when standard output is closed),
// in one piece: writes from other threads come wholly before or after.
void console_write(const char *bytes, size_t length);
// Writes a kit diagnostic in one piece; "\n" becomes CR LF while the
// terminal is raw.
void console_write_message(const char *text, size_t length);
// Ends the line the last write left open, if any, so that what comes next
// (another message, the shell's prompt) starts a line of its own.
void console_start_line();
// The terminal's size in columns and rows; false when it cannot be told
// (no terminal), and the sizes are then left alone.
bool console_size(int *columns, int *rows);
// Sounds the terminal's bell.
void console_beep();
// Waits up to timeout_ms (-1 without limit) for a byte from the terminal;
// 1 read, 0 none (time-out or woken), -1 closed.
int console_read_byte(unsigned char *byte, int timeout_ms);
// Makes a console_read_byte that is waiting (or the next one) return 0 now.
void console_wake_reader();

}  // namespace plat

#endif
