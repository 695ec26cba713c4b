/*
 * keyboard.h - the input queue and the keyboard thread (internal).
 *
 * add_key, add_hotkey and get_hotkey are declared for the kit core in
 * core/subsystems.h; the rest of the input side is declared here.
 */
#ifndef JAMBKIT_COMM_KEYBOARD_H
#define JAMBKIT_COMM_KEYBOARD_H

#include <cstdint>

namespace wk {

// Source bytes of the input queue.
enum KeySource : unsigned char { SOURCE_LOCAL = 0, SOURCE_REMOTE = 1 };

// Makes both queues with `slots` slots each (they hold slots - 1 keys).
bool input_queue_create(uint32_t slots);
// Sets pause_stop_key for a stop key ('s') or a pause key ('p').
void check_stop_key(unsigned char key);
// A display name for a key byte ("Enter", "Escape", ... or the byte itself).
const char *key_name(unsigned char key);
// Routes one decoded local key code into the queues, as the keyboard
// thread does for every key it reads.
void keyboard_key(uint16_t code);

}  // namespace wk

#endif
