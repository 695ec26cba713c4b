/*
 * rip_pending.cpp - PLACEHOLDER until the RIP layer lands: nothing is sent
 * to RIP terminals; screen areas are saved as text only; text goes out as
 * plain text.
 */
#include "rip/rip.h"

#include <new>

#include "jambkit.h"

// Succeeds without installing hooks or changing wk_control.
bool rip_start(bool) { return true; }

// Text-only save and restore of an area: what the layer does for callers
// without RIP.
void *rip_save_area(int left, int top, int right, int bottom, void **handle)
{
    // The handle is the cell buffer's own address, not a slot number, and null means nothing was
    // saved.
    void *cells = nullptr;
    if (left >= 1 && top >= 1 && right <= 80 && bottom <= 25 && left <= right && top <= bottom) {
        // Two bytes a cell and one more: a full 80 x 25 screen takes 4001 bytes.
        cells = operator new((right - left + 1) * (bottom - top + 1) * 2 + 1, std::nothrow);
        if (cells && !wk_gettext(left, top, right, bottom, cells)) {
            operator delete(cells);
            cells = nullptr;
        }
    }
    // Written on failure too, so the caller's handle never keeps an old value.
    if (handle)
        *handle = cells;
    return cells;
}

// The area comes from the arguments, not from the save, so it must match the one passed to
// rip_save_area or the cells land wrongly.
int rip_restore_area(int left, int top, int right, int bottom, void *handle)
{
    if (!handle)
        return 0;
    const int result = wk_puttext(left, top, right, bottom, handle);
    // Freed even when the put failed, so a handle serves for one restore.
    operator delete(handle);
    return result;
}

int text_x(int column, int offset)
{
    // Eight pixels a column: column 10 with offset 3 gives 75.
    const int x = (column - 1) * 640 / 80 + offset;
    return x < 0 ? 0 : (x > 639 ? 639 : x);
}

int text_y(int row, int offset)
{
    // Fourteen pixels a row: row 25 with offset 20 gives 356, held to 349.
    const int y = (row - 1) * 350 / 25 + offset;
    return y < 0 ? 0 : (y > 349 ? 349 : y);
}

void rip_button_style(int, int, int, int, int, int, int, int, int, int, int, int, int, int) {}
void rip_button(int, int, int, int, int, int, const char *, const char *, const char *) {}

void rip_puts(const char *text)
{
    wk_disp_str(text);
}

// Row comes first here, unlike in rip_move_cursor.
void rip_gotoxy(int row, int column) { wk_set_cursor(row, column); }
void rip_clreol() { wk_clr_line(); }
void rip_putch(int ch) { wk_putch(static_cast<unsigned char>(ch)); }
void rip_set_attrib(int attribute) { wk_set_attrib(attribute); }

int rip_menu(const char *title, const char *items, int column, int row, int level, int flags)
{
    return wk_popup_menu(title, items, column, row, level, flags);
}

// The routine is dropped and never called.
void rip_set_after_reset(void (*)()) {}
void rip_text_style(int, int, int) {}
void rip_palette(const int[16]) {}
void rip_fill_style(int, int) {}
void rip_bar(int, int, int, int) {}
void rip_colour(int) {}
void rip_rectangle(int, int, int, int) {}
void rip_text_at(int, int, const char *) {}
void rip_mouse_region(int, int, int, int, bool, bool, const char *) {}
int rip_font_height() { return 13; }
