/*
 * door_windows_test.cpp - the kit's one editor and framed windows as the
 * door sets them up: drawn by the door's RIP painter, windows keeping the
 * row below them; the kit's plain painter and windows beside them.
 */
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "jambkit/editor.h"
#include "rip/rip.h"
#include "startup.h"

namespace {

using edtest::keys;
using edtest::lone_escape;

class DoorWindowsTest : public edtest::SessionTest {
protected:
    void TearDown() override
    {
        wk_set_painter(nullptr);
        wk_window_rows_below(0);
        edtest::SessionTest::TearDown();
    }

    // The stream one editor run sends with `painter`, and its result.
    std::string run(const wk_painter *painter, std::string *saved)
    {
        EXPECT_EQ(wk_set_painter(painter), 1);
        const size_t start = sentSoFar().size();
        type({keys("abc"), lone_escape(), keys("S")});
        std::vector<char> buffer(50 * 73 + 1);
        EXPECT_EQ(wk_fsedit(buffer.data(), "Door Title", 5, 1, 71, 11, 15, 1), 1);
        typist.join();
        *saved = buffer.data();
        return sentSoFar().substr(start);
    }
};

TEST_F(DoorWindowsTest, ThePainterDecidesWhenTheTitleGoesOut)
{
    std::string kitText, doorText;
    const std::string kit = run(nullptr, &kitText);
    const std::string door = run(rip_painter(), &doorText);
    EXPECT_EQ(kitText, "abc\n\r");
    EXPECT_EQ(doorText, "abc\n\r");
    // The door's painter draws the title before the interior, the kit's after it.
    EXPECT_LT(kit.find(" 1> "), kit.find("Door Title"));
    EXPECT_GT(door.find(" 1> "), door.find("Door Title"));
}

TEST_F(DoorWindowsTest, APainterWithoutItsTextEntriesIsRefused)
{
    wk_painter broken = *wk_plain_painter();
    broken.put_text = nullptr;
    EXPECT_EQ(wk_set_painter(&broken), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    std::string saved;
    const std::string kit = run(wk_plain_painter(), &saved);
    EXPECT_EQ(saved, "abc\n\r");
}

TEST_F(DoorWindowsTest, RipCallersGetACarriageReturnBeforeTheMenuLine)
{
    wk_control.user_rip = 1;
    std::string saved;
    const std::string door = run(rip_painter(), &saved);
    EXPECT_EQ(saved, "abc\n\r");
    // The menu's cursor move is preceded by a carriage return for the
    // caller alone.
    const size_t move = door.rfind("\x1b[", door.find(edtest::MENU_TEXT));
    ASSERT_NE(move, std::string::npos);
    ASSERT_GT(move, 0u);
    EXPECT_EQ(door[move - 1], '\r');
    EXPECT_EQ(wk_edredraw(), 0) << "no editor is open now";
}

// The door's windows save the row under the bottom border too (where its
// menus leave a shadow) and put it back when removed; the kit's by default
// do not.  A window is put back as it was saved, whatever the setting now.
TEST_F(DoorWindowsTest, DoorsWindowsKeepTheRowBelowThem)
{
    const auto rowBelowAfterRemove = [](int rowsWhenMade, int rowsWhenRemoved) {
        EXPECT_EQ(wk_window_rows_below(rowsWhenMade), 1);
        wk_set_cursor(12, 10);
        wk_disp_str("below the window");
        wk_window *window = wk_window_create(10, 5, 30, 11, "W", 11, 15, 1);
        EXPECT_NE(window, nullptr);
        wk_set_cursor(12, 10);
        wk_disp_str("shadow over this");
        EXPECT_EQ(wk_window_rows_below(rowsWhenRemoved), 1);
        EXPECT_EQ(wk_window_remove(window), 1);
        return edtest::screen_row(12, 10, 25);
    };
    EXPECT_EQ(rowBelowAfterRemove(0, 0), "shadow over this");
    EXPECT_EQ(rowBelowAfterRemove(1, 1), "below the window");
    EXPECT_EQ(rowBelowAfterRemove(0, 1), "shadow over this");
    EXPECT_EQ(rowBelowAfterRemove(1, 0), "below the window");
    EXPECT_EQ(wk_window_rows_below(2), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
}

}  // namespace
