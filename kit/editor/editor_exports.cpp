/*
 * editor_exports.cpp - the kit's exported editor and list-window entry
 * points; the bodies live in the module's other files.
 */
#include "editor/edit_window.h"
#include "editor/list_window.h"
#include "jambkit/editor.h"

// Gives C callers unmangled entry points that pass their arguments to the functions of the same
// names in namespace wk; the wk:: prefix keeps each wrapper from calling itself.
extern "C" WK_API char wk_fsedit(char *text, const char *title, char row, char column,
                                 char width, char text_rows, char fore_colour, char back_colour)
{
    // Save may write up to 50 * (width + 2) + 1 bytes to text, so width 60 needs a buffer of 3101.
    return wk::wk_fsedit(text, title, row, column, width, text_rows, fore_colour, back_colour);
}

extern "C" WK_API int wk_edredraw(void)
{
    return wk::wk_edredraw() ? 1 : 0;
}

extern "C" WK_API int wk_fsedit_text(char *text, int size)
{
    // The sign is tested before the cast, as a negative size would become a huge size_t and no
    // longer bound the copy.
    return size > 0 && wk::wk_fsedit_text(text, static_cast<size_t>(size)) ? 1 : 0;
}

extern "C" WK_API void wk_fsedit_start_text(const char *text)
{
    // The text is copied, so the caller may free its own at once.
    wk::wk_fsedit_start_text(text);
}

extern "C" WK_API int wk_create_listwndw(const char *file_name, const char *title, char row,
                                         char column, char text_rows, int indent, int start_line,
                                         char fore_colour, char back_colour)
{
    return wk::wk_create_listwndw(file_name, title, row, column, text_rows, indent, start_line,
                                  fore_colour, back_colour);
}

extern "C" WK_API int wk_listwndw_focus(int slot)
{
    return wk::wk_listwndw_focus(slot) ? 1 : 0;
}

extern "C" WK_API void wk_listwndw_delete(int slot)
{
    wk::wk_listwndw_delete(slot);
}
