/*
 * The console writer: messages from several threads arrive whole, and the
 * last line is ended before the process goes, so the shell's prompt does
 * not run on from it.  Standard output is pointed at a file for each test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/console.h"

namespace {

// Standard input and output on a pseudo-terminal, as the sysop's console
// is, in raw mode; what the kit writes is read back from the other side.
class ConsoleOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        struct termios settings {};
        tcgetattr(slave, &settings);
        settings.c_oflag &= ~OPOST;  // the bytes as written, no CR added
        tcsetattr(slave, TCSANOW, &settings);
        fflush(stdout);
        saved_stdin = dup(STDIN_FILENO);
        saved_stdout = dup(STDOUT_FILENO);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
        ASSERT_TRUE(plat::console_enter_raw());
    }
    void TearDown() override
    {
        plat::console_restore();
        dup2(saved_stdin, STDIN_FILENO);
        dup2(saved_stdout, STDOUT_FILENO);
        close(saved_stdin);
        close(saved_stdout);
        close(master);
    }
    // What the terminal received, read until nothing more comes for a while.
    std::string received(size_t at_least)
    {
        std::string out;
        char buffer[4096];
        for (;;) {
            struct pollfd p = {master, POLLIN, 0};
            if (poll(&p, 1, out.size() >= at_least ? 50 : 2000) <= 0)
                return out;
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                return out;
            out.append(buffer, static_cast<size_t>(n));
        }
    }
    static void message(const std::string &text)
    {
        plat::console_write_message(text.data(), text.size());
    }

    int master = -1;
    int saved_stdin = -1;
    int saved_stdout = -1;
};

TEST_F(ConsoleOutput, MessagesOfTwoThreadsNeverMix)
{
    const std::string first = "\n\rWaiting for thread termination...";
    const std::string second = "\nKernel thread terminating...";
    // While the terminal is raw a newline goes out as CR LF.
    const std::string first_shown = "\r\n\rWaiting for thread termination...";
    const std::string second_shown = "\r\nKernel thread terminating...";
    constexpr int COUNT = 300;
    std::string rest;
    std::thread reader([&] { rest = received(COUNT * (first_shown.size() + second_shown.size())); });
    std::thread a([&] {
        for (int i = 0; i < COUNT; ++i)
            message(first);
    });
    std::thread b([&] {
        for (int i = 0; i < COUNT; ++i)
            message(second);
    });
    a.join();
    b.join();
    reader.join();
    int firsts = 0, seconds = 0;
    while (!rest.empty()) {
        if (rest.compare(0, first_shown.size(), first_shown) == 0) {
            ++firsts;
            rest.erase(0, first_shown.size());
        } else if (rest.compare(0, second_shown.size(), second_shown) == 0) {
            ++seconds;
            rest.erase(0, second_shown.size());
        } else {
            FAIL() << "mixed output at: " << rest.substr(0, 60);
        }
    }
    EXPECT_EQ(firsts, COUNT);
    EXPECT_EQ(seconds, COUNT);
}

TEST_F(ConsoleOutput, StartLineEndsAnOpenLineOnly)
{
    message("\nThreads terminated...");
    plat::console_start_line();
    plat::console_start_line();  // already at a line's start: nothing more
    message("\nDone\n");
    plat::console_start_line();
    const std::string expected = "\r\nThreads terminated...\r\n\r\nDone\r\n";
    EXPECT_EQ(received(expected.size()), expected);
}

}  // namespace
