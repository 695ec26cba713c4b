/*
 * rip_pending.cpp - PLACEHOLDER until the RIP layer lands: nothing is sent
 * to RIP terminals and no screen area is saved; text goes out as plain text.
 */
#include "rip/rip.h"

#include "jambkit.h"

bool rip_start(bool) { return true; }

void *rip_save_area(int, int, int, int, void **handle)
{
    if (handle)
        *handle = nullptr;
    return nullptr;
}

int rip_restore_area(int, int, int, int, void *) { return 0; }

int text_x(int column, int offset)
{
    const int x = (column - 1) * 640 / 80 + offset;
    return x < 0 ? 0 : (x > 639 ? 639 : x);
}

int text_y(int row, int offset)
{
    const int y = (row - 1) * 350 / 25 + offset;
    return y < 0 ? 0 : (y > 349 ? 349 : y);
}

void rip_button_style(int, int, int, int, int, int, int, int, int, int, int, int, int, int) {}
void rip_button(int, int, int, int, int, int, const char *, const char *, const char *) {}

void rip_puts(const char *text)
{
    wk_disp_str(text);
}

void rip_gotoxy(int row, int column) { wk_set_cursor(row, column); }
void rip_clreol() { wk_clr_line(); }
void rip_putch(int ch) { wk_putch(static_cast<unsigned char>(ch)); }
void rip_set_attrib(int attribute) { wk_set_attrib(attribute); }

int rip_menu(const char *title, const char *items, int column, int row, int level, int flags)
{
    return wk_popup_menu(title, items, column, row, level, flags);
}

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
