/*
 * video.h - the video thread that copies changed rows of the local screen
 * image to the sysop's terminal (internal).
 */
#ifndef JAMBKIT_SCREEN_VIDEO_H
#define JAMBKIT_SCREEN_VIDEO_H

#include <string>

#include "platform/terminal_video.h"

namespace wk {

// One refresh: the marked rows of the console image (marks cleared), then
// the cursor when a row was drawn or the cursor moved.  Empty when nothing
// changed or the dirty mutex timed out.
std::string video_frame(plat::TerminalVideo &renderer);

// The 80 x 25 image fits a terminal of this size.
bool video_fits(int columns, int rows);
// A full redraw for a terminal of columns x rows: cleared, then the whole
// image top left with the cursor, or, when the terminal is too small, a
// one-line notice in place of a broken screen.
std::string video_redraw(plat::TerminalVideo &renderer, int columns, int rows);

// Draws the changes at once when shutdown has stopped the video thread, so
// what wk_exit shows on the way out (its hang-up notice) is seen.
void video_draw_now();

}  // namespace wk

#endif
