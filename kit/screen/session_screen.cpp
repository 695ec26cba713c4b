/*
 * session_screen.cpp - what wk_init, the kernel and wk_exit ask of the
 * local screen: the output rows, the row-23 warnings, the exit notice and
 * the screen left behind at exit.
 */
#include <cstring>

#include "core/subsystems.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "screen/video.h"

namespace wk {

void screen_set_output_rows(int first, int last)
{
    phys_setwindow(1, first, 80, last);
}

void screen_reset_for_exit(bool clear)
{
    phys_setwindow(1, 1, 80, 25);
    phys_setattrib(7);
    if (clear)
        phys_clrscr();
    else
        phys_gotoxy(1, 1);
}

void *screen_open_notice(const char *text, int left, int top, int right, int bottom,
                         unsigned char attribute, int text_column, int text_row)
{
    void *saved = phys_draw_titled_box(left, top, right, bottom, attribute, nullptr, attribute);
    if (saved == nullptr)
        return nullptr;
    const int old_attribute = wk_get_attrib();
    phys_setattrib(attribute);
    phys_gotoxy(text_column, text_row);
    phys_cputs(text);
    phys_setattrib(old_attribute);
    video_draw_now();
    return saved;
}

void screen_close_notice(void *handle)
{
    phys_restore_area(handle);
    video_draw_now();
}

void screen_show_warning(const char *text)
{
    const int column = wk_wherex();
    const int row = wk_wherey();
    wk_set_cursor(23, 1);
    wk_disp_str(text);
    wk_set_cursor(row, column);
}

void screen_show_text(const char *text)
{
    wk_disp_str(text);
}

void screen_clear()
{
    wk_clr_scr();
}

}  // namespace wk
