/*
 * edit_window.h - the full-screen editor window (internal).
 *
 * Layout (height = textRows + 5): topRow border, topRow+1 title, topRow+2
 * empty, then textRows text rows (" %2d> " and the line's text from
 * leftColumn+5), the prompt row, the bottom border.  Position p of a line
 * lies at column leftColumn + 4 + p.  The window holds 50 lines; topLine is
 * the line shown in the first text row.
 */
#ifndef JAMBKIT_EDITOR_EDIT_WINDOW_H
#define JAMBKIT_EDITOR_EDIT_WINDOW_H

#include <cstddef>
#include <string>

#include "editor/edit_line.h"
#include "editor/frame_window.h"

namespace JK_EDITOR_NS {

class EditWindow final : public FrameWin {
public:
    static constexpr int LINE_COUNT = 50;

    EditWindow(const char *title, int row, int column, int textRows, char foreColour,
               char backColour);
    ~EditWindow();

    // Clears the row under the title, repaints every visible line with its
    // number and clears the prompt row.
    void drawInterior() override;
    // Whether the cursor may leave for (row, column): always.  Kept for the
    // window's interface; nothing asks it.
    virtual bool mayLeave(int row, int column);

    // The key loop; true after Save, with the text in `result` (at most
    // `resultSize` bytes, terminator included).
    bool run(char *result, size_t resultSize);
    // The frame drawn again, the cursor back on its line.
    void redraw();
    // Fills the lines from a text of lines ended by "\n\r" (a page kept
    // from an earlier session); each line keeps its own end.
    void loadText(const std::string &text);

    FSEditLine *lineAfter(const FSEditLine *line) const;
    FSEditLine &line(int number) const { return *editLines[number - 1]; }
    int currentLine() const { return topLine + cursor->row - topRow - 3; }
    int position() const { return cursor->column - leftColumn - 4; }

    void goToLine(int number);
    void refresh(bool force);
    void repaintAll();
    // The 50 lines with "\n\r" after each, trailing line ends folded into one.
    std::string resultText() const;

    int width;
    int lineCount = LINE_COUNT;
    FSEditLine *editLines[LINE_COUNT] = {};
    int topLine = 1;
    int textRows;

private:
    int promptRow() const { return topRow + textRows + 3; }
    int rowOf(int number) const { return topRow + 3 + number - topLine; }
    int lastVisibleLine() const;
    void setPosition(int p) { cursor->column = leftColumn + 4 + p; }
    void clampPosition();
    bool laterLineHasContent() const;
    void repaintLine(FSEditLine &editLine, int row);
    void moveTo(int row, int column);

    // One key of the key loop / of menu mode; false ends the loop.
    void editKey(int key);
    void showMenu();
    void typeCharacter(char c);
    // Typing c at the cursor starts a word right after a soft wrap.
    bool startsWordAtWrap(char c) const;
    // Inserts c and moves the cursor after it; refuses with bells when the
    // text has no room (nothing is lost).
    bool insertAtCursor(char c);
    // The bells and the "entry is full" notice on the prompt row, which
    // the next key clears.
    void refuse(int bells);
    bool noticeShown = false;
    void backspace();
    void pageDown();
    void moveRight();
};

// The editor open now (for wk_edredraw), null when none.
EditWindow *open_editor();

}  // namespace JK_EDITOR_NS

#endif
