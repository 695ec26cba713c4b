/*
 * areas_menu_test.cpp - saved screen areas (cells on the sysop's side,
 * icons on the caller's terminal) and the RIP popup menu.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "rip_fixture.h"

namespace {

using riptest::Command;
using riptest::RipCaller;

// Saved areas and the popup menu are tested by calling them and reading back two outputs: the
// commands sent to the caller and the cells of the sysop's screen. A save yields a handle that is
// really a small slot number, which number_of turns back into an integer, and a restore takes that
// handle and frees the slot. The menu saves the area beneath it, draws buttons, waits for a hot
// key and restores. Keys must be queued before a menu call, since it does not return without one,
// and mark() sets the point from which sent output is read.
intptr_t number_of(void *handle) { return reinterpret_cast<intptr_t>(handle); }

// (top, bottom) of each band that a save sent, with its icon name.
struct Band {
    long top, bottom;
    std::string icon;
    bool operator==(const Band &o) const { return top == o.top && bottom == o.bottom && icon == o.icon; }
};

// Pairs the n-th image grab with the n-th icon write, which relies on the save sending the two in
// turn. Fields 1 and 3 of |1C are the top and bottom y. Surplus commands of either kind are
// dropped here, so callers check the counts separately.
std::vector<Band> saved_bands(const riptest::Result &r)
{
    std::vector<Band> bands;
    const auto images = r.named("1C");
    const auto icons = r.named("1W");
    for (size_t i = 0; i < images.size() && i < icons.size(); ++i)
        bands.push_back({images[i][1], images[i][3], icons[i].text()});
    return bands;
}

TEST_F(RipCaller, FullWidthAreaGoesInBandsOfAtMost56000Pixels)
{
    // A non-null start value shows that the save really writes the handle; the first slot is 1,
    // both returned and stored.
    void *handle = reinterpret_cast<void *>(99);
    EXPECT_EQ(number_of(rip_save_area(1, 1, 80, 23, &handle)), 1);
    EXPECT_EQ(number_of(handle), 1);
    const riptest::Result saved = sent_commands();
    for (const Command &c : saved.named("1C")) {
        EXPECT_EQ(c[0], 0);
        EXPECT_EQ(c[2], 639);
    }
    // 56,000 div 639 = 87 rows a band; the area ends at text_y(24, 2) = 324.
    const std::vector<Band> expected = {
        {0, 87, "$FTMP0A"}, {88, 175, "$FTMP0B"}, {176, 263, "$FTMP0C"}, {264, 324, "$FTMP0D"}};
    EXPECT_EQ(saved_bands(saved), expected);
    // Four bands, each one image grab and one icon write, and nothing else.
    EXPECT_EQ(saved.commands.size(), 8u);

    mark();
    EXPECT_EQ(rip_restore_area(1, 1, 80, 23, handle), 1);
    // Each band comes back from its icon, whose file is then overwritten by
    // a tiny image under the same name.
    const riptest::Result restored = sent_commands();
    const auto loads = restored.named("1I");
    const auto rewrites = restored.named("1W");
    ASSERT_EQ(loads.size(), 4u);
    ASSERT_EQ(rewrites.size(), 4u);
    for (size_t i = 0; i < loads.size(); ++i) {
        EXPECT_EQ(loads[i].text(), expected[i].icon + ".ICN");
        // The fields are x, y and mode, then the flag and a fixed 36 that rip_load_icon sends; y
        // is the band's top, so each piece lands where it was taken.
        EXPECT_EQ(loads[i].numbers, (std::vector<long>{0, expected[i].top, 0, 1, 36}));
        EXPECT_EQ(rewrites[i].text(), expected[i].icon);
    }
    for (const Command &c : restored.named("1C"))
        EXPECT_EQ(c.numbers, (std::vector<long>{1, 1, 2, 2, 0}));
    EXPECT_EQ(rip_restore_area(1, 1, 80, 23, handle), 0) << "the slot is free again";
}

TEST_F(RipCaller, FiftySlotsThenNone)
{
    void *handles[50];
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(number_of(rip_save_area(1, 1, 2, 2, &handles[i])), i + 1);
    // Seeded non-null so that the check below can tell a cleared handle from an untouched one.
    void *extra = reinterpret_cast<void *>(1);
    EXPECT_EQ(rip_save_area(1, 1, 2, 2, &extra), nullptr);
    EXPECT_EQ(extra, nullptr);
    // A freed slot is taken again, with its own icon names.
    ASSERT_EQ(rip_restore_area(0, 0, 0, 0, handles[6]), 1);
    mark();
    // handles[6] belonged to slot 7, which is now the one free slot. Icon names count from zero,
    // hence $FTMP6 for slot 7.
    EXPECT_EQ(number_of(rip_save_area(1, 1, 2, 2, &extra)), 7);
    EXPECT_EQ(sent_commands().named("1W").front().text(), "$FTMP6A");
}

TEST_F(RipCaller, AreasOffTheTextScreenOrWithoutGraphicsAreRefused)
{
    void *handle = nullptr;
    // In turn: column 0, row 0, right edge past 80, bottom past 23, right edge left of the left
    // one, and bottom above the top.
    for (const auto &a : std::vector<std::vector<int>>{
             {0, 1, 10, 5}, {1, 0, 10, 5}, {1, 1, 81, 5}, {1, 1, 10, 24}, {5, 1, 4, 5}, {1, 6, 10, 5}})
        EXPECT_EQ(rip_save_area(a[0], a[1], a[2], a[3], &handle), nullptr) << a[0] << "," << a[1];
    wk_control.user_rip = 0;
    wk_control.user_ansi = 0;
    EXPECT_EQ(rip_save_area(1, 1, 10, 5, &handle), nullptr);
    // Valid handles run from 1 to 50, so these lie just below, just above and negative.
    for (void *bad : {reinterpret_cast<void *>(0), reinterpret_cast<void *>(51),
                      reinterpret_cast<void *>(-1)})
        EXPECT_EQ(rip_restore_area(1, 1, 10, 5, bad), 0);
    EXPECT_EQ(sent(), "");
}

// For a RIP caller the area comes back on the sysop's screen only (the
// caller's terminal reloads its icons); an ANSI caller gets the text again.
TEST_F(RipCaller, AreasPutTheCellsBack)
{
    for (int rip : {1, 0}) {
        SCOPED_TRACE(rip ? "RIP" : "ANSI");
        wk_control.user_rip = rip;
        wk_set_cursor(3, 1);
        rip_puts("under the popup");
        void *handle = nullptr;
        ASSERT_NE(rip_save_area(1, 3, 20, 4, &handle), nullptr);
        wk_set_cursor(3, 1);
        // This text is 18 cells long and the one beneath it 15, so the comparison over 18 cells
        // also proves that the last three were put back to blanks.
        rip_puts("popup text over it");
        // An ANSI caller was already sent the first text when it was drawn; without the mark, the
        // search below would find that copy instead of the restored one.
        mark();
        ASSERT_EQ(rip_restore_area(1, 3, 20, 4, handle), 1);
        EXPECT_EQ(doortest::screen_row(3).substr(0, 18), "under the popup   ");
        EXPECT_EQ(sent().find("under the popup") != std::string::npos, rip == 0);
        EXPECT_EQ(riptest::check(sent()).named("1I").size(), rip ? 1u : 0u);
    }
}

// ---- the RIP popup menu ----

class RipMenu : public RipCaller {
protected:
    // The keys are queued before rip_menu runs, so to the menu they are typed ahead. Unless flags
    // has 0x04, a hot key among them can cut the drawing short, and a test that counts buttons has
    // to allow for that.
    int menu(const char *items, const std::string &keys, int flags = 0)
    {
        doortest::type(keys);
        return rip_menu("Title", items, 10, 2, 1, flags);
    }
    std::vector<Command> buttons() const { return sent_commands().named("1U"); }
};

TEST_F(RipMenu, ShowsAtMostThirteenItems)
{
    std::string items;
    for (char key = 'A'; key <= 'N'; ++key)
        items += std::string(items.empty() ? "" : "|") + "^" + key + " item";
    // N belongs to the fourteenth item, which is not shown.
    EXPECT_EQ(menu(items.c_str(), "NM", 0x04), 13);
    const auto shown = buttons();
    ASSERT_EQ(shown.size(), 13u);
    EXPECT_EQ(shown.back().texts[1], "M item");
}

// Escape, x and carriage return match no item and are passed over; t then picks Two regardless of
// case. The keys in front of it leave both buttons drawn even without 0x04.
TEST_F(RipMenu, OnlyAHotKeyEndsIt)
{
    EXPECT_EQ(menu("^One|^Two", std::string("\x1b") + "x\rt"), 2);
    EXPECT_EQ(buttons().size(), 2u);
}

TEST_F(RipMenu, AKeyTypedAheadStopsTheDrawingUnlessAllAreWanted)
{
    EXPECT_EQ(menu("^One|^Two|T^hree", "t"), 2);
    EXPECT_EQ(buttons().size(), 0u);
    mark();
    EXPECT_EQ(menu("^One|^Two|T^hree", "t", 0x04), 2);
    EXPECT_EQ(buttons().size(), 3u);
}

// Results count from 1. Both Alpha and also answer to a, and the later one, 2, is returned; Beta
// has no ^ mark, so its B serves as the key.
TEST_F(RipMenu, TheLastMatchingItemWinsAndUnmarkedItemsUseTheirFirstLetter)
{
    EXPECT_EQ(menu("^Alpha|^also|Beta", "a"), 2);
    mark();
    EXPECT_EQ(menu("^Alpha|^also|Beta", "b"), 3);
}

TEST_F(RipMenu, ButtonsStackInsideTheBoxAndSendTheirHotKeys)
{
    EXPECT_EQ(menu("^Read|Make a ^New one", "n", 0x04), 2);
    const riptest::Result r = sent_commands();
    const auto shown = r.named("1U");
    ASSERT_EQ(shown.size(), 2u);
    const int inner = 16;  // the widest item (14), plus 2
    for (size_t i = 0; i < shown.size(); ++i) {
        // Buttons are 14 pixels high with 7 between them: the first spans y 42 to 56 and the
        // second starts at 14 * 4 + 7 = 63.
        const long y0 = 14 * (2 + 1 + i) + 7 * i;
        EXPECT_EQ(shown[i].numbers, (std::vector<long>{80, y0, (10 + inner) * 8 + 16, y0 + 14,
                                                       i == 0 ? 'R' : 'N', 0, 0}));
    }
    EXPECT_EQ(shown[1].texts, (std::vector<std::string>{"", "Make a New one", "N"}));
    const auto bar = r.named("B").front();
    EXPECT_LE(bar[0], 80);
    EXPECT_GE(bar[2], (10 + inner) * 8 + 16 - 10);
    const auto title = r.named("@").front();
    EXPECT_EQ(title.text(), "Title");
    // The title is centred in whole cells: (16 - 5) / 2 = 5 cells in from column 10, so x is 15 *
    // 8 = 120.
    EXPECT_EQ(title.numbers, (std::vector<long>{((inner - 5) / 2 + 10) * 8, 28}));
    // The menu ends by killing its mouse fields, then puts the area back.
    EXPECT_LT(r.named("1K").front().offset, r.named("1I").front().offset);
}

TEST_F(RipMenu, RefusesWhatItCannotShow)
{
    struct Case {
        const char *items;
        int column, row, level;
        int error;
    };
    // Levels 0 and 11 are out of range and give the table error. The rest are parameter errors: no
    // items, column 0, a box too wide from column 75, and two items that do not fit below row 23.
    for (const Case &c : {Case{"^One", 10, 2, 0, WK_ERR_TABLE_FULL}, Case{"^One", 10, 2, 11, WK_ERR_TABLE_FULL},
                          Case{"", 10, 2, 1, WK_ERR_PARAMETER}, Case{nullptr, 10, 2, 1, WK_ERR_PARAMETER},
                          Case{"^One", 0, 2, 1, WK_ERR_PARAMETER}, Case{"^One", 75, 2, 1, WK_ERR_PARAMETER},
                          Case{"^One|^Two", 10, 23, 1, WK_ERR_PARAMETER}}) {
        // Cleared for each case so that an error left by the one before cannot satisfy the check.
        wk_control.error = 0;
        EXPECT_EQ(rip_menu("T", c.items, c.column, c.row, c.level, 0), -1) << c.column << "," << c.row;
        EXPECT_EQ(wk_control.error, c.error);
    }
    EXPECT_EQ(sent(), "");
}

TEST_F(RipMenu, TheSysopSeesEachItemUnderItsButton)
{
    const std::vector<std::string> labels = {"One", "Two", "Three", "Four"};
    // The popup is gone once rip_menu returns, so the sysop's screen has to be captured while the
    // call is running. The helper is therefore set up first, with the button count and the key h,
    // and joined before its rows are read.
    riptest::ScreenWhileOpen screen(caller, labels.size(), "h");
    EXPECT_EQ(rip_menu("Title", "^One|^Two|T^hree|^Four", 10, 2, 1, 0), 3);
    screen.join();
    const auto shown = buttons();
    ASSERT_EQ(shown.size(), labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        int row = 0;
        size_t column = std::string::npos;
        for (int r = 1; r <= 25 && column == std::string::npos; ++r)
            if ((column = screen.row(r).find(labels[i])) != std::string::npos)
                row = r;
        ASSERT_NE(column, std::string::npos) << labels[i] << " is not on the sysop's screen";
        // The middle of every cell of the label lies on the button.
        for (size_t k = 0; k < labels[i].size(); ++k) {
            // column counts from 0 and row from 1, with cells 8 by 14 pixels. A letter at column
            // 12 of row 4 has its middle at x = 100, y = 49.
            const long x = static_cast<long>(column + k) * 8 + 4, y = (row - 1) * 14 + 7;
            EXPECT_TRUE(x >= shown[i][0] && x <= shown[i][2] && y >= shown[i][1] && y <= shown[i][3])
                << labels[i] << " cell " << k;
        }
    }
    EXPECT_EQ(doortest::screen_row(4).find("Two"), std::string::npos) << "the sysop's screen is put back";
}

}  // namespace
