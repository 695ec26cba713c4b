/*
 * Output operations: what the caller receives and what the local image
 * holds, for each kind of caller.
 */
#include <cstring>

#include "screen/screen_fixture.h"

namespace {

// Checks each output operation on two sides: the bytes sent to the caller, read with take(), and
// the local image and cursor, read with row_text, attr_at and wk_wherex. SetUp opens the full 80
// by 25 window and clears it, so positions are absolute. Tests switch the caller's abilities in
// wk_control between calls, and each take() covers only what was sent since the one before, so the
// order of statements matters.
class Output : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        phys_setwindow(1, 1, 80, 25);
        phys_clrscr();
    }
};

TEST_F(Output, DispEchoesOnlyWhenAsked)
{
    // The zero byte in the middle shows that the length decides what is sent, not a terminator.
    const char bytes[] = {'a', 0, 'b'};
    wk_disp(bytes, 3, 0);
    EXPECT_EQ(take(), std::string(bytes, 3));
    EXPECT_EQ(wk_wherex(), 1);
    wk_disp(bytes, 3, 1);
    EXPECT_EQ(take(), std::string(bytes, 3));
    EXPECT_EQ(row_text(1, 1, 3), std::string(bytes, 3));
    wk_disp(bytes, -1, 1);  // a bad length sends nothing
    EXPECT_EQ(take(), "");
}

TEST_F(Output, PutchWritesBothSides)
{
    wk_putch(0x1C9);  // the low byte
    EXPECT_EQ(take(), "\xC9");
    EXPECT_EQ(row_text(1, 1, 1), "\xC9");
}

struct ClearCase {
    const char *name;
    uint8_t ansi, avatar, rip, rip_no_reset;
    const char *remote;
};

