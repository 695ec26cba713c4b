/*
 * rip_painter.cpp - the door's painter for the kit's editor and list
 * windows: their text through the layer's RIP-aware text operations, and
 * for a RIP caller the windows drawn as RIPscrip.
 *
 * RIP geometry of a window: x0 = text_x(left_column), y0 = text_y(top_row),
 * x1 = text_x(78), y1 = text_y(top_row + height); a title bar h = font
 * height + 3 pixels high with a close box 2h wide at its left.
 */
#include <algorithm>
#include <cstring>

#include "jambkit/control.h"
#include "jambkit/editor.h"
#include "rip/rip.h"

namespace {

constexpr int RIGHT_COLUMN = 78;
constexpr int WHITE = 15;
constexpr int SOLID = 1;
constexpr int CHARACTER_WIDTH = 8;  // font 0
constexpr int PALETTE[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

struct Geometry {
    explicit Geometry(const wk_paint_window &w)
        : x0(text_x(w.left_column, 0)), y0(text_y(w.top_row, 0)), x1(text_x(RIGHT_COLUMN, 0)),
          y1(text_y(w.top_row + w.height, 0)), h(rip_font_height() + 3)
    {
    }
    int x0, y0, x1, y1, h;
};

// The drawing colour, sent only when it changes.
void use_colour(int colour)
{
    if (colour != rip_current_colour())
        rip_colour(colour);
}

void white_bar(int x0, int y0, int x1, int y1)
{
    rip_fill_style(SOLID, WHITE);
    rip_bar(x0, y0, x1, y1);
}

// Pixel columns of a window's white interior.
int interior_left(const wk_paint_window &window) { return text_x(window.left_column, 4); }
int interior_right() { return text_x(RIGHT_COLUMN, -4); }

void row_bar(const wk_paint_window &window, int row)
{
    white_bar(interior_left(window), text_y(row, 0), interior_right(), text_y(row + 1, -1));
}

// A list line starts at its indent; one that would run over the frame on
// the right starts as far left as it must (never left of the interior).
int list_line_x(const wk_paint_window &window, int indent, const char *line)
{
    const int x = text_x(indent + 1, 0);
    const int width = rip_shown_length(line) * CHARACTER_WIDTH;
    if (x + width <= interior_right())
        return x;
    return std::max(interior_left(window) + 2, interior_right() - width);
}

void list_line(const wk_paint_window *window, int indent, int row, const char *line)
{
    if (wk_control.user_rip)
        rip_colour(window->back_colour);
    rip_printf_on_white(list_line_x(*window, indent, line), text_y(row, 0), "%s", line);
}

void frame(const wk_paint_window *window)
{
    const Geometry g(*window);
    const int back = window->back_colour;
    rip_text_style(0, 0, 1);
    rip_palette(PALETTE);
    white_bar(g.x0, g.y0, g.x1, g.y1);
    rip_fill_style(SOLID, back);
    rip_bar(g.x0, g.y0, g.x1, g.y0 + g.h);
    white_bar(g.x0, g.y0, g.x0 + 2 * g.h, g.y0 + g.h);
    rip_fill_style(SOLID, back);
    rip_bar(g.x0 + 1, g.y0 + g.h / 3, g.x0 + 2 * g.h - 1, g.y0 + g.h - g.h / 3);
    rip_colour(back);
    rip_rectangle(g.x0, g.y0 + g.h + 1, g.x1, g.y1);
    rip_rectangle(g.x0 + 2, g.y0 + g.h + 3, g.x1 - 2, g.y1 - 2);
}

void title(const wk_paint_window *window)
{
    const Geometry g(*window);
    const int length = static_cast<int>(std::strlen(window->title));
    rip_colour(window->fore_colour);
    rip_text_at(g.x0 + (g.x1 - g.x0 - 6 * length) / 2, g.y0 + 2, window->title);
}

void clear_row(const wk_paint_window *window, int row)
{
    row_bar(*window, row);
}

void line_number(const wk_paint_window *window, int row, const char *number)
{
    use_colour(window->back_colour);
    row_bar(*window, row);
    rip_text_at(text_x(window->left_column, 0), text_y(row, 0), number);
}

void repaint_line(const wk_paint_window *window, int row, int from, const char *text)
{
    if (!rip_text_style_in_force(0, 0, 1))
        rip_text_style(0, 0, 1);
    const int x = text_x(window->left_column + 4 + from, 0);
    const int y = text_y(row, 0);
    white_bar(x, y, text_x(RIGHT_COLUMN, -4), y + rip_font_height() + 2);
    use_colour(window->back_colour);
    rip_text_at(x, y, text);
}

void list_interior(const wk_paint_window *window, int text_rows)
{
    white_bar(text_x(window->left_column, 4), text_y(window->top_row + 2, 0),
              text_x(RIGHT_COLUMN, -4), text_y(window->top_row + text_rows + 3, -1));
}

void list_prompt(const wk_paint_window *window, int row, const char *prompt)
{
    const int length = static_cast<int>(std::strlen(prompt));
    rip_colour(window->back_colour);
    rip_text_at(text_x((80 - window->left_column - length) / 2, 0), text_y(row, 0), prompt);
}

void cursor(int row, int column) { rip_gotoxy(row, column); }
void clear_to_end() { rip_clreol(); }

// The title goes out first: the RIP title bar is drawn before the interior.
const wk_painter PAINTER = {cursor, clear_to_end, rip_putch, rip_puts, list_line,
                            1, frame, title, clear_row, line_number,
                            repaint_line, list_interior, list_prompt};

}  // namespace

const wk_painter *rip_painter() { return &PAINTER; }
