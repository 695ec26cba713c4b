/*
 * rip_layer.h - what the files of the RIP layer share (internal): the
 * command formatter, the layer's state and the screen geometry.
 *
 * A command is formatted from a printf format whose numeric fields are
 * enclosed in marker bytes: a decimal number between two FIELD2 bytes
 * becomes a 2-digit MegaNum, one between two FIELD4 bytes a 4-digit one.
 * Text parameters are escaped and appended after the numbers, never passed
 * through the markers, so a text holding those byte values stays text.
 */
#ifndef QUILMOOT_RIP_LAYER_H
#define QUILMOOT_RIP_LAYER_H

#include <string>

namespace rip_layer {

// Marker bytes of the command formats, and the fields built from them.
constexpr char FIELD2 = '\x85';
constexpr char FIELD4 = '\x86';
#define RIP_M2 "\x85" "%d" "\x85"
#define RIP_M4 "\x86" "%d" "\x86"

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 350;
constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;
constexpr int FORMAT_BUFFER = 512;

// Base-36 digits of value, most significant first; blanks when it does not
// fit in `digits` places.
std::string meganum(long value, int digits);
// Every "!", "\" and "|" preceded by "\", line ends as blanks; a null text
// is empty.
std::string escape_text(const char *text);
// A text of a button, whose parts are separated by "<>": escaped, and with
// each "<>" inside it cut to "<".
std::string escape_button_text(const char *text);
// Formats `format` (at most FORMAT_BUFFER - 1 bytes) and turns its marker
// fields into MegaNums.
std::string format_command(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Sends ^A, the command (starting with "|") and its end: carriage return
// and line feed, or a carriage return alone for the text commands.  To the
// caller only, and only when the caller shows RIP.
void send_command(const std::string &command, bool text_command = false);

// The last button style sent (its 14 parameters, in command order).
enum StyleField {
    STYLE_WIDTH, STYLE_HEIGHT, STYLE_ORIENTATION, STYLE_FLAGS, STYLE_BEVEL, STYLE_TEXT,
    STYLE_BACKGROUND, STYLE_BRIGHT, STYLE_DARK, STYLE_SURFACE, STYLE_GROUP, STYLE_FLAGS2,
    STYLE_UNDERLINE, STYLE_CORNER, STYLE_FIELDS
};

struct LayerState {
    int button_style[STYLE_FIELDS] = {};
    void (*after_reset)() = nullptr;
    int font = 0;
    int direction = 0;
    int size = 1;
    int colour = -1;  // drawing colour last sent; -1 before the first
};

LayerState &state();
// Frees every saved area and forgets the menu (rip_start).
void reset_saved_areas();

}  // namespace rip_layer

#endif
