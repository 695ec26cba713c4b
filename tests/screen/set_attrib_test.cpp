/*
 * Colour changes as the caller receives them and the local attribute.
 */
#include "screen/screen_fixture.h"

namespace {

struct AnsiCase {
    int from;  // -1: unset
    int to;
    const char *expected;
};

// (ESC is \033.)
const AnsiCase ansi_cases[] = {
    {-1, 0x1E, "\033[0;1;33;44m"},  // unset: reset, bright, both colours
    {0x1E, 0x1B, "\033[36m"},       // only the foreground changed
    {0x0F, 0x07, "\033[0;37;40m"},  // bright turned off forces a reset
    {0x87, 0x07, "\033[0;37;40m"},  // flashing turned off forces a reset
    {0x07, 0x0F, "\033[1m"},        // bright turned on alone
    {0x07, 0x87, "\033[5m"},        // flashing turned on alone
    {0x07, 0x8F, "\033[5;1m"},      // both on, flashing first
    {0x07, 0x17, "\033[44m"},       // only the background
    {0x07, 0x07, ""},               // unchanged: nothing at all
    {-1, 0x8C, "\033[0;5;1;31;40m"},
    {0x0C, 0x41, "\033[0;34;41m"},  // bright off; red/blue swap both ways
    {0x01, 0x06, "\033[33m"},       // yellow is ANSI 3
    {0x01, 0x03, "\033[36m"},       // cyan is ANSI 6
};

void PrintTo(const AnsiCase &t, std::ostream *os)
{
    *os << "from " << t.from << " to " << t.to;
}

class AnsiAttrib : public ScreenTest, public ::testing::WithParamInterface<AnsiCase> {};

TEST_P(AnsiAttrib, SendsOnlyWhatChanged)
{
    const AnsiCase &t = GetParam();
    wk_control.cur_attrib = static_cast<int16_t>(t.from);
    wk_set_attrib(t.to);
    EXPECT_EQ(take(), t.expected);
    EXPECT_EQ(wk_control.cur_attrib, t.to);
    EXPECT_EQ(wk_get_attrib(), t.to);
}

INSTANTIATE_TEST_SUITE_P(Table, AnsiAttrib, ::testing::ValuesIn(ansi_cases));

TEST_F(ScreenTest, ForceColourSendsEveryPart)
{
    wk_control.cur_attrib = 0x1E;
    wk_control.force_colour = 1;
    wk_set_attrib(0x1E);
    EXPECT_EQ(take(), "\033[0;1;33;44m");
}

TEST_F(ScreenTest, MinusOneChangesNothing)
{
    wk_control.cur_attrib = 0x1E;
    phys_setattrib(0x1E);
    wk_set_attrib(-1);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(wk_control.cur_attrib, 0x1E);
    EXPECT_EQ(wk_get_attrib(), 0x1E);
}

TEST_F(ScreenTest, AvatarSendsThreeBytesOnlyOnChange)
{
    wk_control.user_avatar = 1;
    wk_control.cur_attrib = -1;
    wk_set_attrib(0x1E);
    EXPECT_EQ(take(), std::string("\x16\x01\x1E", 3));
    wk_set_attrib(0x1E);
    EXPECT_EQ(take(), "");
    wk_control.force_colour = 1;
    wk_set_attrib(0x1E);
    EXPECT_EQ(take(), std::string("\x16\x01\x1E", 3));
}

TEST_F(ScreenTest, PlainCallerGetsErrorTwoAndNoLocalChange)
{
    wk_control.user_ansi = 0;
    phys_setattrib(7);
    wk_control.error = 0;
    wk_set_attrib(0x1E);
    EXPECT_EQ(wk_control.error, WK_ERR_NO_GRAPHICS);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(wk_get_attrib(), 7);
}

TEST_F(ScreenTest, ClearScreenForcesTheFullSequenceAgain)
{
    wk_control.cur_attrib = -1;
    wk_set_attrib(0x1E);
    take();
    wk_clr_scr();
    EXPECT_EQ(take(), "\f\033[2J\033[H\033[0;1;33;44m");
    EXPECT_EQ(wk_control.cur_attrib, 0x1E);
}

TEST_F(ScreenTest, LocalSessionSendsNothingToTheLine)
{
    wk_control.baud = 0;
    wk_control.cur_attrib = -1;
    wk_set_attrib(0x1E);
    wk_disp_str("text");
    EXPECT_EQ(take(), "");
    EXPECT_EQ(wk_get_attrib(), 0x1E);
    EXPECT_EQ(row_text(1, 1, 4), "text");
}

}  // namespace
