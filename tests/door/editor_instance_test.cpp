/*
 * editor_instance_test.cpp - the door's own editor and list windows live
 * beside the kit's exported ones in one process, each with its own code
 * and its own state.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "listwindow.h"

namespace door_ui {
char wk_fsedit(char *text, const char *title, char row, char column, char width, char textRows,
               char foreColour, char backColour);
bool wk_edredraw();
wk_window *win_create(int left, int top, int right, int bottom, const char *title,
                      int border_colour, int title_colour, int inside_colour);
int win_remove(wk_window *window);
}  // namespace door_ui

namespace {

using edtest::keys;
using edtest::lone_escape;

class EditorInstanceTest : public edtest::SessionTest {
protected:
    using Editor = char (*)(char *, const char *, char, char, char, char, char, char);

    // The stream one editor run sends, and its result.
    std::string run(Editor editor, std::string *saved)
    {
        const size_t start = sentSoFar().size();
        type({keys("abc"), lone_escape(), keys("S")});
        std::vector<char> buffer(50 * 73 + 1);
        EXPECT_EQ(editor(buffer.data(), "Door Title", 5, 1, 71, 11, 15, 1), 1);
        typist.join();
        *saved = buffer.data();
        return sentSoFar().substr(start);
    }
};

TEST_F(EditorInstanceTest, EachEditorIsItsOwnCode)
{
    EXPECT_NE(reinterpret_cast<void *>(&::wk_fsedit), reinterpret_cast<void *>(&door_ui::wk_fsedit));
    std::string kitText, doorText;
    const std::string kit = run(&::wk_fsedit, &kitText);
    const std::string door = run(&door_ui::wk_fsedit, &doorText);
    EXPECT_EQ(kitText, "abc\n\r");
    EXPECT_EQ(doorText, "abc\n\r");
    // The door's instance draws the title before the interior, the kit's after it.
    EXPECT_LT(kit.find(" 1> "), kit.find("Door Title"));
    EXPECT_GT(door.find(" 1> "), door.find("Door Title"));
}

TEST_F(EditorInstanceTest, ListWindowSlotsAreSeparate)
{
    char path[] = "/tmp/instance-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE *f = fdopen(fd, "w");
    std::fputs("one line\n", f);
    std::fclose(f);

    type({keys("Q")});
    EXPECT_EQ(::wk_create_listwndw(path, "Kit", 3, 1, 5, 0, 0, 15, 1), 1);
    typist.join();
    type({keys("Q")});
    EXPECT_EQ(door_ui::wk_create_listwndw(path, "Door", 3, 1, 5, 0, 0, 15, 1), 1);
    typist.join();
    type({keys("Q")});
    EXPECT_EQ(::wk_create_listwndw(path, "Kit", 3, 1, 5, 0, 0, 15, 1), 2);
    typist.join();

    door_ui::wk_listwndw_delete(1);
    EXPECT_EQ(::wk_listwndw_focus(3), 0) << "the kit's third slot is empty";
    EXPECT_EQ(wk_control.error, WK_ERR_NO_MEMORY);
    ::wk_listwndw_delete(2);
    ::wk_listwndw_delete(1);
    std::remove(path);
}

TEST_F(EditorInstanceTest, RipCallersGetACarriageReturnBeforeTheMenuLine)
{
    wk_control.user_rip = 1;
    std::string saved;
    const std::string door = run(&door_ui::wk_fsedit, &saved);
    EXPECT_EQ(saved, "abc\n\r");
    // The menu's cursor move is preceded by a carriage return for the
    // caller alone.
    const size_t move = door.rfind("\x1b[", door.find(edtest::MENU_TEXT));
    ASSERT_NE(move, std::string::npos);
    ASSERT_GT(move, 0u);
    EXPECT_EQ(door[move - 1], '\r');
    EXPECT_FALSE(door_ui::wk_edredraw()) << "no editor of the door is open now";
}

// The door's windows save the row under the bottom border too (where its
// menus leave a shadow) and put it back when removed; the kit's do not.
TEST_F(EditorInstanceTest, DoorsWindowsKeepTheRowBelowThem)
{
    using Create = wk_window *(*)(int, int, int, int, const char *, int, int, int);
    using Remove = int (*)(wk_window *);
    const auto rowBelowAfterRemove = [](Create create, Remove remove) {
        wk_set_cursor(12, 10);
        wk_disp_str("below the window");
        wk_window *window = create(10, 5, 30, 11, "W", 11, 15, 1);
        EXPECT_NE(window, nullptr);
        wk_set_cursor(12, 10);
        wk_disp_str("shadow over this");
        EXPECT_EQ(remove(window), 1);
        return edtest::screen_row(12, 10, 25);
    };
    EXPECT_EQ(rowBelowAfterRemove(&::wk_window_create, &::wk_window_remove), "shadow over this");
    EXPECT_EQ(rowBelowAfterRemove(&door_ui::win_create, &door_ui::win_remove), "below the window");
}

}  // namespace