// The RIP rows have ANSI on as well, so they also show that RIP takes precedence.
const ClearCase clear_cases[] = {
    {"ansi", 1, 0, 0, 0, "\f\033[2J\033[H"},
    {"avatar", 0, 1, 0, 0, "\f"},
    {"plain", 0, 0, 0, 0, "\f"},
    {"rip", 1, 0, 1, 0, "\r!|*\r!|w0000270M12|v0000HR9P|Y00000100\r"},
    {"rip without reset", 1, 0, 1, 1, "\r!|*\r"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClearCase. Failures then show the case name instead of raw bytes.
void PrintTo(const ClearCase &t, std::ostream *os)
{
    *os << t.name;
}

class ClearScreen : public Output, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearScreen, SendsTheCallersClearAndClearsLocally)
{
    const ClearCase &t = GetParam();
    wk_control.user_ansi = t.ansi;
    wk_control.user_avatar = t.avatar;
    wk_control.user_rip = t.rip;
    wk_control.rip_no_reset = t.rip_no_reset;
    wk_control.cur_attrib = -1;
    // Text in another colour is put down first, so that the checks below prove both the characters
    // and the attribute were reset.
    phys_setattrib(0x4F);
    phys_cputs("old");
    wk_clr_scr();
    EXPECT_EQ(take(), t.remote);
    EXPECT_EQ(row_text(1, 1, 3), "   ");
    EXPECT_EQ(attr_at(1, 1), 7);
    EXPECT_EQ(wk_wherex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ClearScreen, ::testing::ValuesIn(clear_cases));

TEST_F(Output, ClearScreenHonoursACallerWhoOptedOut)
{
    phys_cputs("keep");
    // Both sides skip the clear, so the local image keeps matching the caller's screen.
    wk_control.user_attribute = 0;
    wk_control.exitinfo_read = 1;
    wk_clr_scr();
    EXPECT_EQ(take(), "");
    EXPECT_EQ(row_text(1, 1, 4), "keep");
    wk_control.force_clear = 1;  // the program insists
    wk_clr_scr();
    EXPECT_EQ(take(), "\f\033[2J\033[H");
    wk_control.force_clear = 0;
    wk_control.exitinfo_read = 0;  // the caller's wish is not known: clear
    phys_cputs("x");
    wk_clr_scr();
    EXPECT_EQ(take(), "\f\033[2J\033[H");
}

TEST_F(Output, ClearLineByCaller)
{
    phys_gotoxy(1, 4);
    phys_cputs(std::string(80, 'q').c_str());

    // Clearing runs from the cursor to the end of the row: columns 61 to 70 keep their q's, 71 to
    // 80 go blank, and the cursor stays put.
    phys_gotoxy(71, 4);
    wk_clr_line();
    EXPECT_EQ(take(), "\033[K");
    EXPECT_EQ(row_text(4, 61, 80), std::string(10, 'q') + std::string(10, ' '));
    EXPECT_EQ(wk_wherex(), 71);
    EXPECT_EQ(wk_wherey(), 4);

    // ANSI is still on here, so AVATAR wins when a caller has both.
    wk_control.user_avatar = 1;
    wk_clr_line();
    EXPECT_EQ(take(), "\x16\x07");

    wk_control.user_avatar = 0;
    wk_control.user_ansi = 0;
    phys_gotoxy(76, 4);
    wk_clr_line();
    EXPECT_EQ(take(), "    \b\b\b\b");  // 80 - 76 blanks, then back
    EXPECT_EQ(wk_wherex(), 76);
}

TEST_F(Output, SetCursorByCaller)
{
    // The row comes first here, while phys_gotoxy takes the column first.
    wk_set_cursor(5, 10);
    EXPECT_EQ(take(), "\033[5;10H");
    EXPECT_EQ(wk_wherex(), 10);
    EXPECT_EQ(wk_wherey(), 5);

    wk_control.user_avatar = 1;
    wk_set_cursor(7, 3);
    EXPECT_EQ(take(), std::string("\x16\x08\x07\x03", 4));
    EXPECT_EQ(wk_wherey(), 7);

    wk_control.error = 0;
    wk_control.user_avatar = 0;
    wk_set_cursor(0, 5);  // error 3, the move is still made
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    EXPECT_EQ(take(), "\033[0;5H");

    wk_control.user_ansi = 0;
    wk_set_cursor(2, 2);
    EXPECT_EQ(wk_control.error, WK_ERR_NO_GRAPHICS);
    EXPECT_EQ(take(), "");
}

// The hook is a plain function and cannot capture, so it leaves its arguments here. The -1 start
// values differ from both expected results.
int hook_x = -1, hook_y = -1;
void rip_cursor(int x, int y)
{
    hook_x = x;
    hook_y = y;
}

TEST_F(Output, SetCursorForRipGoesToTheHook)
{
    wk_control.user_rip = 1;
    wk_control.rip_cursor_hook = rip_cursor;
    wk_set_cursor(3, 4);
    EXPECT_EQ(take(), "");
    // The hook gets column then row, counted from zero: row 3, column 4 arrives as x = 3, y = 2.
    EXPECT_EQ(hook_x, 3);
    EXPECT_EQ(hook_y, 2);
    EXPECT_EQ(wk_wherex(), 4);
}

TEST_F(Output, RepeatSendsRunsOrTheAvatarCommand)
{
    wk_repeat('-', 0);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(wk_wherex(), 1);
    wk_repeat('-', 255);
    EXPECT_EQ(take(), std::string(255, '-'));
    EXPECT_EQ(row_text(4, 1, 15), std::string(15, '-'));  // 3 rows and 15 cells
    wk_control.user_avatar = 1;
    wk_repeat('=', 255);
    // The AVATAR form is three bytes: the command, the character and the count. The count has a
    // single byte, which 255 just fits.
    EXPECT_EQ(take(), "\x19=\xff");
}

TEST_F(Output, DrawBoxForAnAnsiCaller)
{
    wk_control.cur_attrib = 7;
    ASSERT_EQ(wk_draw_box(2, 2, 6, 4), 1);
    EXPECT_EQ(row_text(2, 2, 6), "\xDA\xC4\xC4\xC4\xBF");
    EXPECT_EQ(row_text(3, 2, 6), "\xB3   \xB3");
    EXPECT_EQ(row_text(4, 2, 6), "\xC0\xC4\xC4\xC4\xD9");
    // Every row starts with its own cursor move, row before column, back to the left edge at
    // column 2.
    EXPECT_EQ(take(),
              "\033[2;2H\xDA\xC4\xC4\xC4\xBF"
              "\033[3;2H\xB3   \xB3"
              "\033[4;2H\xC0\xC4\xC4\xC4\xD9");
    // The missing bottom and right edges were filled from top and left.
    EXPECT_EQ(wk_control.box_chars[6], 0xC4);
    EXPECT_EQ(wk_control.box_chars[7], 0xB3);
}

TEST_F(Output, DrawBoxForAnAvatarCallerClearsTheInsideByCommand)
{
    wk_control.user_avatar = 1;
    wk_control.cur_attrib = 0x1F;
    ASSERT_EQ(wk_draw_box(1, 1, 5, 4), 1);
    const std::string sent_bytes = take();
    // After the two command bytes come the attribute 0x1F and the inner size, rows first: a box of
    // 5 columns by 4 rows leaves 2 rows of 3 columns.
    EXPECT_NE(sent_bytes.find(std::string("\x16\x0C\x1F\x02\x03", 5)), std::string::npos);
    EXPECT_EQ(row_text(4, 1, 5), "\xC0\xC4\xC4\xC4\xD9");
}

TEST_F(Output, DrawBoxFailuresDrawNothing)
{
    struct Case {
        int left, top, right, bottom;
        uint8_t ansi;
        int error;
    };
    // Besides edges off the screen, a box of equal or reversed left and right is refused. The last
    // case has valid corners, so its error comes from the missing graphics alone.
    const Case cases[] = {
        {1, 1, 81, 10, 1, WK_ERR_PARAMETER}, {0, 1, 10, 10, 1, WK_ERR_PARAMETER},
        {1, 0, 10, 10, 1, WK_ERR_PARAMETER}, {1, 1, 10, 26, 1, WK_ERR_PARAMETER},
        {5, 1, 5, 10, 1, WK_ERR_PARAMETER},  {9, 1, 3, 10, 1, WK_ERR_PARAMETER},
        {1, 1, 10, 10, 0, WK_ERR_NO_GRAPHICS},
    };
    for (const Case &t : cases) {
        wk_control.user_ansi = t.ansi;
        wk_control.error = 0;
        EXPECT_EQ(wk_draw_box(t.left, t.top, t.right, t.bottom), 0);
        EXPECT_EQ(wk_control.error, t.error);
        EXPECT_EQ(take(), "");
        EXPECT_EQ(row_text(1), std::string(80, ' '));
    }
}

TEST_F(Output, CarrierAndDtrNeedARemoteCaller)
{
    EXPECT_NE(wk_carrier(), 0);
    // A baud rate of 0 marks a local session, and both calls then report WK_ERR_LOCAL. The error
    // is cleared between them so that each must set it itself.
    wk_control.baud = 0;
    wk_control.error = 0;
    EXPECT_EQ(wk_carrier(), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_LOCAL);
    wk_control.error = 0;
    wk_set_dtr(0);
    EXPECT_EQ(wk_control.error, WK_ERR_LOCAL);
}

}  // namespace
