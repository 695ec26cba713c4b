/*
 * The local image: cursor clamping, wrapping and scrolling, control bytes,
 * the window, cell blocks, dirty-row marks and blanking.
 */
#include <cstring>

#include "screen/screen_fixture.h"

namespace {

// Local-only tests start from a full-screen window with a blank image.
class LocalScreen : public ScreenTest {
protected:
    // The marks are taken last, so that the rows touched by this setup do not count in a test's
    // first check.
    void SetUp() override
    {
        ScreenTest::SetUp();
        phys_setwindow(1, 1, 80, 25);
        phys_setattrib(7);
        phys_setscroll(1);
        phys_clrscr();
        take_marks();
    }
    // Returns one character per row, 'x' for dirty and '.' for clean, and resets the marks by
    // reading them. The call must succeed even when no row is dirty.
    static std::string take_marks()
    {
        bool rows[wk::SCREEN_ROWS];
        EXPECT_TRUE(wk::screen_take_dirty(rows));
        std::string marks;
        for (bool r : rows)
            marks += r ? 'x' : '.';
        return marks;
    }
    // Builds the string take_marks should return for an inclusive range of rows. An empty range
    // such as (0, -1) gives all dots, meaning nothing was marked.
    static std::string marks_for(int first, int last)  // 1-based rows
    {
        std::string m(wk::SCREEN_ROWS, '.');
        for (int r = first; r <= last; ++r)
            m[r - 1] = 'x';
        return m;
    }
};

struct GotoCase {
    int column, row, want_x, want_y;
};

TEST_F(LocalScreen, GotoxyClampsIntoTheWindow)
{
    // Zero and negative positions go to the far edge, just as too large ones do: (-5, 3) lands on
    // column 80 of row 3, not column 1.
    const GotoCase cases[] = {
        {99, 99, 80, 25}, {0, 0, 80, 25}, {1, 1, 1, 1}, {80, 25, 80, 25}, {-5, 3, 80, 3},
    };
    for (const GotoCase &t : cases) {
        phys_gotoxy(t.column, t.row);
        EXPECT_EQ(wk_wherex(), t.want_x) << t.column << "," << t.row;
        EXPECT_EQ(wk_wherey(), t.want_y) << t.column << "," << t.row;
    }
    // The limit is the window's edge rather than the screen's, so row 0 now becomes 23.
    phys_setwindow(1, 1, 80, 23);
    phys_gotoxy(0, 0);
    EXPECT_EQ(wk_wherey(), 23);
}

TEST_F(LocalScreen, FullLastRowScrollsWhenScrollingIsOn)
{
    phys_gotoxy(1, 1);
    phys_cputs("top");
    phys_gotoxy(1, 25);
    // The 80th character wraps the cursor at once, and that wrap scrolls: the full row is already
    // on row 24 before anything more is written.
    phys_cputs(std::string(80, 'z').c_str());
    EXPECT_EQ(row_text(24), std::string(80, 'z'));
    EXPECT_EQ(row_text(25), std::string(80, ' '));
    EXPECT_EQ(row_text(1, 1, 3), "   ");  // "top" scrolled away
    EXPECT_EQ(wk_wherex(), 1);
    EXPECT_EQ(wk_wherey(), 25);
    EXPECT_EQ(take_marks(), marks_for(1, 25));
}

TEST_F(LocalScreen, FullLastRowWrapsInPlaceWhenScrollingIsOff)
{
    phys_setscroll(0);
    phys_gotoxy(1, 25);
    phys_cputs(std::string(80, 'z').c_str());
    EXPECT_EQ(wk_wherex(), 1);
    EXPECT_EQ(wk_wherey(), 25);
    // The wrap returned to column 1 of the same row, so this character overwrites the first z.
    phys_putch('A');
    EXPECT_EQ(row_text(25, 1, 2), "Az");
    EXPECT_EQ(row_text(24), std::string(80, ' '));
}

TEST_F(LocalScreen, ControlBytesMoveTheCursor)
{
    phys_gotoxy(1, 3);
    phys_putch(8);  // BS at column 1 stays
    EXPECT_EQ(wk_wherex(), 1);
    // Backspace moves without erasing: after "abc" the cursor is at column 4, two steps back put
    // it on column 2, and X replaces only the b.
    phys_cputs("abc\b\bX");
    EXPECT_EQ(row_text(3, 1, 3), "aXc");
    phys_cputs("\n");  // LF keeps the column
    EXPECT_EQ(wk_wherex(), 3);
    EXPECT_EQ(wk_wherey(), 4);
    phys_cputs("\r");
    EXPECT_EQ(wk_wherex(), 1);
    phys_gotoxy(5, 25);
    phys_putch('\n');  // LF on the bottom row scrolls
    EXPECT_EQ(wk_wherey(), 25);
    EXPECT_EQ(row_text(2, 1, 3), "aXc");
}

// A run of bytes (wk_disp with echo, which keeps NUL bytes) leaves the
// image and the cursor as the same bytes put one at a time do, and marks
// every row they mark: wrap at the window's edge, scrolling on and off,
// controls in the run.
TEST_F(LocalScreen, RunsWriteWhatTheirBytesDoOneByOne)
{
    using namespace std::string_literals;
    struct Case {
        int left, top, right, bottom;  // window
        bool scroll;
        int column, row;  // cursor, window-relative
        std::string text;
    };
    // The s suffix keeps the length of each literal, so the NUL bytes in the last case survive.
    // The small window spans columns 10 to 20 and rows 5 to 8, which is 11 by 4.
    const Case cases[] = {
        {1, 1, 80, 25, true, 75, 1, "abcdefghij"s},
        {1, 1, 80, 25, true, 78, 25, "xyz\r\nabc"s},
        {1, 1, 80, 25, false, 79, 25, "pqrs"s},
        {1, 1, 80, 25, true, 76, 3, "12345\n6\b\b\b7\a8"s},
        {10, 5, 20, 8, true, 9, 4, "a window of eleven columns and four rows\r\n\n\nend"s},
        {10, 5, 20, 8, false, 11, 4, std::string(30, '#') + "\r"s},
        {1, 1, 80, 25, true, 99, 99, "a\0b\0"s},  // clamped cursor; NUL is a character
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.text);
        std::string images[2], marks[2];
        int x[2], y[2];
        // Way 0 sends the text as one run and way 1 sends it byte by byte, both from the same
        // rebuilt screen.
        for (int way = 0; way < 2; ++way) {
            // The full window comes back first because the previous pass may have left a small
            // one, which would clamp the row numbers written below.
            phys_setwindow(1, 1, 80, 25);
            phys_setscroll(1);
            phys_clrscr();
            for (int row = 1; row <= 25; ++row) {  // something to scroll
                phys_gotoxy(1, row);
                phys_cputs(std::to_string(row).c_str());
            }
            phys_setwindow(t.left, t.top, t.right, t.bottom);
            phys_setscroll(t.scroll ? 1 : 0);
            phys_gotoxy(t.column, t.row);
            // Drops the marks made while preparing the screen, leaving only those of the text
            // under test.
            take_marks();
            if (way == 0)
                wk_disp(t.text.data(), static_cast<int>(t.text.size()), 1);
            else
                for (char c : t.text)
                    phys_putch(static_cast<unsigned char>(c));
            marks[way] = take_marks();
            x[way] = wk_wherex();
            y[way] = wk_wherey();
            images[way].assign(reinterpret_cast<const char *>(wk::screen_active_image()),
                               wk::SCREEN_BYTES);
        }
        // Compares characters and attributes of the whole image; EXPECT_TRUE keeps a failure from
        // printing both binary images.
        EXPECT_TRUE(images[0] == images[1]);
        // A run marks the rows from its first to its last change at once.
        const size_t first = marks[1].find('x'), last = marks[1].rfind('x');
        // If single bytes mark rows 1 and 3, the run must mark rows 1 to 3. If they mark none,
        // first is npos and the run must mark none either.
        for (size_t row = 0; row < marks[1].size(); ++row)
            EXPECT_EQ(marks[0][row] == 'x', first != std::string::npos && row >= first &&
                                                 row <= last)
                << marks[0] << " for " << marks[1];
        EXPECT_EQ(x[0], x[1]);
        EXPECT_EQ(y[0], y[1]);
    }
}

