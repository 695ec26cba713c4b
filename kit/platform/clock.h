/*
 * clock.h - the kit's clocks: milliseconds since start and calendar seconds.
 *
 * Every wait, time-out and time limit in the kit, the kernel and the door
 * reads time from here.  Tests switch to the test clock, which stands still
 * until the test advances it; sleeps and timed waits then end when the test
 * clock passes their deadline, so a 200-second time-out runs in milliseconds.
 */
#ifndef JAMBKIT_PLATFORM_CLOCK_H
#define JAMBKIT_PLATFORM_CLOCK_H

#include <cstdint>
#include <ctime>

namespace plat {

constexpr uint32_t WAIT_FOREVER = 0xFFFFFFFFu;

// Milliseconds since the process started (or the test clock's reading).
uint64_t now_ms();
// Calendar time in seconds; follows the test clock while it runs.
time_t calendar_now();
// Broken-down local time of a calendar time.
struct tm local_time(time_t t);
// Sleeps for ms milliseconds of kit time.
void sleep_ms(uint32_t ms);

// Test clock: while enabled, time moves only through test_clock_advance.
void test_clock_enable(bool on);
bool test_clock_enabled();
void test_clock_advance(uint64_t ms);

}  // namespace plat

#endif
