/*
 * terminal_video.h - turns rows of the kit's 80 x 25 cell image into the
 * bytes a local terminal needs: cursor positioning, colour changes (ECMA-48
 * SGR) and the characters, code page 437 shown as UTF-8 when the locale
 * uses UTF-8.
 *
 * A cell is two bytes, character then PC attribute (bits 0-2 foreground,
 * bit 3 bright, bits 4-6 background, bit 7 flashing).  Rows and columns
 * given to the renderer are 0-based screen positions.
 *
 * The renderer only builds bytes; the caller writes them (console_write),
 * so it is tested without a terminal.
 */
#ifndef JAMBKIT_PLATFORM_TERMINAL_VIDEO_H
#define JAMBKIT_PLATFORM_TERMINAL_VIDEO_H

#include <cstdint>
#include <string>

namespace plat {

// The locale settings (LC_ALL, LC_CTYPE, LANG, first one set) name UTF-8.
bool locale_is_utf8();

// The UTF-8 form of a code page 437 byte; 0x00 is a blank, 0x01-0x1F and
// 0x7F are their graphic forms (smileys, arrows, the house).
const char *cp437_utf8(uint8_t byte);
// The Unicode code point a code page 437 byte shows (the graphic forms of
// 0x01-0x1F and 0x7F included).
uint16_t cp437_code_point(uint8_t byte);

class TerminalVideo {
public:
    explicit TerminalVideo(bool utf8) : utf8_(utf8) {}

    // Clears the terminal in grey on black and homes its cursor.
    void clear(std::string &out);
    // Draws one row of 80 cells (160 bytes) at screen row `row`.
    void row(std::string &out, int row, const uint8_t *cells);
    // Places the terminal cursor and shows or hides it.
    void cursor(std::string &out, int column, int row, bool visible);
    // Leaves the terminal in its normal colours with a visible cursor.
    void finish(std::string &out);

private:
    void attribute(std::string &out, uint8_t attr);
    void glyph(std::string &out, uint8_t byte) const;

    bool utf8_;
    int last_attribute_ = -1;  // attribute the terminal has now; -1 unknown
    int cursor_shown_ = -1;    // cursor visibility last sent; -1 unknown
};

}  // namespace plat

#endif
