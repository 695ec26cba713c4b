/*
 * output_pending.cpp - PLACEHOLDER until the output core lands: wk_sleep
 * sleeps, wk_set_attrib only remembers the attribute for wk_get_attrib.
 * Delete this file when the output core brings the real ones.
 */
#include "jambkit/control.h"
#include "jambkit/output.h"
#include "platform/clock.h"

extern "C" WK_API void wk_sleep(int seconds)
{
    if (seconds > 0)
        plat::sleep_ms(static_cast<uint32_t>(seconds) * 1000u);
}

extern "C" WK_API void wk_set_attrib(int attribute)
{
    if (attribute >= 0)
        WK_CONTROL.cur_attrib = static_cast<int16_t>(attribute & 0xFF);
}
