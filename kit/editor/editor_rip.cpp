/*
 * editor_rip.cpp - the editor's and list windows' text output and, in the
 * story door's instance, their RIP drawing through the door's RIP layer.
 */
#include "editor/editor_rip.h"

#include <cstring>

#include "editor/frame_window.h"
#include "jambkit/output.h"

#if JK_EDITOR_RIP
#include "rip/rip.h"
#endif

namespace JK_EDITOR_NS {

#if JK_EDITOR_RIP

namespace {

// RIP drawing ends at this text column, while the text-mode border runs on to column 80.
constexpr int RIGHT_COLUMN = 78;
constexpr int WHITE = 15;
constexpr int SOLID = 1;
constexpr int PALETTE[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The window's box in pixels. y1 is taken from row topRow + height, the first row below the bottom
// border, so the box covers that border's full row.
struct Geometry {
    explicit Geometry(const FrameWin &w)
        : x0(text_x(w.leftColumn, 0)), y0(text_y(w.topRow, 0)), x1(text_x(RIGHT_COLUMN, 0)),
          y1(text_y(w.topRow + w.height, 0)), h(rip_font_height() + 3)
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
    // The fill style stays white afterwards, so a caller that next wants a bar in another colour
    // must set the style again.
    rip_fill_style(SOLID, WHITE);
    rip_bar(x0, y0, x1, y1);
}

void row_bar(const FrameWin &window, int row)
{
    // The 4 pixel inset on each side keeps the bar off the inner frame line, which rip_draw_frame
    // puts 2 pixels inside the box.
    white_bar(text_x(window.leftColumn, 4), text_y(row, 0), text_x(RIGHT_COLUMN, -4),
              text_y(row + 1, -1));
}

}  // namespace

void text_gotoxy(int row, int column) { ::rip_gotoxy(row, column); }
void text_clreol() { ::rip_clreol(); }
void text_putch(int ch) { ::rip_putch(ch); }
void text_puts(const char *text) { ::rip_puts(text); }

void text_list_line(const FrameWin &window, int indent, int row, const char *line)
{
    if (rip_active())
        rip_colour(window.backColour);
    ::rip_printf(text_x(indent + 1, 0), text_y(row, 0), "%s", line);
}

void rip_draw_frame(const FrameWin &window)
{
    const Geometry g(window);
    const int back = window.backColour;
    rip_text_style(0, 0, 1);
    rip_palette(PALETTE);
    // Painted from back to front, each bar covering part of the one before. With a font height of
    // 8, h is 11: the close box spans x0 to x0 + 22 and the stripe in it y0 + 3 to y0 + 8.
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

void rip_draw_title(const FrameWin &window)
{
    const Geometry g(window);
    const int length = static_cast<int>(std::strlen(window.title));
    rip_colour(window.foreColour);
    // Centring counts 6 pixels per character: a 10-character title takes 60, so a box 600 wide
    // starts it at x0 + 270.
    rip_text_at(g.x0 + (g.x1 - g.x0 - 6 * length) / 2, g.y0 + 2, window.title);
}

void rip_clear_row(const FrameWin &window, int row)
{
    row_bar(window, row);
}

void rip_line_number(const FrameWin &window, int row, const char *number)
{
    use_colour(window.backColour);
    row_bar(window, row);
    rip_text_at(text_x(window.leftColumn, 0), text_y(row, 0), number);
}

void rip_repaint_line(const FrameWin &window, int row, int from, const char *text)
{
    // The style is sent again only if something has changed it since rip_draw_frame set it.
    if (!rip_text_style_in_force(0, 0, 1))
        rip_text_style(0, 0, 1);
    // Same column as EditWindow::setPosition: with leftColumn 1, position 1 is column 6, just
    // after the five-character line number, which the bar therefore leaves alone.
    const int x = text_x(window.leftColumn + 4 + from, 0);
    const int y = text_y(row, 0);
    white_bar(x, y, text_x(RIGHT_COLUMN, -4), y + rip_font_height() + 2);
    use_colour(window.backColour);
    rip_text_at(x, y, text);
}

void rip_list_interior(const FrameWin &window, int textRows)
{
    // Covers the empty row under the title and the text rows, stopping short of the prompt row:
    // topRow 1 with 10 text rows gives rows 3 to 13.
    white_bar(text_x(window.leftColumn, 4), text_y(window.topRow + 2, 0), text_x(RIGHT_COLUMN, -4),
              text_y(window.topRow + textRows + 3, -1));
}

void rip_list_prompt(const FrameWin &window, int row, const char *prompt)
{
    const int length = static_cast<int>(std::strlen(prompt));
    rip_colour(window.backColour);
    rip_text_at(text_x((80 - window.leftColumn - length) / 2, 0), text_y(row, 0), prompt);
}

#else  // the kit's instance: its own text output, no RIP

void text_gotoxy(int row, int column) { wk_set_cursor(row, column); }
void text_clreol() { wk_clr_line(); }
void text_putch(int ch) { wk_putch(ch); }
void text_puts(const char *text) { wk_disp_str(text); }

void text_list_line(const FrameWin &, int, int, const char *line)
{
    // Printed through "%s" so that a percent sign in the line is not read as a format. The
    // position arguments are ignored, so the cursor must already be in place.
    wk_printf("%s", line);
}

// Never called: rip_active() is false in this build.
void rip_draw_frame(const FrameWin &) {}
// The bodies must exist because callers test rip_active() with an ordinary if, which still
// compiles the calls in this build.
void rip_draw_title(const FrameWin &) {}
void rip_clear_row(const FrameWin &, int) {}
void rip_line_number(const FrameWin &, int, const char *) {}
void rip_repaint_line(const FrameWin &, int, int, const char *) {}
void rip_list_interior(const FrameWin &, int) {}
void rip_list_prompt(const FrameWin &, int, const char *) {}

#endif

}  // namespace JK_EDITOR_NS
