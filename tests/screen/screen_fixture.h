/*
 * screen_fixture.h - a local session whose caller stream is captured, with
 * readers for the local image.
 */
#ifndef TESTS_SCREEN_SCREEN_FIXTURE_H
#define TESTS_SCREEN_SCREEN_FIXTURE_H

#include <string>

#include "comm/line_out.h"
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
    static std::string row_text(int row, int first = 1, int last = 80)
    {
        const uint8_t *image = wk::screen_active_image();
        std::string text;
        for (int x = first; x <= last; ++x)
            text += static_cast<char>(image[((row - 1) * 80 + x - 1) * 2]);
        return text;
    }
    static int attr_at(int column, int row)
    {
        return wk::screen_active_image()[((row - 1) * 80 + column - 1) * 2 + 1];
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
