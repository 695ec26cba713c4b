/*
 * door.h - QuilMoot's door-wide state, entry points and helpers.
 */
#ifndef QUILMOOT_DOOR_H
#define QUILMOOT_DOOR_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

// Runs the door: command line, configuration, the kit, the session.
int door_main(int argc, char **argv);

// --- door state, set at start-up ---
// Directory of the door's data files, ending in "/"; at most 100 characters.
extern char game_dir[128];
// The drop-file directory as named on the command line, else the current
// directory followed by "/".
extern char drop_dir[128];
// -EDIT: the main menu offers the sysop menu.
extern bool sysop_mode;
// A local-mode argument was given: the door asks for the sysop's name.
extern bool local_mode;
// Calendar time at start, for the minutes written back to USERINFO.DAT.
extern time_t door_start_time;
// The terminal flags as wk_init (and the USERINFO.DAT check) left them; the
// drop file is written back with these, not with the terminal test's result.
extern uint8_t saved_ansi, saved_avatar, saved_rip;
// user_screen_length before the door forces 23.
extern uint16_t saved_screen_length;

// --- helpers used by every part of the door ---
// Copies a text into a fixed buffer of size bytes, cut and terminated.
void copy_text(char *dest, size_t size, const char *src);
// Takes the blanks off both ends of a text, in place; returns it.
char *trim_blanks(char *text);
// game_dir followed by name, in a rotating set of static buffers.
const char *game_path(const char *name);
// Whether a regular file exists at the path.
bool file_exists(const std::string &path);
// The path when the file exists, else a file in the same directory whose
// name differs only in letter case, else empty.
std::string find_any_case(const std::string &path);
// Formats (cut to 127 characters) and writes a line to the door's log.
void log_line(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Shows "< Press a Key >" and waits for a key.
void press_a_key();
// Waits for a key other than the pause keys Ctrl-S and Ctrl-Q.
void wait_for_a_key();
// Tells the caller of a data error, logs it and ends the session.
[[noreturn]] void fatal_error(const char *text);
// Ends the session through wk_exit (no hang-up); never returns.
[[noreturn]] void end_door(int error_level);
// Shows a text on the next row of the door's status window.
void status_message(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The kit's exit hook: terminal flags back, USERINFO.DAT, this node's locks.
void door_before_exit();

#endif
