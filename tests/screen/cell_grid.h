/*
 * cell_grid.h - an in-memory 80 x 25 cell screen for the interpreter's
 * tests, fuzz target and benchmark, following the local screen's rules:
 * 1-based window-relative coordinates, gotoxy clamping in byte arithmetic,
 * wrap at the right edge, scrolling at the bottom, BEL/BS/LF/CR.
 *
 * Also a host that records what would go to the caller.
 */
#ifndef TESTS_EMULATOR_CELL_GRID_H
#define TESTS_EMULATOR_CELL_GRID_H

#include <cstring>
#include <string>
#include <vector>

#include "screen/emulator.h"

namespace emutest {

// Keeps characters and attributes in an array and applies the interpreter's screen calls to it, so
// tests can read back the exact image. Drawing goes through put_one, which handles control
// characters, wraps and asks next_line to move down or scroll. Cursor and area calls are relative
// to the row window, while the reading methods use whole-screen rows. The recording host beside it
// collects the caller's side, so both outputs of one input can be compared.
class CellGrid : public wk::EmuScreen {
public:
    enum { COLUMNS = 80, ROWS = 25 };

    CellGrid() { fill(0, 0, COLUMNS - 1, ROWS - 1); }

    // Limits the window to rows first..last (1-based, full width).
    void set_rows(int first, int last)
    {
        // Changes the window and homes the cursor but leaves the cells alone. Rows 5 to 20 give
        // top_ 4, bottom_ 19 and a height of 16.
        top_ = first - 1;
        bottom_ = last - 1;
        x_ = y_ = 0;
    }

    void putch(unsigned char c) override
    {
        clamp_cursor();
        put_one(c);
    }
    void write(const unsigned char *bytes, size_t length) override
    {
        clamp_cursor();
        for (size_t i = 0; i < length; ++i)
            put_one(bytes[i]);
    }
    void gotoxy(int column, int row) override
    {
        x_ = clamp_byte(column, width());
        y_ = clamp_byte(row, height());
    }
    int wherex() override { return x_ + 1; }
    int wherey() override { return y_ + 1; }
    void setattrib(unsigned char attribute) override { attribute_ = attribute; }
    unsigned char attrib() override { return attribute_; }
    void clrscr() override
    {
        // Blanks just the window's rows, in the current attribute; rows outside it keep their
        // contents.
        fill(0, top_, COLUMNS - 1, bottom_);
        x_ = y_ = 0;
    }
    void clreol() override { fill(x_, top_ + y_, COLUMNS - 1, top_ + y_); }
    void setscroll(bool on) override { scroll_ = on; }
    void copy_area(int left, int top, int right, int bottom, int to_left, int to_top) override
    {
        const int w = right - left + 1, h = bottom - top + 1;
        // A source or target that is empty or reaches outside the window cancels the whole copy;
        // nothing is clipped here.
        if (!inside(left, top) || !inside(right, bottom) || w < 1 || h < 1 ||
            !inside(to_left, to_top) || !inside(to_left + w - 1, to_top + h - 1))
            return;
        // Copying through a buffer keeps overlapping areas correct, as when rows 3 and 4 move to
        // rows 2 and 3.
        std::vector<Cell> block;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                block.push_back(at(left + c, top + r));
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                at(to_left + c, to_top + r) = block[r * w + c];
    }
    void window_size(int *columns, int *rows) override
    {
        *columns = width();
        *rows = height();
    }

