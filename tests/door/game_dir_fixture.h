/*
 * game_dir_fixture.h - a temporary game directory for the door's data-file
 * tests, with a local kit session and a view of what the caller was shown.
 */
#ifndef TESTS_DOOR_GAME_DIR_FIXTURE_H
#define TESTS_DOOR_GAME_DIR_FIXTURE_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/line_out.h"
#include "door.h"
#include "jambkit.h"
#include "kit/platform/clock.h"
#include "kit/platform/file_lock.h"
#include "support/kit_test.h"

namespace doortest {

// Makes a fresh directory under the system's temporary directory.
inline std::string make_temp_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmoot-XXXXXX").string();
    const char *made = mkdtemp(&pattern[0]);
    return made ? std::string(made) + "/" : std::string();
}

// Points game_dir at a directory of its own; removes it afterwards.
class GameDir {
public:
    GameDir() : dir_(make_temp_dir())
    {
        snprintf(game_dir, sizeof game_dir, "%s", dir_.c_str());
    }
    ~GameDir()
    {
        for (const int fd : held_)
            plat::release_marker(fd);
        game_dir[0] = '\0';
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    GameDir(const GameDir &) = delete;
    GameDir &operator=(const GameDir &) = delete;

    const std::string &dir() const { return dir_; }
    std::string path(const std::string &name) const { return dir_ + name; }
    bool exists(const std::string &name) const { return std::filesystem::exists(path(name)); }
    std::string read(const std::string &name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    // A lock file as a live node holds it: the marker and its file lock,
    // kept until the directory goes (removing the file lets the lock go).
    void hold_lock(const std::string &name)
    {
        int fd = -1;
        if (plat::create_marker(path(name).c_str(), "FILE IN USE", 11, &fd) ==
            plat::MarkerResult::held)
            held_.push_back(fd);
        else
            ADD_FAILURE() << "cannot hold " << name;
    }

private:
    std::string dir_;
    std::vector<int> held_;
};

// What the caller is sent while the view exists (colour names already
// turned into the terminal's sequences).  A typist thread may read it while
// the door writes.
class CallerView {
public:
    CallerView()
    {
        wk::line_set_capture([this](const char *bytes, size_t length) {
            std::lock_guard<std::mutex> lock(mutex_);
            sent_.append(bytes, length);
        });
    }
    ~CallerView() { wk::line_set_capture(nullptr); }
    CallerView(const CallerView &) = delete;
    CallerView &operator=(const CallerView &) = delete;

    std::string text() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_;
    }
    bool shows(const std::string &part) const { return text().find(part) != std::string::npos; }

private:
    mutable std::mutex mutex_;
    std::string sent_;
};

// A local session on node 1 in a temporary game directory.
class GameDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kittest::start_local_session();
        wk_control.baud = 38400;  // a remote caller, so that output reaches the line
        wk_control.node = 1;
        snprintf(wk_control.user_name, sizeof wk_control.user_name, "%s", "Ada Writer");
    }
    // Ends the session so that the kit's threads are joined before the
    // process ends (each test runs in a process of its own).
    void TearDown() override
    {
        wk_control.no_exit = 1;
        wk_control.after_exit_hook = nullptr;
        wk_exit(0, 0);
    }

    GameDir game;
};

// Moves the test clock on a second at a time while a wait runs on the test
// thread; at_second runs before each step.
class ClockDriver {
public:
    explicit ClockDriver(std::function<void(int)> at_second = nullptr)
        : thread_([this, at_second] {
              for (int second = 1; !stop_ && second < 60; ++second) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
                  if (at_second)
                      at_second(second);
                  plat::test_clock_advance(1000);
              }
          })
    {
    }
    ~ClockDriver()
    {
        stop_ = true;
        thread_.join();
    }
private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Counts wk_exit calls, through after_exit_hook.
inline int &session_ends()
{
    static int count = 0;
    return count;
}
inline void count_session_end()
{
    ++session_ends();
}

}  // namespace doortest

#endif
