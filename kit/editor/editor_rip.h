/*
 * editor_rip.h - the RIP rendering of the story door's instance (internal).
 *
 * With the option built in and a caller whose terminal shows RIP, the
 * windows are also drawn as RIPscrip graphics.  The hooks below are called
 * at every point where that drawing belongs; the text-mode output is
 * unchanged around them.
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

// The window's frame and title bar, before the text-mode frame.
void rip_draw_frame(const FrameWin &window);
// A bar over a text row that is being cleared.
void rip_clear_row(const FrameWin &window, int row);

}  // namespace JK_EDITOR_NS

#endif
