/*
 * keyboard_thread_test.cpp - the keyboard thread on a real terminal: the
 * test's standard input and output become a pseudo-terminal, the test
 * types into its master side and reads the keys back through wk_get_key.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/kit_state.h"
#include "jambkit.h"
#include "platform/console.h"
#include "support/kit_test.h"

namespace {

// Puts a pseudo-terminal on standard input and output for its lifetime and
// swallows whatever the kit writes to it.
class PtyConsole {
public:
    PtyConsole()
    {
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
            return;
        saved_in_ = dup(STDIN_FILENO);
        saved_out_ = dup(STDOUT_FILENO);
        fflush(stdout);
        dup2(slave_, STDIN_FILENO);
        dup2(slave_, STDOUT_FILENO);
        drain_ = std::thread([this] { drain(); });
    }
    ~PtyConsole()
    {
        fflush(stdout);
        dup2(saved_in_, STDIN_FILENO);
        dup2(saved_out_, STDOUT_FILENO);
        stop_ = true;
        if (drain_.joinable())
            drain_.join();
        close(saved_in_);
        close(saved_out_);
        close(slave_);
        close(master_);
    }
    bool ok() const { return master_ >= 0; }
    void type(const std::string &bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
    // The terminal's current local flags.
    tcflag_t local_flags() const
    {
        struct termios t = {};
        tcgetattr(slave_, &t);
        return t.c_lflag;
    }

private:
    void drain()
    {
        char buffer[512];
        while (!stop_) {
            struct pollfd p = {master_, POLLIN, 0};
            if (poll(&p, 1, 10) > 0 && read(master_, buffer, sizeof buffer) <= 0)
                return;
        }
    }
    int master_ = -1;
    int slave_ = -1;
    int saved_in_ = -1;
    int saved_out_ = -1;
    std::atomic<bool> stop_{false};
    std::thread drain_;
};

TEST(KeyboardThread, ReadsTheTerminalInRawModeAndRestoresIt)
{
    std::vector<unsigned char> keys;
    tcflag_t before = 0, during = 0, after = 0;
    {
        PtyConsole console;
        ASSERT_TRUE(console.ok());
        before = console.local_flags();
        kittest::start_local_session();
        during = console.local_flags();
        // Up arrow, a letter, Ctrl-C (an ordinary key in raw mode), a lone
        // Escape (completed by the thread's escape wait).
        console.type("\x1b[Ax\x03\x1b");
        for (int i = 0; i < 5; ++i)
            keys.push_back(wk_get_key(1));
        wk_exit(0, 0);  // ends the thread, or this test never finishes
        after = console.local_flags();
    }
    EXPECT_EQ(keys, std::vector<unsigned char>({0, 0x48, 'x', 3, 27}));
    EXPECT_TRUE(before & ECHO);
    EXPECT_FALSE(during & (ECHO | ICANON | ISIG));
    EXPECT_EQ(after, before);
}

// A door that dies of a signal while the terminal is raw leaves it as it
// found it: echo and line editing back.
TEST(KeyboardThread, DeadlySignalRestoresTheTerminal)
{
    for (int number : {SIGABRT, SIGSEGV, SIGQUIT}) {
        int master = -1, slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        struct termios before = {};
        tcgetattr(slave, &before);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(slave, STDIN_FILENO);
            dup2(slave, STDOUT_FILENO);
            // A sanitizer's runtime claims some of these signals for its
            // own reports, and the kit then leaves them to it: give them
            // back their default so that the kit's own handling is tested.
            signal(number, SIG_DFL);
            if (!plat::console_enter_raw())
                _exit(2);
            raise(number);
            _exit(3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        struct termios after = {};
        tcgetattr(slave, &after);
        close(slave);
        close(master);
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << number << ", status " << status;
        EXPECT_EQ(WTERMSIG(status), number);
        EXPECT_EQ(after.c_lflag, before.c_lflag) << "signal " << number;
        EXPECT_EQ(after.c_iflag, before.c_iflag) << "signal " << number;
    }
}

}  // namespace
