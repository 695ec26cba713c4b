// The kit's interpreter on the real local screen and caller stream:
// wk_disp_emu in its three ways, wk_emulate, and a sequence continued
// from one entry point to the other.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "comm/line_out.h"
#include "jambkit.h"
#include "screen/local_screen.h"
#include "support/kit_test.h"

namespace {

// These tests drive the kit's interpreter through its public calls and check both of its outputs:
// the bytes sent to the caller and the cells on the local screen. SetUp starts a local session,
// then sets a baud rate so that output reaches the line, where a capture gathers it in one string.
// The screen is read straight from the active video image.
class KitEmulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        kittest::start_local_session();
        wk_control.baud = 38400;  // a remote caller, so bytes reach the line
        wk_control.user_ansi = 1;
        wk::line_set_capture([this](const char *b, size_t n) { sent.append(b, n); });
    }
    void TearDown() override
    {
        // The capture holds a pointer to this fixture, so it is removed before the fixture goes
        // away.
        wk::line_set_capture(nullptr);
        wk_exit(0, 0);
    }
    static std::string row_text(int row, int last)
    {
        const uint8_t *image = wk::screen_active_image();
        std::string text;
        for (int x = 1; x <= last; ++x)
            text += static_cast<char>(image[((row - 1) * 80 + x - 1) * 2]);
        return text;
    }
    static int attr_at(int column, int row)
    {
        return wk::screen_active_image()[((row - 1) * 80 + column - 1) * 2 + 1];
    }

    std::string sent;
};

TEST_F(KitEmulator, WithoutRaCodesTheTextGoesOutWhole)
{
    // The literal is split because "\x06A" would be read as one hex escape.
    const char *text = "\033[1;33;44mHi\x06" "A";
    wk_disp_emu(text, 1);
    EXPECT_EQ(sent, text);
    EXPECT_EQ(row_text(1, 4), "Hi\x06" "A");
    // Blue background gives 0x10, bold yellow 0x0E.
    EXPECT_EQ(attr_at(1, 1), 0x1E);
    EXPECT_EQ(wk_control.cur_attrib, 0x1E);
}

TEST_F(KitEmulator, WithRaCodesTheMacroReplacesTheCodeOnBothSides)
{
    wk_control.no_ra_codes = 0;
    strcpy(wk_control.user_name, "Ann Lee");
    // The sequences around the code reach the caller in their places.
    wk_disp_emu("Hi \033[1m\x06" "A!\033[0m", 1);
    EXPECT_EQ(sent, "Hi \033[1mAnn Lee!\033[0m");
    EXPECT_EQ(row_text(1, 11), "Hi Ann Lee!");
}

TEST_F(KitEmulator, LocalOnlySendsNothing)
{
    wk_disp_emu("\033[5;10HX", 0);
    EXPECT_EQ(sent, "");
    EXPECT_EQ(row_text(5, 10), "         X");
}

TEST_F(KitEmulator, SequenceContinuesFromOneCallToTheNext)
{
    // The sequence stops after its first parameter; wk_emulate must find that state to finish it
    // as bold red, 0x0C.
    wk_disp_emu("\033[1;", 1);
    for (char c : std::string("31m"))
        wk_emulate(static_cast<unsigned char>(c));
    wk_disp_emu("R", 1);
    EXPECT_EQ(sent, "\033[1;31mR");
    EXPECT_EQ(attr_at(1, 1), 0x0C);
}

TEST_F(KitEmulator, AvatarBoxClearsItsInsideLocally)
{
    wk_control.user_ansi = 0;
    wk_control.user_avatar = 1;
    // 640 characters fill rows 1 to 8, so the box is drawn over visible text.
    for (int i = 0; i < 80 * 8; ++i)
        phys_putch('x');
    wk_set_attrib(0x1F);
    ASSERT_EQ(wk_draw_box(2, 2, 10, 6), 1);
    // Columns 3 to 9, between the box's sides at 2 and 10.
    EXPECT_EQ(row_text(4, 11).substr(2, 7), "       ");
    EXPECT_EQ(attr_at(5, 4), 0x1F);
    EXPECT_EQ(row_text(7, 3), "xxx") << "nothing below the box changed";
}

TEST_F(KitEmulator, NullTextIsABadParameter)
{
    wk_disp_emu(nullptr, 1);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    EXPECT_EQ(sent, "");
}

}  // namespace
