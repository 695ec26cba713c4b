/*
 * The kernel on the test clock: inactivity warning and time-out, the minute
 * countdown with its warnings and expiry, the disable bit, the sysop's time
 * keys, and the exit accounting of wk_exit.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/kernel.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit.h"
#include "platform/clock.h"
#include "support/kit_test.h"

namespace {

std::vector<std::string> warnings;
void capture_warning(char *text) { warnings.emplace_back(text); }

bool exited = false;
void note_exit() { exited = true; }

class Kernel : public ::testing::Test {
protected:
    void SetUp() override
    {
        warnings.clear();
        exited = false;
        kittest::start_local_session();
        wk_control.warning_hook = capture_warning;
        wk_control.after_exit_hook = note_exit;
    }

    // Advances the clock and runs the kernel once a second, as a door's
    // input loop would.
    void run_for(int seconds)
    {
        for (int i = 0; i < seconds && !exited; ++i) {
            kittest::advance_seconds(1);
            wk_kernel();
        }
    }

    static bool said(const char *text)
    {
        for (const std::string &w : warnings)
            if (w == text)
                return true;
        return false;
    }
};

TEST_F(Kernel, InactivityWarnsBeforeAndEndsAtTheTimeout)
{
    run_for(194);
    EXPECT_TRUE(warnings.empty());
    run_for(5);  // 199 s: the warning is due and fewer than 10 s remain
    ASSERT_FALSE(exited);
    EXPECT_TRUE(said(wk_control.txt_inactivity_warning));
    run_for(5);
    EXPECT_TRUE(exited);
    EXPECT_EQ(wk::last_exit_level(), 3);
    EXPECT_TRUE(said(wk_control.txt_inactivity_timeout));
    EXPECT_EQ(wk::exit_reason(), wk::EXIT_INACTIVITY);
}

TEST_F(Kernel, AKeystrokeStartsAFreshQuietPeriod)
{
    run_for(150);
    wk::note_keystroke();
    run_for(150);
    EXPECT_FALSE(exited);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Kernel, SwitchingInactivityOnStartsAFreshPeriod)
{
    wk_control.inactivity = 0;
    run_for(300);
    EXPECT_FALSE(exited);
    wk_control.inactivity = 60;
    run_for(50);
    EXPECT_FALSE(exited);
    run_for(20);
    EXPECT_TRUE(exited);
}

TEST_F(Kernel, FourMinutesCountDownWithWarningsAndExpire)
{
    wk_control.inactivity = 0;
    wk_control.user_timelimit = 4;
    std::vector<int> warned_at;
    // The kernel thread looks every three seconds, so the last minute may
    // be taken up to three seconds after the fourth minute is over.
    for (int second = 0; second < 250 && !exited; ++second) {
        const size_t before = warnings.size();
        run_for(1);
        if (warnings.size() > before)
            warned_at.push_back(wk_control.user_timelimit);
    }
    EXPECT_EQ(warned_at, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_TRUE(said("\n\rWARNING: You only have 0 minute(s) remaining for this session.\n\r\n\r"));
    EXPECT_TRUE(said(wk_control.txt_time_expired));
    EXPECT_TRUE(exited);
    EXPECT_EQ(wk::last_exit_level(), 3);
}

TEST_F(Kernel, DisabledTimeLimitCountsDownButNeitherWarnsNorEnds)
{
    wk_control.inactivity = 0;
    wk_control.user_timelimit = 2;
    wk_control.disable |= WK_DISABLE_TIMELIMIT;
    run_for(250);
    EXPECT_FALSE(exited);
    EXPECT_TRUE(warnings.empty());
    EXPECT_LT(wk_control.user_timelimit, 0);
}

TEST_F(Kernel, TimeKeysStopAtTheirLimits)
{
    wk_control.key_more_time = 0x4800;
    wk_control.key_less_time = 0x5000;
    wk_control.disable |= WK_DISABLE_TIMELIMIT;  // 0 minutes must not end the session here
    struct Case {
        int16_t start;
        int key;
        int16_t expected;
    } cases[] = {
        {1440, 0x4800, 1440}, {100, 0x4800, 101}, {0, 0x5000, 0}, {100, 0x5000, 99},
    };
    for (const Case &c : cases) {
        wk_control.user_timelimit = c.start;
        wk::add_hotkey(c.key);
        wk_kernel();
        EXPECT_EQ(wk_control.user_timelimit, c.expected) << c.start << " key " << c.key;
    }
}

TEST_F(Kernel, HangUpKeyEndsWithLevelTwoAndOwnTableWhenSet)
{
    wk_control.key_hangup = 0x2300;
    wk_control.errorlevel[0] = 1;
    wk_control.errorlevel[3] = 33;
    wk::add_hotkey(0x2300);
    wk_kernel();
    EXPECT_TRUE(exited);
    EXPECT_EQ(wk::last_exit_level(), 33);
    EXPECT_EQ(wk::exit_reason(), wk::EXIT_HANGUP);
}

TEST_F(Kernel, HotKeyRunsItsFunctionAndOtherKeysGoToTheCallersInput)
{
    static int runs = 0;
    wk_control.hotkey_count = 1;
    wk_control.hotkeys[0] = 0x3B00;
    wk_control.hotkey_functions[0] = [] { ++runs; };
    wk::add_hotkey(0x3B00);
    wk::add_hotkey(0x4700);  // not a sysop key: 0, then its scan code
    wk_kernel();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(wk_control.last_hotkey, 0x3B00u);
    EXPECT_EQ(wk_get_key(0), 0);
    EXPECT_EQ(wk_get_key(0), 0x47);
}

// Keys the personality gave the sysop never reach the caller's input, also
// when they have nothing to do: the key of the page already shown, a status
// key with the status line off, the shell key of a door without a shell.
TEST_F(Kernel, SysopKeysThatDoNothingStayOutOfTheCallersInput)
{
    struct Case {
        const char *what;
        int key;
        bool statusline_on;
    } cases[] = {{"the page already shown", 0x3B00, true},
                 {"a page key with the line off", 0x4300, false},
                 {"the shell key", 0x2400, true}};
    for (const Case &k : cases) {
        wk_control.statusline_on = 1;
        wk_set_statusline(0);
        wk_control.key_statusline[0] = 0x3B00;
        wk_control.key_statusline[7] = 0x4300;
        wk_control.key_shell = 0x2400;
        wk_control.statusline_on = k.statusline_on ? 1 : 0;
        wk_kernel();
        wk::add_hotkey(k.key);
        wk::add_hotkey('x');  // an ordinary key after it is the caller's
        wk_kernel();
        EXPECT_EQ(wk_get_key(0), 'x') << k.what;
        EXPECT_EQ(wk_get_key(0), 0) << k.what;
    }
}

// A hot key that is also a status-line key shows that line, unless the line
// is already shown or the status line is off; then the hot key runs.
TEST_F(Kernel, HotKeyEqualToAStatusLineKey)
{
    static int runs = 0;
    struct Case {
        bool line_already_shown;
        bool statusline_on;
        int hot_key_runs;
        int line_after;
    } cases[] = {{false, true, 0, 1}, {true, true, 1, 1}, {false, false, 1, 0}};
    for (const Case &c : cases) {
        runs = 0;
        wk_control.statusline_on = 1;
        wk_kernel();
        wk_set_statusline(c.line_already_shown ? 1 : 0);
        wk_control.key_statusline[1] = 0x3C00;
        wk_control.hotkey_count = 1;
        wk_control.hotkeys[0] = 0x3C00;
        wk_control.hotkey_functions[0] = [] { ++runs; };
        wk_control.statusline_on = c.statusline_on ? 1 : 0;
        wk::add_hotkey(0x3C00);
        wk_kernel();
        EXPECT_EQ(runs, c.hot_key_runs) << c.line_already_shown << c.statusline_on;
        EXPECT_EQ(wk_control.statusline_current, c.line_after)
            << c.line_already_shown << c.statusline_on;
    }
}

// The kernel thread posts carrier loss while the program is busy; the next
// kit call ends the session with the carrier-lost level and its log line.
TEST_F(Kernel, CarrierLostWhileBusyEndsAtTheNextKitCall)
{
    char log_name[] = "/tmp/jambkit-kernel-log-XXXXXX";
    const int fd = mkstemp(log_name);
    ASSERT_GE(fd, 0);
    close(fd);
    snprintf(wk_control.logfile_name, sizeof wk_control.logfile_name, "%s", log_name);
    ASSERT_TRUE(wk_log_open());
    wk::post_exit_request(wk::error_level(2, 1), wk::EXIT_CARRIER_LOST);
    EXPECT_FALSE(exited) << "nothing happens until the program enters the kit";
    plat::test_clock_advance(10);  // past the output path's 4 ms pacing
    wk_printf("busy");
    EXPECT_TRUE(exited);
    EXPECT_EQ(wk::last_exit_level(), 1);
    std::ifstream log(log_name);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    unlink(log_name);
    EXPECT_NE(text.find("  Carrier lost, exiting door"), std::string::npos) << text;
}

// Exit accounting: limit at entry 60; the kernel takes a minute per minute.
TEST_F(Kernel, TenMinuteSessionChangesOnlyBySecondsPastTheLastMinute)
{
    wk_control.inactivity = 0;
    wk_control.user_time_used = 20;
    wk_control.user_time_seconds = 100;
    run_for(630);
    EXPECT_EQ(wk_control.user_timelimit, 50);
    wk_exit(0, 0);
    EXPECT_EQ(wk_control.user_time_used, 20);
    EXPECT_EQ(wk_control.user_time_seconds, 130);
}

TEST_F(Kernel, FiveMinutesAddedBySysopLowerTimeUsedByFive)
{
    wk_control.inactivity = 0;
    wk_control.user_time_used = 20;
    run_for(630);
    wk_control.user_timelimit += 5;
    wk_exit(0, 0);
    EXPECT_EQ(wk_control.user_time_used, 15);
}

TEST_F(Kernel, SecondExitReturnsAtOnce)
{
    wk_exit(4, 0);
    EXPECT_TRUE(exited);
    exited = false;
    wk_exit(5, 0);
    EXPECT_FALSE(exited);
    EXPECT_EQ(wk::last_exit_level(), 4);
}

}  // namespace
