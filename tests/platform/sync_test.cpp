/*
 * Events, wait groups and sleeps on the test clock: timed waits end when
 * the test clock passes their deadline, not before, and posts wake waiters.
 */
#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/clock.h"
#include "platform/sync.h"

namespace {

using namespace std::chrono_literals;

// Tests waiting primitives by starting a waiter on another thread, checking in real time that it
// is still blocked, then advancing the clock or posting an event and allowing up to two real
// seconds for it to finish. This fixture switches the test clock on for each of its tests and off
// again afterwards, so the plain tests between them run on the real clock. Time-limits given to
// the waits under the fixture are therefore in test-clock milliseconds, while the sleeps and
// future checks from the standard library stay in real time.
class TestClock : public ::testing::Test {
protected:
    void SetUp() override { plat::test_clock_enable(true); }
    void TearDown() override { plat::test_clock_enable(false); }
};

TEST_F(TestClock, StandsStillUntilAdvanced)
{
    const uint64_t start = plat::now_ms();
    const time_t calendar = plat::calendar_now();
    // Real time passes here, and the test clock must not notice it.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(plat::now_ms(), start);
    plat::test_clock_advance(90000);
    EXPECT_EQ(plat::now_ms(), start + 90000);
    // The 90000 ms advance shows up as 90 whole seconds on the calendar clock.
    EXPECT_EQ(plat::calendar_now(), calendar + 90);
}

TEST_F(TestClock, TimedWaitEndsOnlyWhenTheClockPassesItsDeadline)
{
    plat::Event event;
    auto waiter = std::async(std::launch::async, [&] { return event.wait(5000); });
    // This pause also gives the waiter time to take its deadline from the unmoved clock. A wait
    // begun after the advances would end 5000 ms later still, and nothing would move the clock
    // that far.
    EXPECT_EQ(waiter.wait_for(30ms), std::future_status::timeout);
    plat::test_clock_advance(4999);
    EXPECT_EQ(waiter.wait_for(30ms), std::future_status::timeout);
    // 4999 + 1 reaches the deadline of 5000 exactly, and that is enough to end the wait; false
    // then means it timed out.
    plat::test_clock_advance(1);
    ASSERT_EQ(waiter.wait_for(2s), std::future_status::ready);
    EXPECT_FALSE(waiter.get());
}

TEST_F(TestClock, SleepFollowsTheTestClock)
{
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        plat::sleep_ms(3000);
        woke = true;
    });
    // Lets the sleeper start before the clock moves, since a sleep begun after the advance would
    // never end.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(woke);
    plat::test_clock_advance(3000);
    sleeper.join();
    EXPECT_TRUE(woke);
}

TEST(Event, PostWakesAWaiterAndStaysPostedUntilReset)
{
    plat::Event event;
    EXPECT_FALSE(event.posted());
    auto waiter = std::async(std::launch::async, [&] { return event.wait(); });
    std::this_thread::sleep_for(10ms);
    event.post();
    ASSERT_EQ(waiter.wait_for(2s), std::future_status::ready);
    EXPECT_TRUE(waiter.get());
    // A successful wait does not use up the post: a second one with no time to wait still
    // succeeds, until the reset.
    EXPECT_TRUE(event.wait(0));
    event.reset();
    EXPECT_FALSE(event.wait(0));
}

TEST(WaitAny, ReturnsTheLowestPostedUserNumber)
{
    plat::Event a, b, c;
    plat::WaitAny group;
    group.add(&a, 0);
    group.add(&b, 3);
    group.add(&c, 4);
    // A limit of 0 polls without blocking, and -1 means that no member is posted.
    EXPECT_EQ(group.wait(0), -1);
    c.post();
    EXPECT_EQ(group.wait(0), 4);
    b.post();
    // The event numbered 4 is still posted and was posted first, yet 3 wins: the number decides,
    // not the order of posting.
    EXPECT_EQ(group.wait(0), 3);
    auto waiter = std::async(std::launch::async, [&] {
        plat::WaitAny only_a;
        // The number belongs to the membership, not the event: the same event is 0 in the outer
        // group and 7 in this one.
        only_a.add(&a, 7);
        return only_a.wait();
    });
    std::this_thread::sleep_for(10ms);
    a.post();
    ASSERT_EQ(waiter.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), 7);
}

// A wait with no time-limit on the real clock sleeps until the post.
TEST(Event, WaitingForEverSleeps)
{
    plat::Event event;
    auto waiter = std::async(std::launch::async, [&] {
        timespec before{}, after{};
        // This clock counts the CPU time of the calling thread, so both readings have to be taken
        // inside the waiter.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        const bool posted = event.wait();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        const double cpu_ms = (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
        // A wait that returned without a post yields -1, which the lower bound below rejects.
        return posted ? cpu_ms : -1.0;
    });
    EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);
    event.post();
    const double cpu_ms = waiter.get();
    EXPECT_GE(cpu_ms, 0.0);
    EXPECT_LT(cpu_ms, 50.0);  // spinning through the 100 ms would spend about all of it
}

