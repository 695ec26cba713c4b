/*
 * Serving senders side by side: each silent sender is let go after its
 * own limit, and when more wait than the limit allows the oldest silent
 * one makes room, so a real record always gets through.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "multinode/node_fixture.h"
#include "platform/seqpacket.h"
#include "platform/seqpacket_server.h"

namespace {

using nodetest::within;

// Runs the serving loop on its own thread against a real endpoint in a temporary directory, while
// the test thread plays the senders. The loop reports through hooks that bump atomic counters, and
// it ends when its stop hook sees the shared flag set. The loop's return value is a plain int
// written by the server thread, so it may be read only after that thread is joined. A test fills
// in its rules first and then starts the server once.
class SeqpacketServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/jk-serve-XXXXXX";
        dir_ = mkdtemp(pattern);
        path_ = dir_ + "/endpoint";
        ASSERT_EQ(plat::seqpacket_listen(path_, &listen_fd_), 0);
    }
    void TearDown() override
    {
        // The flag must be set before the join, or the loop would have no reason to end. The
        // descriptor is closed only afterwards, so the loop never works on a closed one. A test
        // that has already joined leaves the thread unjoinable, and a second join would throw.
        stop_ = true;
        if (server_.joinable())
            server_.join();
        plat::seqpacket_close(listen_fd_);
        plat::seqpacket_remove(path_);
        rmdir(dir_.c_str());
    }
    void serve(const plat::SeqpacketServeRules &rules)
    {
        plat::SeqpacketServeHooks hooks;
        hooks.should_stop = [this] { return stop_.load(); };
        // A record counts only if its bytes are exactly "real"; an empty one is passed over.
        hooks.record = [this](const uint8_t *bytes, size_t length) {
            if (length > 0 && std::string(reinterpret_cast<const char *>(bytes), length) == "real")
                ++records_;
        };
        hooks.dropped = [this](const std::string &) { ++dropped_; };
        // Rules and hooks are captured by value because this function returns while the thread is
        // still using them.
        server_ = std::thread([this, rules, hooks] {
            result_ = plat::seqpacket_serve(listen_fd_, rules, hooks);
        });
    }
    int connect_silent()
    {
        int fd = -1;
        EXPECT_EQ(plat::seqpacket_connect(path_, 1000, &fd), 0);
        return fd;
    }
    bool send_real()
    {
        const int fd = connect_silent();
        const bool sent = fd >= 0 && plat::seqpacket_send(fd, "real", 4) == 0;
        plat::seqpacket_close(fd);
        return sent;
    }
    std::string dir_, path_;
    int listen_fd_ = -1;
    std::thread server_;
    std::atomic<bool> stop_{false};
    std::atomic<int> records_{0}, dropped_{0};
    int result_ = -1;
};

TEST_F(SeqpacketServer, TooManySilentSendersMakeRoomOldestFirst)
{
    plat::SeqpacketServeRules rules;
    // A minute is far longer than the test's waits, so a drop seen here comes from crowding and
    // not from the time limit.
    rules.record_limit_ms = 60000;  // none is let go for its time here
    rules.recheck_ms = 50;
    rules.max_waiting = 4;
    serve(rules);
    std::vector<int> silent;
    for (int i = 0; i < 7; ++i)
        silent.push_back(connect_silent());
    // Seven silent connections against a limit of four leave 7 - 4 = 3 to be dropped.
    ASSERT_TRUE(within(2000, [this] { return dropped_ >= 3; })) << dropped_;
    ASSERT_TRUE(send_real());
    EXPECT_TRUE(within(2000, [this] { return records_ == 1; }));
    for (int fd : silent)
        plat::seqpacket_close(fd);
    stop_ = true;
    // Joining here makes the result readable; TearDown then finds nothing left to join.
    server_.join();
    EXPECT_EQ(result_, 0);
}

TEST_F(SeqpacketServer, ASilentSenderIsLetGoAfterItsLimitAndOthersPassMeanwhile)
{
    plat::SeqpacketServeRules rules;
    // The limit has to stay above the 1500 ms allowed for the record below: a loop stuck on the
    // silent sender would deliver it after about 2000 ms and fail that check.
    rules.record_limit_ms = 2000;
    rules.recheck_ms = 50;
    serve(rules);
    const int silent = connect_silent();
    ASSERT_TRUE(send_real());
    // Served one after the other, the record would wait for the silent
    // sender's whole limit.
    EXPECT_TRUE(within(1500, [this] { return records_ == 1; }));
    EXPECT_EQ(dropped_, 0) << "the record came only once the silent sender was let go";
    EXPECT_TRUE(within(5000, [this] { return dropped_ == 1; })) << "never let go";
    plat::seqpacket_close(silent);
}

}  // namespace
