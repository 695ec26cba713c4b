/*
 * local_screen.h - the sysop's screen as an 80 x 25 image of cells, the
 * text window inside it, the cursor, the current attribute and the
 * dirty-row marks the video thread reads (internal).
 *
 * Data model: an image is 25 rows of 80 cells, a cell is a character byte
 * then an attribute byte (4,000 bytes, row after row).  Drawing goes to the
 * console image, or to a hidden shadow image while the display is blanked.
 * The window is kept in 0-based screen positions; the cursor is 0-based and
 * relative to the window.  The exported phys_ operations take 1-based
 * values.
 */
#ifndef JAMBKIT_SCREEN_LOCAL_SCREEN_H
#define JAMBKIT_SCREEN_LOCAL_SCREEN_H

#include <cstddef>
#include <cstdint>

#include "platform/sync.h"

namespace wk {

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_ROW_BYTES = SCREEN_COLUMNS * 2;
constexpr size_t SCREEN_BYTES = SCREEN_ROWS * SCREEN_ROW_BYTES;
static_assert(SCREEN_BYTES == 4000, "an image is 25 rows of 80 two-byte cells");

// Start-up state: whole-screen window, attribute 7, scrolling on, blank
// image, cursor home and visible, no marks; makes the shadow image unless
// no_blanking is set (local sessions set it).  False never happens today;
// kept for the start-up failure path.
bool screen_start();

// The image the video thread shows (never the shadow).
const uint8_t *screen_console_image();
// The image drawing goes to now.
const uint8_t *screen_active_image();

// Writes bytes at the cursor by the rules of phys_putch (NUL included),
// marking the rows once for the whole run.
void screen_write(const uint8_t *bytes, size_t length);

// Program thread: from screen_gather_marks to screen_release_marks (calls
// may nest) the rows that drawing changes and the cursor's moves are noted
// here and handed to the video thread together when the last one ends, so
// a burst of small writes takes the dirty mutex once.  Never gather over a
// wait: the sysop would see nothing change.
void screen_gather_marks();
void screen_release_marks();

// Marks screen rows first..last (0-based) changed; lost when the dirty
// mutex cannot be had within 2 s.
void screen_mark_rows(int first, int last);
// Takes and clears the marks; false when the dirty mutex timed out.
bool screen_take_dirty(bool rows[SCREEN_ROWS]);
// Posted when a row is marked or the cursor moved since the last
// screen_take_dirty; the video thread sleeps on it while nothing changes.
plat::Event &screen_change_event();
// Takes and clears the cursor-moved flag.
bool screen_take_cursor_moved();
// Cursor in 0-based screen positions, and whether it is shown.
void screen_cursor(int *column, int *row, bool *visible);

// The status-line code draws on the console while the display is blanked;
// both do nothing when it is not blanked.
void screen_draw_to_console();
void screen_draw_to_shadow();

}  // namespace wk

#endif
