/*
 * frame_window.h - the framed window that editor and list windows share,
 * and the cursor it keeps (internal).
 *
 * Screen coordinates are 1-based (row 1-25, column 1-80), as
 * wk_set_cursor(row, column) takes them.  A window reaches from left_column
 * to column 80 and from top_row down `height` rows, borders included.  What
 * lies under it (one row more than it covers) is saved at construction and
 * put back, with the cursor and colour, at destruction.
 */
#ifndef JAMBKIT_EDITOR_FRAME_WINDOW_H
#define JAMBKIT_EDITOR_FRAME_WINDOW_H

#include "jambkit/editor.h"

namespace wk {

// Where a window wants the terminal cursor; moves are sent only when the
// local cursor stands elsewhere.
class Cursor {
public:
    Cursor(int row, int column) : row(row), column(column) {}

    void place();
    // Change one coordinate and compare only that one.
    void place_row(int new_row);
    void place_column(int new_column);

    int row;
    int column;
};

class FrameWin {
public:
    static constexpr int TITLE_SIZE = 50;

    FrameWin(int top, int left, int height, const char *title, char fore_colour,
             char back_colour);
    ~FrameWin();  // not virtual: each window is destroyed as its own type
    FrameWin(const FrameWin &) = delete;
    FrameWin &operator=(const FrameWin &) = delete;

    // Clears every row between the two borders.
    virtual void draw_interior();
    // Border, interior, title and bottom border in the window's colours.
    void draw_frame();

    // Blanks a screen row from left_column to the end of the line.
    void clear_row(int row);
    int attribute() const { return fore_colour | back_colour << 4; }

    void *saved_screen = nullptr;
    unsigned char saved_attrib = 7;
    int saved_row = 1;
    int saved_column = 1;
    int height;
    char fore_colour;
    char back_colour;
    int top_row;
    int left_column;
    char title[TITLE_SIZE] = {};
    Cursor *cursor = nullptr;

protected:
    void draw_border(int row);
    void draw_title();
};

// An allocation inside the module failed: the screen is cleared, the
// message shown, a key awaited and the session ended.
void fatal_failure(const char *message);

}  // namespace wk

#endif
