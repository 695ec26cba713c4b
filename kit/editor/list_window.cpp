/*
 * list_window.cpp - list windows: ListWindow, its paging loop and prompts,
 * the 25 window slots, and the list-window entry points.
 */
#include "editor/list_window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "editor/painter.h"
#include "editor/key_reader.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"

namespace wk {

namespace {

// choose_prompt returns these arrays by address and show_prompt compares the addresses, not the
// text, so each prompt has to stay one distinct object.
constexpr char PROMPT_BEGINNING[] = "(Beginning of File) - (C)ontinue, (Q)uit";
constexpr char PROMPT_PAUSED[] = "(Paused) - (C)ontinue, (P)revious, (Q)uit";
constexpr char PROMPT_NO_TEXT[] = "(No Text) - (Q)uit";
constexpr char PROMPT_END_ONLY_PAGE[] = "(End of File) - (Q)uit";
constexpr char PROMPT_END[] = "(End of File) - (P)revious, (Q)uit";

// Slot n lives at index n - 1, and null marks a free one. The table owns its windows:
// wk_create_listwndw fills an entry and wk_listwndw_delete destroys it.
ListWindow *slots[ListWindow::SLOT_COUNT] = {};
// The prompt on screen last, shared by every list window.
const char *last_prompt = nullptr;

bool slot_in_range(int slot)
{
    return slot >= 1 && slot <= ListWindow::SLOT_COUNT;
}

}  // namespace

// The base constructor saves the screen before anything is drawn. text_file has to be loaded
// before draw_frame, because that call reaches this class's draw_interior, which reads the lines
// from it.
ListWindow::ListWindow(const char *file_name, int row, int column, const char *title_text,
                       int text_rows, int indent, int start_line, char fore_colour,
                       char back_colour)
    : FrameWin(row, column, text_rows + 5, title_text ? title_text : file_name, fore_colour,
               back_colour),
      last_shown(start_line), text_rows(text_rows), indent(indent)
{
    text_file = new (std::nothrow) TextFile(file_name, text_rows, start_line);
    if (!text_file)
        fatal_failure("Insufficient memory reading file");
    draw_frame();
    cursor->row = top_row + 2;
    cursor->column = left_column;
    cursor->place();
}

ListWindow::~ListWindow()
{
    delete text_file;
}

void ListWindow::draw_interior()
{
    if (painter_draws_graphics())
        paint_list_interior(*this, text_rows);
    clear_row(top_row + 2);
    const int last_line = text_file ? text_file->last_line : 0;
    const int first = std::max(1, last_line - text_rows + 1);
    const int column = indent > 0 ? left_column + indent : left_column;
    for (int i = 0; i < text_rows; ++i) {
        const int row = top_row + 3 + i;
        clear_row(row);
        const char *text = nullptr;
        if (!text_file || !text_file->get_line(first + i, &text))
            continue;
        // clear_row has already moved the cursor to left_column, so only an indented line needs
        // another move.
        if (column != left_column)
            text_gotoxy(row, column);
        // Through the colour scan, so colour names in the file take effect.
        text_list_line(*this, indent, row, text);
    }
    last_shown = last_line;
}

const char *ListWindow::choose_prompt() const
{
    const TextFile &f = *text_file;
    if (!f.at_end)
        return f.first_line == 1 ? PROMPT_BEGINNING : PROMPT_PAUSED;
    if (f.last_line == 0)
        return PROMPT_NO_TEXT;
    return f.first_line == 1 ? PROMPT_END_ONLY_PAGE : PROMPT_END;
}

// force is needed when run starts: Q blanks the prompt row but leaves last_prompt set, and another
// window may have changed it, so an equal pointer does not prove that the prompt is on screen.
void ListWindow::show_prompt(bool force)
{
    const char *prompt = choose_prompt();
    if (prompt == last_prompt && !force)
        return;
    clear_row(prompt_row());
    const int length = static_cast<int>(std::strlen(prompt));
    // Centres the prompt in the window: with left_column 1 and the 22-character end prompt this
    // gives 0 + 57 / 2 = 28.
    const int column = left_column - 1 + (80 - left_column - length) / 2;
    if (painter_draws_graphics())
        paint_list_prompt(*this, prompt_row(), prompt);
    text_gotoxy(prompt_row(), std::max(1, column));
    text_puts(prompt);
    last_prompt = prompt;
}

void ListWindow::run()
{
    if (!text_file)
        return;
    show_prompt(true);
    for (;;) {
        switch (read_editor_key()) {
        case 'C': case 'c': case 13: case ' ': case KEY_DOWN:  // forward
            if (!text_file->at_end && text_file->next_page())
                draw_interior();
            break;
        case 'P': case 'p': case KEY_UP:  // back
            if (text_file->first_line != 1 && text_file->previous_page())
                draw_interior();
            break;
        case 'Q': case 'q':
            clear_row(prompt_row());
            return;
        default:
            break;
        }
        // Checked after every key, even without a redraw, since a next_page that returns false may
        // just have set at_end and so changed the prompt.
        show_prompt(false);
    }
}

// Returns the slot number, 1 to 25, or 0 with wk_control.error set. The call blocks in run until
// the caller quits; the window then stays on screen and keeps its slot until it is deleted. The
// limit row + text_rows <= 20 follows from the height of text_rows + 5: the bottom border falls on
// row 24 at the lowest, and the extra saved row on 25.
int wk_create_listwndw(const char *file_name, const char *title, char row, char column,
                       char text_rows, int indent, int start_line, char fore_colour,
                       char back_colour)
{
    if (!wk_control.user_ansi) {
        wk_control.error = WK_ERR_NO_GRAPHICS;
        return 0;
    }
    // A window needs at least one text row to page through.
    if (column < 1 || column > 78 || row < 1 || row + text_rows > 20 || !file_name ||
        !*file_name || text_rows < 1) {
        wk_control.error = WK_ERR_PARAMETER;
        return 0;
    }
    ListWindow **slot = std::find(slots, slots + ListWindow::SLOT_COUNT, nullptr);
    if (slot == slots + ListWindow::SLOT_COUNT) {
        wk_control.error = WK_ERR_NO_MEMORY;
        return 0;
    }
    *slot = new (std::nothrow) ListWindow(file_name, row, column, title, text_rows, indent,
                                          start_line, fore_colour, back_colour);
    if (!*slot) {
        wk_control.error = WK_ERR_NO_MEMORY;
        return 0;
    }
    wk_control.error = WK_ERR_NONE;
    (*slot)->run();
    return static_cast<int>(slot - slots) + 1;
}

// Redraws the window at the page it last held and pages on from there, returning true once the
// caller quits. Waiting keys are dropped after the redraw so that earlier typing does not turn
// pages.
bool wk_listwndw_focus(int slot)
{
    if (!slot_in_range(slot)) {
        wk_control.error = WK_ERR_PARAMETER;
        return false;
    }
    ListWindow *window = slots[slot - 1];
    if (!window) {
        wk_control.error = WK_ERR_NO_MEMORY;
        return false;
    }
    window->draw_frame();
    wk_clear_keybuffer();
    window->run();
    return true;
}

// An invalid or empty slot is ignored without setting an error. Deleting puts back the screen
// saved at creation, so overlapping windows should go in reverse order of creation, or old
// contents reappear.
void wk_listwndw_delete(int slot)
{
    if (!slot_in_range(slot) || !slots[slot - 1])
        return;
    delete slots[slot - 1];
    slots[slot - 1] = nullptr;
}

}  // namespace wk
