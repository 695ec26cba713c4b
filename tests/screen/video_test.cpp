/*
 * The terminal side of the video thread: which rows are drawn, in which
 * colours and characters.
 */
#include <cstdlib>
#include <cstring>

#include "platform/terminal_video.h"
#include "screen/screen_fixture.h"
#include "screen/video.h"

namespace {

// Row numbers of the cursor moves to column 1 in a frame ("ESC[<row>;1H").
std::string drawn_rows(const std::string &frame)
{
    std::string rows;
    for (size_t at = frame.find("\033["); at != std::string::npos;
         at = frame.find("\033[", at + 1)) {
        const char *p = frame.c_str() + at + 2;
        char *end = nullptr;
        const long row = strtol(p, &end, 10);
        if (strncmp(end, ";1H", 3) == 0)
            rows += (rows.empty() ? "" : ",") + std::to_string(row);
    }
    return rows;
}

class Video : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        phys_setwindow(1, 1, 80, 25);
        phys_clrscr();
        wk::video_frame(video);  // start from a drawn screen
    }
    plat::TerminalVideo video{true};
};

TEST_F(Video, OnlyChangedRowsAreDrawn)
{
    EXPECT_EQ(wk::video_frame(video), "");  // nothing changed, nothing sent
    phys_gotoxy(1, 3);
    phys_cputs("three");
    phys_gotoxy(1, 20);
    phys_putch('x');
    const std::string frame = wk::video_frame(video);
    EXPECT_EQ(drawn_rows(frame), "3,20");
    EXPECT_NE(frame.find("three"), std::string::npos);
    EXPECT_EQ(frame.substr(frame.size() - 7), "\033[20;2H");  // cursor last
    EXPECT_EQ(wk::video_frame(video), "");
}

TEST_F(Video, CursorMoveAloneSendsOnlyTheCursor)
{
    phys_gotoxy(7, 9);
    EXPECT_EQ(wk::video_frame(video), "\033[9;7H");
    wk_hide_cursor();
    EXPECT_EQ(wk::video_frame(video), "\033[9;7H\033[?25l");
    wk_show_cursor();
    EXPECT_EQ(wk::video_frame(video), "\033[9;7H\033[?25h");
}

TEST_F(Video, ColoursChangeOnlyBetweenCellsOfDifferentAttribute)
{
    phys_gotoxy(1, 1);
    phys_setattrib(0x9E);  // flashing bright yellow on blue
    phys_cputs("ab");
    phys_setattrib(0x07);
    phys_cputs("c");
    const std::string frame = wk::video_frame(video);
    EXPECT_NE(frame.find("\033[0;1;5;33;44mab\033[0;37;40mc"), std::string::npos);
}

// A redraw (size change, Ctrl-L) clears the terminal and draws every row
// and the cursor when the image fits; a terminal smaller than 80 x 25 gets
// a notice of one line, narrower than the terminal, and no rows.
TEST_F(Video, RedrawDrawsAllOrANoticeByTheTerminalsSize)
{
    const std::string all = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25";
    const struct {
        int columns, rows;
        bool fits;
    } cases[] = {{80, 25, true}, {132, 50, true}, {79, 25, false}, {80, 24, false}, {30, 10, false}};
    for (const auto &c : cases) {
        phys_gotoxy(7, 9);
        phys_cputs("kept");
        const std::string out = wk::video_redraw(video, c.columns, c.rows);
        EXPECT_EQ(wk::video_fits(c.columns, c.rows), c.fits);
        EXPECT_EQ(out.find("\033[2J"), out.find("\033[0m") + 4) << c.columns;  // cleared first
        if (c.fits) {
            EXPECT_EQ(drawn_rows(out), all) << c.columns;
            EXPECT_NE(out.find("kept"), std::string::npos);
            EXPECT_EQ(out.substr(out.size() - 7), "\033[9;11H");
        } else {
            EXPECT_EQ(drawn_rows(out), "") << c.columns;
            const std::string notice = out.substr(out.find("\033[H") + 3);
            EXPECT_EQ(notice.find('\n'), std::string::npos);
            EXPECT_LT(notice.size(), static_cast<size_t>(c.columns));
            EXPECT_EQ(notice.find("The console is"), 0u) << notice;
            EXPECT_EQ(wk::video_frame(video), "");  // the changes were dropped with it
        }
    }
}

TEST(TerminalVideo, CodePage437AsUtf8)
{
    struct Case {
        uint8_t byte;
        const char *utf8;
    };
    const Case cases[] = {
        {0x00, " "},          {0x01, "\u263A"}, {0x0A, "\u25D9"}, {0x1B, "\u2190"},
        {0x1F, "\u25BC"},     {'A', "A"},       {0x7F, "\u2302"}, {0x80, "\u00C7"},
        {0xB0, "\u2591"},     {0xC4, "\u2500"}, {0xC9, "\u2554"}, {0xDB, "\u2588"},
        {0xE1, "\u00DF"},     {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
    };
    for (const Case &t : cases)
        EXPECT_STREQ(plat::cp437_utf8(t.byte), t.utf8) << int(t.byte);
    // Every byte has a printable form and none is a control character.
    for (int b = 0; b < 256; ++b) {
        const unsigned char first = static_cast<unsigned char>(plat::cp437_utf8(b)[0]);
        EXPECT_TRUE(first >= 0x20 && first != 0x7F) << b;
    }
}

TEST(TerminalVideo, AnotherCharsetNeverGetsControlBytes)
{
    plat::TerminalVideo video(false);
    uint8_t cells[160];
    for (int i = 0; i < 80; ++i) {
        cells[i * 2] = static_cast<uint8_t>(i < 40 ? i : 0xC4);
        cells[i * 2 + 1] = 7;
    }
    std::string out;
    video.row(out, 0, cells);
    const std::string text = out.substr(out.find('m') + 1);
    for (size_t i = 0; i < 40; ++i)
        EXPECT_GE(static_cast<unsigned char>(text[i]), 0x20) << i;
    EXPECT_EQ(static_cast<unsigned char>(text[79]), 0xC4);
}

TEST(TerminalVideo, LocaleDecidesUtf8)
{
    setenv("LC_ALL", "", 1);
    setenv("LC_CTYPE", "C", 1);
    setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_FALSE(plat::locale_is_utf8());  // LC_CTYPE is set and wins
    unsetenv("LC_CTYPE");
    EXPECT_TRUE(plat::locale_is_utf8());
    setenv("LC_ALL", "de_DE.utf8", 1);
    EXPECT_TRUE(plat::locale_is_utf8());
}

}  // namespace
