/*
 * idle_key_wait_bench.cpp - what a kit costs while it waits for a key.
 *
 * A child process runs a local session on a pseudo-terminal (so the
 * keyboard thread reads a real terminal) and sits in wk_get_key(1).  The
 * parent adds up the CPU time of all the child's threads from
 * /proc/<pid>/task/<tid>/schedstat (nanoseconds) over the measuring window
 * and reports it as a percentage of one core.  Goal: below 0.05 %.
 *
 * Run: cmake -DJAMBKIT_BENCH=ON ... && build/bench/idle_key_wait_bench
 * (the window is 30 s; --benchmark_min_time is not used).
 */
#include <benchmark/benchmark.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "jambkit.h"
#include "process_cpu.h"

namespace {

constexpr int WARM_UP_SECONDS = 2;
constexpr int WINDOW_SECONDS = 30;

[[noreturn]] void idle_door()
{
    wk_control.force_local = 1;
    wk_init();
    for (;;)
        wk_get_key(1);
}

// Reads and drops the child's screen output for `seconds`.
void drain_for(int master, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
        struct pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 200) > 0 && read(master, buffer, sizeof buffer) <= 0)
            break;
    }
}

void BM_IdleInGetKey(benchmark::State &state)
{
    for (auto _ : state) {
        int master = -1;
        const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
        if (child < 0) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        if (child == 0)
            idle_door();
        drain_for(master, WARM_UP_SECONDS);
        const unsigned long long start = bench::process_cpu_ns(child);
        drain_for(master, WINDOW_SECONDS);
        const unsigned long long used = bench::process_cpu_ns(child) - start;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(master);
        state.counters["cpu_percent_of_core"] = 100.0 * used / (WINDOW_SECONDS * 1e9);
        state.counters["cpu_ms_in_window"] = used / 1e6;
    }
}

BENCHMARK(BM_IdleInGetKey)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
