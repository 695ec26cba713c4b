/*
 * waitcore.h - the one mutex behind every kit wait, and the waiting threads.
 *
 * Internal to the platform layer.  Every wait holds sync_mutex() while it
 * looks at its predicate, so a post is never missed.  Each waiting thread
 * sleeps on a condition variable of its own (its Waiter), registered with
 * the events it waits for: a post wakes only those threads, not every
 * thread of the session (a caller's key used to wake the console, the
 * status line and the output thread as well, which then fought the
 * program's thread for the mutex on the way to the key's echo).  A move of
 * the test clock wakes every waiter.
 *
 * wait_until() waits for a predicate until a deadline in kit milliseconds;
 * on the real clock it uses a timed wait, on the test clock it waits for
 * the next post or clock advance.
 */
#ifndef JAMBKIT_PLATFORM_WAITCORE_H
#define JAMBKIT_PLATFORM_WAITCORE_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace plat {

struct Waiter {
    std::condition_variable cv;
    // A thread that waits in poll (for a descriptor as well) is woken
    // through this eventfd instead of its condition variable.
    int wake_fd = -1;
    std::atomic<bool> polling{false};
};

std::mutex &sync_mutex();
// The calling thread's waiter.  Waiters are never freed: one that a post
// looks up just as its thread ends is still a valid condition variable.
Waiter &this_thread_waiter();
// The waiters that will be woken once the caller has let go of
// sync_mutex(): waking a thread while holding the mutex it must take next
// would only send it to sleep again on the mutex.
void wake_after_unlock(Waiter *const *to_wake, size_t count);
// Every thread in wait_until now, for a move of the test clock to wake;
// sync_mutex() held.
void every_waiter(std::vector<Waiter *> &to_wake);
// The list of every waiting thread; sync_mutex() held.
void enter_wait(Waiter &waiter);
void leave_wait(Waiter &waiter);
// Real steady-clock time point of a kit-millisecond reading.
std::chrono::steady_clock::time_point real_time_of(uint64_t kit_ms);

template <typename Pred>
bool wait_until(std::unique_lock<std::mutex> &lock, uint64_t deadline_ms, Pred pred)
{
    Waiter &waiter = this_thread_waiter();
    enter_wait(waiter);
    bool met = true;
    while (!pred()) {
        if (now_ms() >= deadline_ms) {
            met = false;
            break;
        }
        // A wait without a deadline has no time point to wait until.
        if (test_clock_enabled() || deadline_ms == UINT64_MAX)
            waiter.cv.wait(lock);
        else
            waiter.cv.wait_until(lock, real_time_of(deadline_ms));
    }
    leave_wait(waiter);
    return met;
}

inline uint64_t deadline_after(uint32_t timeout_ms)
{
    return timeout_ms == WAIT_FOREVER ? UINT64_MAX : now_ms() + timeout_ms;
}

}  // namespace plat

#endif
