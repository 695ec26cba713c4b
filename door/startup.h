/*
 * startup.h - the pure pieces of the door's start-up, for the tests.
 */
#ifndef QUILMOOT_STARTUP_H
#define QUILMOOT_STARTUP_H

#include <cstdint>
#include <ctime>

// The name field of the local login: 35 characters, letters, blanks,
// apostrophes and hyphens.
constexpr int LOCAL_NAME_MAX = 35;

enum class NameKey { taken, removed, ignored, done };

// Applies one key to the name being typed: letters, blanks, ' and - are
// taken while there is room, letters upper case at the start and after a
// blank, ' or -, lower case elsewhere; Backspace (8 or 127) removes the
// last character; Enter (13 or 10) ends.
NameKey name_field_key(char name[LOCAL_NAME_MAX + 1], int key);
// Trims the typed name in place; true when a letter is left in it.
bool local_name_usable(char name[LOCAL_NAME_MAX + 1]);

// The kit's 16-bit inactivity limit for a TIMEOUT in seconds: a negative
// value means no limit and a larger one is held at 32767 seconds, so that
// no TIMEOUT wraps round to a limit that ends the call at once.
int16_t inactivity_limit(int32_t timeout);

// Whole days between two calendar times, by day number: the welcome's
// "today" (0), "yesterday" (1) or "%d days".
long days_since(time_t last_on, time_t now);

// The kit's editor and list windows drawn by the door's RIP painter, saved
// areas kept by the RIP layer, and framed windows that keep the row below
// them (where the menus' shadow falls).
void use_door_windows();

// The control record's fields that the door sets before wk_init, and those
// it sets after it (the log, hooks, texts and keys), in their order.
void fill_before_init();
void fill_after_init();

#endif
