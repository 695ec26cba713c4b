/*
 * Cell blocks, scrolling, saved screens, saved areas and framed windows:
 * what the local image holds and what the caller is sent.
 */
#include <cstring>

#include "screen/windows_fixture.h"

namespace {

// Draws a known picture straight into the local image, calls one block, scroll, save or window
// function, then compares the cells and often the exact bytes captured for the caller. Tests empty
// that capture with take() just before the call they measure, since earlier output would otherwise
// be counted. Where ANSI and AVATAR should look alike, one loop runs both. The fixture starts each
// test as an ANSI caller with a blank 80 by 25 window, attribute 7 and the cursor at home.
class Windows : public WindowsTest {
protected:
    // Rows 5..8 of columns 1..10 hold "1111111111", "2222222222", ...
    static void fill_area()
    {
        for (int row = 5; row <= 8; ++row)
            draw(1, row, std::string(10, static_cast<char>('0' + row - 4)));
    }
};

const std::string ESC = "\x1b";
// Row comes before column, as in the ANSI move but the reverse of phys_gotoxy. Both go out as raw
// byte values, so the command is four bytes long at any position.
std::string avatar_move(int row, int column)
{
    return std::string{'\x16', '\x08', static_cast<char>(row), static_cast<char>(column)};
}

TEST_F(Windows, PuttextOfAnUnchangedBlockSendsOnlyTheCursorBack)
{
    draw(1, 3, "abcdefgh");
    auto same = block("abcdefgh");
    take();
    EXPECT_EQ(wk_puttext(1, 3, 8, 3, same.data()), 1);
    // No cell is sent, but the caller's cursor is still put back where the local one stands, here
    // at home.
    EXPECT_EQ(take(), ESC + "[1;1H");
    use_avatar();
    EXPECT_EQ(wk_puttext(1, 3, 8, 3, same.data()), 1);
    EXPECT_EQ(take(), avatar_move(1, 1));
}

TEST_F(Windows, BlanksOnTheSameBackgroundCountAsUnchanged)
{
    // Zero bytes in bright white on black: a blank shows no foreground, so against the blank
    // screen in attribute 7 nothing visible differs.
    auto nul_bright = block(std::string(4, '\0'), 0x0F);
    take();
    wk_puttext(1, 2, 4, 2, nul_bright.data());
    EXPECT_EQ(take(), ESC + "[1;1H");
    // Only the background differs from attribute 7, so one colour code goes out before the blanks,
    // and one more at the end brings back the black background.
    auto blue = block("    ", 0x17);
    wk_puttext(1, 2, 4, 2, blue.data());
    EXPECT_EQ(take(), ESC + "[2;1H" + ESC + "[44m    " + ESC + "[1;1H" + ESC + "[40m");
}

// The limit depends on the protocol. An AVATAR move costs four bytes, so it pays from five
// unchanged cells on. ANSI resends up to seven and moves from eight, where ESC[4;10H is seven
// bytes. Seven cells are resent although ESC[4;9H is only six, so the ANSI limit does not follow
// the exact length of each move.
struct GapCase {
    bool avatar;
    int gap;          // unchanged cells between the two changes
    bool moves;       // the second change is reached by a cursor move
};

class PuttextGap : public WindowsTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(PuttextGap, ResendsShortGapsAndJumpsLongOnes)
{
    const GapCase c = GetParam();
    c.avatar ? use_avatar() : use_ansi();
    const std::string old_row = "a" + std::string(c.gap, '.') + "b";
    draw(1, 4, old_row);
    const std::string new_row = "X" + std::string(c.gap, '.') + "Y";
    auto cells = block(new_row);
    // Away from both home and the block, so the closing move in the expected bytes can only come
    // from restoring this position.
    phys_gotoxy(5, 10);
    take();
    ASSERT_EQ(wk_puttext(1, 4, static_cast<int>(new_row.size()), 4, cells.data()), 1);
    // X is in column 1 and the gap starts in column 2, so a gap of 5 puts Y in column 7.
    const int second = c.gap + 2;
    std::string expected;
    if (c.avatar)
        expected = avatar_move(4, 1) + "X" +
                   (c.moves ? avatar_move(4, second) + "Y" : std::string(c.gap, '.') + "Y") +
                   avatar_move(10, 5);
    else
        expected = ESC + "[4;1HX" +
                   (c.moves ? ESC + "[4;" + std::to_string(second) + "HY"
                            : std::string(c.gap, '.') + "Y") +
                   ESC + "[10;5H";
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(row_text(4, 1, second), new_row);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, PuttextGap,
                         ::testing::Values(GapCase{false, 5, false}, GapCase{true, 5, true},
                                           GapCase{false, 7, false}, GapCase{false, 8, true},
                                           GapCase{true, 4, false}),
                         [](const ::testing::TestParamInfo<GapCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique, as in AvatarGap5.
                             return std::string(info.param.avatar ? "Avatar" : "Ansi") + "Gap" +
                                    std::to_string(info.param.gap);
                         });

TEST_F(Windows, FullRedrawSendsEveryCell)
{
    draw(1, 1, "same");
    auto cells = block("same");
    // Turns off the comparison with the local image: the same four cells that would otherwise send
    // only a cursor move are now sent in full.
    wk_control.puttext_full_redraw = 1;
    take();
    wk_puttext(1, 1, 4, 1, cells.data());
    EXPECT_EQ(take(), ESC + "[1;1Hsame" + ESC + "[1;1H");
}

TEST_F(Windows, PuttextAndGettextCheckTheirArguments)
{
    // Each bad area breaks one rule: left or top below 1, right above 80, bottom above 25, or left
    // beyond right.
    uint8_t cells[400] = {};
    struct Case {
        int left, top, right, bottom;
    } bad[] = {{0, 1, 5, 1}, {1, 0, 5, 1}, {1, 1, 81, 1}, {1, 1, 5, 26}, {5, 1, 4, 1}};
    for (const Case &b : bad) {
        // Cleared before each call, so an error left by the previous one cannot satisfy the check.
        wk_control.error = 0;
        EXPECT_EQ(wk_puttext(b.left, b.top, b.right, b.bottom, cells), 0);
        EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
        wk_control.error = 0;
        EXPECT_EQ(wk_gettext(b.left, b.top, b.right, b.bottom, cells), 0);
        EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    }
    EXPECT_EQ(wk_gettext(1, 1, 5, 1, nullptr), 0);
    use_plain();
    EXPECT_EQ(wk_gettext(1, 1, 5, 1, cells), 1);  // reading needs no graphics
    EXPECT_EQ(wk_puttext(1, 1, 5, 1, cells), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_NO_GRAPHICS);
    // The status line's rows lie outside a shortened window.
    use_ansi();
    phys_setwindow(1, 1, 80, 23);
    // Row 24 is now out of range. The refusal has to come before any copying, because 24 full rows
    // need 3840 bytes and the buffer has 400.
    EXPECT_EQ(wk_gettext(1, 1, 80, 24, cells), 0);
}

TEST_F(Windows, ScrollMovesRowsAndBlanksTheVacatedOnes)
{
    for (bool avatar : {false, true}) {
        avatar ? use_avatar() : use_ansi();
        fill_area();
        // Outside the scrolled area, so the checks at the end of the loop show that scrolling puts
        // the cursor back.
        phys_gotoxy(20, 20);
        ASSERT_EQ(wk_scroll(1, 5, 10, 8, 1, 0), 1);
        EXPECT_EQ(row_text(5, 1, 10), std::string(10, '2')) << avatar;
        EXPECT_EQ(row_text(7, 1, 10), std::string(10, '4')) << avatar;
        EXPECT_EQ(row_text(8, 1, 10), std::string(10, ' ')) << avatar;
        // A negative distance moves rows down. The first scroll left 2, 3, 4 and a blank row, so
        // now rows 5 and 6 are blank and the 2s stand in row 7.
        ASSERT_EQ(wk_scroll(1, 5, 10, 8, -2, 0), 1);
        EXPECT_EQ(row_text(5, 1, 10), std::string(10, ' ')) << avatar;
        EXPECT_EQ(row_text(7, 1, 10), std::string(10, '2')) << avatar;
        EXPECT_EQ(wk_wherex(), 20);
        EXPECT_EQ(wk_wherey(), 20);
    }
}

TEST_F(Windows, AvatarScrollIsOneCommand)
{
    use_avatar();
    fill_area();
    take();
    wk_scroll(1, 5, 10, 8, 1, 0);
    // After the command come the distance, top, left, bottom and right. The sign of the distance
    // is not sent: it selects 0x0A for up or 0x0B for down, so -3 below goes out as 3.
    EXPECT_EQ(take(), std::string("\x16\x0A\x01\x05\x01\x08\x0A", 7));
    wk_scroll(1, 5, 10, 8, -3, 0);
    EXPECT_EQ(take(), std::string("\x16\x0B\x03\x05\x01\x08\x0A", 7));
}

TEST_F(Windows, ScrollFartherThanTheAreaBlanksAllOfIt)
{
    for (bool avatar : {false, true}) {
        avatar ? use_avatar() : use_ansi();
        fill_area();
        // Nine lines in an area of four rows: the distance exceeds the height and must not reach
        // rows outside it.
        ASSERT_EQ(wk_scroll(1, 5, 10, 8, 9, 0), 1);
        // Reads one column more than the area has, to show that nothing was written just right of
        // it.
        for (int row = 5; row <= 8; ++row)
            EXPECT_EQ(row_text(row, 1, 11), std::string(11, ' ')) << avatar << row;
    }
}

TEST_F(Windows, AnsiScrollCanLeaveTheVacatedRows)
{
    fill_area();
    // The flag 0x01 skips the blanking, so the last row keeps its 4s after they have been copied
    // up to row 7.
    ASSERT_EQ(wk_scroll(1, 5, 10, 8, 1, 0x01), 1);
    EXPECT_EQ(row_text(7, 1, 10), std::string(10, '4'));
    EXPECT_EQ(row_text(8, 1, 10), std::string(10, '4'));
    // A distance of zero is accepted and counts as success.
    EXPECT_EQ(wk_scroll(1, 5, 10, 8, 0, 0), 1);
}

TEST_F(Windows, RestoreScreenBringsBackCellsCursorAndColour)
{
    draw(1, 1, "first row", 0x1E);
    draw(70, 25, "corner", 0x4F);
    phys_gotoxy(12, 7);
    phys_setattrib(0x2A);
    std::vector<uint8_t> saved(WK_SAVED_SCREEN_SIZE);
    ASSERT_EQ(wk_save_screen(saved.data()), 1);
    // The buffer opens with four bytes before the cells: cursor column, cursor row, attribute, and
    // 25 for this window of 25 rows.
    EXPECT_EQ(saved[0], 12);
    EXPECT_EQ(saved[1], 7);
    EXPECT_EQ(saved[2], 0x2A);
    EXPECT_EQ(saved[3], 25);
    const std::vector<uint8_t> saved_image = image();

    // Changes the colour and the first row, so the restore has something to undo.
    phys_setattrib(7);
    draw(1, 1, "something else");
    ASSERT_EQ(wk_restore_screen(saved.data()), 1);
    EXPECT_EQ(image(), saved_image);
    EXPECT_EQ(wk_wherex(), 12);
    EXPECT_EQ(wk_wherey(), 7);
    EXPECT_EQ(wk_get_attrib(), 0x2A);
}

TEST_F(Windows, RestoreScreenIntoAShorterWindowLeavesOutTheTopRows)
{
    draw(1, 1, "top");
    draw(1, 3, "third");
    std::vector<uint8_t> saved(WK_SAVED_SCREEN_SIZE);
    ASSERT_EQ(wk_save_screen(saved.data()), 1);
    phys_setwindow(1, 1, 80, 23);
    ASSERT_EQ(wk_restore_screen(saved.data()), 1);
    // 25 saved rows go into 23, so the first two are dropped and saved row 3 lands on row 1. The
    // bottom of the screen is what survives.
    EXPECT_EQ(row_text(1, 1, 5), "third");
}

TEST_F(Windows, PlainCallerGetsTheTextUpToTheCursor)
{
    draw(1, 1, "Hello");
    draw(1, 3, "World");
    draw(1, 4, "never sent");
    phys_gotoxy(3, 3);
    std::vector<uint8_t> saved(WK_SAVED_SCREEN_SIZE);
    ASSERT_EQ(wk_save_screen(saved.data()), 1);
    use_plain();
    take();
    ASSERT_EQ(wk_restore_screen(saved.data()), 1);
    // A form feed clears the screen, then the rows follow without their trailing blanks. The empty
    // row 2 is sent as a single blank, and row 3 stops before the cursor's column 3, which leaves
    // "Wo".
    EXPECT_EQ(take(), "\x0cHello\n\r \n\rWo");
}

TEST_F(Windows, PlainRestoreLetsAFullRowWrap)
{
    draw(1, 1, std::string(80, '='));
    draw(1, 2, "x");
    phys_gotoxy(2, 2);
    std::vector<uint8_t> saved(WK_SAVED_SCREEN_SIZE);
    wk_save_screen(saved.data());
    use_plain();
    take();
    wk_restore_screen(saved.data());
    // No line end follows the 80 characters: the terminal wraps by itself after a full row, and a
    // line end as well would leave an empty row.
    EXPECT_EQ(take(), "\x0c" + std::string(80, '=') + "x");
}

TEST_F(Windows, SavedScreensNeedAFullWidthWindow)
{
    std::vector<uint8_t> saved(WK_SAVED_SCREEN_SIZE);
    EXPECT_EQ(wk_save_screen(nullptr), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    // Saving and restoring both refuse a window 60 columns wide.
    phys_setwindow(1, 1, 60, 25);
    wk_control.error = 0;
    EXPECT_EQ(wk_save_screen(saved.data()), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    EXPECT_EQ(wk_restore_screen(saved.data()), 0);
}

TEST_F(Windows, VideoSaveAndRestoreRoundTrip)
{
    draw(5, 5, "under");
    void *handle = nullptr;
    ASSERT_NE(wk_video_save(5, 5, 9, 6, &handle), nullptr);
    ASSERT_NE(handle, nullptr);
    draw(5, 5, "XXXXX");
    EXPECT_EQ(wk_video_restore(5, 5, 9, 6, handle), 1);
    EXPECT_EQ(row_text(5, 5, 9), "under");
    // A null handle and, below, a column of 0 are refused with the failure value of each function.
    EXPECT_EQ(wk_video_restore(5, 5, 9, 6, nullptr), 0);
    EXPECT_EQ(wk_video_save(0, 5, 9, 6, &handle), nullptr);
}

// Global because the hooks are plain functions with no argument to carry test state. The counts
// are not reset between tests, so checking for exactly one call depends on a single test using
// these hooks.
struct HookCalls {
    int saves = 0, restores = 0;
    int area[4] = {};
} hook_calls;
// Only its address matters: it is the handle that the restoring hook must get back.
int hook_storage;

void *saving_hook(int l, int t, int r, int b, void **handle)
{
    ++hook_calls.saves;
    hook_calls.area[0] = l, hook_calls.area[1] = t, hook_calls.area[2] = r, hook_calls.area[3] = b;
    *handle = &hook_storage;
    return &hook_storage;
}
int restoring_hook(int, int, int, int, void *handle)
{
    ++hook_calls.restores;
    // 7 differs from the 0 and 1 returned elsewhere, so seeing it from wk_window_remove proves
    // that the hook's result is passed on.
    return handle == &hook_storage ? 7 : 0;
}

TEST_F(Windows, HooksReplaceTheAreaSaveAndRestore)
{
    wk_control.video_save_hook = saving_hook;
    wk_control.video_restore_hook = restoring_hook;
    wk_window *window = wk_window_create(10, 5, 30, 9, nullptr, 7, 7, 7);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(hook_calls.saves, 1);
    EXPECT_EQ(hook_calls.area[0], 10);
    EXPECT_EQ(hook_calls.area[3], 9);
    EXPECT_EQ(wk_window_remove(window), 7);
    EXPECT_EQ(hook_calls.restores, 1);
}

TEST_F(Windows, WindowFrameTitleAndInsideLookTheSameForAnsiAndAvatar)
{
    std::vector<uint8_t> first_image;
    for (bool avatar : {false, true}) {
        avatar ? use_avatar() : use_ansi();
        // The window functions may leave another colour set, and clearing in attribute 7 gives
        // both passes the same starting screen.
        wk_set_attrib(7);
        phys_clrscr();
        draw(10, 6, "beneath the window");
        const std::vector<uint8_t> before = image();
        take();
        wk_window *window = wk_window_create(10, 5, 30, 9, "Hi", 0x1F, 0x1E, 0x17);
        ASSERT_NE(window, nullptr);
        const std::string top = row_text(5, 10, 30);
        // The inside is 30 - 10 - 1 = 19 columns wide. The title with its blanks takes 4, and the
        // 15 left are split 7 and 8, with the odd one on the right. That puts the "H" in column
        // 19, whose colour is checked below.
        EXPECT_EQ(top, "\xDA" + std::string(7, '\xC4') + " Hi " + std::string(8, '\xC4') + "\xBF");
        EXPECT_EQ(attr_at(10, 5), 0x1F);
        EXPECT_EQ(attr_at(19, 5), 0x1E);
        EXPECT_EQ(row_text(7, 10, 30), "\xB3" + std::string(19, ' ') + "\xB3");
        EXPECT_EQ(attr_at(10, 7), 0x1F);
        EXPECT_EQ(attr_at(20, 7), 0x17);
        EXPECT_EQ(attr_at(30, 7), 0x1F);
        EXPECT_EQ(row_text(9, 10, 30), "\xC0" + std::string(19, '\xC4') + "\xD9");
        if (avatar) {
            // For AVATAR the inside is cleared by one command holding the attribute 0x17, 3 rows
            // and 19 columns (0x13).
            EXPECT_NE(take().find(std::string("\x16\x0C\x17\x03\x13", 5)), std::string::npos);
        }
        const std::vector<uint8_t> drawn = image();
        // The ANSI pass supplies the picture that the AVATAR pass must match.
        if (first_image.empty())
            first_image = drawn;
        else
            EXPECT_EQ(drawn, first_image);
        EXPECT_EQ(wk_window_remove(window), 1);
        // Removing the window has to bring back the covered text as well as its colours.
        EXPECT_EQ(image(),
                  before);
    }
}

TEST_F(Windows, LongTitlesAreCutToFitTheFrame)
{
    wk_window *window = wk_window_create(1, 1, 12, 4, "A much too long title", 7, 7, 7);
    ASSERT_NE(window, nullptr);
    // Inner width 10: six title characters with their blanks and one edge each side.
    EXPECT_EQ(row_text(1, 1, 12), "\xDA\xC4 A much \xC4\xBF");
    wk_window_remove(window);
}

TEST_F(Windows, WindowCreateChecksTheCallerAndTheArea)
{
    // The last two areas are only two columns or two rows in size, all of it frame, so they are
    // refused for having no inside.
    struct Case {
        int left, top, right, bottom;
    } bad[] = {{0, 1, 10, 5}, {1, 0, 10, 5}, {1, 1, 81, 5}, {1, 1, 10, 26}, {1, 1, 2, 5},
               {1, 1, 10, 2}};
    for (const Case &b : bad) {
        wk_control.error = 0;
        EXPECT_EQ(wk_window_create(b.left, b.top, b.right, b.bottom, nullptr, 7, 7, 7), nullptr);
        EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    }
    use_plain();
    take();
    EXPECT_EQ(wk_window_create(1, 1, 10, 5, nullptr, 7, 7, 7), nullptr);
    EXPECT_EQ(wk_control.error, WK_ERR_NO_GRAPHICS);
    // The refusal comes before any output, so a plain caller sees no part of a frame.
    EXPECT_EQ(take(), "");
    // A failed create returns null, and passing that on to the removal just gives 0.
    EXPECT_EQ(wk_window_remove(nullptr), 0);
}

}  // namespace
