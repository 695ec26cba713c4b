/*
 * input_pending.cpp - PENDING: stand-ins for the input queue's key count,
 * its flush and the hot-key string, until the input queue provides them.
 * The count only knows whether the queue's input event is posted, which
 * the queue resets when a take finds it empty: right while keys wait, and
 * one extra "1" after the last key was taken.
 */
#include "core/kit_state.h"
#include "jambkit/input.h"
#include "screen/input_pending.h"

namespace wk {

const char *hotkey_menu_keys = nullptr;
unsigned char hotkey_menu_pressed = 0;
void com_purge_output() {}

}  // namespace wk

extern "C" WK_API int wk_keys_in_buffer(void)
{
    wk::init_if_needed();
    return wk::events().input_available.posted() ? 1 : 0;
}

extern "C" WK_API void wk_clear_keybuffer(void)
{
    wk::init_if_needed();
    while (wk::events().input_available.posted())
        wk_get_key(0);
}
