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

/* ---- painters ---- */

/* The window a painter draws for: its place, colours and title. */
typedef struct wk_paint_window {
    int top_row;        /* the top border's row */
    int left_column;    /* the left edge; windows reach to column 80 */
    int height;         /* rows, borders included */
    int fore_colour;
    int back_colour;
    const char *title;
} wk_paint_window;

/* How the editor and list windows put themselves on screen.  The text
 * entries are required; the graphics entries may be NULL and are called
 * only while the caller's terminal shows RIP (user_rip). */
typedef struct wk_painter {
    void (*text_cursor)(int row, int column);  /* moves the cursor */
    void (*clear_to_end)(void);                /* clears to the end of the row */
    void (*put_char)(int ch);                  /* one character at the cursor */
    void (*put_text)(const char *text);        /* a text at the cursor */
    /* a list window's line at the cursor, the kit's colour names decoded */
    void (*list_line)(const wk_paint_window *window, int indent, int row, const char *line);
    int title_before_interior;                 /* nonzero: the title goes out first */
    void (*frame)(const wk_paint_window *window);  /* frame and title bar */
    void (*title)(const wk_paint_window *window);  /* the title in its bar */
    void (*clear_row)(const wk_paint_window *window, int row);  /* a row outside the interior */
    void (*line_number)(const wk_paint_window *window, int row, const char *number);
    /* an editor line from text position `from` (1-based) on */
    void (*repaint_line)(const wk_paint_window *window, int row, int from, const char *text);
    void (*list_interior)(const wk_paint_window *window, int text_rows);
    void (*list_prompt)(const wk_paint_window *window, int row, const char *prompt);
} wk_painter;

/* Makes `painter` (kept, not copied) draw every editor and list window from
 * now on; NULL brings back the kit's plain one.  1, or 0 with error 3 when a
 * text entry is missing. */
WK_API int wk_set_painter(const wk_painter *painter);
/* The kit's plain painter: text through wk_set_cursor, wk_clr_line, wk_putch,
 * wk_disp_str and wk_printf, no graphics. */
WK_API const wk_painter *wk_plain_painter(void);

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
