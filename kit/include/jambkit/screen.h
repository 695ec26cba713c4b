/*
 * jambkit/screen.h - the sysop's local screen: an 80 x 25 image of cells
 * (character, attribute) that the kit's video thread shows on the console.
 *
 * These operations touch only the local screen, never the caller's line.
 * Columns and rows are 1-based and relative to the text window unless a
 * comment says "screen positions".  A cell block is rows of two-byte cells
 * (character, attribute), each row right - left + 1 cells wide.
 */
#ifndef JAMBKIT_SCREEN_H
#define JAMBKIT_SCREEN_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What phys_gettextinfo reports; window in 1-based screen positions,
 * cursor 1-based within the window. */
typedef struct wk_text_info {
    unsigned char winleft;
    unsigned char wintop;
    unsigned char winright;
    unsigned char winbottom;
    unsigned char attribute;
    unsigned char curx;
    unsigned char cury;
} wk_text_info;

/* ---- cursor, attribute and window ---- */

/* Moves the cursor; values are clamped into the window (0 means the last). */
WK_API void phys_gotoxy(int column, int row);
/* Sets the attribute of later local output; returns it. */
WK_API int phys_setattrib(int attribute);
/* Non-zero: output past the window's bottom scrolls it; 0: it does not. */
WK_API void phys_setscroll(int on);
/* Sets the text window (screen positions); the cursor is clamped into it. */
WK_API void phys_setwindow(int left, int top, int right, int bottom);
/* Fills in the window, the attribute and the cursor position. */
WK_API void phys_gettextinfo(wk_text_info *info);
/* Shows (non-zero) or hides the local cursor. */
WK_API void phys_showcursor(int on);
/* Cursor column within the window, 1-based. */
WK_API int wk_wherex(void);
/* Cursor row within the window, 1-based. */
WK_API int wk_wherey(void);
/* The attribute of local output. */
WK_API int wk_get_attrib(void);
/* phys_showcursor(0). */
WK_API void wk_hide_cursor(void);
/* phys_showcursor(1). */
WK_API void wk_show_cursor(void);

/* ---- writing ---- */

/* Writes one byte: BEL beeps, BS, LF and CR move, others are stored. */
WK_API void phys_putch(int ch);
/* Writes a NUL-terminated string by the rules of phys_putch. */
WK_API void phys_cputs(const char *text);
/* Formats (at most 83 characters) and writes with phys_cputs; returns the length. */
WK_API int phys_cprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
/* Blanks the window in the current attribute; cursor to its top-left. */
WK_API void phys_clrscr(void);
/* Blanks from the cursor to the window's right edge. */
WK_API void phys_clreol(void);

/* ---- cell blocks ---- */

/* Copies a cell block into the window area; 1, or 0 when it does not fit. */
WK_API int phys_puttext(int left, int top, int right, int bottom, const void *cells);
/* Copies cells out (screen positions); 1, or 0 for a bad area or null. */
WK_API int phys_gettext(int left, int top, int right, int bottom, void *cells);
/* Copies a window area so its top-left lands at (to_left, to_top); 0 when
 * any corner is outside the window or memory is short, else 1. */
WK_API int phys_copy_area(int left, int top, int right, int bottom, int to_left, int to_top);
/* Saves the area (screen positions) and draws a double-sided frame with a
 * centred title; returns the saved area for phys_restore_area, or null. */
WK_API void *phys_draw_titled_box(int left, int top, int right, int bottom,
                                  int frame_attribute, const char *title,
                                  int title_attribute);
/* Puts back and frees an area saved by phys_draw_titled_box. */
WK_API void phys_restore_area(void *saved);

/* ---- privacy blanking ---- */

/* Blanks the console, shows the text on row 2 and draws on a hidden image. */
WK_API void wk_blank_display(const char *text);
/* Ends the blanking; the console is left blank for the program to redraw. */
WK_API void wk_restore_display(void);

#ifdef __cplusplus
}
#endif

#endif
