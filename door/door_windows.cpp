/*
 * door_windows.cpp - the door's framed windows: its own build of the kit's
 * window operations, which also saves the row below a window.
 */
#include "listwindow.h"
#include "screen/windows.h"

namespace door_ui {

wk_window *wk_window_create(int left, int top, int right, int bottom, const char *title,
                            int border_colour, int title_colour, int inside_colour)
{
    return win_create(left, top, right, bottom, title, border_colour, title_colour,
                      inside_colour);
}

int wk_window_remove(wk_window *window)
{
    return win_remove(window);
}

}  // namespace door_ui
