/*
 * editor_exports.cpp - the kit's exported editor and list-window entry
 * points.  The bodies live in the module's other files, which the story
 * door also builds into its own namespace; only the kit publishes these C
 * names.
 */
#include "editor/editor_ns.h"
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

extern "C" WK_API int wk_fsedit_text(char *text, int size)
{
    return size > 0 && wk::wk_fsedit_text(text, static_cast<size_t>(size)) ? 1 : 0;
}

extern "C" WK_API void wk_fsedit_start_text(const char *text)
{
    wk::wk_fsedit_start_text(text);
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
