/*
 * windows_exports.cpp - the kit's exported window operations; the bodies
 * live in windows.cpp.
 */
#include "jambkit/windows.h"
#include "screen/windows.h"

// Hands each C call to the win_ function in namespace wk with its arguments unchanged and returns
// the result as it comes, so initialisation, checks and error codes are settled there.
extern "C" WK_API int wk_gettext(int left, int top, int right, int bottom, void *cells)
{
    return wk::win_gettext(left, top, right, bottom, cells);
}

extern "C" WK_API int wk_puttext(int left, int top, int right, int bottom, const void *cells)
{
    return wk::win_puttext(left, top, right, bottom, cells);
}

extern "C" WK_API int wk_scroll(int left, int top, int right, int bottom, int distance, int flags)
{
    return wk::win_scroll(left, top, right, bottom, distance, flags);
}

extern "C" WK_API int wk_save_screen(void *buffer)
{
    return wk::win_save_screen(buffer);
}

extern "C" WK_API int wk_restore_screen(const void *buffer)
{
    return wk::win_restore_screen(buffer);
}

// The returned block stays allocated until wk_video_restore receives it, unless a save hook
// supplied it.
extern "C" WK_API void *wk_video_save(int left, int top, int right, int bottom, void **handle)
{
    return wk::win_video_save(left, top, right, bottom, handle);
}

extern "C" WK_API int wk_video_restore(int left, int top, int right, int bottom, void *handle)
{
    return wk::win_video_restore(left, top, right, bottom, handle);
}

// The window returned must go to wk_window_remove, which frees both it and the saved cells;
// nullptr means no window was opened.
extern "C" WK_API wk_window *wk_window_create(int left, int top, int right, int bottom,
                                              const char *title, int border_colour,
                                              int title_colour, int inside_colour)
{
    return wk::win_create(left, top, right, bottom, title, border_colour, title_colour,
                          inside_colour);
}

extern "C" WK_API int wk_window_rows_below(int rows)
{
    return wk::win_set_rows_below(rows) ? 1 : 0;
}

// The pointer is invalid afterwards, even when 0 comes back; a null pointer just gives 0.
extern "C" WK_API int wk_window_remove(wk_window *window)
{
    return wk::win_remove(window);
}
