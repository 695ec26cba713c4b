/*
 * writing_test.cpp - starting stories, adding entries and story passwords,
 * driven by the caller's keys.
 */
#include <algorithm>
#include <functional>

#include "config.h"
#include "door_session.h"
#include "help.h"
#include "hooks.h"
#include "writing.h"

namespace {

using doortest::DoorSession;
using doortest::type;

constexpr int HOUR = 3600;

class Writing : public DoorSession {
protected:
    // Runs the action; once the keys typed before it are taken, the editor
    // is ended with a plain Escape and the menu's command letter.
    template <typename Action>
    void with_editor_ending(char letter, Action action)
    {
        typist.type({kittest::lone_escape(), kittest::keys(std::string(1, letter))});
        action();
        typist.join();
    }
};

TEST_F(Writing, StartingAStoryWritesItsFirstEntry)
{
    type("The Cave\r");  // title
    type("Y");           // password-protect it
    type("Dragon\rdragon\r");
    type("N");           // not anonymous
    type("Into the dark\rwe went.\r");
    with_editor_ending('S', start_story);

    const StoryRecord story = stored(1);
    EXPECT_EQ(std::string(story.name), "The Cave");
    EXPECT_EQ(std::string(story.author), "Ada Writer");
    EXPECT_EQ(std::string(story.password), "Dragon");
    EXPECT_EQ(story.lines, 5);
    const std::string file = game.read("STY1.DAT");
    EXPECT_EQ(file.substr(0, 2), "\r\n");
    EXPECT_NE(file.find("Entry by \x88NAda Writer\x88O, made on"), std::string::npos);
    EXPECT_NE(file.find(":\r\n\r\nInto the dark\r\nwe went.\r\n"), std::string::npos);
    EXPECT_EQ(caller_record.high_water[0], 5);  // the writer's own entry is not unseen
    EXPECT_FALSE(caller.shows("Dragon"));       // the password was echoed masked
    EXPECT_TRUE(caller.shows("******"));
}

TEST_F(Writing, AbortingTheFirstEntryLeavesNoStory)
{
    type("The Cave\rN");  // title, no password
    type("N");            // not anonymous
    with_editor_ending('A', start_story);
    const StoryRecord story = stored(1);
    EXPECT_EQ(story.in_use, 0);
    EXPECT_EQ(story.name[0], '\0');
    EXPECT_FALSE(game.exists("STY1.DAT"));
    EXPECT_EQ(story_index.count, 0);  // the story count is back where it was
    EXPECT_EQ(new_story_number(), 1);
}

TEST_F(Writing, AbortingWhileAddingChangesNothing)
{
    // Also a story whose record counts no lines (a damaged index, or a
    // node killed before it saved its first count): only a story started
    // in the same action is removed on abort, and the count taken from the
    // file when the story was claimed stays.
    for (const bool counted : {true, false}) {
        make_story(1, "The Cave");
        if (!counted) {
            ASSERT_EQ(lock_file("INDEX", true), 0);
            ASSERT_TRUE(load_index());
            story_record(1).lines = 0;
            ASSERT_TRUE(save_index());
            unlock_file("INDEX");
        }
        const std::string index_before = game.read("STYINDEX.DAT");
        const std::string story_before = game.read("STY1.DAT");
        type("A");  // the story
        type("Q");  // leave the reader
        type("N");  // not anonymous
        with_editor_ending('A', add_entry);
        if (counted) {
            EXPECT_EQ(game.read("STYINDEX.DAT"), index_before);
        }
        EXPECT_EQ(stored(1).in_use, 1) << counted;
        EXPECT_EQ(stored(1).lines, std::count(story_before.begin(), story_before.end(), '\n'))
            << counted;
        EXPECT_EQ(game.read("STY1.DAT"), story_before) << counted;
        EXPECT_FALSE(game.exists("STY1.L1"));  // the story lock is released
    }
}

TEST_F(Writing, TitleTakenMeanwhileIsAskedAgain)
{
    // Another node starts "The Cave" while this caller answers the
    // password question, after the title was checked.
    static std::function<void()> other_node;
    other_node = [this] {
        make_story(1, "The Cave", nullptr);
        game.hold_lock("STY1.L2");  // its first entry is being written there
    };
    wk_control.key_hook = [](unsigned char key) -> unsigned char {
        if (key == 'N' && other_node) {
            other_node();
            other_node = nullptr;
        }
        return 0;
    };
    type("The Cave\r");  // free when asked
    type("N");           // no password; the other node takes the title now
    type("The Hill\r");  // asked again
    type("N");           // not anonymous
    type("Up the hill\r");
    with_editor_ending('S', start_story);
    wk_control.key_hook = nullptr;
    EXPECT_TRUE(caller.shows("Sorry, we already have a story called \"The Cave\"!"));
    EXPECT_STREQ(stored(1).author, "Bo Other");
    EXPECT_STREQ(stored(2).name, "The Hill");
    EXPECT_EQ(stored(2).lines, 4);
    EXPECT_EQ(story_index.count, 2);
}

TEST_F(Writing, AnonymousEntryNamesNobody)
{
    make_story(1, "The Cave");
    const std::string before = game.read("STY1.DAT");
    type("AQ");
    type("Y");  // anonymous
    type("Hello\r");
    with_editor_ending('S', add_entry);
    const std::string added = game.read("STY1.DAT").substr(before.size());
    EXPECT_EQ(added.find("\r\nEntry made \x88Nanonymously\x88O on \x88N"), 0u);
    EXPECT_EQ(added.find("Ada Writer"), std::string::npos);
    EXPECT_EQ(stored(1).lines, 4 + 4);
}

TEST_F(Writing, TabShowsTheStoryWhileWritingAndGoesBack)
{
    wk_control.key_hook = door_key_hook;
    make_story(1, "The Cave");
    const std::string before = game.read("STY1.DAT");
    type("AQ");  // the story, read and left
    type("N");   // not anonymous
    type("Hello");
    typist.type({kittest::keys_until_sent("\t", "(Q)uit"),  // the reader has the keys
                 kittest::keys_until_sent("\t", "Enter Up to 50 Lines"),  // the editor again
                 kittest::keys(" again"), kittest::lone_escape(),
                 // While the editor's menu waits for its letter, Tab does not
                 // switch (the repaint would wipe the menu line); Q is no
                 // menu letter either.
                 kittest::keys("\t"), kittest::keys("Q"), kittest::keys("S")});
    add_entry();
    typist.join();
    wk_control.key_hook = nullptr;
    // Read first, shown again by Tab, and put back when the editor closes.
    EXPECT_EQ(typist.countSent("Once upon a time"), 3u);
    const std::string added = game.read("STY1.DAT").substr(before.size());
    EXPECT_NE(added.find(":\r\n\r\nHello again\r\n"), std::string::npos) << added;
    EXPECT_EQ(added.find('\t'), std::string::npos);
    EXPECT_EQ(added.find('Q'), std::string::npos);  // the reader's Q never reached the text
    EXPECT_EQ(help_topic, HELP_NONE);
}

TEST_F(Writing, TitlesAreUniqueWithoutRegardToCase)
{
    make_story(1, "The Cave");
    type("THE CAVE\r\r");  // refused, then Enter gives up
    start_story();
    EXPECT_TRUE(caller.shows("Sorry, we already have a story called \"THE CAVE\"!"));
    EXPECT_EQ(stored(2).in_use, 0);
}

TEST_F(Writing, TitlesAreTrimmedAndBlanksAloneAskedAgain)
{
    make_story(1, "The Cave");
    type("     \r");          // blanks alone: asked again
    type("  The Cave  \r");   // the trimmed title is taken
    type("   The Hill \r");
    type("N");                // no password
    type("N");                // not anonymous
    type("Up the hill\r");
    with_editor_ending('S', start_story);
    EXPECT_TRUE(caller.shows("A story needs a name: blanks alone will not do!"));
    EXPECT_TRUE(caller.shows("Sorry, we already have a story called \"The Cave\"!"));
    EXPECT_STREQ(stored(2).name, "The Hill");
}

TEST_F(Writing, StartingStoriesCanBeSwitchedOff)
{
    door_config.cfg_startstories = false;
    start_story();
    EXPECT_NE(doortest::screen_row(16).find("Sorry, but the game's current configuration does not allow users to"),
              std::string::npos);
    EXPECT_NE(doortest::screen_row(17).find("start stories."), std::string::npos);
    EXPECT_EQ(stored(1).in_use, 0);

    // The sysop (-EDIT) may still start one.
    sysop_mode = true;
    type("The Cave\rN");  // title, no password
    type("N");            // not anonymous
    type("Into the dark\r");
    with_editor_ending('S', start_story);
    sysop_mode = false;
    door_config.cfg_startstories = true;
    EXPECT_STREQ(stored(1).name, "The Cave");
}

TEST_F(Writing, PasswordsAreCheckedWithThreeTries)
{
    make_story(1, "The Cave", "Once\n\r", "Dragon");
    ASSERT_TRUE(lock_story(1));
    type("DRAGON\r");
    EXPECT_TRUE(check_password(1));

    type("wyvern\rdrake\rworm\r");
    EXPECT_FALSE(check_password(1));
    EXPECT_TRUE(caller.shows("Wrong password!  Try 3 of three..."));

    type("\r");  // Enter gives up at once
    EXPECT_FALSE(check_password(1));
    unlock_story(1);
}

TEST_F(Writing, PasswordLapsesAfterTheIdleHours)
{
    make_story(1, "The Cave", "Once\n\r", "Dragon");
    ASSERT_TRUE(lock_story(1));
    wk_control.user_timelimit = 30000;  // minutes: the session outlasts the jump
    wk_control.inactivity = 0;
    wk_kernel();  // as the door's next kit call would: the kernel thread sees the new limits
    plat::test_clock_advance(72 * HOUR * 1000ull);
    type("\r");  // at exactly 72 hours the password is still asked
    EXPECT_FALSE(check_password(1));
    EXPECT_EQ(std::string(stored(1).password), "Dragon");

    plat::test_clock_advance(HOUR * 1000ull);
    EXPECT_TRUE(check_password(1));  // no key needed
    EXPECT_EQ(stored(1).password[0], '\0');
    unlock_story(1);
}

TEST_F(Writing, UnmatchedVerificationAsksAgain)
{
    type("Y");
    type("Dragon\rWyvern\r");  // do not match
    type("\r");                // then no password after all
    char password[PASSWORD_LENGTH + 1] = "x";
    choose_password(password);
    EXPECT_STREQ(password, "");
    EXPECT_TRUE(caller.shows("Passwords don't match... please try again!"));
}

}  // namespace
