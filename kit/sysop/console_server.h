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

// The SysopConsole keyword: "Yes" (or "On", "1") serves the console even
// with a local terminal, "No" (or "Off", "0") never serves it.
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
