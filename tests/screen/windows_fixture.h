/*
 * windows_fixture.h - a local session standing in for a remote caller: the
 * bytes for the caller are captured, the local image can be read back and
 * drawn on directly.
 */
#ifndef TESTS_WINDOWS_WINDOWS_FIXTURE_H
#define TESTS_WINDOWS_WINDOWS_FIXTURE_H

#include <string>
#include <vector>

#include "platform/clock.h"
#include "screen/screen_fixture.h"

// Builds on the output tests' fixture: a remote ANSI caller whose bytes
// are captured, with row_text, attr_at and take.
class WindowsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        wk_control.disable |= WK_DISABLE_CARRIER;
        phys_setwindow(1, 1, 80, 25);
        phys_setattrib(7);
        phys_clrscr();
        wk_control.cur_attrib = 7;
    }

    static void use_ansi() { wk_control.user_ansi = 1, wk_control.user_avatar = 0; }
    static void use_avatar() { wk_control.user_ansi = 1, wk_control.user_avatar = 1; }
    static void use_plain() { wk_control.user_ansi = 0, wk_control.user_avatar = 0; }
    // Waits in real time, for the popup's short key waits.
    static void use_real_clock() { plat::test_clock_enable(false); }

    static const uint8_t *cell(int column, int row)
    {
        return wk::screen_active_image() + ((row - 1) * 80 + column - 1) * 2;
    }
    static std::vector<uint8_t> image()
    {
        return std::vector<uint8_t>(wk::screen_active_image(), wk::screen_active_image() + 4000);
    }
    static std::vector<uint8_t> block(const std::string &text, int attribute = 7)
    {
        std::vector<uint8_t> cells;
        for (char c : text) {
            cells.push_back(static_cast<uint8_t>(c));
            cells.push_back(static_cast<uint8_t>(attribute));
        }
        return cells;
    }
    static void queue_keys(const std::string &keys)
    {
        for (char k : keys)
            wk_stuff_keyboard(k);
    }
    // Writes text straight into the local image, as earlier output would have.
    static void draw(int column, int row, const std::string &text, int attribute = 7)
    {
        const std::vector<uint8_t> cells = block(text, attribute);
        phys_puttext(column, row, column + static_cast<int>(text.size()) - 1, row, cells.data());
    }
};

#endif
