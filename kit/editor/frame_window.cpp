/*
 * frame_window.cpp - FrameWin and Cursor.
 *
 * Layout: topRow border (0xC6, 0xCD ..., 0xB5 in code page 437 up to
 * column 80), topRow+1 the centred title, rows in between for the derived
 * window, topRow+height-1 the bottom border.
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

void Cursor::placeRow(int newRow)
{
    row = newRow;
    if (wk_wherey() != row)
        text_gotoxy(row, column);
}

void Cursor::placeColumn(int newColumn)
{
    column = newColumn;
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

FrameWin::FrameWin(int top, int left, int height, const char *titleText, char foreColour,
                   char backColour)
    : height(height), foreColour(foreColour), backColour(backColour), topRow(top),
      leftColumn(left)
{
    if (titleText)
        std::strncpy(title, titleText, TITLE_SIZE - 1);
    cursor = new (std::nothrow) Cursor(top, left);
    if (!cursor)
        fatal_failure("Insufficient memory making cursor.");
    savedRow = wk_wherey();
    savedColumn = wk_wherex();
    savedAttrib = static_cast<unsigned char>(wk_get_attrib());
    if (!wk::win_video_save(left, top, LAST_COLUMN, top + height,
                                              &savedScreen)) {
        savedScreen = nullptr;
        wk_disp_str("Unable to save screen!\a");
    }
}

FrameWin::~FrameWin()
{
    if (savedScreen) {
        wk::win_video_restore(leftColumn, topRow, LAST_COLUMN,
                                                topRow + height, savedScreen);
        wk_set_cursor(savedRow, savedColumn);
        wk_set_attrib(savedAttrib);
    }
    delete cursor;
}

void FrameWin::clearRow(int row)
{
    // Only the row under the title bar and the prompt row lie outside the
    // white interior that the RIP frame draws.
    if (painter_draws_graphics() && (row == topRow + 2 || row == topRow + height - 2))
        paint_clear_row(*this, row);
    text_gotoxy(row, leftColumn);
    text_clreol();
}

void FrameWin::drawInterior()
{
    for (int row = topRow + 1; row <= topRow + height - 2; ++row)
        clearRow(row);
}

void FrameWin::drawBorder(int row)
{
    std::string line(1, static_cast<char>(BORDER_LEFT));
    line.append(LAST_COLUMN - 1 - leftColumn, static_cast<char>(BORDER_LINE));
    line += static_cast<char>(BORDER_RIGHT);
    text_gotoxy(row, leftColumn);
    text_puts(line.c_str());
}

void FrameWin::drawTitle()
{
    clearRow(topRow + 1);
    if (painter_draws_graphics())
        paint_title(*this);
    const int length = static_cast<int>(std::strlen(title));
    const int column = leftColumn + (LAST_COLUMN - leftColumn - length) / 2;
    text_gotoxy(topRow + 1, column < 1 ? 1 : column);
    text_puts(title);
}

void FrameWin::drawFrame()
{
    wk_set_attrib(attribute());
    if (painter_draws_graphics())
        paint_frame(*this);
    drawBorder(topRow);
    // A painter may want the title before the interior (a RIP painter
    // draws it in the title bar first); the screen ends up the same.
    if (painter_title_first()) {
        drawTitle();
        drawInterior();
    } else {
        drawInterior();
        drawTitle();
    }
    drawBorder(topRow + height - 1);
}

}  // namespace wk
