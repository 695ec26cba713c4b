/*
 * rip_output.cpp - the RIP layer's core: MegaNums, escaped texts, the
 * command formatter, sending, start-up with its hooks, font metrics and
 * cell-to-pixel coordinates.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "jambkit.h"
#include "rip/rip.h"
#include "rip/rip_layer.h"

namespace rip_layer {

namespace {

constexpr char VERSION[] = "Vectora v1.21";
constexpr char MEGANUM_DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char COMMAND_START = '\x01';

// Font 0's metrics as the layer lays text out: top, base line, height and
// full cell height in pixels.  The layer draws all text in font 0.
struct FontMetrics {
    int top, base, bottom, cell;
};
constexpr FontMetrics FONT0 = {0, 4, 13, 15};

LayerState layer;

// Turns one marker field (the decimal text between two markers) into a
// MegaNum of `digits` places.
void append_field(std::string &out, const std::string &decimal, int digits)
{
    char *end = nullptr;
    const long value = std::strtol(decimal.c_str(), &end, 10);
    if (decimal.empty() || *end != '\0')
        out.append(digits, ' ');  // no number: sent like one that does not fit
    else
        out += meganum(value, digits);
}

std::string expand_markers(const char *formatted)
{
    std::string out;
    for (const char *p = formatted; *p;) {
        if (*p != FIELD2 && *p != FIELD4) {
            out += *p++;
            continue;
        }
        const char marker = *p++;
        std::string decimal;
        while (*p && *p != marker)
            decimal += *p++;
        if (*p)
            ++p;  // the closing marker
        append_field(out, decimal, marker == FIELD2 ? 2 : 4);
    }
    return out;
}

}  // namespace

LayerState &state() { return layer; }

std::string meganum(long value, int digits)
{
    long limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 36;
    if (value < 0 || value >= limit)
        return std::string(digits, ' ');
    std::string text(digits, '0');
    for (int i = digits - 1; i >= 0; --i, value /= 36)
        text[i] = MEGANUM_DIGITS[value % 36];
    return text;
}

std::string escape_text(const char *text)
{
    std::string out;
    for (const char *p = text ? text : ""; *p; ++p) {
        // A line end would end the command and leave the rest of the text
        // to be read as new commands: it goes as a blank.
        if (*p == '\r' || *p == '\n') {
            out += ' ';
            continue;
        }
        if (*p == '!' || *p == '\\' || *p == '|')
            out += '\\';
        out += *p;
    }
    return out;
}

std::string escape_button_text(const char *text)
{
    std::string out = escape_text(text);
    for (size_t at = out.find("<>"); at != std::string::npos; at = out.find("<>", at))
        out.erase(at + 1, 1);
    return out;
}

std::string format_command(const char *format, ...)
{
    char buffer[FORMAT_BUFFER];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return expand_markers(buffer);
}

void send_command(const std::string &command, bool text_command)
{
    if (!wk_control.user_rip)
        return;
    std::string line(1, COMMAND_START);
    line += command;
    line += text_command ? "\r" : "\r\n";
    wk_disp(line.data(), static_cast<int>(line.size()), 0);
}

}  // namespace rip_layer

using namespace rip_layer;

namespace {

void send_cursor(int column, int row)
{
    rip_move_cursor(column, row);
}

void before_send_file() {}

// After a display file the terminal's windows and font are put back to the
// door's layout.
void after_send_file()
{
    rip_text_window(0, 0, 79, 22, true, 2);
    rip_viewport(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    rip_text_style(0, 0, 1);
}

int clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

}  // namespace

bool rip_start(bool local_display)
{
    layer = LayerState{};
    reset_saved_areas();
    wk_control.rip_no_reset = local_display ? 1 : 0;
    wk_control.rip_cursor_hook = send_cursor;
    wk_control.before_send_file_hook = before_send_file;
    wk_control.after_send_file_hook = after_send_file;
    return true;
}

const char *rip_version() { return VERSION; }

int rip_font_height() { return FONT0.bottom - FONT0.top; }

int rip_current_colour() { return layer.colour; }

bool rip_text_style_in_force(int font, int direction, int size)
{
    return layer.font == font && layer.direction == direction && layer.size == size;
}

int text_x(int column, int offset)
{
    return clamp((column - 1) * SCREEN_WIDTH / TEXT_COLUMNS + offset, 0, SCREEN_WIDTH - 1);
}

int text_y(int row, int offset)
{
    return clamp((row - 1) * SCREEN_HEIGHT / TEXT_ROWS + offset, 0, SCREEN_HEIGHT - 1);
}
