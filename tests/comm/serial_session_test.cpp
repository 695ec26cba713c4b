/*
 * A remote session in the test process on a socket pair: the kit adopts one
 * end as the caller's line and the test plays the caller on the other.
 * Long runs of output, keys from the caller, a flood of bytes, a hang-up,
 * DTR, and a caller who stops reading: the session still ends on its time
 * limit, a sysop key and an exit request, and a line that takes nothing for
 * a minute counts as a hang-up.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "comm/line_out.h"
#include "comm/serial.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit.h"
#include "platform/clock.h"
#include "support/kit_test.h"

namespace {

constexpr int CARRIER_LOST_LEVEL = 1;
constexpr int HANG_UP_LEVEL = 2;
constexpr int TIME_LIMIT_LEVEL = 3;

class RemoteSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        kittest::node_socket_dir();  // a message pipe of this test's own
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        door_ = fds[0];
        caller_ = fds[1];
        wk_control.disable = WK_DISABLE_DROPFILE;
        wk_control.baud = 38400;
        wk_control.user_timelimit = 60;
        wk_control.open_port = 0;
        wk_control.port_handle = static_cast<uint32_t>(door_);
        wk_init();
        wk_control.no_exit = 1;
        drain();
    }
    void TearDown() override
    {
        wk_exit(0, 0);
        close(door_);
        if (caller_ >= 0)
            close(caller_);
    }
    // What the caller receives within wait_ms (until quiet for 100 ms).
    std::string drain(int wait_ms = 2000, size_t want = 0)
    {
        std::string got;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        char buffer[65536];
        while (std::chrono::steady_clock::now() < give_up) {
            pollfd p{caller_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) {
                if (got.size() >= want)
                    break;
                continue;
            }
            const ssize_t n = read(caller_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    void hang_up()
    {
        close(caller_);
        caller_ = -1;
    }
    static bool session_ended() { return wk::last_exit_level() != -1; }
    // Runs the kernel until the session has ended (at most two seconds).
    static bool kernel_ends_session()
    {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!session_ended() && std::chrono::steady_clock::now() < give_up) {
            wk_kernel();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return session_ended();
    }
    int door_ = -1;
    int caller_ = -1;
};

TEST_F(RemoteSession, RunsLongerThanTheQueueArriveWholeAndInOrder)
{
    std::string run;
    for (int i = 0; run.size() < 3 * wk::TRANSMIT_QUEUE_SIZE + 100; ++i)
        run += std::to_string(i) + ",";
    wk_disp(run.data(), static_cast<int>(run.size()), 0);
    wk_putch('!');
    const std::string got = drain(3000, run.size() + 1);
    const auto differs = std::mismatch(got.begin(), got.end(), (run + "!").begin()).first - got.begin();
    EXPECT_TRUE(got == run + "!") << got.size() << " bytes, first difference at " << differs
                                  << ": " << got.substr(static_cast<size_t>(differs), 40);
}

TEST_F(RemoteSession, CallerKeysReachTheDoorAndCarrierIsThere)
{
    ASSERT_EQ(write(caller_, "ab\r", 3), 3);
    EXPECT_EQ(wk_get_key(1), 'a');
    EXPECT_EQ(wk_get_key(1), 'b');
    EXPECT_EQ(wk_get_key(1), '\r');
    EXPECT_EQ(wk_carrier(), 1);
}

// The door's thread reads the line itself while it waits for a key, and
// the input thread while the door is busy: keys typed in quick bursts
// across both arrive whole and in order.
TEST_F(RemoteSession, KeysReadByEitherThreadArriveWholeAndInOrder)
{
    std::string typed;
    for (int i = 0; i < 4000; ++i)
        typed += static_cast<char>('a' + i % 26);
    std::atomic<size_t> taken{0};
    std::thread caller([&] {
        std::mt19937 random(7);
        for (size_t at = 0; at < typed.size();) {
            // Never more ahead than the input queue holds.
            while (at > taken + 64)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            const size_t burst = std::min<size_t>(1 + random() % 8, typed.size() - at);
            if (write(caller_, typed.data() + at, burst) != static_cast<ssize_t>(burst))
                return;
            at += burst;
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
        }
    });
    std::mt19937 busy(11);
    std::string got;
    while (got.size() < typed.size() && wk_wait_for_key(2000)) {
        got += static_cast<char>(wk_get_key(0));
        taken = got.size();
        if (busy() % 16 == 0)  // busy for a moment: the input thread reads
            std::this_thread::sleep_for(std::chrono::microseconds(busy() % 1000));
    }
    caller.join();
    EXPECT_EQ(got, typed);
}

TEST_F(RemoteSession, AHangUpDuringAKeyWaitEndsTheSession)
{
    std::thread caller([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        hang_up();
    });
    EXPECT_EQ(wk_get_key(1), 0);
    caller.join();
    EXPECT_EQ(wk::last_exit_level(), CARRIER_LOST_LEVEL);
}

TEST_F(RemoteSession, HangUpEndsTheSessionAsACarrierLoss)
{
    hang_up();
    ASSERT_TRUE(kernel_ends_session());
    EXPECT_EQ(wk::last_exit_level(), CARRIER_LOST_LEVEL);
}

TEST_F(RemoteSession, DroppingDtrHangsUpTheCaller)
{
    wk_set_dtr(0);
    char byte = 0;
    EXPECT_EQ(read(caller_, &byte, 1), 0);
    EXPECT_EQ(wk_carrier(), 0);
}

TEST_F(RemoteSession, AFloodOfRandomBytesNeitherCrashesNorStallsTheDoor)
{
    std::thread flood([this] {
        std::mt19937 random(13);
        std::string chunk(4096, '\0');
        for (int sent = 0; sent < (1 << 20); sent += static_cast<int>(chunk.size())) {
            for (char &byte : chunk)
                byte = static_cast<char>(random());
            if (write(caller_, chunk.data(), chunk.size()) < 0)
                return;
        }
    });
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (wk_keys_in_buffer() == 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    flood.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the input thread catches up
    drain(200);
    wk_clear_keybuffer();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    wk_clear_keybuffer();
    ASSERT_EQ(write(caller_, "Z", 1), 1);
    EXPECT_EQ(wk_get_key(1), 'Z');
    EXPECT_EQ(wk_carrier(), 1);
    EXPECT_FALSE(session_ended());
}

TEST_F(RemoteSession, ACallerWhoStopsReadingThenHangsUpReleasesTheSender)
{
    // Nothing reads the caller's end: the socket buffer fills and the
    // transmit queue with it, and the sender waits in the kernel.  (It
    // queues below wk_disp, whose closing kernel run would start a new
    // session in this process once the old one has ended.)
    std::atomic<bool> released{false};
    std::thread sender([&] {
        const std::string block(8192, 'x');
        for (int i = 0; i < 4096 && !session_ended(); ++i)
            wk::com_send_buffer(block.data(), block.size());
        released = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(released) << "the caller's buffer should have filled";
    hang_up();
    sender.join();
    EXPECT_TRUE(released);
    EXPECT_EQ(wk::last_exit_level(), CARRIER_LOST_LEVEL);
}

// The caller reads nothing: the socket pair's small buffers fill, then the
// transmit queue, and the sender (the program's thread here) waits for room
// inside com_send_buffer.  The session runs on the test clock, so a minute
// of the kit's time passes in a fraction of a real second.
class StalledCaller : public RemoteSession {
protected:
    void SetUp() override
    {
        plat::test_clock_enable(true);
        RemoteSession::SetUp();
        const int small = 4096;
        for (const int fd : {door_, caller_}) {
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        }
    }
    void TearDown() override
    {
        if (sender_.joinable()) {
            hang_up();  // a sender still waiting is let go
            sender_.join();
        }
        RemoteSession::TearDown();
        plat::test_clock_enable(false);
    }
    void start_sending()
    {
        sender_ = std::thread([this] {
            const std::string block(8192, 'x');
            while (wk::initialised())
                wk::com_send_buffer(block.data(), block.size());
            sender_done_ = true;
        });
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (wk::serial_port().blocked_since_ms == 0 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_NE(wk::serial_port().blocked_since_ms, 0u) << "the line should have filled";
    }
    // Waits (real time) for the sender to be let go by the end of the session.
    bool sender_released(int seconds)
    {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!sender_done_ && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!sender_done_)
            return false;
        sender_.join();
        return true;
    }
    std::thread sender_;
    std::atomic<bool> sender_done_{false};  // the session ended under the sender
};

TEST_F(StalledCaller, TimeRunningOutEndsTheSessionWithTheTimeLimitLevel)
{
    // The last minute runs out 10 s into the stall, long before the stall
    // itself would count as a hang-up; the warning and the expiry notice
    // cannot get out.
    wk_control.user_timelimit = 1;
    kittest::advance_seconds(50);
    start_sending();
    kittest::ClockTicker ticker(10);
    ASSERT_TRUE(sender_released(10));
    EXPECT_EQ(wk::last_exit_level(), TIME_LIMIT_LEVEL);
}

TEST_F(StalledCaller, ALineThatTakesNothingForAMinuteEndsTheSessionAsACarrierLoss)
{
    start_sending();
    kittest::ClockTicker ticker(50);
    ASSERT_TRUE(sender_released(10));
    EXPECT_EQ(wk::last_exit_level(), CARRIER_LOST_LEVEL);
    EXPECT_EQ(wk::serial_port().count, 0u) << "what was queued is dropped";
}

TEST_F(StalledCaller, TheSysopsHangUpKeyStillEndsTheSession)
{
    start_sending();
    wk::add_hotkey(static_cast<int>(wk_control.key_hangup));
    kittest::ClockTicker ticker(5);
    ASSERT_TRUE(sender_released(3));
    EXPECT_EQ(wk::last_exit_level(), HANG_UP_LEVEL);
}

TEST_F(StalledCaller, AnExitRequestStillEndsTheSession)
{
    start_sending();
    wk::post_exit_request(7, wk::EXIT_REASON_NONE);
    kittest::ClockTicker ticker(5);
    ASSERT_TRUE(sender_released(3));
    EXPECT_EQ(wk::last_exit_level(), 7);
}

}  // namespace
