/*
 * stories_test.cpp - STYINDEX.DAT and the story files: layout, numbers for
 * new stories, appending entries, damaged indexes, and a writer killed at
 * random moments.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game_dir_fixture.h"
#include "kit/platform/clock.h"
#include "locks.h"
#include "stories.h"

namespace {

using doortest::CallerView;
using doortest::GameDir;
using doortest::GameDirTest;

// Exercises the story index and story files on a real directory, with lock files named after the
// node that owns them. The tests build records in the global story_index, save them with
// save_index(), then wipe or reload the memory so that what they check comes from disk. A story's
// lock is taken before an entry is appended, and the index lock is held just while the index is
// read and changed. Entry text reaches the file before the index counts it, so a killed node can
// leave the two apart, and the later tests check that opening or claiming puts this right.
void start_story_record(int n, const char *title)
{
    StoryRecord &record = story_record(n);
    // Resetting the whole record first clears the line count and the password a former story may
    // have left there. Nothing reaches the disk until save_index() is called.
    record = StoryRecord{};
    record.in_use = 1;
    snprintf(record.name, sizeof record.name, "%s", title);
    snprintf(record.author, sizeof record.author, "%s", wk_control.user_name);
    record.last_entry = static_cast<int32_t>(plat::calendar_now());
}

std::string index_bytes(const StoryIndex &index)
{
    // Static because the packed index takes 21167 bytes. The result is a copy, so a later call may
    // reuse the buffer.
    static uint8_t bytes[STORY_INDEX_SIZE];
    pack_index(index, bytes);
    return std::string(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

class Stories : public GameDirTest {};

TEST_F(Stories, IndexFieldsSitAtTheirOffsets)
{
    StoryIndex index{};
    index.count = 0x0203;
    StoryRecord &third = index.stories[2];
    third.in_use = 1;
    snprintf(third.name, sizeof third.name, "The Cave");
    snprintf(third.author, sizeof third.author, "Ada Writer");
    snprintf(third.password, sizeof third.password, "secret");
    third.lines = 0x0105;
    third.last_entry = 0x11223344;
    const std::string bytes = index_bytes(index);
    // Two bytes of count come first, then records of 83 bytes, so the third begins at 2 + 166 =
    // 168. Within it lie the name at 1, the author at 32, the password at 68, the lines at 77 and
    // the date at 79. Numbers are stored low byte first: 0x0203 becomes 03 02. Moving a field
    // would make existing index files unreadable.
    const size_t at = 2 + 83 * 2;
    EXPECT_EQ(bytes.substr(0, 2), "\x03\x02");
    EXPECT_EQ(bytes[at], 1);
    // The length is given because the literal holds a zero byte, at which the string would
    // otherwise end. This way the terminator is compared too.
    EXPECT_EQ(bytes.substr(at + 1, 9), std::string("The Cave\0", 9));
    EXPECT_EQ(bytes.substr(at + 32, 11), std::string("Ada Writer\0", 11));
    EXPECT_EQ(bytes.substr(at + 68, 7), std::string("secret\0", 7));
    EXPECT_EQ(bytes.substr(at + 77, 2), "\x05\x01");
    EXPECT_EQ(bytes.substr(at + 79, 4), "\x44\x33\x22\x11");
    EXPECT_EQ(bytes.substr(at + 83), std::string(bytes.size() - at - 83, '\0'));
}

TEST_F(Stories, NewGameStartsWithStoryOne)
{
    // A directory without an index is a new game and no error: loading succeeds with a count of 0.
    ASSERT_TRUE(load_index());
    EXPECT_EQ(story_index.count, 0);
    EXPECT_EQ(new_story_number(), 1);
    // Choosing a number also locks it, so two nodes starting stories at the same time can't get
    // the same one.
    EXPECT_TRUE(game.exists("STY1.L1"));
    start_story_record(1, "The Cave");
    story_index.count = 1;
    ASSERT_TRUE(save_index());
    // The size is fixed whatever the count: 2 + 255 records of 83 bytes = 21167.
    EXPECT_EQ(game.read("STYINDEX.DAT").size(), 21167u);
    EXPECT_FALSE(game.exists("STYINDEX.NEW"));
    // Memory is wiped, so what is found after loading can have come only from the file.
    story_index = StoryIndex{};
    ASSERT_TRUE(load_index());
    EXPECT_STREQ(story_record(1).name, "The Cave");
    EXPECT_EQ(story_index.count, 1);
}

struct NumberCase {
    const char *what;
    std::vector<int> in_use;
    std::vector<int> locked_elsewhere;
    int expected;
};

TEST_F(Stories, NewStoryNumberSkipsUsedAndLockedNumbers)
{
    std::vector<int> all_but_last;
    for (int n = 1; n < MAX_STORIES; ++n)
        all_but_last.push_back(n);
    // A number must be both free in the index and unlocked. With 1 and 3 in use the answer is 2,
    // but if node 2 holds 2 while its index entry is still unsaved, the search goes on to 4. When
    // 255 is the last one free and is locked, there is no number to give.
    const std::vector<NumberCase> cases = {
        {"gap at 2", {1, 3}, {}, 2},
        {"2 being started on node 2", {1, 3}, {2}, 4},
        {"only 255 left", all_but_last, {}, 255},
        {"255 locked too", all_but_last, {255}, NO_STORY},
    };
    for (const NumberCase &c : cases) {
        story_index = StoryIndex{};
        for (int n : c.in_use)
            start_story_record(n, "taken");
        for (int n : c.locked_elsewhere)
            game.hold_lock("STY" + std::to_string(n) + ".L2");
        const int chosen = new_story_number();
        EXPECT_EQ(chosen, c.expected) << c.what;
        if (chosen != NO_STORY) {
            EXPECT_TRUE(game.exists("STY" + std::to_string(chosen) + ".L1")) << c.what;
        }
        // The lock that new_story_number() took has to go before the next case. The other node's
        // files are not touched by this, so they are removed by hand.
        release_node_locks();
        for (int n : c.locked_elsewhere)
            unlink(game.path("STY" + std::to_string(n) + ".L2").c_str());
    }
}

TEST_F(Stories, StoryNamesCompareWithoutLetterCase)
{
    start_story_record(4, "The Cave");
    story_record(4).lines = 3;
    // The file has three lines, as the record says. An empty or missing file would make this look
    // like a story that was never begun, which opening the index frees.
    game.write("STY4.DAT", "\r\nE\r\n\r\n");
    start_story_record(5, "Gone");
    // The name stays in the freed record, so the search has to look at in_use and not just compare
    // names.
    story_record(5).in_use = 0;
    ASSERT_TRUE(save_index());
    EXPECT_TRUE(story_name_exists("THE CAVE"));
    EXPECT_FALSE(story_name_exists("Gone"));
    EXPECT_FALSE(story_name_exists("The Cave Beyond"));
    EXPECT_FALSE(game.exists("INDEX.L1"));
}

struct SplitCase {
    const char *text;
    std::vector<std::string> lines;
};

TEST(EntryLines, SplitAtCarriageReturnsThatFollowLineFeeds)
{
    // Entry text ends its lines with LF CR, the reverse of the CR LF in the files. A CR alone
    // stays in the line, as in "a\rb", and text after the last LF CR is dropped, so "tail\n" gives
    // no line at all. An extra LF before the pair is taken off: "c\n\n\r" gives "c".
    const std::vector<SplitCase> cases = {
        {"one\n\rtwo\n\r", {"one", "two"}},
        {"one\n\rno line end", {"one"}},
        {"\n\r\n\r", {"", ""}},
        {"", {}},
        {"a\rb\n\rc\n\n\r", {"a\rb", "c"}},
        {"tail\n", {}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(entry_lines(c.text), c.lines) << testing::PrintToString(std::string(c.text));
}

TEST(EntryDate, DayMonthPaddedDayTimeAndYear)
{
    // The date is written in local time, so the zone is fixed to make the expected strings hold on
    // any machine.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(entry_date(817808700), "Fri Dec 01 09:05:00 1995");
    EXPECT_EQ(entry_date(1709251199), "Thu Feb 29 23:59:59 2024");
}

class Entries : public GameDirTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, as it prepares the game directory that save_index() and
        // lock_story() write to.
        GameDirTest::SetUp();
        start_story_record(3, "The Cave");
        ASSERT_TRUE(save_index());
        ASSERT_TRUE(lock_story(3));
    }
    // Reads the clock anew, so it equals the date in an entry only while the clock stands still
    // between the two. The exact file comparisons below rely on that.
    std::string date() { return entry_date(plat::calendar_now()); }
};

TEST_F(Entries, EntryOfTwoLinesAddsFive)
{
    ASSERT_TRUE(append_entry("It was dark.\n\rVery dark.\n\r", 3, false));
    // Three header lines, namely a blank one, the "Entry by" line and another blank one, plus two
    // lines of text make 5.
    EXPECT_EQ(story_record(3).lines, 5);
    EXPECT_EQ(story_record(3).last_entry, plat::calendar_now());
    EXPECT_EQ(game.read("STY3.DAT"),
              "\r\nEntry by \210NAda Writer\210O, made on \210N" + date() + "\210O:\r\n\r\n"
              "It was dark.\r\nVery dark.\r\n");

    // A second writer, anonymous; a blank entry to a story with lines counts.
    snprintf(wk_control.user_name, sizeof wk_control.user_name, "Bo Other");
    const std::string before = game.read("STY3.DAT");
    ASSERT_TRUE(append_entry("Then light.\n\r", 3, true));
    ASSERT_TRUE(append_entry("\n\r", 3, false));
    EXPECT_EQ(game.read("STY3.DAT"),
              before + "\r\nEntry made \210Nanonymously\210O on \210N" + date() +
                  "\210O:\r\n\r\nThen light.\r\n" + "\r\nEntry by \210NBo Other\210O, made on \210N" +
                  date() + "\210O:\r\n\r\n\r\n");
    story_index = StoryIndex{};
    ASSERT_TRUE(load_index());
    // The first entry has 5 lines, and the next two have 3 header lines and 1 of text each, so the
    // total is 13.
    EXPECT_EQ(story_record(3).lines, 5 + 4 + 4);
    EXPECT_STREQ(story_record(3).author, "Ada Writer");
    EXPECT_FALSE(game.exists("INDEX.L1"));
    EXPECT_TRUE(game.exists("STY3.L1"));  // the caller still holds the story
}

TEST_F(Entries, BlankFirstEntryLeavesNoStory)
{
    // Success is reported though nothing is written. A story whose first entry is blank is dropped
    // again, and its record in the saved index is cleared. Blank entries count only in a story
    // that already has lines, as the test above shows.
    ASSERT_TRUE(append_entry("\n\r\n\r\n\r", 3, false));
    EXPECT_FALSE(game.exists("STY3.DAT"));
    story_index = StoryIndex{};
    ASSERT_TRUE(load_index());
    EXPECT_EQ(story_record(3).in_use, 0);
    EXPECT_STREQ(story_record(3).name, "");
    EXPECT_EQ(story_record(3).last_entry, 0);
}

TEST_F(Entries, UnwritableStoryFileChangesNothing)
{
    // Opening a directory for writing fails even for root, whom file permissions would not stop.
    mkdir(game.path("STY3.DAT").c_str(), 0755);  // a directory where the file should be
    const std::string index_before = game.read("STYINDEX.DAT");
    EXPECT_FALSE(append_entry("Lost words.\n\r", 3, false));
    EXPECT_EQ(game.read("STYINDEX.DAT"), index_before);
    EXPECT_EQ(story_record(3).lines, 0);
}

TEST_F(Entries, EntryThatWouldOverflowTheLineCountIsRefused)
{
    // An entry of one line adds 4, and 32765 + 4 = 32769 no longer fits the 16-bit count. It is
    // refused before the story file is created. From 32763 the sum is exactly 32767 and the entry
    // goes in.
    story_record(3).lines = 32765;
    ASSERT_TRUE(save_index());
    EXPECT_FALSE(append_entry("one\n\r", 3, false));
    EXPECT_FALSE(append_entry("\n\r", 3, false));
    EXPECT_FALSE(game.exists("STY3.DAT"));
    story_record(3).lines = 32763;
    ASSERT_TRUE(save_index());
    EXPECT_TRUE(append_entry("one\n\r", 3, false));
    EXPECT_EQ(story_record(3).lines, 32767);
}

TEST_F(Entries, RemoveStoryFreesTheRecordAndDeletesTheFile)
{
    ASSERT_TRUE(append_entry("Words.\n\r", 3, false));
    ASSERT_TRUE(game.exists("STY3.DAT"));
    remove_story(3);
    EXPECT_EQ(story_record(3).in_use, 0);
    EXPECT_EQ(story_record(3).lines, 0);
    EXPECT_FALSE(game.exists("STY3.DAT"));
    remove_story(3);  // a missing file is no error
    EXPECT_EQ(std::string(story_path(12)), game.path("STY12.DAT"));
}

// --- what a killed node leaves behind ------------------------------------

struct LeftBehind {
    const char *what;
    int16_t indexed_lines;     // the record's count as saved
    const char *file;          // the story file's bytes; nullptr: no file
    const char *lock;          // a lock file nobody holds, or nullptr
    bool held_elsewhere;       // a live node holds the story
    int16_t expected_lines;    // -1: the story is freed
};

TEST_F(Stories, OpeningTheIndexPutsRightWhatAKilledNodeLeft)
{
    const std::vector<LeftBehind> cases = {
        {"first entry never written", 0, nullptr, "STY2.L4", false, -1},
        {"orphan from an older run, no lock file", 0, nullptr, nullptr, false, -1},
        {"empty story file", 0, "", nullptr, false, -1},
        {"first entry written, index not saved", 0, "\r\nEntry\r\n\r\nWords.\r\n", "STY2.L4",
         false, 4},
        {"entry appended, count not saved", 4, "\r\nE\r\n\r\nA\r\n\r\nE\r\n\r\nB\r\nC\r\n", "STY2.L4",
         false, 9},
        {"count right, stale lock", 4, "\r\nE\r\n\r\nA\r\n", "STY2.L1", false, 4},
        {"being started on a live node", 0, nullptr, nullptr, true, 0},
    };
    for (const LeftBehind &c : cases) {
        story_index = StoryIndex{};
        // Story 1 is sound, with a count that matches its file. It shows that the repair leaves
        // other stories as they are.
        start_story_record(1, "Kept");
        story_record(1).lines = 3;
        game.write("STY1.DAT", "\r\nE\r\n\r\n");
        start_story_record(2, "Suspect");
        story_record(2).lines = c.indexed_lines;
        story_index.count = 2;
        ASSERT_TRUE(save_index());
        unlink(game.path("STY2.DAT").c_str());
        if (c.file)
            game.write("STY2.DAT", c.file);
        if (c.lock)
            game.write(c.lock, "FILE IN USE");
        if (c.held_elsewhere)
            game.hold_lock("STY2.L9");
        release_node_locks();  // a restart of this node, as the door begins
        story_index = StoryIndex{};
        // NO_STORY says that this node holds no story whose lock would have to be released if the
        // index were unusable. The call returns with the index locked, hence the unlock after it.
        open_index(NO_STORY);
        unlock_file("INDEX");
        StoryIndex stored{};
        const std::string bytes = game.read("STYINDEX.DAT");
        // The file is unpacked into a separate index, so a repair made in memory but not saved
        // would fail the test.
        unpack_index(reinterpret_cast<const uint8_t *>(bytes.data()), stored);
        if (c.expected_lines < 0) {
            EXPECT_EQ(stored.stories[1].in_use, 0) << c.what;
            // Freeing a story also lowers the count, here from 2 to 1.
            EXPECT_EQ(stored.count, 1) << c.what;
            EXPECT_FALSE(game.exists("STY2.DAT")) << c.what;
        } else {
            EXPECT_EQ(stored.stories[1].in_use, 1) << c.what;
            EXPECT_EQ(stored.stories[1].lines, c.expected_lines) << c.what;
        }
        EXPECT_EQ(stored.stories[0].lines, 3) << c.what;
        if (c.lock) {
            EXPECT_FALSE(game.exists(c.lock)) << c.what;
        }
        for (const char *lock : {"STY2.L1", "INDEX.L1"})
            EXPECT_FALSE(game.exists(lock)) << c.what;
        if (c.held_elsewhere)
            unlink(game.path("STY2.L9").c_str());
    }
}

// A story a node held when it died: whoever takes its lock next finds the
// record as that node left it, and puts it right before going on.
TEST_F(Stories, ClaimingAStoryADeadNodeHeld)
{
    const struct {
        const char *what;
        int16_t indexed_lines;
        const char *file;  // nullptr: no file
        StoryClaim expected;
        int16_t lines;     // after the claim, when the story stays
    } cases[] = {
        {"first entry never written", 0, nullptr, StoryClaim::story_gone, 0},
        {"first entry written, index not saved", 0, "\r\nE\r\n\r\nWords.\r\n",
         StoryClaim::taken, 4},
        {"entry appended, count not saved", 4, "\r\nE\r\n\r\nA\r\n\r\nE\r\n\r\nB\r\nC\r\n",
         StoryClaim::taken, 9},
    };
    for (const auto &c : cases) {
        story_index = StoryIndex{};
        start_story_record(3, "Unfinished");
        story_record(3).lines = c.indexed_lines;
        story_index.count = 1;
        ASSERT_TRUE(save_index());
        unlink(game.path("STY3.DAT").c_str());
        if (c.file)
            game.write("STY3.DAT", c.file);
        game.write("STY3.L2", "FILE IN USE");  // its holder is gone
        EXPECT_EQ(claim_story(3), c.expected) << c.what;
        const bool kept = c.expected == StoryClaim::taken;
        // A claim that finds the story gone must not leave this node holding its lock. After a
        // successful claim the lock stays until unlock_story().
        EXPECT_EQ(lock_held_here("STY3"), kept) << c.what;
        EXPECT_FALSE(game.exists("STY3.L2")) << c.what;
        // Loaded again to show that the claim saved its repair. For the story never written, the
        // record is free and the count falls from 1 to 0.
        ASSERT_TRUE(load_index());
        EXPECT_EQ(story_record(3).in_use, kept ? 1 : 0) << c.what;
        EXPECT_EQ(story_record(3).lines, c.lines) << c.what;
        EXPECT_EQ(story_index.count, kept ? 1 : 0) << c.what;
        unlock_story(3);
    }
    game.hold_lock("STY3.L2");  // a live node: busy, and nothing touched
    EXPECT_EQ(claim_story(3), StoryClaim::busy);
}

TEST_F(Entries, CountOfANewEntryFollowsTheFile)
{
    // A node killed before saving its count left an entry of 4 lines uncounted.
    game.write("STY3.DAT", "\r\nEntry\r\n\r\nLost count.\r\n");
    ASSERT_TRUE(append_entry("Next.\n\r", 3, false));
    // The record says 0 but the file already holds 4 lines, and the new entry adds 4. Counting
    // from the record alone would give 4 and leave the lost entry uncounted for good.
    EXPECT_EQ(story_record(3).lines, 8);
}

// --- damaged indexes -------------------------------------------------------

TEST_F(Stories, ShortIndexIsRefusedWithItsMessage)
{
    // One byte less than a whole index. Loading refuses it and leaves the index in memory as it
    // was, so a later save can't write a half-read one.
    game.write("STYINDEX.DAT", std::string(21166, '\0'));
    start_story_record(1, "kept in memory");
    CallerView view;
    EXPECT_FALSE(load_index());
    EXPECT_TRUE(view.shows("Error reading index file!"));
    EXPECT_STREQ(story_record(1).name, "kept in memory");
}

TEST_F(Stories, UnusableIndexEndsTheDoorReleasingTheStoryLock)
{
    game.write("STYINDEX.DAT", "short");
    ASSERT_TRUE(lock_story(7));
#if defined(__SANITIZE_THREAD__)
    // The child is a fork of a process whose kit threads run, which the
    // thread sanitizer's runtime does not survive.
    GTEST_SKIP() << "a death test forks a threaded process";
#endif
    // The statements run in a child process, so its changes to memory are lost, but both see the
    // same files. That is how the parent can check that the lock it took was released on the way
    // out.
    EXPECT_EXIT(
        {
            wk_control.no_exit = 0;
            wk_stuff_keyboard(' ');
            open_index(7);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(game.exists("STY7.L1"));
    EXPECT_FALSE(game.exists("INDEX.L1"));
}

TEST_F(Stories, TextFieldsWithoutTerminatorAreCut)
{
    std::string bytes = index_bytes(StoryIndex{});
    bytes[2] = 1;
    // The name's 31 bytes and the password's 9 are filled to the last one, leaving no terminator.
    // Loading gives up the last byte of each to end the string, so 30 and 8 characters remain.
    bytes.replace(3, 31, std::string(31, 'T'));
    bytes.replace(2 + 68, 9, std::string(9, 'P'));
    game.write("STYINDEX.DAT", bytes);
    ASSERT_TRUE(load_index());
    EXPECT_EQ(std::string(story_record(1).name), std::string(30, 'T'));
    EXPECT_EQ(std::string(story_record(1).password), std::string(8, 'P'));
}

// --- a writer killed at random moments -----------------------------------

constexpr char KILLED_ENTRY[] = "alpha line\n\rbeta line\n\r";

// Starts story 1 when needed and adds entries to it until it is killed.
[[noreturn]] void write_until_killed()
{
    plat::test_clock_enable(false);
    for (;;) {
        open_index(NO_STORY);
        // The record can be free again in a later run: a kill after the save below but before the
        // first entry leaves a story without lines, and opening the index frees it.
        if (!story_record(1).in_use) {
            start_story_record(1, "Endless");
            story_index.count = static_cast<int16_t>(story_index.count + 1);
            save_index();
        }
        // The index lock is given up before the story is locked and written, so other nodes are
        // not kept waiting and append_entry() can update the index itself.
        unlock_file("INDEX");
        if (lock_story(1)) {
            append_entry(KILLED_ENTRY, 1, false);
            unlock_story(1);
        }
    }
}

// The story file's complete CR LF lines.
std::vector<std::string> file_lines(const std::string &bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // An unfinished last line is left out, as a kill in the middle of a write may leave one:
    // "a\r\nb" gives just "a".
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

// The first `count` lines of the file are whole entries of the writer.
void expect_whole_entries(const std::vector<std::string> &lines, int count)
{
    ASSERT_EQ(count % 5, 0);
    // The file may hold more than the index counts, because the text is written first, but not
    // less. The check also keeps the loop below within the vector.
    ASSERT_GE(static_cast<int>(lines.size()), count);
    for (int i = 0; i < count; i += 5) {
        EXPECT_EQ(lines[i], "");
        // rfind() from position 0 asks whether the line begins with this text. The date after it
        // changes from entry to entry.
        EXPECT_EQ(lines[i + 1].rfind("Entry by \210NAda Writer\210O, made on ", 0), 0u);
        EXPECT_EQ(lines[i + 2], "");
        EXPECT_EQ(lines[i + 3], "alpha line");
        EXPECT_EQ(lines[i + 4], "beta line");
    }
}

TEST(KilledWriter, IndexAndStoryFilesSurviveAndStaleLocksClear)
{
    GameDir game;
    wk_control.node = 1;
    snprintf(wk_control.user_name, sizeof wk_control.user_name, "Ada Writer");
    game.hold_lock("STY9.L2");  // another node's lock stays put
    // A fixed seed gives the same pauses in each run of the test, though where in the writer's
    // work a kill falls still varies.
    std::mt19937 random(20240229);
    int rounds_with_story = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            write_until_killed();
        // From 1 to nearly 16 milliseconds, so some kills come early and others after several
        // entries.
        usleep(1000 + random() % 15000);
        kill(pid, SIGKILL);
        // Waiting makes sure that the writer is gone, and no longer holds its locks, before they
        // are cleared as stale.
        waitpid(pid, nullptr, 0);

        // What the next start on this node finds, and its stale locks cleared.
        release_node_locks();
        for (const char *lock : {"INDEX.L1", "USERS.L1", "STY1.L1"})
            ASSERT_FALSE(game.exists(lock)) << lock;
        ASSERT_TRUE(game.exists("STY9.L2"));
        // A kill before the first save leaves no index, which is a valid state. Once there is one,
        // it must have its full size, whatever the moment of the kill.
        if (!game.exists("STYINDEX.DAT"))
            continue;
        const std::string bytes = game.read("STYINDEX.DAT");
        ASSERT_EQ(bytes.size(), 21167u) << "round " << round;
        StoryIndex index{};
        unpack_index(reinterpret_cast<const uint8_t *>(bytes.data()), index);
        const StoryRecord &record = index.stories[0];
        if (!record.in_use)
            continue;
        ++rounds_with_story;
        // This has to come before open_index(), which corrects the count. Here the index is judged
        // as the killed writer left it.
        expect_whole_entries(file_lines(game.read("STY1.DAT")), record.lines);
        // Opened again, the index counts every line the file holds.
        open_index(NO_STORY);
        unlock_file("INDEX");
        EXPECT_EQ(story_record(1).lines,
                  static_cast<int>(file_lines(game.read("STY1.DAT")).size())) << "round " << round;
        // An ASSERT inside expect_whole_entries() ends only that function, so the failure is
        // looked for here to stop the rounds.
        if (HasFailure())
            return;
    }
    // Without this the test could pass with every kill coming too early for a story to exist.
    EXPECT_GT(rounds_with_story, 0);
}

}  // namespace
