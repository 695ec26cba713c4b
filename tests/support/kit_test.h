/*
 * kit_test.h - helpers for tests that run a kit session in the test
 * process: a local session on the test clock that never ends the process.
 */
#ifndef TESTS_SUPPORT_KIT_TEST_H
#define TESTS_SUPPORT_KIT_TEST_H

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kittest {

// The private directory (XDG_RUNTIME_DIR) of this test process's node
// sockets, made on the first call.
std::string node_socket_dir();
// Starts a local session on the test clock; wk_exit will return.
void start_local_session();
// Moves the test clock on by whole seconds, letting the kernel thread make
// every check that falls due on the way.
void advance_seconds(int seconds);
// Moves the test clock on by step_ms every real millisecond while it lives,
// for code that sleeps on the kit clock until a time passes.
class ClockTicker {
public:
    explicit ClockTicker(uint32_t step_ms);
    ~ClockTicker();
    ClockTicker(const ClockTicker &) = delete;
    ClockTicker &operator=(const ClockTicker &) = delete;

private:
    std::atomic<bool> running_{true};
    std::thread thread_;
};

// The characters of a row of the local screen, columns first..last
// (1-based), as phys_gettext reads them.
std::string screen_row_text(int row, int first = 1, int last = 80);

// Waits (in real time, at most two seconds) until cond() holds.
bool eventually(bool (*cond)());

// Result of running a program: exit status and everything it wrote.
struct RunResult {
    int status = -1;       // exit status, or 128 + signal
    std::string output;
};
// Runs a program with arguments and an optional extra environment entry.
RunResult run_program(const std::string &path, const std::string &args = "",
                      const std::string &env = "");

// The paths of the entries of a directory, hidden ones left out (none when
// it cannot be read).
std::vector<std::string> files_in(const std::string &dir);

}  // namespace kittest

#endif
