/*
 * editor_exports.cpp - the kit's exported editor and list-window entry
 * points; the bodies live in the module's other files.
 */
#include "editor/edit_window.h"
#include "editor/list_window.h"
#include "jambkit/editor.h"

extern "C" WK_API char wk_fsedit(char *text, const char *title, char row, char column,
                                 char width, char textRows, char foreColour, char backColour)
{
    return wk::wk_fsedit(text, title, row, column, width, textRows, foreColour, backColour);
}

extern "C" WK_API int wk_edredraw(void)
{
    return wk::wk_edredraw() ? 1 : 0;
}

extern "C" WK_API int wk_create_listwndw(const char *fileName, const char *title, char row,
                                         char column, char textRows, int indent, int startLine,
                                         char foreColour, char backColour)
{
    return wk::wk_create_listwndw(fileName, title, row, column, textRows, indent, startLine,
                                  foreColour, backColour);
}

extern "C" WK_API int wk_listwndw_focus(int slot)
{
    return wk::wk_listwndw_focus(slot) ? 1 : 0;
}

extern "C" WK_API void wk_listwndw_delete(int slot)
{
    wk::wk_listwndw_delete(slot);
}
