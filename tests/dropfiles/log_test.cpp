/*
 * log_test.cpp - the session log: header, time stamps, disabled and
 * unopenable logs, the event and exit entries, and the built-in texts.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "dropfiles/log.h"
#include "jambkit.h"
#include "platform/clock.h"
#include "support/kit_test.h"

namespace {

// Kept at file scope so that the pointer stored in log_messages stays good for as long as the
// session may use it.
char custom_time_text[] = "Out of minutes";

// Sets the local time zone so that the (stopped) test clock reads the given
// local time of day.
void set_local_time_of_day(int hours, int minutes, int seconds)
{
    const long utc = static_cast<long>(plat::calendar_now() % 86400);
    const long wanted = hours * 3600L + minutes * 60L + seconds;
    // A TZ offset counts hours west of UTC, hence the subtraction. At 13:46:40 UTC (49600) a
    // wanted 9:05:03 (32703) gives 16897 seconds, or "LOG+4:41:37". Adding 86400 before the second
    // remainder keeps the offset from going negative when the wanted time is later than the UTC
    // time.
    const long offset = ((utc - wanted) % 86400 + 86400) % 86400;  // local = UTC - offset
    char zone[32];
    snprintf(zone, sizeof zone, "LOG+%ld:%02ld:%02ld", offset / 3600, offset / 60 % 60, offset % 60);
    setenv("TZ", zone, 1);
    // The C library has to take in the changed TZ before local times follow it.
    tzset();
}

class Log : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "jambkit-log-XXXXXX").string();
        dir_ = std::string(mkdtemp(&pattern[0])) + "/";
        // Must come before the session starts, because that is when the built-in texts go into the
        // entries still empty; a later test checks that this one survives.
        wk_control.log_messages[2] = custom_time_text;
        kittest::start_local_session();
        snprintf(wk_control.user_name, sizeof wk_control.user_name, "Ada Writer");
        snprintf(wk_control.program_name, sizeof wk_control.program_name, "QuilMoot");
        use_log("STRY1.LOG");
        set_local_time_of_day(9, 5, 3);
    }
    void TearDown() override
    {
        // Lets wk_exit return so that the clean-up can go on. The directory is removed after it,
        // since ending the session may still write an entry to an open log.
        wk_control.no_exit = 1;
        wk_exit(0, 0);
        std::filesystem::remove_all(dir_);
    }

    // Sets the name only; the file is created when the log is opened, so tests can switch to
    // another path before their first write.
    void use_log(const std::string &name)
    {
        log_path_ = dir_ + name;
        snprintf(wk_control.logfile_name, sizeof wk_control.logfile_name, "%s", log_path_.c_str());
    }
    bool log_exists() const { return std::filesystem::exists(log_path_); }
    // Binary mode keeps the CR LF pairs that the tests compare. A file that cannot be opened reads
    // as an empty string.
    std::string contents() const
    {
        std::ifstream in(log_path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Insists on a closing CR LF and marks the text when it is absent, so that a half-written line
    // cannot match. That end is cut off first, since the search for the previous line end would
    // otherwise find it and return nothing.
    std::string last_line() const
    {
        std::string text = contents();
        if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
            return "(no line end) " + text;
        text.erase(text.size() - 2);
        const size_t start = text.rfind("\r\n");
        return start == std::string::npos ? text : text.substr(start + 2);
    }

    std::string dir_;
    std::string log_path_;
};

TEST_F(Log, OpeningWritesTheHeaderAndTheEnteringLine)
{
    ASSERT_EQ(wk_log_open(), 1);
    // The test clock is stopped, so this date is the one that the header was written with, even
    // around midnight.
    const struct tm now = plat::local_time(plat::calendar_now());
    // The C library's own day, month and two-digit year are the reference.
    char date[40];
    strftime(date, sizeof date, "%a %d %b %y", &now);
    const std::string header = std::string("----------  ") + date + ", QuilMoot";
    // An empty line comes before the header and sets off each session in a log that grows. The
    // hour is padded with a blank, which accounts for the two blanks before 9.
    EXPECT_EQ(contents(), "\r\n" + header + "\r\n>  9:05:03  Ada Writer entering door\r\n");
    // Opening an open log adds nothing.
    const std::string opened = contents();
    EXPECT_EQ(option_logfile(), 1);
    EXPECT_EQ(contents(), opened);
    EXPECT_TRUE(wk::log_is_open());
}

struct TimeCase {
    int hours, minutes, seconds;
    const char *line;
};

TEST_F(Log, LinesCarryTheTimeOfDay)
{
    // Hours take two places filled with a blank, minutes and seconds two places filled with a
    // zero. Midnight is hour 0 on a 24-hour clock.
    const std::vector<TimeCase> cases = {
        {9, 5, 3, ">  9:05:03  text"},
        {14, 5, 3, "> 14:05:03  text"},
        {0, 0, 0, ">  0:00:00  text"},
        {23, 59, 59, "> 23:59:59  text"},
        {10, 0, 9, "> 10:00:09  text"},
    };
    for (const TimeCase &c : cases) {
        set_local_time_of_day(c.hours, c.minutes, c.seconds);
        // The first round opens the log and the others add to it, so only the last line is
        // compared.
        ASSERT_EQ(wk_log_write("text"), 1);
        EXPECT_EQ(last_line(), c.line);
    }
}

// Both calls report success, so a program need not care whether logging is on; the proof is that
// no file appears.
TEST_F(Log, DisabledLoggingSucceedsAndWritesNothing)
{
    wk_control.disable_logging = 1;
    EXPECT_EQ(wk_log_write("text"), 1);
    EXPECT_EQ(wk_log_open(), 1);
    EXPECT_FALSE(log_exists());
    EXPECT_FALSE(wk::log_is_open());
}

TEST_F(Log, UnopenableLogIsTriedAgainAtTheNextWrite)
{
    // The directory "later" does not exist yet, so opening fails. Such a failure must not switch
    // logging off for the rest of the session.
    use_log("later/DOOR.LOG");
    EXPECT_EQ(wk_log_write("lost"), 0);
    EXPECT_EQ(wk_log_open(), 0);
    mkdir((dir_ + "later").c_str(), 0755);
    // Opens the log by itself once the directory is there. The text that failed earlier is
    // dropped, not held back for this moment.
    EXPECT_EQ(wk_log_write("kept"), 1);
    EXPECT_EQ(last_line(), ">  9:05:03  kept");
    EXPECT_EQ(contents().find("lost"), std::string::npos);
}

struct ExitCase {
    int reason;
    // Appears in the entry only when no reason is set; every other case gives a different level
    // that must leave the text unchanged.
    int level;
    const char *line;
};

TEST_F(Log, ExitEntryNamesTheReasonAndClosesTheLog)
{
    const std::vector<ExitCase> cases = {
        {wk::EXIT_CARRIER_LOST, 1, "Carrier lost, exiting door"},
        {wk::EXIT_HANGUP, 2, "System operator terminating call, exiting door"},
        {wk::EXIT_TIME_LIMIT, 3, "Out of minutes"},  // the program's own text
        {wk::EXIT_INACTIVITY, 4, "User keyboard inactivity time limit exceeded, exiting door"},
        {wk::EXIT_TO_BBS, 5, "System operator returning user to BBS, exiting door"},
        {wk::EXIT_REASON_NONE, 7, "Exiting door with errorlevel 7"},
    };
    for (const ExitCase &c : cases) {
        // Each exit entry closes the log, so this write opens it again for the next round.
        ASSERT_EQ(wk_log_write("working"), 1);
        wk::set_exit_reason(c.reason);
        wk::log_exit_entry(c.level);
        EXPECT_EQ(last_line(), std::string(">  9:05:03  ") + c.line);
        EXPECT_FALSE(wk::log_is_open());
    }
    // A closed log takes no exit entry.
    const std::string before = contents();
    // Unlike an ordinary write, the exit entry never opens the log: a session that logged nothing
    // leaves nothing behind.
    wk::log_exit_entry(3);
    EXPECT_EQ(contents(), before);
}

TEST_F(Log, SessionEndWritesTheExitEntry)
{
    ASSERT_EQ(wk_log_open(), 1);
    // The reason has to be set before wk_exit, which would otherwise log the errorlevel text.
    wk::set_exit_reason(wk::EXIT_CARRIER_LOST);
    wk_exit(1, 0);
    EXPECT_EQ(last_line(), ">  9:05:03  Carrier lost, exiting door");
    EXPECT_FALSE(wk::log_is_open());
}

TEST_F(Log, ChatAndPageEventsAreLoggedWhileTheLogIsOpen)
{
    // An event on a closed log returns false and creates no file, whereas wk_log_write would have
    // opened it.
    EXPECT_FALSE(wk::log_chat_event(wk::LOG_EVENT_CHAT_START));
    EXPECT_FALSE(log_exists());
    ASSERT_EQ(wk_log_open(), 1);
    EXPECT_TRUE(wk::log_chat_event(wk::LOG_EVENT_CHAT_START));
    EXPECT_EQ(last_line(), ">  9:05:03  Entering sysop chat mode");

    const std::string reason(70, 'r');
    snprintf(wk_control.page_reason, sizeof wk_control.page_reason, "%s", reason.c_str());
    EXPECT_TRUE(wk::log_chat_event(wk::LOG_EVENT_PAGE));
    // The prefix has 17 characters and the reason 70, 87 in all. The entry is cut at 67, which
    // leaves 50 characters of the reason.
    const std::string cut = ("Reason for chat: " + reason).substr(0, 67);
    EXPECT_EQ(last_line(), ">  9:05:03  " + cut);
    // One page event writes two lines, the page itself and then its reason, and they must follow
    // each other directly.
    EXPECT_NE(contents().find(">  9:05:03  User paging system operator\r\n>  9:05:03  " + cut),
              std::string::npos);

    const std::string before = contents();
    // Entry 12 of log_messages exists but is the text for the page reason, not an event, so it
    // must be refused just as a negative number is.
    EXPECT_FALSE(wk::log_chat_event(12));
    EXPECT_FALSE(wk::log_chat_event(-1));
    EXPECT_EQ(contents(), before);
}

TEST_F(Log, BuiltInTextsFillOnlyEmptyEntries)
{
    // Entry 2 was set before the session started and is kept; the others were empty and received
    // the built-in texts. Entries 11 and 12 carry a %s for the user's name and the page reason.
    EXPECT_STREQ(wk_control.log_messages[2], "Out of minutes");
    EXPECT_STREQ(wk_control.log_messages[0], "Carrier lost, exiting door");
    EXPECT_STREQ(wk_control.log_messages[11], "%s entering door");
    EXPECT_STREQ(wk_control.log_messages[12], "Reason for chat: %s");
    EXPECT_STREQ(wk_control.log_messages[13], "Exiting door");
}

TEST_F(Log, OptionMpsAsksForThePersonalityByName)
{
    EXPECT_FALSE(wk::mps_installed());
    option_mps();
    EXPECT_TRUE(wk::mps_installed());
}

}  // namespace