TEST_F(TestClock, WaitAllNeedsEveryMemberOrTimesOut)
{
    plat::Event a, b;
    plat::WaitAll group;
    group.add(&a);
    group.add(&b);
    a.post();
    auto waiter = std::async(std::launch::async, [&] { return group.wait(30000); });
    EXPECT_EQ(waiter.wait_for(30ms), std::future_status::timeout);
    b.post();
    ASSERT_EQ(waiter.wait_for(2s), std::future_status::ready);
    EXPECT_TRUE(waiter.get());

    // The first event stays posted, so the group is one member short again and can only time out.
    b.reset();
    auto timed_out = std::async(std::launch::async, [&] { return group.wait(30000); });
    std::this_thread::sleep_for(10ms);
    plat::test_clock_advance(30000);
    ASSERT_EQ(timed_out.wait_for(2s), std::future_status::ready);
    EXPECT_FALSE(timed_out.get());
}

// A wait for a group and a descriptor ends on bytes, on a post, or at its
// deadline on the test clock, whichever comes first.
TEST_F(TestClock, WaitOrReadableEndsOnBytesPostsOrTheDeadline)
{
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    plat::Event event;
    plat::WaitAny group;
    group.add(&event, 5);
    struct Outcome {
        int user;
        bool readable;
    };
    // Starts one wait on the waiter's own thread. The flag begins as true so that a false outcome
    // proves the call cleared it. The two results together tell the endings apart: -1 and true for
    // bytes, 5 and false for the post, -1 and false for the deadline.
    auto wait = [&] {
        return std::async(std::launch::async, [&] {
            bool readable = true;
            const int user = group.wait_or_readable(pipe_fds[0], 10000, &readable);
            return Outcome{user, readable};
        });
    };

    auto bytes = wait();
    EXPECT_EQ(bytes.wait_for(30ms), std::future_status::timeout);
    ASSERT_EQ(write(pipe_fds[1], "k", 1), 1);
    ASSERT_EQ(bytes.wait_for(2s), std::future_status::ready);
    Outcome outcome = bytes.get();
    EXPECT_EQ(outcome.user, -1);
    EXPECT_TRUE(outcome.readable);
    char byte = 0;
    // The byte has to be drained, or the next wait would find the pipe readable and end at once.
    ASSERT_EQ(read(pipe_fds[0], &byte, 1), 1);

    auto post = wait();
    EXPECT_EQ(post.wait_for(30ms), std::future_status::timeout);
    event.post();
    ASSERT_EQ(post.wait_for(2s), std::future_status::ready);
    outcome = post.get();
    EXPECT_EQ(outcome.user, 5);
    EXPECT_FALSE(outcome.readable);
    // Left posted, the event would end the deadline wait below before the clock moved.
    event.reset();

    auto deadline = wait();
    EXPECT_EQ(deadline.wait_for(30ms), std::future_status::timeout);
    plat::test_clock_advance(9999);
    EXPECT_EQ(deadline.wait_for(30ms), std::future_status::timeout);
    plat::test_clock_advance(1);
    ASSERT_EQ(deadline.wait_for(2s), std::future_status::ready);
    outcome = deadline.get();
    EXPECT_EQ(outcome.user, -1);
    EXPECT_FALSE(outcome.readable);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
}

// Threads that wait for different events: a post wakes its own waiter and
// leaves the other asleep; waiters of ended threads serve new ones.
TEST(Event, APostEndsOnlyTheWaitsForItsOwnEvent)
{
    for (int round = 0; round < 20; ++round) {
        plat::Event mine, other;
        auto waits_for_other = std::async(std::launch::async, [&] { return other.wait(); });
        auto waits_for_mine = std::async(std::launch::async, [&] { return mine.wait(); });
        mine.post();
        ASSERT_EQ(waits_for_mine.wait_for(2s), std::future_status::ready);
        EXPECT_TRUE(waits_for_mine.get());
        EXPECT_EQ(waits_for_other.wait_for(5ms), std::future_status::timeout);
        // Needed before the round ends: a future from std::async blocks in its destructor until
        // its thread is done.
        other.post();
        ASSERT_EQ(waits_for_other.wait_for(2s), std::future_status::ready);
    }
}

TEST(TimedMutex, GivesUpAfterItsLimit)
{
    plat::TimedMutex m;
    ASSERT_TRUE(m.lock_for(10));
    // The attempt comes from a second thread while this one holds the mutex, so it can end only by
    // giving up.
    auto other = std::async(std::launch::async, [&] { return m.lock_for(20); });
    EXPECT_FALSE(other.get());
    m.unlock();
    // Taking the mutex again shows that the failed attempt did not leave it locked.
    EXPECT_TRUE(m.lock_for(10));
    m.unlock();
}

}  // namespace
