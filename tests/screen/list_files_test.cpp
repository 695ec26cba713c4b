/*
 * list_files_test.cpp - listing a file area from FILES.BBS: headings,
 * present, offline and wildcard entries, missing areas and page pausing.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "comm/line_out.h"
#include "core/kit_state.h"
#include "jambkit.h"
#include "support/kit_test.h"

namespace {

// Runs wk_list_files on a fresh temporary directory for each test and checks its result and the
// text the caller receives. SetUp starts a local session, then sets a baud rate so that output
// goes to the line, where a capture gathers it in sent_. A test writes its FILES.BBS, queues any
// key a prompt will need, calls the listing and compares seen().
class ListFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "jambkit-files-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so the pattern must be a writable string. The
        // trailing slash lets file names be appended directly.
        dir_ = std::string(mkdtemp(&pattern[0])) + "/";
        kittest::start_local_session();
        wk_control.baud = 38400;  // a remote caller, so that output reaches the line
        wk_control.user_ansi = 1;
        wk_control.user_page_pausing = 0;
        wk::line_set_capture([this](const char *b, size_t n) { sent_.append(b, n); });
    }
    void TearDown() override
    {
        // The capture lambda holds this fixture's address, so it goes first; nothing that wk_exit
        // sends is collected.
        wk::line_set_capture(nullptr);
        wk_exit(0, 0);
        std::filesystem::remove_all(dir_);
    }

    void write(const std::string &name, const std::string &bytes)
    {
        std::ofstream(dir_ + name, std::ios::binary) << bytes;
    }
    // What the caller saw, colour sequences left out.
    std::string seen() const { return std::regex_replace(sent_, std::regex("\x1b\\[[0-9;]*m"), ""); }

    std::string dir_;
    std::string sent_;
};

TEST_F(ListFiles, AreaShowsHeadingsFilesOfflineEntriesAndWildcards)
{
    write("game.zip", std::string(1234, 'g'));
    write("a.txt", "aa");
    write("b.txt", "bbb");
    const std::string long_text(60, 'd');
    // GAME.ZIP finds game.zip and is shown with the name on disk. The list ends at \x1A, which
    // sits in its own literal because the hex escape would otherwise swallow the A and F of AFTER.
    write("FILES.BBS", " Games and texts\r\n"
                       "GAME.ZIP  A fun game\r\n"
                       "GONE.ZIP   Went away\r\n"
                       "*.TXT Text files\r\n"
                       "\r\n"
                       "GAME.ZIP " + long_text + "\r\n"
                       "\x1A"
                       "AFTER.ZIP never listed\r\n");
    ASSERT_EQ(wk_list_files(dir_.c_str()), 1);
    const std::string offline = wk_control.txt_offline;
    // Descriptions take 56 columns: the offline one is 9 characters plus 47 blanks, and the
    // 60-character one is cut to 56.
    EXPECT_EQ(seen(), " Games and texts\n\r"
                      "game.zip      1234     A fun game\n\r"
                      "GONE.ZIP     " + offline + std::string("Went away") + std::string(47, ' ') + "\n\r"
                      "a.txt         2        Text files\n\r"
                      "b.txt         3        Text files\n\r"
                      "\n\r"
                      "game.zip      1234     " + long_text.substr(0, 56) + "\n\r");
}

TEST_F(ListFiles, ListFileGivenByNameListsBesideItself)
{
    std::filesystem::create_directory(dir_ + "area");
    write("area/note.txt", "12345");
    write("area/LIST.TXT", "NOTE.TXT The note\n");
    ASSERT_EQ(wk_list_files((dir_ + "area/LIST.TXT").c_str()), 1);
    EXPECT_EQ(seen(), "note.txt      5        The note\n\r");
}

TEST_F(ListFiles, MissingAreaOrListFileGivesZero)
{
    EXPECT_EQ(wk_list_files((dir_ + "nowhere").c_str()), 0);
    // Cleared so that the code checked below can only come from the second call.
    wk_control.error = 0;
    EXPECT_EQ(wk_list_files(dir_.c_str()), 0);  // a directory without FILES.BBS
    EXPECT_EQ(wk_control.error, WK_ERR_FILE);
    EXPECT_EQ(seen(), "");
}

TEST_F(ListFiles, FullPagePromptsAndTheCallerMayStopOrGoNonstop)
{
    write("FILES.BBS", " one\n two\n three\n four\n five\n six\n seven\n");
    wk_control.user_page_pausing = 1;
    // At this length the prompt comes after two lines. Each of its characters is then wiped with
    // backspace, blank, backspace.
    wk_control.user_screen_length = 4;
    const std::string prompt = wk_control.txt_continue;
    std::string erase;
    for (size_t i = 0; i < prompt.size(); ++i)
        erase += "\b \b";

    wk_stuff_keyboard(static_cast<char>(wk_control.continue_no));
    ASSERT_EQ(wk_list_files(dir_.c_str()), 1);
    EXPECT_EQ(seen(), " one\n\r two\n\r" + prompt + erase);

    sent_.clear();
    wk_stuff_keyboard(static_cast<char>(wk_control.continue_nonstop));
    ASSERT_EQ(wk_list_files(dir_.c_str()), 1);
    EXPECT_EQ(seen(), " one\n\r two\n\r" + prompt + erase +
                          " three\n\r four\n\r five\n\r six\n\r seven\n\r");
}

TEST_F(ListFiles, StopKeyDuringTheListingEndsItAndDropsTypedKeys)
{
    write("FILES.BBS", " one\n two\n three\n");
    // The caller presses S (and types ahead) while the first line goes out.
    wk::line_set_capture([this](const char *b, size_t n) {
        sent_.append(b, n);
        // Holds from the first line until the second, so the stop request lands in mid-listing.
        // The 'x' is the typed-ahead key that must be gone afterwards.
        if (sent_.find(" one") != std::string::npos && sent_.find(" two") == std::string::npos) {
            wk_stuff_keyboard('x');
            wk::pause_stop_key = 's';
        }
    });
    ASSERT_EQ(wk_list_files(dir_.c_str()), 1);
    EXPECT_EQ(seen(), " one\n\r");
    EXPECT_EQ(wk_keys_in_buffer(), 0);

    // Without the stop keys switched on, S does not stop a listing.
    sent_.clear();
    // The capture is still installed and sent_ is empty again, so this run gets the same stop
    // request and must send all three lines regardless.
    wk_control.list_abort_keys = 0;
    ASSERT_EQ(wk_list_files(dir_.c_str()), 1);
    EXPECT_EQ(seen(), " one\n\r two\n\r three\n\r");
}

}  // namespace
