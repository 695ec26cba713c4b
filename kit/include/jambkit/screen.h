/* jambkit/screen.h - the local screen image and display files. */
#ifndef JAMBKIT_SCREEN_H
#define JAMBKIT_SCREEN_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Cursor column of the local screen, 1-based. */
WK_API int wk_wherex(void);
/* Cursor row of the local screen, 1-based. */
WK_API int wk_wherey(void);
/* Current local attribute. */
WK_API int wk_get_attrib(void);
/* Sends the richest variant of a display file (.RIP .AVT .ANS .ASC) the
 * caller can show; 1 when the whole file was shown. */
WK_API int wk_send_file(const char *name);
/* Asks the caller's terminal whether it understands ANSI and RIP. */
WK_API void wk_autodetect(void);

#ifdef __cplusplus
}
#endif

#endif
