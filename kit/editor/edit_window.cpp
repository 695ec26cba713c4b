/*
 * edit_window.cpp - the full-screen editor: its window, the key loop and
 * menu mode, scrolling, dirty-range repainting, and wk_fsedit / wk_edredraw
 * of the kit.
 *
 * Output goes to a serial line, so only the dirty range of each line is
 * written, line numbers only after the top line changed or on a full
 * repaint, and cursor moves only when the local cursor stands elsewhere.
 */
#include "editor/edit_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "editor/painter.h"
#include "editor/key_reader.h"
#include "jambkit/control.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"

namespace wk {

namespace {

constexpr char BELL = 7;
constexpr int KEY_ENTER = 13;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_CTRL_Y = 25;
constexpr char MENU_TEXT[] = "(C)ontinue, (A)bort, (S)ave, (R)edraw";
constexpr int MENU_LENGTH = sizeof MENU_TEXT - 1;
// Shown on the prompt row, with the bell, when a key finds no room.
constexpr char FULL_TEXT[] = "The entry is full: no room for more text.";
constexpr int FULL_LENGTH = sizeof FULL_TEXT - 1;

EditWindow *open_window = nullptr;
// The text the next editor starts with (wk_fsedit_start_text).
std::string start_text;
// The top line at the last numbered repaint, shared by every editor.
int last_numbered_top = 0;

void ring(int times)
{
    for (int i = 0; i < times; ++i)
        wk_putch(BELL);
}

}  // namespace

EditWindow *open_editor()
{
    return open_window;
}

EditWindow::EditWindow(const char *title, int row, int column, int text_rows, char fore_colour,
                       char back_colour)
    : FrameWin(row, column, text_rows + 5, title, fore_colour, back_colour), width(72 - column),
      text_rows(text_rows)
{
    cursor->row = row + 3;
    cursor->column = column + 5;
    cursor->place();
    for (FSEditLine *&edit_line : edit_lines) {
        edit_line = new (std::nothrow) FSEditLine(this, width);
        if (!edit_line)
            fatal_failure("Not enough memory creating text rows.");
    }
    draw_frame();
    cursor->place();
}

EditWindow::~EditWindow()
{
    for (FSEditLine *edit_line : edit_lines)
        delete edit_line;
}

bool EditWindow::may_leave(int, int)
{
    return true;
}

FSEditLine *EditWindow::line_after(const FSEditLine *edit_line) const
{
    for (int i = 0; i + 1 < LINE_COUNT; ++i)
        if (edit_lines[i] == edit_line)
            return edit_lines[i + 1];
    return nullptr;
}

int EditWindow::last_visible_line() const
{
    return std::min(top_line + text_rows - 1, LINE_COUNT);
}

void EditWindow::move_to(int row, int column)
{
    if (wk_wherey() != row || wk_wherex() != column)
        text_gotoxy(row, column);
}

void EditWindow::draw_interior()
{
    clear_row(top_row + 2);
    repaint_all();
    clear_row(prompt_row());
}

void EditWindow::repaint_line(FSEditLine &edit_line, int row)
{
    if (edit_line.is_clean())
        return;
    if (painter_draws_graphics())
        paint_repaint_line(*this, row, edit_line.dirty_from,
                         edit_line.text + std::min(edit_line.dirty_from - 1, edit_line.length()));
    move_to(row, left_column + 4 + edit_line.dirty_from);
    const int length = edit_line.length();
    for (int p = edit_line.dirty_from; p < edit_line.dirty_to; ++p) {
        if (p > length) {
            text_clreol();
            break;
        }
        text_putch(static_cast<unsigned char>(edit_line.text[p - 1]));
    }
    edit_line.mark_clean();
}

void EditWindow::refresh(bool force)
{
    const bool renumber = force || top_line != last_numbered_top;
    for (int n = top_line; n <= last_visible_line(); ++n) {
        if (renumber && (force || !line(n).is_clean())) {
            char number[16];
            std::snprintf(number, sizeof number, " %2d> ", n);
            if (painter_draws_graphics())
                paint_line_number(*this, row_of(n), number);
            move_to(row_of(n), left_column);
            text_puts(number);
        }
    }
    for (int n = top_line; n <= last_visible_line(); ++n)
        repaint_line(line(n), row_of(n));
    last_numbered_top = top_line;
    cursor->place();
}

void EditWindow::repaint_all()
{
    for (int n = top_line; n <= last_visible_line(); ++n)
        line(n).mark_wholly_dirty();
    refresh(true);
}

void EditWindow::go_to_line(int number)
{
    if (number == current_line())
        return;
    bool scrolled = false;
    if (number < top_line) {
        top_line = std::max(1, number - text_rows + 1);
        scrolled = true;
    } else if (number > top_line + text_rows - 1) {
        top_line = std::min(number - 1, LINE_COUNT - text_rows + 1);
        scrolled = true;
    }
    cursor->row = number - top_line + top_row + 3;
    if (scrolled) {
        repaint_all();
        cursor->place_row(cursor->row);
    }
}

void EditWindow::clamp_position()
{
    const int end = line(current_line()).length() + 1;
    if (position() > end)
        set_position(end);
}

bool EditWindow::later_line_has_content() const
{
    for (int n = current_line() + 1; n <= LINE_COUNT; ++n)
        if (line(n).has_content())
            return true;
    return false;
}

bool EditWindow::starts_word_at_wrap(char c) const
{
    const FSEditLine &here = line(current_line());
    const FSEditLine *next = line_after(&here);
    const int n = here.length();
    return c != ' ' && !here.hard_end && position() == n + 1 && (n == 0 || here.text[n - 1] == ' ') &&
           next && next->text[0] != '\0' && next->text[0] != ' ';
}

bool EditWindow::insert_at_cursor(char c)
{
    const int current = current_line();
    const FSEditLine::Insertion done = line(current).insert_char(c, position());
    if (!done.ok) {
        refuse(done.rang ? 2 : 1);
        return false;
    }
    if (done.lines_down > 0)
        go_to_line(current + done.lines_down);
    set_position(done.position);
    return true;
}

void EditWindow::type_character(char c)
{
    if (!starts_word_at_wrap(c)) {
        insert_at_cursor(c);
        return;
    }
    // The cursor stands after the space this soft-wrapped line was broken
    // at, so c begins a word of its own between this line's last word and
    // the next line's first.  A space goes in first and c before it: the
    // line keeps a space at its end, and no later wrap can glue c's word
    // to the next line's.
    if (!insert_at_cursor(' '))
        return;
    set_position(position() - 1);
    const int space_line = current_line();
    const int space_at = position();
    if (!insert_at_cursor(c))
        line(space_line).delete_at(space_at);  // no room for c: the space goes again
}

void EditWindow::refuse(int bells)
{
    ring(bells);
    wk_set_cursor(prompt_row(), left_column + (width - FULL_LENGTH) / 2 + 4);
    wk_disp_str(FULL_TEXT);
    notice_shown = true;
}

// Enter on line 50 has no line below to move to, and rings.  On an empty
// line 50 it still makes the break after line 49, so the caller's next
// words start a paragraph of their own instead of running on from it.
void EditWindow::end_last_paragraph()
{
    FSEditLine &last = line(LINE_COUNT);
    if (last.length() > 0) {
        refuse(1);
        return;
    }
    line(LINE_COUNT - 1).hard_end = 1;
    last.hard_end = 1;
}

void EditWindow::backspace()
{
    const int current = current_line();
    const int p = position();
    if (p > 1) {
        set_position(p - 1);
        line(current).delete_at(p - 1);
        return;
    }
    if (current == 1)
        return;
    FSEditLine &previous = line(current - 1);
    go_to_line(current - 1);
    set_position(std::min(width, previous.length() + 1));
    previous.delete_at(position());
}

void EditWindow::move_right()
{
    const int current = current_line();
    if (position() <= line(current).length()) {
        set_position(position() + 1);
    } else if (current < LINE_COUNT && later_line_has_content()) {
        go_to_line(current + 1);
        set_position(1);
    }
}

void EditWindow::page_down()
{
    const int current = current_line();
    if (current >= LINE_COUNT)
        return;
    const int limit = std::min(current + text_rows, LINE_COUNT);
    int last = current;
    while (last < limit && line(last + 1).has_content())
        ++last;
    if (last != current) {
        go_to_line(last);
        clamp_position();
    }
}

// The menu line goes to a RIP caller as text as well: the carriage return
// first ends any RIP command line the caller's terminal may be reading.
void EditWindow::show_menu()
{
    if (painter_draws_graphics())
        wk_disp("\r", 1, 0);  // to the caller only
    wk_set_cursor(prompt_row(), left_column + (width - MENU_LENGTH) / 2 + 4);
    wk_disp_str(MENU_TEXT);
}

void EditWindow::edit_key(int key)
{
    if (notice_shown) {
        clear_row(prompt_row());
        notice_shown = false;
    }
    const int current = current_line();
    switch (key) {
    case KEY_ENTER:
        if (current == LINE_COUNT) {
            end_last_paragraph();
        } else if (!line(current).split_at(position())) {
            // A split that would push text off line 50 is refused like
            // Enter inside line 50's text, so the caller learns the entry
            // is full.
            refuse(1);
        } else {
            go_to_line(current + 1);
            set_position(1);
        }
        break;
    case KEY_BACKSPACE:
        backspace();
        break;
    case KEY_DEL:
        line(current).delete_at(position());
        break;
    case KEY_CTRL_Y:
        line(current).clear();
        clamp_position();
        break;
    case KEY_HOME:
        if (position() != 1)
            cursor->place_column(left_column + 5);
        break;
    case KEY_END:
        if (position() != line(current).length() + 1)
            cursor->place_column(left_column + 5 + line(current).length());
        break;
    case KEY_LEFT:
        if (position() > 1) {
            set_position(position() - 1);
        } else if (current > 1) {
            go_to_line(current - 1);
            set_position(std::min(width, line(current - 1).length() + 1));
        }
        break;
    case KEY_RIGHT:
        move_right();
        break;
    case KEY_UP:
        if (current > 1) {
            go_to_line(current - 1);
            clamp_position();
        }
        break;
    case KEY_DOWN:
        if (current < LINE_COUNT && later_line_has_content()) {
            go_to_line(current + 1);
            clamp_position();
        }
        break;
    case KEY_PGUP:
        if (current > 1) {
            go_to_line(text_rows < current ? current - text_rows : 1);
            clamp_position();
        }
        break;
    case KEY_PGDN:
        page_down();
        break;
    default:
        if (key >= 32 && key <= 126)
            type_character(static_cast<char>(key));
        break;  // Ins, Tab, function and control keys do nothing
    }
    refresh(false);
    if (painter_draws_graphics())
        wk_set_cursor(cursor->row, cursor->column);
}

bool EditWindow::run(char *result, size_t result_size)
{
    bool in_menu = false;
    // A painter that draws graphics leaves the caller's cursor where it
    // drew last (the title bar); it goes to the first line before any key.
    if (painter_draws_graphics())
        wk_set_cursor(cursor->row, cursor->column);
    for (;;) {
        const int key = read_editor_key();
        if (!in_menu) {
            if (key == KEY_ESCAPE) {
                show_menu();
                in_menu = true;
                continue;
            }
            // The text model's scratch texts are strings: memory running
            // out there ends the session like every other failure here.
            try {
                edit_key(key);
            } catch (const std::bad_alloc &) {
                fatal_failure("Insufficient memory");
                return false;
            }
            continue;
        }
        switch (key) {
        case 'C': case 'c':  // continue
        case 'R': case 'r':  // redraw, then continue
            clear_row(prompt_row());
            cursor->place();
            if (key == 'R' || key == 'r')
                repaint_all();
            in_menu = false;
            break;
        case 'S': case 's': {  // save
            std::string text;
            try {
                text = result_text();
            } catch (const std::bad_alloc &) {
                fatal_failure("Insufficient Memory");
                return false;
            }
            const size_t kept = std::min(text.size(), result_size - 1);
            std::memcpy(result, text.data(), kept);
            result[kept] = '\0';
            return true;
        }
        case 'A': case 'a':  // abort
            return false;
        default:
            break;
        }
    }
}

std::string EditWindow::result_text() const
{
    std::string text;
    std::string scratch(width + 5, '\0');
    for (const FSEditLine *edit_line : edit_lines) {
        const int n = std::snprintf(&scratch[0], scratch.size(), "%s\n\r", edit_line->text);
        text.append(scratch.data(), std::min<size_t>(n, scratch.size() - 1));
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text + "\n\r";
}

void EditWindow::load_text(const std::string &text)
{
    size_t from = 0;
    for (FSEditLine *edit_line : edit_lines) {
        if (from >= text.size())
            break;
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(from, end - from);
        from = end + 1;
        if (from < text.size() && text[from] == '\r')
            ++from;
        while (!piece.empty() && piece.back() == '\r')
            piece.pop_back();
        const size_t kept = std::min(piece.size(), static_cast<size_t>(edit_line->capacity - 1));
        std::memcpy(edit_line->text, piece.data(), kept);
        edit_line->text[kept] = '\0';
        edit_line->hard_end = 1;
    }
    repaint_all();
    cursor->place();
}

void EditWindow::redraw()
{
    const int column = cursor->column;
    draw_frame();
    cursor->column = column;
    wk_set_cursor(cursor->row, cursor->column);
}

char wk_fsedit(char *text, const char *title, char row, char column, char width, char text_rows,
               char fore_colour, char back_colour)
{
    if (!wk_control.user_ansi) {
        wk_control.error = WK_ERR_NO_GRAPHICS;
        return 0;
    }
    // A width or row count below 1 could not size the caller's buffer or
    // the window; they are refused with the other bad arguments.
    if (!title || !*title || column < 1 || column + width + 8 > 80 || row < 1 ||
        row + text_rows + 4 > 22 || !text || width < 1 || text_rows < 1) {
        wk_control.error = WK_ERR_PARAMETER;
        return 0;
    }
    text[0] = '\0';
    EditWindow *window =
        new (std::nothrow) EditWindow(title, row, column, text_rows, fore_colour, back_colour);
    if (!window) {
        wk_control.error = WK_ERR_NO_MEMORY;
        return 0;
    }
    wk_control.error = WK_ERR_NONE;
    open_window = window;
    if (!start_text.empty()) {
        window->load_text(start_text);
        start_text.clear();
    }
    // The caller's buffer holds 50 lines of `width` characters and their
    // line ends; the text is never longer than that.
    const size_t buffer_size = static_cast<size_t>(EditWindow::LINE_COUNT) * (width + 2) + 1;
    const bool saved = window->run(text, buffer_size);
    // Closing the window draws, and drawing runs the kernel, which may end
    // the session: by then the editor counts as closed (its text, when
    // saved, is in the caller's buffer).
    open_window = nullptr;
    delete window;
    return saved ? 1 : 0;
}

bool wk_fsedit_text(char *text, size_t size)
{
    if (!open_window || !text || size == 0)
        return false;
    const std::string now = open_window->result_text();
    const size_t kept = std::min(now.size(), size - 1);
    std::memcpy(text, now.data(), kept);
    text[kept] = '\0';
    return true;
}

void wk_fsedit_start_text(const char *text)
{
    start_text = text ? text : "";
}

bool wk_edredraw()
{
    if (!open_window) {
        wk_control.error = WK_ERR_PARAMETER;
        return false;
    }
    open_window->redraw();
    return true;
}

}  // namespace wk
