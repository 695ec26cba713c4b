/*
 * windows.h - the window operations: cell blocks, saved screens, saved
 * areas and framed windows (internal).
 *
 * windows_exports.cpp publishes them as the wk_ functions.
 *
 * Coordinates are 1-based; a cell block is rows of (character, attribute)
 * pairs, right - left + 1 cells wide.
 */
#ifndef JAMBKIT_SCREEN_WINDOWS_H
#define JAMBKIT_SCREEN_WINDOWS_H

#include "jambkit/windows.h"

namespace wk {

int win_gettext(int left, int top, int right, int bottom, void *cells);
int win_puttext(int left, int top, int right, int bottom, const void *cells);
int win_scroll(int left, int top, int right, int bottom, int distance, int flags);
int win_save_screen(void *buffer);
int win_restore_screen(const void *buffer);
void *win_video_save(int left, int top, int right, int bottom, void **handle);
int win_video_restore(int left, int top, int right, int bottom, void *handle);
wk_window *win_create(int left, int top, int right, int bottom, const char *title,
                      int border_colour, int title_colour, int inside_colour);
int win_remove(wk_window *window);
// Rows (0-1) that windows made from now on save below their bottom border.
bool win_set_rows_below(int rows);

// Whether win_puttext puts the cursor back afterwards; on unless a caller
// that places the cursor itself switches it off.
void win_set_restore_cursor(bool on);

// The caller has ANSI or AVATAR; error 2 when not.
bool win_caller_has_graphics();
// Gives bottom- and right-edge characters of 0 their top and left twins.
void win_default_box_edges();
// Draws a frame's top line at (row, left): corners, edges and an optional
// title centred in its own colour, inner width cells between the corners.
void win_draw_top_line(int row, int left, int inner_width, const char *title,
                       int border_colour, int title_colour);
// Draws a frame's bottom line at (row, left).
void win_draw_bottom_line(int row, int left, int inner_width);

}  // namespace wk

#endif
