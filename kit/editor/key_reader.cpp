/*
 * key_reader.cpp - the editor's keys from the kit's key reader.
 */
#include "editor/key_reader.h"

namespace wk {

int editor_key(int key)
{
    switch (key) {
    case 7:  // Ctrl-G
        return KEY_DEL;
    case wk::PC_SHIFT_TAB:  // moves up like the Up key
        return KEY_UP;
    default:
        return key;
    }
}

int read_editor_key()
{
    return editor_key(wk::read_key());
}

}  // namespace wk
