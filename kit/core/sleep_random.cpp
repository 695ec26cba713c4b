/*
 * sleep_random.cpp - wk_sleep and the wk_random generator, seeded by
 * wk_init.
 */
#include <cstdint>
#include <cstdio>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/output.h"
#include "platform/clock.h"

namespace wk {
namespace {

constexpr int RANDOM_TRIES = 25;

uint32_t random_state = 0;

// Linear congruential step; 15 bits of the high half.
uint32_t next_random()
{
    random_state = random_state * 22695477u + 1u;
    return (random_state >> 16) & 0x7FFF;
}

}  // namespace

void random_seed(uint32_t seed)
{
    random_state = seed;
}

}  // namespace wk

using namespace wk;

// Needs no initialised kit: a door pauses with it before wk_init.
extern "C" WK_API void wk_sleep(int seconds)
{
    if (seconds > 0)
        plat::sleep_ms(static_cast<uint32_t>(seconds) * 1000u);
}

extern "C" WK_API int wk_random(int maximum)
{
    init_if_needed();
    if (maximum == 0)
        return 0;
    for (int draw = 0; draw < RANDOM_TRIES; ++draw) {
        // Scaled in 32-bit unsigned arithmetic; a negative maximum wraps to
        // a large factor and never gives a value inside 0 .. maximum - 1.
        const int value = static_cast<int>((next_random() * static_cast<uint32_t>(maximum)) >> 15);
        if (value >= 0 && value < maximum)
            return value;
        char text[96];
        snprintf(text, sizeof text, "\nSpurious random number generated:  max = %d, val is %d.",
                 maximum, value);
        console_message(text);
    }
    console_message("\n\aError in random number generator!");
    return 0;
}
