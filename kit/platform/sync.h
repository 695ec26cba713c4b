/*
 * sync.h - event semaphores, timed mutexes and wait groups.
 *
 * Events and wait groups share one mutex, so a wait on any or all of a
 * group is a plain predicate wait with no polling.  A waiting thread is
 * registered with the events it waits for, and a post wakes only those
 * threads; a move of the test clock wakes every waiting thread, which is
 * how timed waits follow the test clock.
 */
#ifndef JAMBKIT_PLATFORM_SYNC_H
#define JAMBKIT_PLATFORM_SYNC_H

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/clock.h"

#if defined(__SANITIZE_THREAD__)
#define JAMBKIT_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define JAMBKIT_THREAD_SANITIZER 1
#endif
#endif

namespace plat {

struct Waiter;

class Event {
public:
    void post();
    void reset();
    bool posted() const;
    // Waits until posted or timeout_ms passes; true when posted.
    bool wait(uint32_t timeout_ms = WAIT_FOREVER) const;

private:
    friend class WaitAny;
    friend class WaitAll;
    friend class Watch;
    bool flag_ = false;
    std::vector<Waiter *> waiters_;  // the threads waiting for this event now
};

// A mutex whose lock attempt gives up after a limit (the kit's 60 s, 5 s
// and 2 s lock limits).
//
// The limit is measured on the steady clock.  Under the thread sanitizer it
// is measured on the calendar clock instead: a steady-clock timed lock is
// pthread_mutex_clocklock, which the sanitizer does not see, so every lock
// would look like none and everything it guards like a race.
class TimedMutex {
public:
    // An uncontended lock is taken without reading the clock (a timed try
    // reads it every time, and the screen and queues lock once per byte).
    bool lock_for(uint32_t ms)
    {
        if (m_.try_lock())
            return true;
#if defined(JAMBKIT_THREAD_SANITIZER)
        return m_.try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(ms));
#else
        return m_.try_lock_for(std::chrono::milliseconds(ms));
#endif
    }
    void unlock() { m_.unlock(); }

private:
    std::timed_mutex m_;
};

// Wakes when any member is posted; returns the lowest posted user number.
class WaitAny {
public:
    void add(Event *event, int user_number);
    void clear() { members_.clear(); }
    // User number of a posted member, or -1 after timeout_ms.
    int wait(uint32_t timeout_ms = WAIT_FOREVER) const;
    // As wait(), but also ends when `fd` has bytes to read (or its end or
    // an error): *readable then says so.  The thread that waits for keys
    // reads the caller's line itself this way, with no other thread
    // between the key and its echo.
    int wait_or_readable(int fd, uint32_t timeout_ms, bool *readable) const;

private:
    struct Member {
        Event *event;
        int user_number;
    };
    int first_posted() const;
    std::vector<Event *> events() const;
    std::vector<Member> members_;
};

// Wakes when every member is posted.
class WaitAll {
public:
    void add(Event *event) { members_.push_back(event); }
    void clear() { members_.clear(); }
    // True when all are posted, false after timeout_ms.
    bool wait(uint32_t timeout_ms = WAIT_FOREVER) const;

private:
    bool all_posted() const;
    std::vector<Event *> members_;
};

}  // namespace plat

#endif
