/*
 * status_window.h - the framed notice area on rows 15 to 21.  Messages go
 * on rows 16 to 20 (status_message, door.h); the sixth clears the area and
 * starts at row 16 again.
 */
#ifndef QUILMOOT_STATUS_WINDOW_H
#define QUILMOOT_STATUS_WINDOW_H

// First and last message rows, and the bottom border.
constexpr int STATUS_FIRST_ROW = 16;
constexpr int STATUS_BORDER_ROW = 21;

// Draws the frame and clears the message rows.
void draw_status_window();
// Clears the message rows (draws the window when it is not drawn).
void clear_status_window();
// A new action begins: the messages of the last one are cleared away, so
// that what the window shows belongs to what the caller does now.  The
// cursor and colour stay where they were.
void status_new_action();
// A refused entry's message stays until the caller has seen it: a key is
// asked for before anything is drawn over the window.
void status_hold();
// Row of the next message; outside 16 .. 21 when the window is not drawn.
int status_next_row();

#endif
