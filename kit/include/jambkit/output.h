/* jambkit/output.h - output to the caller and the local screen at once. */
#ifndef JAMBKIT_OUTPUT_H
#define JAMBKIT_OUTPUT_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sends a text to both sides as it stands (no colour names). */
WK_API void wk_disp_str(const char *text);
/* Formats and sends a text, with embedded colour names and attributes. */
WK_API int wk_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
/* Clears the screen on both sides, as the caller's settings allow. */
WK_API void wk_clr_scr(void);
/* Moves the cursor on both sides; 1-based column and row. */
WK_API void wk_set_cursor(int row, int column);
/* Changes the colour on both sides; -1 does nothing. */
WK_API void wk_set_attrib(int attribute);
/* Suspends the calling thread; needs no initialised kit. */
WK_API void wk_sleep(int seconds);

#ifdef __cplusplus
}
#endif

#endif
