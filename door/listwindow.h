/*
 * listwindow.h - the door's own instance of the list windows, the
 * full-screen editor and the framed windows (built with RIP rendering),
 * kept in its own namespace so it never takes the place of the kit's
 * exported functions of the same names.
 */
#ifndef QUILMOOT_LISTWINDOW_H
#define QUILMOOT_LISTWINDOW_H

#include <cstddef>

#include "jambkit/windows.h"

namespace door_ui {

// Opens a list window on a text file and lets the caller page through it;
// the slot number 1-25, 0 on failure.
int wk_create_listwndw(const char *fileName, const char *title, char row, char column,
                       char textRows, int indent, int startLine, char foreColour,
                       char backColour);
// Gives a list window the keyboard again until the caller quits it.
bool wk_listwndw_focus(int slot);
// Removes a list window and restores what was under it.
void wk_listwndw_delete(int slot);

// The full-screen editor: 1 after Save (the text is in the buffer), 0
// after Abort or on failure (error set).
char wk_fsedit(char *text, const char *title, char row, char column, char width,
               char textRows, char foreColour, char backColour);
// Repaints the editor that is open, after something drew over it.
bool wk_edredraw();
// The open editor's text as Save would give it; false when none is open.
bool wk_fsedit_text(char *text, size_t size);
// The next editor starts with this text instead of an empty page.
void wk_fsedit_start_text(const char *text);

// A framed window that also saves the row below its bottom border.
wk_window *wk_window_create(int left, int top, int right, int bottom, const char *title,
                            int border_colour, int title_colour, int inside_colour);
// Puts back what lay under the window and frees the record.
int wk_window_remove(wk_window *window);

}  // namespace door_ui

#endif
