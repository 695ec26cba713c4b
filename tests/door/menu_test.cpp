/*
 * menu_test.cpp - the main menu's items and what its choices lead to.
 */
#include "door_session.h"

namespace {

using doortest::DoorSession;
using doortest::type;

// Each caret in the item text stands before the letter that picks the item, and the key string
// lists those letters in the same order: Read, Add, New, View and Quit give "RANVQ". Sysop mode
// puts "^Sysop Options" before Quit in the one and S before Q in the other, so the two strings
// must change together.
TEST(MainMenuItems, SysopModeAddsSysopOptions)
{
    EXPECT_STREQ(main_menu_items(false),
                 "^Read An Entry|^Add to an Entry|Make a ^New Entry|^View Docs|^Quit the Door");
    EXPECT_STREQ(main_menu_keys(false), "RANVQ");
    EXPECT_STREQ(main_menu_items(true), "^Read An Entry|^Add to an Entry|Make a ^New Entry|"
                                        "^View Docs|^Sysop Options|^Quit the Door");
    EXPECT_STREQ(main_menu_keys(true), "RANVSQ");
}

class MainMenu : public DoorSession {};

TEST_F(MainMenu, ReadingAndAddingWithoutStories)
{
    // Keys are queued before main_menu() runs, and the closing Q is what makes it return.
    type("R");
    type("Q");
    main_menu();
    EXPECT_NE(doortest::screen_row(16).find("No entries yet!  Please create one!"), std::string::npos);
}

TEST_F(MainMenu, MessagesOfEarlierActionsStayInTheStatusWindow)
{
    type("R");
    type("A");
    type("R");
    type("Q");
    main_menu();
    for (const int row : {16, 17, 18})
        EXPECT_NE(doortest::screen_row(row).find("No entries yet!  Please create one!"),
                  std::string::npos)
            << "row " << row << ": " << doortest::screen_row(row);
}

TEST_F(MainMenu, ReadingMarksTheStorySeen)
{
    make_story(1, "The Cave");
    type("RAQ");  // read, story A, leave the reader
    type("Q");
    main_menu();
    // Story 1 uses element 0, and 4 is the line count of the story make_story() writes by default.
    EXPECT_EQ(caller_record.high_water[0], 4);
    // Reading the record back shows that the mark was saved, not just set in memory.
    PlayerRecord stored{};
    ASSERT_NE(read_player(caller_record.slot, &stored), 0);
    EXPECT_EQ(stored.high_water[0], 4);
    EXPECT_FALSE(game.exists("STY1.L1"));
}

TEST_F(MainMenu, SysopOptionsOnlyInSysopMode)
{
    make_story(1, "The Cave");
    sysop_mode = true;
    type("SDAY");  // sysop menu, delete story A, yes
    type("Q");     // back to the main menu
    type("Q");
    main_menu();
    EXPECT_EQ(stored(1).in_use, 0);
    sysop_mode = false;
}

}  // namespace
