/*
 * list_window.h - a framed window that shows a text file page by page
 * (internal).
 *
 * Layout (height = textRows + 5): border, title, empty row, textRows text
 * rows, the prompt row (topRow + textRows + 3), border.  The window keeps
 * its place in the file after the caller quits, until it is deleted.
 */
#ifndef JAMBKIT_EDITOR_LIST_WINDOW_H
#define JAMBKIT_EDITOR_LIST_WINDOW_H

#include "editor/frame_window.h"
#include "editor/text_file.h"

namespace wk {

class ListWindow final : public FrameWin {
public:
    static constexpr int SLOT_COUNT = 25;

    ListWindow(const char *fileName, int row, int column, const char *title, int textRows,
               int indent, int startLine, char foreColour, char backColour);
    ~ListWindow();

    // Clears the row under the title and shows the last textRows lines read.
    void drawInterior() override;
    // The paging loop: C, P and Q (and Enter, Space and the arrows) until Q.
    void run();

    int lastShown;
    int textRows;
    int indent;
    TextFile *textFile = nullptr;

private:
    int promptRow() const { return topRow + textRows + 3; }
    const char *choosePrompt() const;
    void showPrompt(bool force);
};

// The bodies of the exported list-window functions.
int wk_create_listwndw(const char *fileName, const char *title, char row, char column,
                       char textRows, int indent, int startLine, char foreColour,
                       char backColour);
bool wk_listwndw_focus(int slot);
void wk_listwndw_delete(int slot);

}  // namespace wk

#endif
