/*
 * painter.cpp - the painter in force, the kit's plain painter, and the
 * module's drawing calls routed through them.
 */
#include "editor/painter.h"

#include "editor/frame_window.h"
#include "jambkit/control.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"

namespace wk {
namespace {

void plain_cursor(int row, int column) { wk_set_cursor(row, column); }
void plain_clear_to_end() { wk_clr_line(); }
void plain_put_char(int ch) { wk_putch(ch); }
void plain_put_text(const char *text) { wk_disp_str(text); }

// The line is passed as an argument, not as the format, so percent signs in a file stay plain
// text. The position arguments go unused because the caller has already placed the cursor.
void plain_list_line(const wk_paint_window *, int, int, const char *line)
{
    wk_printf("%s", line);
}

// The initialisers are positional and must follow the field order of wk_painter. With every
// graphics entry null, painter_draws_graphics stays false under this painter, even for a RIP
// caller.
const wk_painter PLAIN = {plain_cursor, plain_clear_to_end, plain_put_char, plain_put_text,
                          plain_list_line, 0, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr};

// Never null, so the text calls below use it without a check. A door's painter is held by pointer,
// not copied, and must outlive its time in force.
const wk_painter *in_force = &PLAIN;

// Built afresh for each call, so a painter sees the window's current values. The title points into
// the window itself and is valid only while that window exists.
wk_paint_window paint_window(const FrameWin &w)
{
    return wk_paint_window{w.top_row, w.left_column, w.height, w.fore_colour, w.back_colour,
                           w.title};
}

// A graphics entry of the painter, when it is to be called now.
template <typename Entry>
Entry graphics(Entry entry)
{
    // user_rip is read at each call, so a change takes effect with the next drawing. A null
    // result, from no RIP or a missing entry, makes the paint_ functions do nothing.
    return wk_control.user_rip ? entry : nullptr;
}

}  // namespace

const wk_painter &painter() { return *in_force; }

// The frame entry alone decides whether a painter counts as graphical; its other graphics entries
// may be null and are then skipped one by one.
bool painter_draws_graphics()
{
    return wk_control.user_rip && in_force->frame != nullptr;
}

// Unlike the graphics entries, this flag applies whether or not the caller has RIP.
bool painter_title_first() { return in_force->title_before_interior != 0; }

void text_gotoxy(int row, int column) { in_force->text_cursor(row, column); }
void text_clreol() { in_force->clear_to_end(); }
void text_putch(int ch) { in_force->put_char(ch); }
void text_puts(const char *text) { in_force->put_text(text); }

void text_list_line(const FrameWin &window, int indent, int row, const char *line)
{
    // This record is a local, so the painter may use its address only during the call. The same
    // holds for the paint_ functions below.
    const wk_paint_window w = paint_window(window);
    in_force->list_line(&w, indent, row, line);
}

void paint_frame(const FrameWin &window)
{
    if (auto entry = graphics(in_force->frame)) {
        const wk_paint_window w = paint_window(window);
        entry(&w);
    }
}

void paint_title(const FrameWin &window)
{
    if (auto entry = graphics(in_force->title)) {
        const wk_paint_window w = paint_window(window);
        entry(&w);
    }
}

void paint_clear_row(const FrameWin &window, int row)
{
    if (auto entry = graphics(in_force->clear_row)) {
        const wk_paint_window w = paint_window(window);
        entry(&w, row);
    }
}

void paint_line_number(const FrameWin &window, int row, const char *number)
{
    if (auto entry = graphics(in_force->line_number)) {
        const wk_paint_window w = paint_window(window);
        entry(&w, row, number);
    }
}

void paint_repaint_line(const FrameWin &window, int row, int from, const char *text)
{
    if (auto entry = graphics(in_force->repaint_line)) {
        const wk_paint_window w = paint_window(window);
        entry(&w, row, from, text);
    }
}

void paint_list_interior(const FrameWin &window, int text_rows)
{
    if (auto entry = graphics(in_force->list_interior)) {
        const wk_paint_window w = paint_window(window);
        entry(&w, text_rows);
    }
}

void paint_list_prompt(const FrameWin &window, int row, const char *prompt)
{
    if (auto entry = graphics(in_force->list_prompt)) {
        const wk_paint_window w = paint_window(window);
        entry(&w, row, prompt);
    }
}

}  // namespace wk

// Null brings back the plain painter. The five text entries are required because the text_
// functions call them unchecked; graphics entries may be null. On failure it returns 0 and the
// painter already in force stays.
extern "C" WK_API int wk_set_painter(const wk_painter *painter)
{
    if (painter == nullptr) {
        wk::in_force = &wk::PLAIN;
        return 1;
    }
    if (!painter->text_cursor || !painter->clear_to_end || !painter->put_char ||
        !painter->put_text || !painter->list_line) {
        wk_control.error = WK_ERR_PARAMETER;
        return 0;
    }
    wk::in_force = painter;
    return 1;
}

// The record is static and has all required entries, so it stays valid for the whole run and
// wk_set_painter accepts it.
extern "C" WK_API const wk_painter *wk_plain_painter(void)
{
    return &wk::PLAIN;
}
