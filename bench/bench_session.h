/*
 * bench_session.h - the local session the benchmarks run in: started once,
 * with a remote caller's speed so the line path runs too, every byte sent
 * to the caller handed to `on_sent`, and the kit ended before the process.
 */
#ifndef BENCH_BENCH_SESSION_H
#define BENCH_BENCH_SESSION_H

#include <cstdlib>
#include <functional>

#include "comm/line_out.h"
#include "jambkit.h"

namespace bench {

inline void start_session_once(std::function<void(const char *, size_t)> on_sent)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    wk_control.force_local = 1;
    wk_init();
    wk_control.no_exit = 1;
    wk_control.baud = 38400;
    wk::line_set_capture(std::move(on_sent));
    atexit([] { wk_exit(0, 0); });
}

}  // namespace bench

#endif
