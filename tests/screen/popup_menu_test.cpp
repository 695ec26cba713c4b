/*
 * Popup menus: the menu-text syntax, every key of the selection table, the
 * flags, the levels, and the box on the local image.
 */
#include <thread>

#include "screen/popup_menu.h"
#include "screen/windows_fixture.h"

namespace {

class Popup : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        use_real_clock();  // the short key waits run on real time
        // Ctrl-E and Ctrl-T are menu keys here, not the node hot keys of a
        // multinode session.
        wk_control.max_nodes = 0;
    }
    int run(const char *text, const std::string &keys, int flags = 0, int level = 1)
    {
        for (char k : keys)
            wk_stuff_keyboard(k);
        return wk_popup_menu(nullptr, text, 10, 5, level, flags);
    }
};

struct ParseCase {
    const char *text;
    int count;
    const char *first_text;
    int first_hotkey;
};

TEST(PopupParse, ItemsHotKeysAndLimits)
{
    const std::string long_item(80, 'L');
    std::string many;
    for (int i = 0; i < 22; ++i)
        many += std::string(1, static_cast<char>('a' + i)) + "|";
    const ParseCase cases[] = {
        {"Yes|No", 2, "Yes", 0},
        {"E^xit", 1, "Exit", 1},
        {"^Read An Entry|^Add to an Entry|Make a ^New Entry|^View Docs|", 4, "Read An Entry", 0},
        {"", 0, "", 0},
        {"Odd^", 1, "Odd", 3},  // a '^' with nothing after it gives no hot key
        {long_item.c_str(), 1, nullptr, 0},
        {many.c_str(), 21, "a", 0},
    };
    for (const ParseCase &c : cases) {
        wk::PopupItem items[wk::POPUP_MAX_ITEMS];
        ASSERT_EQ(wk::popup_parse(c.text, items), c.count) << c.text;
        if (c.count == 0)
            continue;
        const std::string expected = c.first_text ? c.first_text : std::string(76, 'L');
        EXPECT_EQ(std::string(items[0].text), expected) << c.text;
        EXPECT_EQ(items[0].hotkey, c.first_hotkey) << c.text;
    }
    wk::PopupItem items[wk::POPUP_MAX_ITEMS];
    wk::popup_parse("^Read An Entry|^Add to an Entry|Make a ^New Entry|^View Docs|", items);
    EXPECT_EQ(items[2].text[items[2].hotkey], 'N');
}

struct KeyCase {
    const char *text;
    std::string keys;
    int flags;
    int result;
};

class PopupKeys : public Popup, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PopupKeys, KeysQueuedBeforeTheMenuDecideIt)
{
    const KeyCase c = GetParam();
    draw(10, 5, "screen under the menu");
    const std::vector<uint8_t> before = image();
    EXPECT_EQ(run(c.text, c.keys, c.flags), c.result);
    EXPECT_EQ(image(),
              before);
    EXPECT_EQ(wk_get_key(0), 0);  // every key was used up
}

const char *const THREE = "One|Two|Three";
std::string keys(const char *bytes, size_t n) { return std::string(bytes, n); }

INSTANTIATE_TEST_SUITE_P(
    SelectionTable, PopupKeys,
    ::testing::Values(
        KeyCase{"Yes|No", "n", 0, 2}, KeyCase{"Yes|No", "Y", 0, 1},
        KeyCase{"E^xit|Enter", "X", 0, 1}, KeyCase{"E^xit|Enter", "e", 0, 2},
        KeyCase{THREE, "\r", 0, 1}, KeyCase{THREE, "\n", 0, 1},
        KeyCase{THREE, keys("\0P\r", 3), 0, 2}, KeyCase{THREE, keys("\0H\r", 3), 0, 3},
        KeyCase{THREE, "\x1b[B\r", 0, 2}, KeyCase{THREE, "\x1b[A\r", 0, 3},
        KeyCase{THREE, "\x18\r", 0, 2}, KeyCase{THREE, "\x05\r", 0, 3},
        KeyCase{THREE, "2\r", 0, 2}, KeyCase{THREE, "8\r", 0, 3},
        KeyCase{THREE, keys("\0M\r", 3), 0, 2}, KeyCase{THREE, keys("\0K\r", 3), 0, 3},
        KeyCase{THREE, "\x04\r", 0, 2}, KeyCase{THREE, "\x13\r", 0, 3},
        KeyCase{THREE, "6\r", 0, 2}, KeyCase{THREE, "4\r", 0, 3},
        KeyCase{THREE, "\x1b[C\r", 0, 2}, KeyCase{THREE, "\x1b[D\r", 0, 3},
        KeyCase{THREE, keys("\0P\0P\0P\r", 7), 0, 1},  // down wraps to the top
        KeyCase{THREE, keys("\0K", 2), WK_POPUP_LEFT_RIGHT, -2},
        KeyCase{THREE, keys("\0M", 2), WK_POPUP_LEFT_RIGHT, -3},
        KeyCase{THREE, "\x13", WK_POPUP_LEFT_RIGHT, -2},
        KeyCase{THREE, "6", WK_POPUP_LEFT_RIGHT, -3},
        KeyCase{THREE, "\x1b[D", WK_POPUP_LEFT_RIGHT, -2},
        KeyCase{THREE, "\x1b", WK_POPUP_ESCAPE, 0},
        KeyCase{"Yes|No", "\x1bN", 0, 2},  // the Escape is dropped, the key after it counts
        KeyCase{THREE, "\x1b[6~\x1b[3~\x1bOB\r", 0, 2},  // keys of no use move nothing
        KeyCase{"1st|^2nd|3rd", "2", 0, 2},  // a digit hot key wins over "next"
        KeyCase{THREE, "zt", 0, 2}),         // unknown keys are ignored
    [](const ::testing::TestParamInfo<KeyCase> &info) {
        return "Case" + std::to_string(info.index);
    });

