/*
 * jambkit/output.h - output to the caller and the local screen at once.
 *
 * Every operation writes to the caller's terminal (when the caller is
 * remote) and to the sysop's local screen.  Colour, cursor and clearing
 * sequences follow the caller's abilities in wk_control (user_ansi,
 * user_avatar, user_rip).  Rows and columns are 1-based.
 */
#ifndef JAMBKIT_OUTPUT_H
#define JAMBKIT_OUTPUT_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- text ---- */

/* Sends length bytes unchanged; with echo non-zero also shows them locally. */
WK_API void wk_disp(const char *bytes, int length, unsigned char echo);
/* Sends a text to both sides as it stands (no colour names). */
WK_API void wk_disp_str(const char *text);
/* Sends one character (the low byte) to both sides. */
WK_API void wk_putch(int ch);
/* Formats and sends a text, with embedded colour names and attributes. */
WK_API int wk_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
/* Sends count (0-255) copies of a character. */
WK_API void wk_repeat(unsigned char ch, unsigned char count);

/* ---- colours ---- */

/* The attribute named by colour words ("bright cyan on blue"); sets COLOUR_END_POS. */
WK_API unsigned char wk_colour_config(const char *text);
/* Changes the colour on both sides; -1 does nothing. */
WK_API void wk_set_attrib(int attribute);

/* ---- screen control ---- */

/* Clears the screen on both sides, as the caller's settings allow. */
WK_API void wk_clr_scr(void);
/* Clears from the cursor to the end of the line on both sides. */
WK_API void wk_clr_line(void);
/* Moves the cursor on both sides. */
WK_API void wk_set_cursor(int row, int column);
/* Draws a frame of wk_control.box_chars; 1, or 0 with error set. */
WK_API int wk_draw_box(int left, int top, int right, int bottom);

/* ---- time, chance and the line ---- */

/* Suspends the calling thread for whole seconds. */
WK_API void wk_sleep(int seconds);
/* A pseudo-random number in 0 .. maximum - 1 (0 when maximum is 0). */
WK_API int wk_random(int maximum);
/* Non-zero while a remote caller's carrier is present; 0 and error 7 locally. */
WK_API int wk_carrier(void);
/* Drops (0) or raises DTR on a remote caller's line; error 7 locally. */
WK_API void wk_set_dtr(unsigned char state);

#ifdef __cplusplus
}
#endif

#endif
