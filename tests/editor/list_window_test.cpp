/*
 * list_window_test.cpp - list windows over small files: paging, prompts,
 * slots, focus and delete, and the argument checks.
 */
#include <unistd.h>

#include <cstdio>
#include <string>

#include "editor/editor_fixture.h"

namespace {

using edtest::keys;

constexpr int ROW = 3;
constexpr int TEXT_ROWS = 12;
// The text rows run from 6 to 17, below the three rows at the top of the window.
constexpr int FIRST_TEXT_ROW = ROW + 3;

// These strings must equal what the window sends byte for byte, since promptsSent() searches the
// stream for them.
constexpr char BEGINNING[] = "(Beginning of File) - (C)ontinue, (Q)uit";
constexpr char PAUSED[] = "(Paused) - (C)ontinue, (P)revious, (Q)uit";
constexpr char END_WITH_PREVIOUS[] = "(End of File) - (P)revious, (Q)uit";

class ListWindowTest : public edtest::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // mkdtemp writes the final name into its argument, so this has to be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/listwindow-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override
    {
        // Windows a test left open are deleted while the session still runs; the base class ends
        // it afterwards. Slots that were not used are passed as well.
        for (int slot = 1; slot <= 25; ++slot)
            wk_listwndw_delete(slot);
        std::string command = "rm -rf " + dir;
        std::system(command.c_str());
        SessionTest::TearDown();
    }

    // A file of `count` lines "Line 01" ...; returns its path.
    std::string writeLines(const std::string &name, int count)
    {
        const std::string path = dir + "/" + name;
        FILE *f = std::fopen(path.c_str(), "wb");
        // Two digits keep the lines at seven characters up to 99, the width that shown() reads. A
        // count of zero leaves an empty file.
        for (int n = 1; n <= count; ++n)
            std::fprintf(f, "Line %02d\r\n", n);
        std::fclose(f);
        return path;
    }
    int create(const std::string &path, const std::string &script, int startLine = 0)
    {
        // The keys are queued first because creating the window also runs it until Quit. The
        // script therefore has to end in Q.
        type({keys(script)});
        const int slot = wk_create_listwndw(path.c_str(), "Story", ROW, 1, TEXT_ROWS, 0,
                                            startLine, 15, 1);
        // The typist must have finished before the next script is started.
        typist.join();
        return slot;
    }
    bool focus(int slot, const std::string &script)
    {
        // Focusing empties the key buffer; the keys follow the prompt.
        type({edtest::after_sent("(Q)uit"), keys(script)});
        const bool focused = wk_listwndw_focus(slot) != 0;
        typist.join();
        return focused;
    }
    // The lines on screen, first and last text row.
    static std::pair<std::string, std::string> shown()
    {
        return {edtest::screen_row(FIRST_TEXT_ROW, 1, 7),
                edtest::screen_row(FIRST_TEXT_ROW + TEXT_ROWS - 1, 1, 7)};
    }
    using Page = std::pair<std::string, std::string>;
    // Prompts sent to the caller, in order.
    std::vector<std::string> promptsSent()
    {
        // No prompt here is contained in another, so a place in the stream is counted once.
        static const char *const all[] = {BEGINNING, PAUSED, END_WITH_PREVIOUS,
                                          "(End of File) - (Q)uit", "(No Text) - (Q)uit"};
        const std::string stream = sentSoFar();
        // The search goes prompt by prompt; storing the offset first in the pair lets the sort
        // bring the finds back into the order they were sent.
        std::vector<std::pair<size_t, std::string>> found;
        for (const char *prompt : all)
            for (size_t at = stream.find(prompt); at != std::string::npos;
                 at = stream.find(prompt, at + 1))
                found.push_back({at, prompt});
        std::sort(found.begin(), found.end());
        std::vector<std::string> order;
        for (const auto &f : found)
            order.push_back(f.second);
        return order;
    }

    std::string dir;
};

TEST_F(ListWindowTest, ThirtyLinesInTwelveRows)
{
    const std::string path = writeLines("story.txt", 30);
    const int slot = create(path, "CQ");
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(shown(), Page("Line 13", "Line 24"));
    ASSERT_TRUE(focus(slot, "CQ"));
    EXPECT_EQ(shown(), Page("Line 19", "Line 30"));
    ASSERT_TRUE(focus(slot, "PQ"));
    EXPECT_EQ(shown(), Page("Line 07", "Line 18"));
    // Each run shows its prompt; within a run only changes are sent.
    EXPECT_EQ(promptsSent(), (std::vector<std::string>{BEGINNING, PAUSED, PAUSED,
                                                       END_WITH_PREVIOUS, END_WITH_PREVIOUS,
                                                       PAUSED}));
}

TEST_F(ListWindowTest, FirstPageAndTheArrowAndSpaceKeys)
{
    const std::string path = writeLines("story.txt", 30);
    const int slot = create(path, "Q");
    EXPECT_EQ(shown(), Page("Line 01", "Line 12"));
    // The two steps go from 1 to 13 and then to 19, where the last page stops. Down moves by a
    // page, just as Space does.
    focus(slot, " \x1b[BQ");  // Space and Down: two pages on
    // From 19, one page back is 7.
    focus(slot, "\x1b[AQ");  // Up: one back
    EXPECT_EQ(shown(), Page("Line 07", "Line 18"));
}

// The prompt is the single one the window may send during the whole script.
struct SmallFileCase {
    const char *name;
    int lines;
    const char *prompt;
};

void PrintTo(const SmallFileCase &c, std::ostream *os) { *os << c.name; }

