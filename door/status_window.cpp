/*
 * status_window.cpp - the door's status window: a frame on rows 15 and 21
 * with "Status/Error Messages" in the top border and five message rows
 * (16 to 20) in yellow on magenta.  Messages fill the rows from the top;
 * the sixth clears the area and starts at row 16 again.  RIP callers see a
 * drawn panel with the same texts in it.
 */
#include "status_window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "door.h"
#include "jambkit.h"
#include "rip/rip.h"

namespace {

constexpr int WINDOW_COLOUR = 0x5E;  // yellow on magenta
constexpr int TOP_ROW = 15;
constexpr int TEXT_COLUMN = 3;
// Longest text that stays inside the frame from TEXT_COLUMN on.
constexpr size_t TEXT_ROOM = 76;
constexpr unsigned char LEFT_JOIN = 0xC6, RULE = 0xCD, RIGHT_JOIN = 0xB5;
constexpr char TITLE[] = "Status/Error Messages";

// Pixel corners of the panel for RIP callers (columns 2 and 78, rows 16 and 20).
constexpr int X0 = 8, Y0 = 210, X1 = 616, Y1 = 266;

int next_row = 0;
// The messages on the rows from STATUS_FIRST_ROW on, for drawing the RIP
// panel again.
std::string shown[STATUS_BORDER_ROW - STATUS_FIRST_ROW];
// A window hid the RIP panel's lower part.
bool panel_hidden = false;

bool window_drawn() { return next_row >= STATUS_FIRST_ROW && next_row <= STATUS_BORDER_ROW; }

int rip_row_height() { return rip_font_height() + 3; }

std::string rule(size_t count) { return std::string(count, static_cast<char>(RULE)); }

void draw_border_row(int row, const std::string &line)
{
    rip_gotoxy(row, 1);
    rip_clreol();
    rip_puts(line.c_str());
}

void draw_rip_panel()
{
    static const int palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    const int h = rip_row_height();
    rip_text_style(0, 0, 1);
    rip_palette(palette);
    rip_fill_style(1, 15);
    rip_bar(X0, Y0, X1, Y1);
    rip_fill_style(1, 5);
    rip_bar(X0, Y0, X1, Y0 + h);
    rip_fill_style(1, 15);
    rip_bar(X0, Y0, X0 + 2 * h, Y0 + h);
    rip_fill_style(1, 5);
    rip_bar(X0 + 1, Y0 + h / 3, X0 + 2 * h - 1, Y0 + h - h / 3);
    rip_colour(5);
    rip_rectangle(X0, Y0 + h + 1, X1, Y1);
    rip_rectangle(X0 + 2, Y0 + h + 3, X1 - 2, Y1 - 2);
    rip_colour(14);
    rip_text_at(X0 + (X1 - X0 - 6 * 21) / 2, Y0 + 2, TITLE);
}

void caller_carriage_return() { wk_disp("\r", 1, 0); }

void draw_rip_message(int row, const std::string &text)
{
    const int h = rip_row_height();
    rip_text_style(0, 0, 1);
    rip_colour(5);
    rip_text_at(X0 + 7, Y0 + h + 4 + (h - 1) * (row - STATUS_FIRST_ROW), text.c_str());
}

}  // namespace

int status_next_row() { return next_row; }

void draw_status_window()
{
    const int attribute = wk_get_attrib();
    next_row = STATUS_FIRST_ROW;
    rip_set_attrib(WINDOW_COLOUR);
    const size_t left_run = (74 - (sizeof TITLE - 1)) / 2;
    const std::string top = std::string(1, LEFT_JOIN) + rule(left_run) + char(RIGHT_JOIN) + " " +
                            TITLE + " " + char(LEFT_JOIN) + rule(80 - 6 - left_run - (sizeof TITLE - 1)) +
                            char(RIGHT_JOIN);
    draw_border_row(TOP_ROW, top);
    draw_border_row(STATUS_BORDER_ROW, std::string(1, LEFT_JOIN) + rule(78) + char(RIGHT_JOIN));
    if (wk_control.user_rip)
        draw_rip_panel();
    clear_status_window();
    caller_carriage_return();
    rip_set_attrib(attribute);
}

void clear_status_window()
{
    if (!window_drawn()) {
        draw_status_window();
        return;
    }
    const int attribute = wk_get_attrib();
    if (wk_control.user_rip)
        caller_carriage_return();
    rip_set_attrib(WINDOW_COLOUR);
    for (int row = STATUS_FIRST_ROW; row < STATUS_BORDER_ROW; ++row) {
        rip_gotoxy(row, 1);
        rip_clreol();
    }
    next_row = STATUS_FIRST_ROW;
    for (std::string &text : shown)
        text.clear();
    if (wk_control.user_rip) {
        caller_carriage_return();
        const int h = rip_row_height();
        rip_text_style(0, 0, 1);
        rip_fill_style(1, 15);
        rip_bar(X0 + 3, Y0 + h + 4, X1 - 3, Y1 - 3);
    }
    rip_set_attrib(attribute);
}

void status_message(const char *format, ...)
{
    const int row = wk_wherey();
    const int column = wk_wherex();
    const int attribute = wk_get_attrib();
    char text[128];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A longer text would wrap over the frame or the row below.
    if (strlen(text) > TEXT_ROOM)
        text[TEXT_ROOM] = '\0';

    if (!window_drawn())
        draw_status_window();
    else if (next_row == STATUS_BORDER_ROW)
        clear_status_window();
    rip_set_attrib(WINDOW_COLOUR);
    rip_gotoxy(next_row, TEXT_COLUMN);
    rip_puts(text);
    shown[next_row - STATUS_FIRST_ROW] = text;
    if (wk_control.user_rip)
        draw_rip_message(next_row, text);
    ++next_row;
    rip_gotoxy(row, column);
    rip_set_attrib(attribute);
}

void status_hide_below(int bottom_row)
{
    const int y = text_y(bottom_row + 1, 1);
    if (!wk_control.user_rip || !window_drawn() || y > Y1)
        return;
    rip_fill_style(1, 0);
    rip_bar(X0, std::max(y, Y0), X1, Y1);
    panel_hidden = true;
}

void status_show_again()
{
    if (!panel_hidden)
        return;
    panel_hidden = false;
    if (!wk_control.user_rip || !window_drawn())
        return;
    draw_rip_panel();
    for (int row = STATUS_FIRST_ROW; row < next_row; ++row)
        draw_rip_message(row, shown[row - STATUS_FIRST_ROW]);
}

bool status_panel_hidden() { return panel_hidden; }

void status_hold()
{
    status_message("Press a key to go on.");
    wait_for_a_key();
}
