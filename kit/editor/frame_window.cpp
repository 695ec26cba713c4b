/*
 * frame_window.cpp - FrameWin and Cursor.
 *
 * Layout: top_row border (0xC6, 0xCD ..., 0xB5 in code page 437 up to
 * column 80), top_row+1 the centred title, rows in between for the derived
 * window, top_row+height-1 the bottom border.
 */
#include "editor/frame_window.h"

#include <cstring>
#include <new>
#include <string>

#include "editor/painter.h"
#include "screen/windows.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "jambkit/session.h"

namespace wk {

namespace {

constexpr unsigned char BORDER_LEFT = 0xC6;
constexpr unsigned char BORDER_LINE = 0xCD;
constexpr unsigned char BORDER_RIGHT = 0xB5;
constexpr int LAST_COLUMN = 80;

}  // namespace

void Cursor::place()
{
    if (wk_wherey() != row || wk_wherex() != column)
        text_gotoxy(row, column);
}

void Cursor::place_row(int new_row)
{
    row = new_row;
    if (wk_wherey() != row)
        text_gotoxy(row, column);
}

void Cursor::place_column(int new_column)
{
    column = new_column;
    if (wk_wherex() != column)
        text_gotoxy(row, column);
}

void fatal_failure(const char *message)
{
    wk_clr_scr();
    wk_disp_str(message);
    wk_get_key(1);
    wk_exit(0, 0);
}

FrameWin::FrameWin(int top, int left, int height, const char *title_text, char fore_colour,
                   char back_colour)
    : height(height), fore_colour(fore_colour), back_colour(back_colour), top_row(top),
      left_column(left)
{
    if (title_text)
        std::strncpy(title, title_text, TITLE_SIZE - 1);
    cursor = new (std::nothrow) Cursor(top, left);
    if (!cursor)
        fatal_failure("Insufficient memory making cursor.");
    saved_row = wk_wherey();
    saved_column = wk_wherex();
    saved_attrib = static_cast<unsigned char>(wk_get_attrib());
    if (!wk::win_video_save(left, top, LAST_COLUMN, top + height,
                                              &saved_screen)) {
        saved_screen = nullptr;
        wk_disp_str("Unable to save screen!\a");
    }
}

FrameWin::~FrameWin()
{
    if (saved_screen) {
        wk::win_video_restore(left_column, top_row, LAST_COLUMN,
                                                top_row + height, saved_screen);
        wk_set_cursor(saved_row, saved_column);
        wk_set_attrib(saved_attrib);
    }
    delete cursor;
}

void FrameWin::clear_row(int row)
{
    // Only the row under the title bar and the prompt row lie outside the
    // white interior that the RIP frame draws.
    if (painter_draws_graphics() && (row == top_row + 2 || row == top_row + height - 2))
        paint_clear_row(*this, row);
    text_gotoxy(row, left_column);
    text_clreol();
}

void FrameWin::draw_interior()
{
    for (int row = top_row + 1; row <= top_row + height - 2; ++row)
        clear_row(row);
}

void FrameWin::draw_border(int row)
{
    std::string line(1, static_cast<char>(BORDER_LEFT));
    line.append(LAST_COLUMN - 1 - left_column, static_cast<char>(BORDER_LINE));
    line += static_cast<char>(BORDER_RIGHT);
    text_gotoxy(row, left_column);
    text_puts(line.c_str());
}

void FrameWin::draw_title()
{
    clear_row(top_row + 1);
    if (painter_draws_graphics())
        paint_title(*this);
    const int length = static_cast<int>(std::strlen(title));
    const int column = left_column + (LAST_COLUMN - left_column - length) / 2;
    text_gotoxy(top_row + 1, column < 1 ? 1 : column);
    text_puts(title);
}

void FrameWin::draw_frame()
{
    wk_set_attrib(attribute());
    if (painter_draws_graphics())
        paint_frame(*this);
    draw_border(top_row);
    // A painter may want the title before the interior (a RIP painter
    // draws it in the title bar first); the screen ends up the same.
    if (painter_title_first()) {
        draw_title();
        draw_interior();
    } else {
        draw_interior();
        draw_title();
    }
    draw_border(top_row + height - 1);
}

}  // namespace wk
