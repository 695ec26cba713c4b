/*
 * jambkit/editor.h - the full-screen editor and list windows.
 *
 * Both need a caller with ANSI (error 2 otherwise).  Rows and columns are
 * 1-based screen positions; colours are the kit's 4-bit colour numbers.
 * Windows reach from their column to column 80 and put back what lay under
 * them when they close.
 */
#ifndef JAMBKIT_EDITOR_H
#define JAMBKIT_EDITOR_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- full-screen editor ---- */

/* Lets the caller write up to 50 lines in a framed window; 1 and the text
 * (lines ended by "\n\r") in a buffer of 50 x (width + 2) + 1 bytes after
 * Save, 0 after Abort or with error 1, 2 or 3. */
WK_API char wk_fsedit(char *text, const char *title, char row, char column, char width,
                      char textRows, char foreColour, char backColour);
/* Draws the open editor again; 0 with error 3 when none is open. */
WK_API int wk_edredraw(void);
/* Copies the open editor's text, as Save would give it; 0 when none is open. */
WK_API int wk_fsedit_text(char *text, int size);
/* The next wk_fsedit starts with this text instead of an empty page. */
WK_API void wk_fsedit_start_text(const char *text);

/* ---- list windows ---- */

/* Shows a text file in a window and pages through it until the caller
 * quits; the window stays on screen.  Slot 1-25, or 0 with error 1, 2 or 3. */
WK_API int wk_create_listwndw(const char *fileName, const char *title, char row, char column,
                              char textRows, int indent, int startLine, char foreColour,
                              char backColour);
/* Gives a list window the keyboard again; 0 with error 3 (bad slot) or 1 (empty slot). */
WK_API int wk_listwndw_focus(int slot);
/* Closes a list window and puts back what lay under it. */
WK_API void wk_listwndw_delete(int slot);

#ifdef __cplusplus
}
#endif

#endif
