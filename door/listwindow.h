/*
 * listwindow.h - the door's own instance of the list windows (built with
 * RIP rendering), kept in its own namespace so it never takes the place of
 * the kit's exported functions of the same names.
 */
#ifndef QUILMOOT_LISTWINDOW_H
#define QUILMOOT_LISTWINDOW_H

namespace door_ui {

// Opens a list window on a text file and lets the caller page through it;
// the slot number 1-25, 0 on failure.
int wk_create_listwndw(const char *fileName, const char *title, char row, char column,
                       char textRows, int indent, int startLine, char foreColour,
                       char backColour);
// Removes a list window and restores what was under it.
void wk_listwndw_delete(int slot);

}  // namespace door_ui

#endif
