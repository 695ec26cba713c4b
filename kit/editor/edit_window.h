/*
 * edit_window.h - the full-screen editor window (internal).
 *
 * Layout (height = text_rows + 5): top_row border, top_row+1 title, top_row+2
 * empty, then text_rows text rows (" %2d> " and the line's text from
 * left_column+5), the prompt row, the bottom border.  Position p of a line
 * lies at column left_column + 4 + p.  The window holds 50 lines; top_line is
 * the line shown in the first text row.
 */
#ifndef JAMBKIT_EDITOR_EDIT_WINDOW_H
#define JAMBKIT_EDITOR_EDIT_WINDOW_H

#include <cstddef>
#include <string>

#include "editor/edit_line.h"
#include "editor/frame_window.h"

namespace wk {

class EditWindow final : public FrameWin {
public:
    static constexpr int LINE_COUNT = 50;

    EditWindow(const char *title, int row, int column, int text_rows, char fore_colour,
               char back_colour);
    ~EditWindow();

    // Clears the row under the title, repaints every visible line with its
    // number and clears the prompt row.
    void draw_interior() override;
    // Whether the cursor may leave for (row, column): always.  Kept for the
    // window's interface; nothing asks it.
    virtual bool may_leave(int row, int column);

    // The key loop; true after Save, with the text in `result` (at most
    // `result_size` bytes, terminator included).
    bool run(char *result, size_t result_size);
    // The frame drawn again, the cursor back on its line.
    void redraw();
    // Fills the lines from a text of lines ended by "\n\r" (a page kept
    // from an earlier session); each line keeps its own end.
    void load_text(const std::string &text);

    FSEditLine *line_after(const FSEditLine *line) const;
    FSEditLine &line(int number) const { return *edit_lines[number - 1]; }
    int current_line() const { return top_line + cursor->row - top_row - 3; }
    int position() const { return cursor->column - left_column - 4; }

    void go_to_line(int number);
    void refresh(bool force);
    void repaint_all();
    // The 50 lines with "\n\r" after each, trailing line ends folded into one.
    std::string result_text() const;

    int width;
    int line_count = LINE_COUNT;
    FSEditLine *edit_lines[LINE_COUNT] = {};
    int top_line = 1;
    int text_rows;

private:
    int prompt_row() const { return top_row + text_rows + 3; }
    int row_of(int number) const { return top_row + 3 + number - top_line; }
    int last_visible_line() const;
    void set_position(int p) { cursor->column = left_column + 4 + p; }
    void clamp_position();
    bool later_line_has_content() const;
    void repaint_line(FSEditLine &edit_line, int row);
    void move_to(int row, int column);

    // One key of the key loop / of menu mode; false ends the loop.
    void edit_key(int key);
    void show_menu();
    void type_character(char c);
    // Typing c at the cursor starts a word right after a soft wrap.
    bool starts_word_at_wrap(char c) const;
    // Inserts c and moves the cursor after it; refuses with bells when the
    // text has no room (nothing is lost).
    bool insert_at_cursor(char c);
    // The bells and the "entry is full" notice on the prompt row, which
    // the next key clears.
    void refuse(int bells);
    bool notice_shown = false;
    void end_last_paragraph();
    void backspace();
    void page_down();
    void move_right();
};

// The editor open now (for wk_edredraw), null when none.
EditWindow *open_editor();

// The bodies of the exported wk_fsedit and wk_edredraw.
char wk_fsedit(char *text, const char *title, char row, char column, char width,
               char text_rows, char fore_colour, char back_colour);
bool wk_edredraw();
// The text of the editor open now, as Save would give it; false when none
// is open.  What a session that ends mid-entry keeps of it.
bool wk_fsedit_text(char *text, size_t size);
// The next wk_fsedit starts with this text (lines ended by "\n\r")
// instead of an empty page; null or "" takes it back.
void wk_fsedit_start_text(const char *text);

}  // namespace wk

#endif
