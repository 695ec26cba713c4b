/* jambkit/display.h - display files and terminal detection. */
#ifndef JAMBKIT_DISPLAY_H
#define JAMBKIT_DISPLAY_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sends the richest version of a display file (.RIP .AVT .ANS .ASC) the
 * caller can show: 1 when all of it was shown, 0 when stopped or on error
 * (3 null name, 4 no file). */
WK_API int wk_send_file(const char *name);
/* Asks the caller's terminal whether it understands ANSI and RIP. */
WK_API void wk_autodetect(void);

#ifdef __cplusplus
}
#endif

#endif
