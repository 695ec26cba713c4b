/*
 * frames.cpp - checking and taking apart the screen frames from a door.
 */
#include "frames.h"

#include <cstring>

namespace console {

// Checks row, cursor and keyboard payloads and unpacks them into storage the caller owns, keeping
// no state between calls. Rows are handled entry by entry, so false can come after earlier rows
// were copied and marked; treat it as the end of that connection's data.
bool take_rows(const std::string &payload, uint8_t *cells, RowSet *changed)
{
    if (payload.empty() || payload.size() % wk::ROW_ENTRY_BYTES != 0)
        return false;
    for (size_t at = 0; at < payload.size(); at += wk::ROW_ENTRY_BYTES) {
        const uint8_t row = static_cast<uint8_t>(payload[at]);
        if (row >= wk::CONSOLE_ROWS)
            return false;
        memcpy(cells + row * wk::CONSOLE_ROW_BYTES, payload.data() + at + 1, wk::CONSOLE_ROW_BYTES);
        changed->set(row);
    }
    return true;
}

bool take_cursor(const std::string &payload, int cursor[3])
{
    if (payload.size() != 3)
        return false;
    // Without the cast a byte from 0x80 up could be negative where char is signed, and would pass
    // the upper-limit check.
    const int column = static_cast<uint8_t>(payload[0]);
    const int row = static_cast<uint8_t>(payload[1]);
    if (column >= 80 || row >= static_cast<int>(wk::CONSOLE_ROWS))
        return false;
    cursor[0] = column;
    cursor[1] = row;
    cursor[2] = payload[2] != 0;
    return true;
}

bool take_keyboard(const std::string &payload, uint8_t *state, std::string *who)
{
    wk::PayloadReader reader(payload);
    std::string name;
    // Bytes left over after the name also make the frame malformed; who is set only once
    // everything has passed.
    if (!reader.byte(state) || !reader.text(&name) || reader.left() != 0 ||
        *state > wk::KEYBOARD_OTHER)
        return false;
    *who = wk::printable_text(name);
    return true;
}

}  // namespace console
