/*
 * clock.cpp - steady milliseconds since start, calendar seconds, sleeps,
 * and the test clock that stands still until a test advances it.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/waitcore.h"

namespace plat {
namespace {

// Serves kit time, in milliseconds from process start and in calendar seconds, from the real
// clocks or from a test counter that moves only when advanced. An atomic flag picks the source at
// each reading. Switching and advancing change the state under the shared wait mutex, then wake
// the waiters so that they see the new time.
const std::chrono::steady_clock::time_point process_start = std::chrono::steady_clock::now();

std::atomic<bool> test_mode{false};
std::atomic<uint64_t> test_now{0};
time_t test_calendar_base = 0;  // calendar seconds when the test clock read 0

uint64_t real_now_ms()
{
    auto elapsed = std::chrono::steady_clock::now() - process_start;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace

std::chrono::steady_clock::time_point real_time_of(uint64_t kit_ms)
{
    return process_start + std::chrono::milliseconds(kit_ms);
}

uint64_t now_ms()
{
    return test_mode ? test_now.load() : real_now_ms();
}

time_t calendar_now()
{
    if (test_mode)
        return test_calendar_base + static_cast<time_t>(test_now.load() / 1000);
    return time(nullptr);
}

struct tm local_time(time_t t)
{
    struct tm out {};
    localtime_r(&t, &out);
    return out;
}

void sleep_ms(uint32_t ms)
{
    if (!test_mode) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    std::unique_lock<std::mutex> lock(sync_mutex());
    // The condition is never true, so the deadline ends the sleep: 200 ms begun at 5000 lasts
    // until the test clock reads 5200.
    wait_until(lock, now_ms() + ms, [] { return false; });
}

void test_clock_enable(bool on)
{
    std::vector<Waiter *> to_wake;
    {
        std::lock_guard<std::mutex> lock(sync_mutex());
        // Enabling again while on keeps the current reading.
        if (on && !test_mode) {
            test_now = real_now_ms();
            // Keeps calendar time continuous: at 5000 ms and second 1000 the base is 995, and 995
            // + 5 gives 1000.
            test_calendar_base = time(nullptr) - static_cast<time_t>(test_now / 1000);
        }
        test_mode = on;
        every_waiter(to_wake);
    }
    wake_after_unlock(to_wake.data(), to_wake.size());
}

bool test_clock_enabled()
{
    return test_mode;
}

void test_clock_advance(uint64_t ms)
{
    std::vector<Waiter *> to_wake;
    {
        std::lock_guard<std::mutex> lock(sync_mutex());
        test_now += ms;
        every_waiter(to_wake);
    }
    // Runs after the block has released the mutex.
    wake_after_unlock(to_wake.data(), to_wake.size());
}

}  // namespace plat