TEST_F(LocalScreen, ScrollingStaysInsideTheWindow)
{
    phys_gotoxy(1, 25);
    phys_cputs("status");
    take_marks();
    // Row 25 is now outside the window, so the line feed on row 23 may shift and mark only rows 1
    // to 23.
    phys_setwindow(1, 1, 80, 23);
    phys_setattrib(0x1F);
    phys_gotoxy(1, 23);
    phys_cputs("last\n");
    EXPECT_EQ(row_text(22, 1, 4), "last");
    EXPECT_EQ(attr_at(1, 23), 0x1F);  // new row blanked in the current attribute
    EXPECT_EQ(row_text(25, 1, 6), "status");
    EXPECT_EQ(take_marks(), marks_for(1, 23));
}

TEST_F(LocalScreen, WindowMovesOutputAndClampsTheCursor)
{
    phys_gotoxy(70, 20);
    // This window is 20 columns by 5 rows, and the cursor at (70, 20) lies beyond it on both axes,
    // so it ends in the corner, reported relative to the window as (20, 5).
    phys_setwindow(11, 6, 30, 10);
    EXPECT_EQ(wk_wherex(), 20);
    EXPECT_EQ(wk_wherey(), 5);
    wk_text_info info;
    phys_gettextinfo(&info);
    EXPECT_EQ(info.winleft, 11);
    EXPECT_EQ(info.wintop, 6);
    EXPECT_EQ(info.winright, 30);
    EXPECT_EQ(info.winbottom, 10);
    EXPECT_EQ(info.curx, 20);
    EXPECT_EQ(info.cury, 5);
    // Cursor positions are relative to the window while row_text takes screen positions: (1, 1)
    // here is column 11 of row 6.
    phys_gotoxy(1, 1);
    phys_cputs("in");
    EXPECT_EQ(row_text(6, 11, 12), "in");
    // Columns 0 and 81 are off the screen; a refused call leaves the earlier window in force.
    phys_setwindow(0, 1, 81, 25);  // refused
    phys_gettextinfo(&info);
    EXPECT_EQ(info.winleft, 11);
}

