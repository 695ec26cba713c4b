/*
 * key_reader.h - the editor's key codes, read from the input queue through
 * the kit's one key reader (comm/caller_keys.h) (internal).
 *
 * Extended keys are the PC scan code shifted left by 8 (Up 0x4800, Del
 * 0x5300, ...), whether they came as a caller's sequence (ESC [ A, ESC [3~,
 * ESC O F ...) or as a 0 byte and a scan code from the local keyboard.  The
 * editor adds two keys of its own: Ctrl-G deletes like Del, and Shift-Tab
 * moves up like Up.
 */
#ifndef JAMBKIT_EDITOR_KEY_READER_H
#define JAMBKIT_EDITOR_KEY_READER_H

#include <cstdint>

#include "comm/caller_keys.h"

namespace wk {

enum EditorKey : int {
    KEY_ESCAPE = wk::PC_ESCAPE,
    KEY_HOME = wk::PC_HOME,
    KEY_UP = wk::PC_UP,
    KEY_PGUP = wk::PC_PGUP,
    KEY_LEFT = wk::PC_LEFT,
    KEY_RIGHT = wk::PC_RIGHT,
    KEY_END = wk::PC_END,
    KEY_DOWN = wk::PC_DOWN,
    KEY_PGDN = wk::PC_PGDN,
    KEY_INS = wk::PC_INSERT,
    KEY_DEL = wk::PC_DELETE,
};

// The editor's key for a key of the kit's reader.
int editor_key(int key);
// One key from the kit's input queue, as the editor's key.
int read_editor_key();

}  // namespace wk

#endif
