/*
 * editor_rip_pending.cpp - PLACEHOLDER until the door's RIP graphics layer
 * lands: the hooks draw nothing, so RIP callers see the text-mode windows.
 */
#include "editor/editor_rip.h"

namespace JK_EDITOR_NS {

void rip_draw_frame(const FrameWin &) {}
void rip_clear_row(const FrameWin &, int) {}

}  // namespace JK_EDITOR_NS
