/*
 * input_pending.h - PENDING: the input-queue names that windows, menus and
 * display files use, declared here until the input queue publishes them
 * (wk_keys_in_buffer and wk_clear_keybuffer in jambkit/input.h, the
 * hot-key string in comm/hotkey_menu.h, the output purge of the serial
 * port).  Remove with input_pending.cpp.
 */
#ifndef JAMBKIT_SCREEN_INPUT_PENDING_H
#define JAMBKIT_SCREEN_INPUT_PENDING_H

#include "jambkit/api.h"

extern "C" {
/* Keys waiting in the input queue. */
WK_API int wk_keys_in_buffer(void);
/* Empties the input queue. */
WK_API void wk_clear_keybuffer(void);
}

namespace wk {

// The key string installed by wk_hotkey_menu, or null.
extern const char *hotkey_menu_keys;
// The character of hotkey_menu_keys the caller pressed, or 0.
extern unsigned char hotkey_menu_pressed;
// Discards what is still queued for a remote caller.
void com_purge_output();

}  // namespace wk

#endif