TEST_F(LocalScreen, ClearToEndOfLineStopsAtTheWindowEdge)
{
    phys_gotoxy(1, 2);
    phys_cputs(std::string(80, 'q').c_str());
    phys_setwindow(1, 1, 40, 25);
    phys_gotoxy(11, 2);
    // Only columns 11 to 40 are blanked, 30 cells in all; the text right of the window stays and
    // the cursor does not move.
    phys_clreol();
    EXPECT_EQ(row_text(2), std::string(10, 'q') + std::string(30, ' ') + std::string(40, 'q'));
    EXPECT_EQ(wk_wherex(), 11);
}

TEST_F(LocalScreen, CellBlocksRoundTripAndRefuseBadAreas)
{
    phys_gotoxy(5, 3);
    phys_setattrib(0x4E);
    phys_cputs("abc");
    // Three columns by two rows, each cell a character byte followed by its attribute byte; both
    // corners of an area are inclusive.
    uint8_t block[3 * 2 * 2];
    ASSERT_EQ(phys_gettext(5, 3, 7, 4, block), 1);
    EXPECT_EQ(block[0], 'a');
    EXPECT_EQ(block[1], 0x4E);
    ASSERT_EQ(phys_puttext(1, 10, 3, 11, block), 1);
    EXPECT_EQ(row_text(10, 1, 3), "abc");
    EXPECT_EQ(attr_at(2, 10), 0x4E);

    // Refused in turn: a column below 1, a column past 80, a left edge right of the right edge,
    // and a null buffer.
    EXPECT_EQ(phys_gettext(0, 1, 3, 1, block), 0);
    EXPECT_EQ(phys_gettext(1, 1, 81, 1, block), 0);
    EXPECT_EQ(phys_gettext(3, 1, 1, 1, block), 0);
    EXPECT_EQ(phys_gettext(1, 1, 1, 1, nullptr), 0);
    // Row 24 exists on the screen but not in this window, and that is enough to refuse the block.
    phys_setwindow(1, 1, 80, 23);
    EXPECT_EQ(phys_puttext(1, 23, 3, 24, block), 0);
}

