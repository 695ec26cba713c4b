/*
 * jambkit/windows.h - cell blocks, saved screens, framed windows, popup
 * menus and display files.
 *
 * A cell block is rows of two-byte cells (character, attribute), each row
 * right - left + 1 cells wide.  Coordinates are 1-based on the 80 x 25
 * screen and bounded by the local text window.  Remote updates are sent as
 * differences against the local screen, which is the reference copy of
 * what the caller sees.  All but wk_gettext, wk_save_screen and
 * wk_restore_screen need an ANSI or AVATAR caller (error 2 otherwise).
 */
#ifndef JAMBKIT_WINDOWS_H
#define JAMBKIT_WINDOWS_H

#include <stdint.h>

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What wk_window_create returns: the saved area under the window and its frame. */
typedef struct wk_window {
    void *handle;   /* area saved by wk_video_save */
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} wk_window;

/* Bytes that always hold a screen saved by wk_save_screen. */
#define WK_SAVED_SCREEN_SIZE 4004

/* Popup-menu flags. */
#define WK_POPUP_ESCAPE 0x01      /* Escape cancels with 0 */
#define WK_POPUP_LEFT_RIGHT 0x02  /* Left and Right end the menu with -2 and -3 */
#define WK_POPUP_KEEP_OPEN 0x04   /* a choice leaves the menu open on its level */
#define WK_POPUP_REMOVE 0x08      /* removes the menu left open on this level */

/* ---- cell blocks and saved screens ---- */

/* Copies an area of the local screen into a cell block; 1, or 0 with error 3. */
WK_API int wk_gettext(int left, int top, int right, int bottom, void *cells);
/* Writes a cell block to both sides, sending the caller only changed cells; 1, or 0. */
WK_API int wk_puttext(int left, int top, int right, int bottom, const void *cells);
/* Scrolls an area by distance rows (> 0 up, < 0 down); flag 0x01 leaves vacated rows. */
WK_API int wk_scroll(int left, int top, int right, int bottom, int distance, int flags);
/* Saves the cursor, attribute and rows of the screen (4 + 160 x rows bytes); 1, or 0. */
WK_API int wk_save_screen(void *buffer);
/* Shows a screen saved by wk_save_screen again; plain callers get its text. */
WK_API int wk_restore_screen(const void *buffer);
/* Saves an area into a block the kit allocates and stores in *handle; null on failure. */
WK_API void *wk_video_save(int left, int top, int right, int bottom, void **handle);
/* Puts an area saved by wk_video_save back and frees it; the wk_puttext result. */
WK_API int wk_video_restore(int left, int top, int right, int bottom, void *handle);

/* ---- windows and menus ---- */

/* Saves the area and draws a framed window with an optional centred title. */
WK_API wk_window *wk_window_create(int left, int top, int right, int bottom, const char *title,
                                   int border_colour, int title_colour, int inside_colour);
/* Windows made by wk_window_create from now on also save `rows` (0-1) rows
 * below their bottom border, where a door draws their shadow; 1, or 0 with error 3. */
WK_API int wk_window_rows_below(int rows);
/* Puts back what lay under the window and frees the record; 0 for null. */
WK_API int wk_window_remove(wk_window *window);
/* Runs a framed menu of '|'-separated items on a level 1-10: choice 1-21,
 * 0 cancelled or removed, -2 left, -3 right, -1 error. */
WK_API int wk_popup_menu(const char *title, const char *text, int left, int top, int level,
                         int flags);

#ifdef __cplusplus
}
#endif

#endif
