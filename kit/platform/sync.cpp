/*
 * sync.cpp - events, wait-any and wait-all groups on one condition variable.
 */
#include "platform/sync.h"

#include "platform/waitcore.h"

namespace plat {

// Never destroyed: kit threads may still wait on them while the process ends.
std::mutex &sync_mutex()
{
    // Made on first use, which C++ guarantees to be thread-safe, so events may be used even while
    // other static objects are being constructed.
    static std::mutex &m = *new std::mutex;
    return m;
}

std::condition_variable &sync_cv()
{
    static std::condition_variable &cv = *new std::condition_variable;
    return cv;
}

void Event::post()
{
    std::lock_guard<std::mutex> lock(sync_mutex());
    flag_ = true;
    // Every wait shares this one condition variable, so notify_one could wake a waiter of some
    // other event and leave the right one asleep.
    sync_cv().notify_all();
}

void Event::reset()
{
    std::lock_guard<std::mutex> lock(sync_mutex());
    flag_ = false;
}

bool Event::posted() const
{
    std::lock_guard<std::mutex> lock(sync_mutex());
    return flag_;
}

bool Event::wait(uint32_t timeout_ms) const
{
    std::unique_lock<std::mutex> lock(sync_mutex());
    // The predicate reads flag_ directly, because posted() would lock the mutex this thread
    // already holds. Waiting does not clear the flag; only reset() does.
    return wait_until(lock, deadline_after(timeout_ms), [this] { return flag_; });
}

void WaitAny::add(Event *event, int user_number)
{
    // Takes no lock, so fill the group before another thread waits on it. The event is not owned
    // and must outlive its membership; user numbers must be 0 or more, as -1 means none.
    members_.push_back({event, user_number});
}

int WaitAny::first_posted() const
{
    // Needs sync_mutex held, as wait() does. With 7 and 3 both posted it gives 3, whatever the
    // order they were added in.
    int found = -1;
    for (const Member &m : members_)
        if (m.event->flag_ && (found < 0 || m.user_number < found))
            found = m.user_number;
    return found;
}

int WaitAny::wait(uint32_t timeout_ms) const
{
    std::unique_lock<std::mutex> lock(sync_mutex());
    int found = -1;
    wait_until(lock, deadline_after(timeout_ms), [&] { return (found = first_posted()) >= 0; });
    return found;
}

bool WaitAll::all_posted() const
{
    // Needs sync_mutex held. An empty group counts as all posted.
    for (const Event *e : members_)
        if (!e->flag_)
            return false;
    return true;
}

bool WaitAll::wait(uint32_t timeout_ms) const
{
    std::unique_lock<std::mutex> lock(sync_mutex());
    return wait_until(lock, deadline_after(timeout_ms), [this] { return all_posted(); });
}

}  // namespace plat