TEST_F(LocalScreen, CopyAreaMovesARectangle)
{
    phys_gotoxy(1, 1);
    phys_cputs("12\r\n34");
    // Source and destination share cell (2, 2), which holds the 4. Copying the top row first would
    // overwrite it with the 1 before it was read, and row 3 would end as " 31".
    EXPECT_EQ(phys_copy_area(1, 1, 2, 2, 2, 2), 1);  // overlapping copy
    EXPECT_EQ(row_text(2, 1, 3), "312");
    EXPECT_EQ(row_text(3, 1, 3), " 34");
    EXPECT_EQ(phys_copy_area(1, 1, 2, 2, 80, 1), 0);  // destination past the edge
    EXPECT_EQ(phys_copy_area(0, 1, 2, 2, 5, 5), 0);
}

TEST_F(LocalScreen, TitledBoxDrawsAndRestores)
{
    phys_gotoxy(1, 10);
    phys_cputs("under the box");
    // The box is 12 wide, leaving 10 cells between its corners; the two-letter title gets 4 line
    // cells on each side and so starts at column 6, in its own attribute.
    void *saved = phys_draw_titled_box(1, 10, 12, 12, 0x19, "Hi", 0x1F);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(row_text(10, 1, 12), "\xD6\xC4\xC4\xC4\xC4Hi\xC4\xC4\xC4\xC4\xB7");
    EXPECT_EQ(attr_at(6, 10), 0x1F);
    EXPECT_EQ(attr_at(1, 10), 0x19);
    EXPECT_EQ(row_text(11, 1, 12), "\xBA          \xBA");
    EXPECT_EQ(row_text(12, 1, 12), "\xD3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBD");
    // Puts back the cells the box covered, using the pointer that drawing it returned.
    phys_restore_area(saved);
    EXPECT_EQ(row_text(10, 1, 13), "under the box");
    EXPECT_EQ(phys_draw_titled_box(1, 1, 81, 3, 7, "", 7), nullptr);
}

TEST_F(LocalScreen, CprintfStopsAt83Characters)
{
    phys_gotoxy(1, 1);
    // The result is the capped count, unlike wk_printf's full length: 80 characters fill row 1 and
    // the other 3 go to row 2.
    EXPECT_EQ(phys_cprintf("%s", std::string(100, 'w').c_str()), 83);
    EXPECT_EQ(row_text(2, 1, 4), "www ");
}

TEST_F(LocalScreen, WritesMarkOnlyTheirRows)
{
    phys_gotoxy(1, 5);
    phys_putch('a');
    EXPECT_EQ(take_marks(), marks_for(5, 5));
    phys_gotoxy(79, 7);
    phys_cputs("abcd");  // wraps onto row 8
    EXPECT_EQ(take_marks(), marks_for(7, 8));
    phys_gotoxy(1, 9);
    phys_cputs("\r\n\b");  // moves only
    EXPECT_EQ(take_marks(), marks_for(0, -1));
    // Cursor movement has its own flag, apart from the row marks, and reading it clears it.
    EXPECT_TRUE(wk::screen_take_cursor_moved());
    EXPECT_FALSE(wk::screen_take_cursor_moved());
}

