/* jambkit/input.h - keys from the caller and the sysop. */
#ifndef JAMBKIT_INPUT_H
#define JAMBKIT_INPUT_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- the input queue ---- */

/* The next key byte; with wait 0, 0 when nothing is queued. */
WK_API unsigned char wk_get_key(int wait);
/* Empties the input queue (and the caller's unread bytes). */
WK_API void wk_clear_keybuffer(void);
/* Non-zero when the input queue holds a key. */
WK_API int wk_keys_in_buffer(void);
/* Queues a byte as if the caller had typed it. */
WK_API void wk_stuff_keyboard(char key);
/* Waits for one of the keys in a string (either letter case); returns it as written there. */
WK_API char wk_get_answer(const char *keys);

#ifdef __cplusplus
}
#endif

#endif
