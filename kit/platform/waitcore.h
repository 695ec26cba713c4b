/*
 * waitcore.h - the one mutex and condition variable behind every kit wait.
 *
 * Internal to the platform layer.  wait_until() waits for a predicate until
 * a deadline in kit milliseconds; on the real clock it uses a timed wait, on
 * the test clock it waits for the next post or clock advance.
 */
#ifndef JAMBKIT_PLATFORM_WAITCORE_H
#define JAMBKIT_PLATFORM_WAITCORE_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/clock.h"

namespace plat {

std::mutex &sync_mutex();
std::condition_variable &sync_cv();
// Real steady-clock time point of a kit-millisecond reading.
std::chrono::steady_clock::time_point real_time_of(uint64_t kit_ms);

template <typename Pred>
bool wait_until(std::unique_lock<std::mutex> &lock, uint64_t deadline_ms, Pred pred)
{
    while (!pred()) {
        if (now_ms() >= deadline_ms)
            return false;
        // A wait without a deadline has no time point to wait until.
        if (test_clock_enabled() || deadline_ms == UINT64_MAX)
            sync_cv().wait(lock);
        else
            sync_cv().wait_until(lock, real_time_of(deadline_ms));
    }
    return true;
}

inline uint64_t deadline_after(uint32_t timeout_ms)
{
    return timeout_ms == WAIT_FOREVER ? UINT64_MAX : now_ms() + timeout_ms;
}

}  // namespace plat

#endif
