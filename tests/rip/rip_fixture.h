/*
 * rip_fixture.h - a RIP caller on a local kit session: what the caller is
 * sent, read back through the RIP checker.
 */
#ifndef TESTS_RIP_RIP_FIXTURE_H
#define TESTS_RIP_RIP_FIXTURE_H

#include <chrono>
#include <string>
#include <thread>

#include "door/door_session.h"
#include "rip/rip.h"
#include "support/rip_checker.h"

namespace riptest {

// The commands of a stream that must pass the checker.
inline Result commands_of(const std::string &stream, Options options = Options())
{
    Result result = check(stream, options);
    EXPECT_TRUE(result.ok()) << result.report();
    return result;
}

// Takes the sysop's screen once `count` buttons have gone out, then types
// the key that ends the menu.
class ScreenWhileOpen {
public:
    ScreenWhileOpen(const doortest::CallerView &caller, size_t count, std::string keys)
        : thread_([&caller, count, keys, this] {
              // At most five seconds: a menu that never shows its buttons
              // still gets its key, and the test fails on what it saw.
              for (int ms = 0; ms < 5000 && check(caller.text()).named("1U").size() < count; ++ms)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              for (int row = 1; row <= 25; ++row)
                  rows_[row] = doortest::screen_row(row);
              doortest::type(keys);
          })
    {
    }
    ~ScreenWhileOpen() { join(); }
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }
    const std::string &row(int r) const { return rows_[r]; }

private:
    std::string rows_[26];
    std::thread thread_;
};

// A joined caller whose terminal shows RIP, the layer started.
class RipCaller : public doortest::DoorSession {
protected:
    void SetUp() override
    {
        doortest::DoorSession::SetUp();
        wk_control.user_rip = 1;
        rip_start(false);
        mark();
    }

    // Forgets what was sent so far.
    void mark() { from_ = caller.text().size(); }
    // What the caller was sent since the last mark.
    std::string sent() const { return caller.text().substr(from_); }
    // Those bytes' commands, checked.
    Result sent_commands(Options options = Options()) const { return commands_of(sent(), options); }

private:
    size_t from_ = 0;
};

}  // namespace riptest

#endif
