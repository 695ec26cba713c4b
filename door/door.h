/*
 * door.h - QuilMoot's door-wide entry points and helpers.
 */
#ifndef QUILMOOT_DOOR_H
#define QUILMOOT_DOOR_H

// Runs the door: command line, configuration, the kit, the session.
int door_main(int argc, char **argv);

// Directory of the door's data files, ending in "/" (or empty: the current one).
extern char game_dir[128];

// game_dir followed by name, in a rotating set of static buffers.
const char *game_path(const char *name);
// Formats (cut to 127 characters) and writes a line to the door's log.
void log_line(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Shows "< Press a Key >" and waits for a key.
void press_a_key();
// Tells the caller of a data error, logs it and ends the session.
[[noreturn]] void fatal_error(const char *text);
// Shows a text on the next row of the door's status window.
void status_message(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
