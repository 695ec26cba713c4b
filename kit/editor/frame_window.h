/*
 * frame_window.h - the framed window that editor and list windows share,
 * and the cursor it keeps (internal).
 *
 * Screen coordinates are 1-based (row 1-25, column 1-80), as
 * wk_set_cursor(row, column) takes them.  A window reaches from leftColumn
 * to column 80 and from topRow down `height` rows, borders included.  What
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
    void placeRow(int newRow);
    void placeColumn(int newColumn);

    int row;
    int column;
};

class FrameWin {
public:
    static constexpr int TITLE_SIZE = 50;

    FrameWin(int top, int left, int height, const char *title, char foreColour,
             char backColour);
    ~FrameWin();  // not virtual: each window is destroyed as its own type
    FrameWin(const FrameWin &) = delete;
    FrameWin &operator=(const FrameWin &) = delete;

    // Clears every row between the two borders.
    virtual void drawInterior();
    // Border, interior, title and bottom border in the window's colours.
    void drawFrame();

    // Blanks a screen row from leftColumn to the end of the line.
    void clearRow(int row);
    int attribute() const { return foreColour | backColour << 4; }

    void *savedScreen = nullptr;
    unsigned char savedAttrib = 7;
    int savedRow = 1;
    int savedColumn = 1;
    int height;
    char foreColour;
    char backColour;
    int topRow;
    int leftColumn;
    char title[TITLE_SIZE] = {};
    Cursor *cursor = nullptr;

protected:
    void drawBorder(int row);
    void drawTitle();
};

// An allocation inside the module failed: the screen is cleared, the
// message shown, a key awaited and the session ended.
void fatal_failure(const char *message);

}  // namespace wk

#endif
