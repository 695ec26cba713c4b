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
// For a RIP caller: the status panel's part below a window whose bottom
// border is on `bottom_row` is blacked out, so no strip of it shows under
// the window (the text form keeps its rows).
void status_hide_below(int bottom_row);
// Draws the RIP panel and its messages again after a window hid part of it;
// nothing when none did.
void status_show_again();
// A window hides part of the RIP panel now.
bool status_panel_hidden();
// A refused entry's message stays until the caller has seen it: a key is
// asked for before anything is drawn over the window.
void status_hold();
// Row of the next message; outside 16 .. 21 when the window is not drawn.
int status_next_row();

#endif
