/*
 * console_server.h - the sysop's console served on a socket, for sessions
 * with no local terminal (a BBS that runs its doors in the background) or
 * every session when door.cfg asks with "SysopConsole Yes" (internal).
 *
 * The socket is console.<node> in the private runtime directory.  The
 * console thread sends attached viewers the local screen image as it
 * changes, beeps and pages, and files their keys as local keys.  Nothing
 * the thread does can hold up the door: the video thread only copies the
 * newest image into it.
 */
#ifndef JAMBKIT_SYSOP_CONSOLE_SERVER_H
#define JAMBKIT_SYSOP_CONSOLE_SERVER_H

#include <cstdint>
#include <string>

namespace wk {

// Whether to serve: as the session decides (no local terminal), always, or
// never.
enum class ConsoleWish { Default, Always, Never };
// "Yes", "On", "1" are Always; "No", "Off", "0" Never (any letter case);
// anything else, or null, Default.
ConsoleWish console_wish(const char *value);
// The JAMBKIT_CONSOLE environment variable (the operator's and the tests'
// switch) decides first, then the SysopConsole keyword, then whether the
// session has a local terminal.
bool console_wanted(ConsoleWish environment, ConsoleWish keyword, bool has_terminal);
// The SysopConsole keyword of door.cfg, whose row console_server_add_keyword
// gives the configuration reader.
void console_server_configure(const char *value);

// The console thread is serving (the video thread then runs headless too).
bool console_server_running();
// The newest local image and cursor, from the video thread.
void console_server_publish();
// A bell on the local screen.
void console_server_beep();
// The caller pages the sysop.
void console_server_page(const char *caller, const char *reason);
// What the caller is doing, as the door tells it (wk_set_activity).
void console_server_activity(const char *text);

}  // namespace wk

#endif
