/*
 * sysop_menu_test.cpp - deleting, renaming and exporting stories.
 */
#include "door_session.h"
#include "sysop_menu.h"

namespace {

using doortest::DoorSession;
using doortest::type;

// Each case is a whole line before and after. In the first, 0x88 goes together with the N or O
// behind it, so "Ada" stays whole. In "\x87\x87twice" the second 0x87 is the byte removed with the
// first, so it does not take the t along.
TEST(StripCodes, RemovesEveryHighByteAndTheByteAfterIt)
{
    struct Case {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"Entry by \x88NAda\x88O, made on", "Entry by Ada, made on"},
        {"plain text\r\n", "plain text\r\n"},
        {"end\x88", "end"},  // a code at the end of the line goes alone
        {"\x87\x87twice", "twice"},
        {"", ""},
    };
    for (const Case &c : cases) {
        // strip_codes() edits the text in place, so it needs a writable copy rather than the
        // literal. 64 bytes must hold the longest case with its terminator.
        char line[64];
        snprintf(line, sizeof line, "%s", c.in);
        strip_codes(line);
        EXPECT_STREQ(line, c.out) << c.in;
    }
}

TEST(ExportTitle, CentredOnSeventyTwoColumns)
{
    // (72 - 8) / 2 = 32 blanks for "The Cave"; for "Odd" (72 - 3) / 2 = 34.5 is rounded down to
    // 34.
    EXPECT_EQ(export_title_line("The Cave"), std::string(32, ' ') + "The Cave\r\n\r\n");
    EXPECT_EQ(export_title_line("Odd"), std::string(34, ' ') + "Odd\r\n\r\n");
}

class SysopMenu : public DoorSession {};

TEST_F(SysopMenu, ExportHasNoCodesAndAsksBeforeOverwriting)
{
    // Story text ends its lines with "\n\r"; the export has to turn that into "\r\n", which the
    // search for "First line\r\nSecond\r\n" checks.
    make_story(1, "The Cave", "First line\n\rSecond\n\r");
    const std::string out = game.path("out.txt");
    game.write("out.txt", "keep me");

    // Keys are queued before the action runs, so their order has to follow the order of its
    // prompts.
    type("A" + out + "\r");  // the story, an existing file ...
    type("N");               // ... not overwritten
    type("\r");              // Enter gives up
    export_story();
    EXPECT_EQ(game.read("out.txt"), "keep me");

    type("A" + out + "\rY");
    export_story();
    const std::string text = game.read("out.txt");
    // Position 0 means nothing precedes the title. Its line brings two line ends, and the third is
    // the blank line that opens the entry.
    EXPECT_EQ(text.find(std::string(32, ' ') + "The Cave\r\n\r\n\r\nEntry by Ada Writer, made on "), 0u);
    EXPECT_NE(text.find(":\r\n\r\nFirst line\r\nSecond\r\n"), std::string::npos);
    EXPECT_EQ(text.find('\x88'), std::string::npos);
    EXPECT_NE(doortest::screen_row(16).find("Story exported successfully!"), std::string::npos);
    EXPECT_FALSE(game.exists("STY1.L1"));
}

TEST_F(SysopMenu, UnreadableStoryLeavesTheExportFileAlone)
{
    make_story(1, "The Cave");
    make_story(2, "The Hill");
    // The index still lists story 1, so it can be picked although its text cannot be opened.
    std::filesystem::remove(game.path("STY1.DAT"));
    game.write("kept.txt", "keep me");
    for (const std::string name : {"new.txt", "kept.txt"}) {
        type("A" + game.path(name) + "\rY");  // if asked: the file, overwrite
        export_story();
        EXPECT_TRUE(caller.shows("Can't open story file!"));
    }
    // A failed read must neither create a new export file nor empty an existing one, even with Y
    // waiting as the answer.
    EXPECT_FALSE(game.exists("new.txt"));
    EXPECT_EQ(game.read("kept.txt"), "keep me");
    EXPECT_FALSE(game.exists("STY1.L1"));
}

TEST_F(SysopMenu, RenameRefusesAnExistingTitleInOtherCase)
{
    make_story(1, "The Cave");
    type("AY");            // the story, yes rename it
    // The story being renamed is not left out of the duplicate check, and the refusal quotes the
    // title as typed, not as stored.
    type("THE CAVE\r");    // its own title in capitals: refused
    type("Deep Cave\r");
    rename_story();
    EXPECT_TRUE(caller.shows("Sorry, we already have a story called \"THE CAVE\"!"));
    EXPECT_STREQ(stored(1).name, "Deep Cave");
    EXPECT_TRUE(caller.shows("The story is now called \"Deep Cave\"."));
    EXPECT_FALSE(game.exists("STY1.L1"));
}

TEST_F(SysopMenu, DeleteFreesTheNumberAndOnlyYesDeletes)
{
    make_story(1, "The Cave");
    make_story(2, "The Hill");
    // The hex escape ends before the x, so the keys are A, Escape, x and N. Neither Escape nor x
    // answers the question.
    type("A\x1bxN");  // Escape does not decline; No does
    delete_story();
    EXPECT_EQ(stored(1).in_use, 1);

    // Has to be checked before the second run, whose own message contains these words.
    EXPECT_FALSE(caller.shows("is deleted."));
    type("AY");
    delete_story();
    EXPECT_EQ(stored(1).in_use, 0);
    EXPECT_TRUE(caller.shows("The story \"The Cave\" is deleted."));
    EXPECT_FALSE(game.exists("STY1.DAT"));
    EXPECT_TRUE(game.exists("STY2.DAT"));
    EXPECT_EQ(story_index.count, 1);
    ASSERT_EQ(lock_file("INDEX", true), 0);
    // Story 2 is still in use, so 1 shows that the freed slot is taken again instead of counting
    // on to 3.
    EXPECT_EQ(new_story_number(), 1);
}

TEST_F(SysopMenu, BusyStoryIsLeftAlone)
{
    make_story(1, "The Cave");
    // The lock file of a mere reader is enough to block the delete, even after the caller has said
    // Y.
    game.hold_lock("STY1.L7");  // another node reads it
    type("AY");
    delete_story();
    EXPECT_EQ(stored(1).in_use, 1);
    EXPECT_TRUE(caller.shows("Story is in use by another node.  Try again later!"));
}

}  // namespace
