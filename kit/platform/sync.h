/*
 * sync.h - event semaphores, timed mutexes and wait groups.
 *
 * Events and wait groups share one mutex and condition variable, so a wait
 * on any or all of a group is a plain predicate wait with no polling.  The
 * same condition variable is signalled when the test clock moves, which is
 * how timed waits follow the test clock.
 */
#ifndef JAMBKIT_PLATFORM_SYNC_H
#define JAMBKIT_PLATFORM_SYNC_H

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace plat {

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
    bool flag_ = false;
};

// A mutex whose lock attempt gives up after a limit (the kit's 60 s, 5 s
// and 2 s lock limits).
class TimedMutex {
public:
    // An uncontended lock is taken without reading the clock (a timed try
    // reads it every time, and the screen and queues lock once per byte).
    bool lock_for(uint32_t ms)
    {
        return m_.try_lock() || m_.try_lock_for(std::chrono::milliseconds(ms));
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

private:
    struct Member {
        Event *event;
        int user_number;
    };
    int first_posted() const;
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
