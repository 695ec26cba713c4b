/*
 * screen.cpp - the viewer's drawing: the door's rows as its local console
 * draws them, the door's cursor, and a notice row below them with the
 * node, who holds the keyboard, and pages.
 */
#include "viewer.h"

#include <cstring>

#include "frames.h"

namespace console {
namespace {

constexpr int NOTICE_ROW = 25;  // the line below the door's 25 rows
constexpr uint8_t NOTICE_ATTRIBUTE = 0x1F;  // bright white on blue
constexpr uint8_t PAGE_ATTRIBUTE = 0xCF;  // flashing bright white on red
constexpr size_t NOTICE_WIDTH = wk::CONSOLE_ROW_BYTES / 2;

// A row of 80 cells holding text in one attribute.
void text_cells(const std::string &text, uint8_t attribute, uint8_t *cells)
{
    // Cells are character and attribute pairs. Short text is padded with blanks, so a shorter
    // notice wipes out a longer one; text past the last column is cut.
    for (size_t column = 0; column < wk::CONSOLE_ROW_BYTES / 2; ++column) {
        cells[column * 2] = column < text.size() ? static_cast<uint8_t>(text[column]) : ' ';
        cells[column * 2 + 1] = attribute;
    }
}

}  // namespace

void Screen::start(std::string &out)
{
    // Blank cells in attribute 7 replace the zero bytes, so a redraw before the first rows frame
    // has spaces to draw.
    for (size_t i = 0; i < sizeof cells_; i += 2) {
        cells_[i] = ' ';
        cells_[i + 1] = 7;
    }
    redraw(out);
}

void Screen::redraw(std::string &out)
{
    // The cursor is placed last, after the notice, so that it ends up at the door's position and
    // not where drawing left it.
    video_.clear(out);
    for (size_t row = 0; row < wk::CONSOLE_ROWS; ++row)
        video_.row(out, static_cast<int>(row), cells_ + row * wk::CONSOLE_ROW_BYTES);
    draw_notice(out);
    place_cursor(out);
}

void Screen::finish(std::string &out)
{
    video_.clear(out);
    video_.finish(out);
}

std::string Screen::notice() const
{
    if (!page_.empty())
        return page_;
    return fit_notice(info_.node, info_.caller, keyboard_, NOTICE_WIDTH);
}

// The node, its caller, who types and how to detach, in width columns:
// the keyboard's state matters most, then the node, then the caller; the
// detach hint goes first when space runs out (attaching printed it).
std::string fit_notice(int node, const std::string &caller, const std::string &keyboard, size_t width)
{
    const std::string head = " Node " + std::to_string(node);
    const std::string hint = " | Ctrl-] detaches";
    const std::string tail = " | " + keyboard;
    std::string name = caller.empty() ? "" : ": " + caller;
    if (head.size() + name.size() + tail.size() + hint.size() <= width)
        return head + name + tail + hint;
    const size_t fixed = head.size() + tail.size();
    if (fixed + name.size() > width)
        name.resize(fixed < width && width - fixed > 2 ? width - fixed : 0);
    std::string text = head + name + tail;
    if (text.size() > width)
        text.resize(width);
    return text;
}

void Screen::draw_notice(std::string &out)
{
    // Without the row, state is still updated but nothing is drawn, and a page is noticed only by
    // its beep.
    if (!notice_row_)
        return;
    uint8_t cells[wk::CONSOLE_ROW_BYTES];
    text_cells(notice(), page_.empty() ? NOTICE_ATTRIBUTE : PAGE_ATTRIBUTE, cells);
    video_.row(out, NOTICE_ROW, cells);
}

void Screen::place_cursor(std::string &out)
{
    video_.cursor(out, cursor_[0], cursor_[1], cursor_[2] != 0);
}

void Screen::clear_page(std::string &out)
{
    // Runs for every key but detach, so the usual case must add no output.
    if (page_.empty())
        return;
    page_.clear();
    draw_notice(out);
    place_cursor(out);
}

bool Screen::apply(const wk::ConsoleFrame &frame, std::string &out, bool *ended)
{
    // Output is appended as frames are applied; on false, read_door still shows what was gathered,
    // then ends the view as Broken.
    switch (frame.type) {
    case wk::FRAME_INFO:
        if (!wk::decode_info(frame.payload, &info_))
            return false;
        draw_notice(out);
        place_cursor(out);
        return true;
    case wk::FRAME_ROWS:
        return rows(frame.payload, out);
    case wk::FRAME_CURSOR:
        return cursor(frame.payload, out);
    case wk::FRAME_BEEP:
        out += '\a';
        return frame.payload.empty();
    case wk::FRAME_PAGE:
        return page(frame.payload, out);
    case wk::FRAME_KEYBOARD:
        return keyboard(frame.payload, out);
    case wk::FRAME_END:
        *ended = true;
        // Setting *ended stops read_door's loop, so frames queued behind this one are not applied.
        return true;
    default:
        return false;
    }
}

bool Screen::rows(const std::string &payload, std::string &out)
{
    RowSet changed;
    if (!take_rows(payload, cells_, &changed))
        return false;
    for (size_t row = 0; row < wk::CONSOLE_ROWS; ++row)
        if (changed.test(row))
            video_.row(out, static_cast<int>(row), cells_ + row * wk::CONSOLE_ROW_BYTES);
    place_cursor(out);
    return true;
}

bool Screen::cursor(const std::string &payload, std::string &out)
{
    if (!take_cursor(payload, cursor_))
        return false;
    place_cursor(out);
    return true;
}

bool Screen::keyboard(const std::string &payload, std::string &out)
{
    uint8_t state;
    std::string who;
    if (!take_keyboard(payload, &state, &who))
        return false;
    if (state == wk::KEYBOARD_FREE)
        keyboard_ = "keyboard free: type to take it";
    else if (state == wk::KEYBOARD_YOURS)
        keyboard_ = "you type";
    else
        keyboard_ = who + " types (F12 takes over)";
    draw_notice(out);
    place_cursor(out);
    return true;
}

bool Screen::page(const std::string &payload, std::string &out)
{
    std::string caller, reason;
    if (!wk::decode_page(payload, &caller, &reason))
        return false;
    // A newer page replaces one still showing.
    page_ = " PAGE from " + caller + ": " + reason;
    out += '\a';
    draw_notice(out);
    place_cursor(out);
    return true;
}

}  // namespace console
