/*
 * painter.h - how the editor and list windows reach the screen (internal).
 *
 * Every character they draw goes through the painter in force: the kit's
 * plain one, or one a door registers with wk_set_painter.  A painter may
 * also draw graphics over the text (a RIP door draws the windows as
 * RIPscrip); those entries are called only while the caller's terminal
 * shows RIP, and only when the painter has them.
 */
#ifndef JAMBKIT_EDITOR_PAINTER_H
#define JAMBKIT_EDITOR_PAINTER_H

#include "jambkit/editor.h"

namespace wk {

class FrameWin;

const wk_painter &painter();
// The painter in force draws graphics for this caller.
bool painter_draws_graphics();
// The painter's title goes out before the window's interior.
bool painter_title_first();

// ---- text ----
void text_gotoxy(int row, int column);
void text_clreol();
void text_putch(int ch);
void text_puts(const char *text);
// A list window's line at the cursor, colour names in it decoded.
void text_list_line(const FrameWin &window, int indent, int row, const char *line);

// ---- graphics: nothing unless painter_draws_graphics() ----
// The window's frame and title bar, before the text-mode frame.
void paint_frame(const FrameWin &window);
// The title, in its bar.
void paint_title(const FrameWin &window);
// A text row outside the interior being cleared (under the title, the prompt row).
void paint_clear_row(const FrameWin &window, int row);
// An editor line number, over a cleared row.
void paint_line_number(const FrameWin &window, int row, const char *number);
// An editor line from text position `from` (1-based) on.
void paint_repaint_line(const FrameWin &window, int row, int from, const char *text);
// The interior of a list window with `text_rows` rows.
void paint_list_interior(const FrameWin &window, int text_rows);
// A list window's prompt.
void paint_list_prompt(const FrameWin &window, int row, const char *prompt);

}  // namespace wk

#endif