    // Screen contents, 1-based screen coordinates.
    unsigned char char_at(int column, int row) const { return cells_[row - 1][column - 1].ch; }
    unsigned char attr_at(int column, int row) const { return cells_[row - 1][column - 1].attr; }
    std::string row_text(int row) const
    {
        std::string text;
        for (int c = 0; c < COLUMNS; ++c)
            text += static_cast<char>(cells_[row - 1][c].ch);
        return text;
    }
    // The row without its trailing blanks.
    std::string row_trimmed(int row) const
    {
        std::string text = row_text(row);
        // On a blank row the search returns npos, and adding 1 wraps to 0, so the whole text is
        // erased.
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    bool same_image(const CellGrid &other) const
    {
        // Cell is two bytes without padding, so memcmp compares exactly the characters and
        // attributes. Cursor, window and current attribute don't count.
        return memcmp(cells_, other.cells_, sizeof cells_) == 0;
    }
    int bells() const { return bells_; }

private:
    struct Cell {
        unsigned char ch;
        unsigned char attr;
    };

    int width() const { return COLUMNS; }
    int height() const { return bottom_ - top_ + 1; }
    bool inside(int column, int row) const
    {
        return column >= 1 && column <= width() && row >= 1 && row <= height();
    }
    Cell &at(int column, int row) { return cells_[top_ + row - 1][column - 1]; }
    static int clamp_byte(int value, int size)
    {
        // The byte cast makes 0 wrap to 255, which clamps to the last cell, while 300 becomes 43
        // and lands on column 44.
        const int v = static_cast<unsigned char>(value - 1);
        return v > size - 1 ? size - 1 : v;
    }
    void clamp_cursor()
    {
        if (x_ > width() - 1)
            x_ = width() - 1;
        if (y_ > height() - 1)
            y_ = height() - 1;
    }
    // Takes 0-based screen coordinates, both ends included, unlike the 1-based window coordinates
    // of at().
    void fill(int left, int top, int right, int bottom)
    {
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
                cells_[r][c] = Cell{' ', attribute_};
    }
    void scroll_up()
    {
        // Goes from the top down so that a row is copied before it is overwritten.
        for (int r = top_; r < bottom_; ++r)
            memcpy(cells_[r], cells_[r + 1], sizeof cells_[r]);
        fill(0, bottom_, COLUMNS - 1, bottom_);
    }
    // With scrolling off, the cursor stays on the bottom row and later text overwrites it.
    void next_line()
    {
        if (y_ < height() - 1)
            ++y_;
        else if (scroll_)
            scroll_up();
    }
    void put_one(unsigned char c)
    {
        switch (c) {
        case 7: ++bells_; break;
        // Backspace moves without erasing and stops at the left edge.
        case 8: if (x_ > 0) --x_; break;
        case 10: next_line(); break;
        case 13: x_ = 0; break;
        default:
            cells_[top_ + y_][x_] = Cell{c, attribute_};
            // The wrap is immediate: after 80 characters the cursor is already on the next row, so
            // filling the bottom-right cell scrolls the window if scrolling is on.
            if (++x_ >= width()) {
                x_ = 0;
                next_line();
            }
        }
    }

    Cell cells_[ROWS][COLUMNS];
    // Window limits are 0-based screen rows, both inclusive; x_ and y_ below count from the
    // window's corner.
    int top_ = 0, bottom_ = ROWS - 1;
    int x_ = 0, y_ = 0;
    unsigned char attribute_ = 7;
    bool scroll_ = true;
    int bells_ = 0;
};

// What the interpreter hands to the caller's side.
class RecordingHost : public wk::EmuHost {
public:
    std::string sent;       // bytes sent
    std::string shown;      // macro texts shown on both sides
    int enter_waits = 0;
    int session_ends = 0;

    void send_byte(unsigned char c) override { sent += static_cast<char>(c); }
    void send_bytes(const unsigned char *bytes, size_t length) override
    {
        // Appending by length keeps zero bytes in the record.
        sent.append(reinterpret_cast<const char *>(bytes), length);
    }
    // Kept apart from sent, so comparisons of the raw bytes don't include macro text.
    void show_text(const char *text) override { shown += text; }
    void wait_for_enter() override { ++enter_waits; }
    void end_session() override { ++session_ends; }
};

}  // namespace emutest

#endif
