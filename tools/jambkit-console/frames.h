/*
 * frames.h - the screen frames a viewer receives, checked and taken apart:
 * rows into a cell image, the cursor, who holds the keyboard.  The
 * terminal viewer and the web console draw them each their own way.
 */
#ifndef JAMBKIT_CONSOLE_FRAMES_H
#define JAMBKIT_CONSOLE_FRAMES_H

#include <bitset>
#include <cstdint>
#include <string>

#include "sysop/console_protocol.h"

namespace console {

using RowSet = std::bitset<wk::CONSOLE_ROWS>;

// Copies a rows frame into the 25 x 160 byte image and marks the rows it
// held; false when it is malformed.
bool take_rows(const std::string &payload, uint8_t *cells, RowSet *changed);
// A cursor frame: column, row, visible (0 or 1); false when malformed.
bool take_cursor(const std::string &payload, int cursor[3]);
// A keyboard frame: its KEYBOARD_* state and the holder's printable name;
// false when malformed or of an unknown state.
bool take_keyboard(const std::string &payload, uint8_t *state, std::string *who);

}  // namespace console

#endif