class SmallFiles : public ListWindowTest, public ::testing::WithParamInterface<SmallFileCase> {};

// With nothing to page through, C and P must neither move the text nor send a prompt again. An
// empty file leaves the first text row blank.
TEST_P(SmallFiles, ShowTheirPrompt)
{
    const std::string path = writeLines("small.txt", GetParam().lines);
    create(path, "CPQ");
    EXPECT_EQ(promptsSent(), std::vector<std::string>{GetParam().prompt});
    EXPECT_EQ(edtest::screen_row(FIRST_TEXT_ROW, 1, 7), GetParam().lines ? "Line 01" : "       ");
}

INSTANTIATE_TEST_SUITE_P(Prompts, SmallFiles,
                         ::testing::Values(SmallFileCase{"OneLine", 1, "(End of File) - (Q)uit"},
                                           SmallFileCase{"Empty", 0, "(No Text) - (Q)uit"}),
                         [](const ::testing::TestParamInfo<SmallFileCase> &i) { return i.param.name; });

TEST_F(ListWindowTest, StartLineOpensPagesOn)
{
    const std::string path = writeLines("story.txt", 40);
    create(path, "Q", 25);
    EXPECT_EQ(shown(), Page("Line 25", "Line 36"));
}

// The directory part is passed unchanged and the file name alone differs in case, so on a
// case-sensitive file system the name as given doesn't exist.
TEST_F(ListWindowTest, NameFoundWhateverItsCase)
{
    writeLines("rules.txt", 3);
    create(dir + "/RULES.TXT", "Q");
    EXPECT_EQ(edtest::screen_row(FIRST_TEXT_ROW, 1, 7), "Line 01");
}

// A file that can't be found is no error here: the window still takes slot 1, and C and P don't
// change its prompt.
TEST_F(ListWindowTest, MissingFileShowsAnEmptyPausedWindow)
{
    const int slot = create(dir + "/absent.txt", "CPQ");
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(promptsSent(), std::vector<std::string>{PAUSED});
}

TEST_F(ListWindowTest, TwentySixthWindowFails)
{
    const std::string path = writeLines("story.txt", 5);
    for (int n = 1; n <= 25; ++n)
        ASSERT_EQ(create(path, "Q"), n);
    wk_control.error = 0;
    // This calls the function directly, without a typist, because a window that gets no slot reads
    // no keys.
    EXPECT_EQ(wk_create_listwndw(path.c_str(), nullptr, ROW, 1, TEXT_ROWS, 0, 0, 15, 1), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_NO_MEMORY);
    // The failed creation must leave the existing windows usable, here the one in the last slot.
    EXPECT_TRUE(focus(25, "Q"));
    wk_listwndw_delete(3);
    EXPECT_EQ(create(path, "Q"), 3) << "the lowest free slot is taken";
}

TEST_F(ListWindowTest, QuitLeavesTheWindowAndDeleteRestores)
{
    wk_set_cursor(8, 4);
    wk_set_attrib(0x1E);
    wk_disp_str("beneath");
    wk_set_cursor(2, 9);
    wk_set_attrib(0x07);
    const std::string path = writeLines("story.txt", 30);
    const int slot = create(path, "Q");
    EXPECT_EQ(edtest::screen_row(8, 1, 7), "Line 03");
    // The five letters of the title are centred, with 37 columns to their left.
    EXPECT_EQ(edtest::screen_row(ROW + 1, 38, 42), "Story");
    wk_listwndw_delete(slot);
    EXPECT_EQ(edtest::screen_row(8, 4, 10), "beneath");
    EXPECT_EQ(edtest::screen_attribute(4, 8), 0x1E);
    EXPECT_EQ(wk_wherey(), 2);
    EXPECT_EQ(wk_wherex(), 9);
    EXPECT_EQ(wk_get_attrib(), 0x07);
    EXPECT_EQ(wk_listwndw_focus(slot), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_NO_MEMORY) << "an empty slot";
}

TEST_F(ListWindowTest, ArgumentErrors)
{
    const std::string path = writeLines("story.txt", 3);
    struct Bad { int row, column, rows; const char *name; };
    // The cases cover row 0, column 0, a column too far right, too many rows for the starting row,
    // an empty name and a null one.
    for (const Bad &b : {Bad{0, 1, 5, path.c_str()}, Bad{3, 0, 5, path.c_str()},
                         Bad{3, 79, 5, path.c_str()}, Bad{10, 1, 11, path.c_str()},
                         Bad{3, 1, 5, ""}, Bad{3, 1, 5, nullptr}}) {
        // Clearing the error on every pass keeps the code of one case from passing the next.
        wk_control.error = 0;
        EXPECT_EQ(wk_create_listwndw(b.name, "T", b.row, b.column, b.rows, 0, 0, 15, 1), 0);
        EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER) << b.row << "," << b.column << "," << b.rows;
    }
    // 0 and 26 lie just outside the slots 1 to 25 and give a parameter error, unlike an empty slot
    // within the range, which gives WK_ERR_NO_MEMORY.
    EXPECT_EQ(wk_listwndw_focus(0), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    EXPECT_EQ(wk_listwndw_focus(26), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    // Row 0 and column 0 would be refused too, so the graphics error shows that the terminal is
    // checked before the position.
    wk_control.user_ansi = 0;
    EXPECT_EQ(wk_create_listwndw(path.c_str(), "T", 0, 0, 5, 0, 0, 15, 1), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_NO_GRAPHICS);
}

}  // namespace
