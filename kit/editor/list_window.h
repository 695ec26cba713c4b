/*
 * list_window.h - a framed window that shows a text file page by page
 * (internal).
 *
 * Layout (height = text_rows + 5): border, title, empty row, text_rows text
 * rows, the prompt row (top_row + text_rows + 3), border.  The window keeps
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

    ListWindow(const char *file_name, int row, int column, const char *title, int text_rows,
               int indent, int start_line, char fore_colour, char back_colour);
    ~ListWindow();

    // Clears the row under the title and shows the last text_rows lines read.
    void draw_interior() override;
    // The paging loop: C, P and Q (and Enter, Space and the arrows) until Q.
    void run();

    int last_shown;
    int text_rows;
    int indent;
    TextFile *text_file = nullptr;

private:
    int prompt_row() const { return top_row + text_rows + 3; }
    const char *choose_prompt() const;
    void show_prompt(bool force);
};

// The bodies of the exported list-window functions.
int wk_create_listwndw(const char *file_name, const char *title, char row, char column,
                       char text_rows, int indent, int start_line, char fore_colour,
                       char back_colour);
bool wk_listwndw_focus(int slot);
void wk_listwndw_delete(int slot);

}  // namespace wk

#endif
