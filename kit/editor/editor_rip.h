/*
 * editor_rip.h - the RIP rendering of the story door's instance, and the
 * text output that both instances share (internal).
 *
 * With the option built in (JK_EDITOR_RIP) and a caller whose terminal
 * shows RIP, the windows are also drawn as RIPscrip graphics through the
 * door's RIP layer, and the module's text-mode drawing goes through that
 * layer's RIP-aware text operations, which then write to the local screen
 * only.  The kit's instance writes its text with the kit's own operations
 * and never draws RIP.
 *
 * RIP geometry of a window: x0 = text_x(leftColumn), y0 = text_y(topRow),
 * x1 = text_x(78), y1 = text_y(topRow + height); a title bar h = font
 * height + 3 pixels high with a close box 2h wide at its left.
 */
#ifndef JAMBKIT_EDITOR_EDITOR_RIP_H
#define JAMBKIT_EDITOR_EDITOR_RIP_H

#include "editor/editor_ns.h"
#include "jambkit/control.h"

namespace JK_EDITOR_NS {

class FrameWin;

// This build renders RIP and the caller shows it.
inline bool rip_active()
{
    return RIP_RENDERING && wk_control.user_rip;
}

// ---- the module's text-mode output (both instances) ----
void text_gotoxy(int row, int column);
void text_clreol();
void text_putch(int ch);
void text_puts(const char *text);
// A list window's line at the cursor, colour names in it decoded; a RIP
// caller gets it as text at the line's pixel position too.
void text_list_line(const FrameWin &window, int indent, int row, const char *line);

// ---- RIP drawing (called only when rip_active()) ----
// The window's frame and title bar, before the text-mode frame.
void rip_draw_frame(const FrameWin &window);
// The title, centred in the title bar.
void rip_draw_title(const FrameWin &window);
// A white bar over a text row being cleared (the row under the title bar
// and the prompt row).
void rip_clear_row(const FrameWin &window, int row);
// An editor line number, over a cleared row.
void rip_line_number(const FrameWin &window, int row, const char *number);
// An editor line from text position `from` (1-based) on, over a cleared
// stretch of its row.
void rip_repaint_line(const FrameWin &window, int row, int from, const char *text);
// The white interior of a list window with `textRows` rows.
void rip_list_interior(const FrameWin &window, int textRows);
// A list window's prompt, centred in the window's colour.
void rip_list_prompt(const FrameWin &window, int row, const char *prompt);

}  // namespace JK_EDITOR_NS

#endif