TEST_F(Popup, KeptOpenMenuIsDrawnWholeAndRemovedLater)
{
    draw(10, 6, "underneath");
    const std::vector<uint8_t> before = image();
    EXPECT_EQ(run("Yes|No", keys("\0P\r", 3), WK_POPUP_KEEP_OPEN), 2);
    EXPECT_EQ(row_text(5, 10, 16), "\xDA\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(row_text(6, 10, 16), "\xB3 Yes \xB3");
    EXPECT_EQ(row_text(7, 10, 16), "\xB3 No  \xB3");
    EXPECT_EQ(row_text(8, 10, 16), "\xC0\xC4\xC4\xC4\xC4\xC4\xD9");
    EXPECT_EQ(attr_at(10, 6), 0x70);  // border
    EXPECT_EQ(attr_at(12, 6), 0x7F);  // hot key
    EXPECT_EQ(attr_at(13, 6), 0x70);  // text
    EXPECT_EQ(attr_at(12, 7), 0x0F);  // highlighted hot key
    EXPECT_EQ(attr_at(14, 7), 0x07);  // highlighted text
    EXPECT_EQ(wk_wherex(), 11);
    EXPECT_EQ(wk_wherey(), 7);

    // Back into the open menu: the selection and the first call's flags hold.
    EXPECT_EQ(run(nullptr, "\r"), 2);
    EXPECT_EQ(row_text(7, 10, 16), "\xB3 No  \xB3");
    EXPECT_EQ(run(nullptr, "", WK_POPUP_REMOVE), 0);
    EXPECT_EQ(image(),
              before);
}

TEST_F(Popup, KeysArrivingLaterMoveTheHighlight)
{
    std::thread caller([] {
        // Once the box is up, press Down and then Enter.
        while (WindowsTest::row_text(8, 10, 10) != "\xC0")
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        wk_stuff_keyboard(0);
        wk_stuff_keyboard('P');
        while (WindowsTest::attr_at(13, 7) != 0x07)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        wk_stuff_keyboard('\r');
    });
    EXPECT_EQ(wk_popup_menu(nullptr, "Yes|No", 10, 5, 2, 0), 2);
    caller.join();
    EXPECT_EQ(row_text(8, 10, 10), " ");  // removed again
}

TEST_F(Popup, TitleWidensTheBox)
{
    wk_stuff_keyboard('\r');
    EXPECT_EQ(wk_popup_menu("Menu", "A|B", 1, 1, 1, WK_POPUP_KEEP_OPEN), 1);
    // Width 6 for the title: inner width 8, the title with its blanks centred.
    EXPECT_EQ(row_text(1, 1, 10), "\xDA\xC4 Menu \xC4\xBF");
    EXPECT_EQ(attr_at(4, 1), 0x74);
    EXPECT_EQ(row_text(2, 1, 10), "\xB3 A      \xB3");
    EXPECT_EQ(wk_popup_menu(nullptr, nullptr, 0, 0, 1, WK_POPUP_REMOVE), 0);
}

TEST_F(Popup, TheTwentySecondItemIsIgnored)
{
    std::string text;
    for (int i = 0; i < 22; ++i)
        text += "^" + std::string(1, static_cast<char>('a' + i)) + "item|";
    wk_stuff_keyboard('v');  // the 22nd item's hot key
    wk_stuff_keyboard('u');  // the 21st's
    EXPECT_EQ(wk_popup_menu(nullptr, text.c_str(), 1, 1, 1, WK_POPUP_KEEP_OPEN), 21);
    EXPECT_EQ(row_text(23, 1, 1), "\xC0");  // bottom line after 21 rows
    wk_popup_menu(nullptr, nullptr, 0, 0, 1, WK_POPUP_REMOVE);
}

TEST_F(Popup, FailuresDrawNothing)
{
    struct Case {
        const char *text;
        int left, top, level;
        int error;
    } cases[] = {
        {"Yes|No", 10, 5, 11, WK_ERR_TABLE_FULL},
        {"Yes|No", 10, 5, 0, WK_ERR_TABLE_FULL},
        {nullptr, 10, 5, 1, WK_ERR_PARAMETER},
        {"", 10, 5, 1, WK_ERR_PARAMETER},
        {"Yes|No", 0, 5, 1, WK_ERR_PARAMETER},
        {"Yes|No", 77, 5, 1, WK_ERR_PARAMETER},   // right edge past column 80
        {"Yes|No", 10, 24, 1, WK_ERR_PARAMETER},  // bottom past row 25
    };
    take();
    for (const Case &c : cases) {
        wk_control.error = 0;
        EXPECT_EQ(wk_popup_menu(nullptr, c.text, c.left, c.top, c.level, 0), -1);
        EXPECT_EQ(wk_control.error, c.error);
    }
    use_plain();
    EXPECT_EQ(wk_popup_menu(nullptr, "Yes|No", 10, 5, 1, 0), -1);
    EXPECT_EQ(wk_control.error, WK_ERR_NO_GRAPHICS);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(row_text(5, 1, 80), std::string(80, ' '));
}

}  // namespace