TEST_F(LocalScreen, HiddenCursorMovesDoNotAskForARedraw)
{
    // Clears any movement left by setup, so the next read reflects hiding alone.
    wk::screen_take_cursor_moved();
    wk_hide_cursor();
    EXPECT_TRUE(wk::screen_take_cursor_moved());  // the change of state itself
    phys_gotoxy(3, 3);
    EXPECT_FALSE(wk::screen_take_cursor_moved());
    wk_show_cursor();
    // Showing an already visible cursor is harmless: one read takes the flag and the next finds
    // nothing.
    wk_show_cursor();
    EXPECT_TRUE(wk::screen_take_cursor_moved());
    EXPECT_FALSE(wk::screen_take_cursor_moved());
}

TEST_F(LocalScreen, BlankingDoesNothingInALocalSession)
{
    // A baud of 0 makes the session local, where the request must leave both the flag and the text
    // alone.
    wk_control.baud = 0;
    phys_cputs("visible");
    wk_blank_display("Privacy");
    EXPECT_EQ(wk_control.display_blanked, 0);
    EXPECT_EQ(row_text(1, 1, 7), "visible");
}

// A remote session started with blanking allowed.
class Blanking : public LocalScreen {
protected:
    void SetUp() override
    {
        LocalScreen::SetUp();
        wk_control.no_blanking = 0;
        ASSERT_TRUE(wk::screen_start());  // makes the shadow image now baud is set
        // Starting the screen must leave blanking allowed, since the test depends on
        // wk_blank_display taking effect.
        ASSERT_EQ(wk_control.no_blanking, 0);
        phys_cputs("secret");
    }
};

TEST_F(Blanking, DrawsOnTheShadowAndRestoresBlank)
{
    // Saved before blanking, because the active image then becomes the shadow and the console has
    // to be inspected through this pointer.
    const uint8_t *console = wk::screen_console_image();
    wk_blank_display("Sysop is away");
    EXPECT_EQ(wk_control.display_blanked, 1);
    EXPECT_NE(wk::screen_active_image(), console);
    // Reads characters straight from the console image, two bytes a cell: row 2, column 34 is at
    // (80 + 33) * 2 = 226.
    auto console_row = [&](int row, int first, int last) {
        std::string t;
        for (int x = first; x <= last; ++x)
            t += static_cast<char>(console[((row - 1) * 80 + x - 1) * 2]);
        return t;
    };
    EXPECT_EQ(console_row(1, 1, 6), "      ");
    EXPECT_EQ(console_row(2, 34, 46), "Sysop is away");  // column 40 - 13 / 2

    wk_blank_display("again");  // already blanked
    EXPECT_EQ(console_row(2, 34, 46), "Sysop is away");

    // Output during blanking goes to the shadow, so the console's row 1 stays blank.
    phys_cputs("hidden");
    EXPECT_EQ(console_row(1, 1, 6), "      ");
    // Drawing can be switched to the console and back while the display is still blanked; the test
    // returns to the shadow so that the restore has a switch to make.
    wk::screen_draw_to_console();
    EXPECT_EQ(wk::screen_active_image(), console);
    wk::screen_draw_to_shadow();
    EXPECT_NE(wk::screen_active_image(), console);

    // Restoring makes the console active again and removes the message, but copies neither
    // "secret" nor "hidden" back onto it.
    wk_restore_display();
    EXPECT_EQ(wk_control.display_blanked, 0);
    EXPECT_EQ(wk::screen_active_image(), console);
    EXPECT_EQ(row_text(1), std::string(80, ' '));  // blank, not restored
    EXPECT_EQ(row_text(2), std::string(80, ' '));
}

}  // namespace
