/*
 * rip_text.cpp - the RIP-aware text operations and rip_printf.
 *
 * A RIP caller sees the door's windows as RIP drawings, so the text that
 * the windows also write goes to the sysop's screen only; every other
 * caller gets the kit's ordinary output on both sides.
 */
#include <cstdarg>
#include <cstdio>
#include <string>

#include "jambkit.h"
#include "rip/rip.h"
#include "rip/rip_layer.h"

namespace {

bool rip_on() { return wk_control.user_rip != 0; }

constexpr int WHITE = 15, LIGHT_GREY = 7, BRIGHT = 8;

// The RIP colour of an attribute's text on a white window.  White and grey
// would vanish there: they take the attribute's background, which is the
// window's colour in the text form, or black when that is light as well.
// Bright colours are drawn as their dark twins (yellow as brown).
int colour_on_white(int attribute)
{
    const int fore = attribute & 0x0F, back = (attribute >> 4) & 0x07;
    if (fore == WHITE || fore == LIGHT_GREY)
        return back == LIGHT_GREY ? 0 : back;
    return fore > BRIGHT ? fore - BRIGHT : fore;
}

// rip_printf's text, cut into runs between colour changes.  Each run is
// shown with rip_puts and drawn as RIP text after what was drawn before.
class RunWriter {
public:
    RunWriter(int x, int y, bool on_white) : x_(x), y_(y), on_white_(on_white) {}

    void run(const char *start, const char *end)
    {
        if (end <= start)
            return;
        const std::string text(start, end);
        rip_puts(text.c_str());
        if (rip_on())
            rip_text_at(x_ + 8 * shown_, y_, text.c_str());
        shown_ += static_cast<int>(text.size());
    }
    void colour(int attribute)
    {
        rip_set_attrib(attribute);
        if (rip_on())
            rip_colour(on_white_ ? colour_on_white(attribute) : attribute & 0x0F);
    }
    void line_end(char byte)
    {
        const char text[2] = {byte, '\0'};
        rip_puts(text);
    }

private:
    int x_;
    int y_;
    int shown_ = 0;
    bool on_white_;
};

// Counts the characters rip_printf would show, colour codes left out.
class RunCounter {
public:
    void run(const char *start, const char *end) { shown += end > start ? static_cast<int>(end - start) : 0; }
    void colour(int) {}
    void line_end(char) {}
    int shown = 0;
};

template <typename Writer>
void write_with_controls(const char *text, char delimiter, char prefix, Writer &out)
{
    const char *run = text;
    const char *p = text;
    while (*p) {
        if (*p == '\r' || *p == '\n') {
            out.run(run, p);
            out.line_end(*p);
            run = ++p;
        } else if (delimiter != 0 && *p == delimiter) {
            out.run(run, p);
            if (p[1] == '\0')
                return;
            out.colour(wk_colour_config(p + 1));
            p = COLOUR_END_POS;
            if (!p || *p == '\0')
                return;
            run = ++p;  // past the closing delimiter
        } else if (prefix != 0 && *p == prefix) {
            out.run(run, p);
            if (p[1] == '\0')
                return;
            out.colour(static_cast<unsigned char>(p[1]));
            p += 2;
            run = p;
        } else {
            ++p;
        }
    }
    out.run(run, p);
}

}  // namespace

void rip_gotoxy(int row, int column)
{
    if (rip_on())
        phys_gotoxy(column, row);
    else
        wk_set_cursor(row, column);
}

void rip_clreol()
{
    if (rip_on())
        phys_clreol();
    else
        wk_clr_line();
}

void rip_putch(int ch)
{
    if (rip_on())
        phys_putch(static_cast<unsigned char>(ch));
    else
        wk_putch(static_cast<unsigned char>(ch));
}

void rip_puts(const char *text)
{
    if (!text)
        return;
    if (rip_on())
        phys_cputs(text);
    else
        wk_disp_str(text);
}

void rip_set_attrib(int attribute)
{
    if (rip_on())
        phys_setattrib(attribute);
    else
        wk_set_attrib(attribute);
}

namespace {

void print_runs(int x, int y, bool on_white, const char *format, va_list args)
{
    if (!format)
        return;
    char buffer[rip_layer::FORMAT_BUFFER];
    vsnprintf(buffer, sizeof buffer, format, args);
    const char delimiter = static_cast<char>(wk_control.colour_delimiter);
    const char prefix = static_cast<char>(wk_control.attrib_prefix_char);
    RunWriter out(x, y, on_white);
    if (delimiter == 0 && prefix == 0) {
        rip_puts(buffer);
        if (rip_on())
            rip_text_at(x, y, buffer);
        return;
    }
    COLOUR_CHECK_CHAR = wk_control.colour_delimiter;
    write_with_controls(buffer, delimiter, prefix, out);
    COLOUR_CHECK_CHAR = 0;
}

}  // namespace

int rip_shown_length(const char *text)
{
    if (!text)
        return 0;
    RunCounter counter;
    COLOUR_CHECK_CHAR = wk_control.colour_delimiter;
    write_with_controls(text, static_cast<char>(wk_control.colour_delimiter),
                        static_cast<char>(wk_control.attrib_prefix_char), counter);
    COLOUR_CHECK_CHAR = 0;
    return counter.shown;
}

void rip_printf(int x, int y, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    print_runs(x, y, false, format, args);
    va_end(args);
}

void rip_printf_on_white(int x, int y, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    print_runs(x, y, true, format, args);
    va_end(args);
}
