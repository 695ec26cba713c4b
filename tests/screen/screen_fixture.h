/*
 * screen_fixture.h - a local session whose caller stream is captured, with
 * readers for the local image.
 */
#ifndef TESTS_SCREEN_SCREEN_FIXTURE_H
#define TESTS_SCREEN_SCREEN_FIXTURE_H

#include <string>

#include "comm/line_out.h"
#include "core/unlocked_copy.h"
#include "jambkit.h"
#include "screen/local_screen.h"
#include "support/kit_test.h"

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kittest::start_local_session();
        // A remote caller, so output reaches the line.
        wk_control.baud = 38400;
        wk_control.user_ansi = 1;
        wk_control.user_avatar = 0;
        wk::line_set_capture([this](const char *b, size_t n) { sent.append(b, n); });
    }
    void TearDown() override
    {
        wk::line_set_capture(nullptr);
        wk_exit(0, 0);  // no_exit: ends the kit threads and returns
    }

    // Characters of screen row `row` (1-based), columns first..last (1-based).
    // A test may read while the program's thread draws (a key sent from a
    // thread of its own): the cells are copied as the video thread does.
    static std::string row_text(int row, int first = 1, int last = 80)
    {
        std::string text;
        for (int x = first; x <= last; ++x)
            text += static_cast<char>(cell_byte(x, row, 0));
        return text;
    }
    static int attr_at(int column, int row) { return cell_byte(column, row, 1); }
    static uint8_t cell_byte(int column, int row, int which)
    {
        uint8_t byte;
        const size_t at = ((row - 1) * 80 + column - 1) * 2 + which;
        wk::copy_unlocked(&byte, wk::screen_active_image() + at, 1);
        return byte;
    }
    std::string take()
    {
        std::string s;
        s.swap(sent);
        return s;
    }

    std::string sent;
};

#endif
