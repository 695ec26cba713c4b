/* jambkit/display.h - display files and terminal detection. */
#ifndef JAMBKIT_DISPLAY_H
#define JAMBKIT_DISPLAY_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sends the richest variant of a display file (.RIP .AVT .ANS .ASC) the
 * caller can show; 1 when the whole file was shown. */
WK_API int wk_send_file(const char *name);
/* Asks the caller's terminal whether it understands ANSI and RIP. */
WK_API void wk_autodetect(void);

#ifdef __cplusplus
}
#endif

#endif
