/*
 * doorbell.h - a wake-up for one waiting thread, private to its user.
 *
 * The kit's events share one condition variable, so every post wakes every
 * thread waiting on any of them.  A producer that wakes its consumer for
 * each run it queues (the caller's transmit queue, many times per display
 * file) rings a doorbell instead: only the thread waiting at that door
 * wakes, and a ring with nobody waiting costs no system call.
 */
#ifndef JAMBKIT_PLATFORM_DOORBELL_H
#define JAMBKIT_PLATFORM_DOORBELL_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace plat {

class Doorbell {
public:
    void ring()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            rung_ = true;
        }
        cv_.notify_all();
    }
    // Waits until the bell rings or timeout_ms passes; true when it rang.
    // The ring is used up.
    bool wait(uint32_t timeout_ms) { return wait_us(static_cast<uint64_t>(timeout_ms) * 1000); }
    bool wait_us(uint64_t timeout_us)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait_for(lock, std::chrono::microseconds(timeout_us), [this] { return rung_; });
        const bool rang = rung_;
        rung_ = false;
        return rang;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rung_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool rung_ = false;
};

}  // namespace plat

#endif
