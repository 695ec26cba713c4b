/*
 * chooser_test.cpp - the story chooser's pages: lettering, the "*" mark,
 * Scroll Up and Scroll Down, and choosing through the popup menu.
 */
#include "door_session.h"

namespace {

using doortest::DoorSession;
using doortest::type;

// Stories in use at the given numbers, each with the given line count.
void fill_index(std::initializer_list<int> numbers, int lines = 4)
{
    story_index = StoryIndex{};
    for (int n : numbers) {
        StoryRecord &story = story_record(n);
        story.in_use = 1;
        snprintf(story.name, sizeof story.name, "Story %d", n);
        story.lines = static_cast<int16_t>(lines);
    }
}

// Stories 1 .. count.
void fill_first(int count)
{
    fill_index({});
    for (int n = 1; n <= count; ++n) {
        story_record(n).in_use = 1;
        story_record(n).lines = 4;
        snprintf(story_record(n).name, sizeof story_record(n).name, "Story %d", n);
    }
}

TEST(ChooserPage, ListsTenLetteredStoriesAndMarksUnseenLines)
{
    fill_index({2, 5});
    PlayerRecord player{};
    player.high_water[1] = 4;  // story 2 fully seen
    const ChooserPage page = chooser_page(0, player);
    EXPECT_EQ(page.items, "^A = Story 2 (4 lines)|^B = Story 5 (*4 lines)|^Q - Quit");
    EXPECT_EQ(page.listed, 2);
    EXPECT_FALSE(page.scroll_up);
    EXPECT_FALSE(page.scroll_down);
}

TEST(ChooserPage, ScrollDownOnlyWhenAnEleventhStoryFollows)
{
    PlayerRecord player{};
    fill_first(10);
    EXPECT_FALSE(chooser_page(0, player).scroll_down);

    fill_first(11);
    const ChooserPage first = chooser_page(0, player);
    ASSERT_EQ(first.listed, 10);
    EXPECT_TRUE(first.scroll_down);
    EXPECT_NE(first.items.find("^J = Story 10 "), std::string::npos);
    EXPECT_EQ(first.items.substr(first.items.size() - 21), "|^+ Key = Scroll Down");

    // Scroll Down: the next page begins with the tenth story, lettered A.
    const ChooserChoice down = chooser_choice(first, first.listed + 2);
    ASSERT_EQ(down.move, ChooserMove::scroll_down);
    const ChooserPage second = chooser_page(first.last, player);
    EXPECT_EQ(second.items,
              "^- Key = Scroll Up|^A = Story 10 (*4 lines)|^B = Story 11 (*4 lines)|^Q - Quit");
    EXPECT_EQ(chooser_choice(second, 1).move, ChooserMove::scroll_up);
    EXPECT_EQ(chooser_choice(second, 2).story, 10);
    EXPECT_EQ(chooser_choice(second, 3).story, 11);
    EXPECT_EQ(chooser_choice(second, 4).move, ChooserMove::quit);
}

TEST(ChooserPage, TitlesCannotSplitTheMenu)
{
    fill_index({1});
    snprintf(story_record(1).name, sizeof story_record(1).name, "Up|Down ^X");
    EXPECT_EQ(chooser_page(0, PlayerRecord{}).items, "^A = Up!Down !X (*4 lines)|^Q - Quit");
}

TEST(ChooserPage, ScrollUpWalksBackTenStories)
{
    struct Case {
        int stories;
        int start;
        int expected;
    };
    const Case cases[] = {
        {30, 5, 0},    // within the first ten positions: back to the top
        {30, 10, 0},
        {30, 18, 8},   // the tenth story back is at 9; the page starts before it
        {30, 11, 1},
    };
    for (const Case &c : cases) {
        fill_first(c.stories);
        EXPECT_EQ(scroll_up_start(c.start), c.expected) << c.start;
    }
    // Gaps count only stories in use: 12 stories spread out.
    fill_index({1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23});
    EXPECT_EQ(scroll_up_start(22), 3);  // tenth story back is story 5, position 4
    fill_index({20, 21, 22});
    EXPECT_EQ(scroll_up_start(21), 0);  // fewer than ten before: the top
}

class Chooser : public DoorSession {};

TEST_F(Chooser, ScrollDownThenPickALetter)
{
    fill_first(11);
    save_index();
    type("+B");
    int n = 0;
    EXPECT_TRUE(choose_story(&n));
    EXPECT_EQ(n, 11);
    type("+-J");
    EXPECT_TRUE(choose_story(&n));
    EXPECT_EQ(n, 10);
}

TEST_F(Chooser, NoStoriesMeansNothingToChoose)
{
    int n = 5;
    EXPECT_FALSE(choose_story(&n));
    EXPECT_EQ(n, NO_STORY);
    EXPECT_NE(doortest::screen_row(16).find("No entries yet!  Please create one!"), std::string::npos);
}

TEST_F(Chooser, MarksBeyondAStoryAreReset)
{
    fill_index({3}, 4);
    save_index();
    caller_record.high_water[2] = 9;  // the number was reused by a shorter story
    type("Q");
    int n;
    EXPECT_FALSE(choose_story(&n));
    EXPECT_EQ(caller_record.high_water[2], 0);
    EXPECT_NE(doortest::screen_row(16).find("Resetting high water mark for story 3."), std::string::npos);
    PlayerRecord stored{};
    ASSERT_NE(read_player(caller_record.slot, &stored), 0);
    EXPECT_EQ(stored.high_water[2], 0);
}

TEST_F(Chooser, ListsWhatOtherNodesSavedSinceTheMenu)
{
    fill_index({1, 2}, 4);
    caller_record.high_water[0] = 4;
    caller_record.high_water[1] = 4;
    save_index();
    // Another node adds an entry to story 1 and starts story 3 while this
    // node's copy of the index stays as the main menu loaded it.
    story_record(1).lines = 8;
    story_record(3).in_use = 1;
    snprintf(story_record(3).name, sizeof story_record(3).name, "Story 3");
    story_record(3).lines = 5;
    save_index();
    fill_index({1, 2}, 4);
    type("C");
    int n = 0;
    ASSERT_TRUE(choose_story(&n));
    EXPECT_EQ(n, 3) << "the new story is listed third";
    const std::string items = chooser_page(0, caller_record).items;
    EXPECT_NE(items.find("Story 1 (*8 lines)"), std::string::npos) << items;
    EXPECT_NE(items.find("Story 2 (4 lines)"), std::string::npos) << items;
}

}  // namespace
