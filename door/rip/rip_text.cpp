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

// rip_printf's text, cut into runs between colour changes.  Each run is
// shown with rip_puts and drawn as RIP text after what was drawn before.
class RunWriter {
public:
    RunWriter(int x, int y) : x_(x), y_(y) {}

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
            rip_colour(attribute & 0x0F);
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
};

void write_with_controls(const char *text, char delimiter, char prefix, RunWriter &out)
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

void rip_printf(int x, int y, const char *format, ...)
{
    if (!format)
        return;
    char buffer[rip_layer::FORMAT_BUFFER];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    const char delimiter = static_cast<char>(wk_control.colour_delimiter);
    const char prefix = static_cast<char>(wk_control.attrib_prefix_char);
    RunWriter out(x, y);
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
