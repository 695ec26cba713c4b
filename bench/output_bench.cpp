/*
 * output_bench.cpp - how fast wk_printf puts text out to both sides: the
 * caller's stream (counted, not sent) and the local image.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "comm/line_out.h"
#include "bench_session.h"
#include "jambkit.h"

namespace {

// Running total for the current run: the capture callback adds to it, and each benchmark reads it
// after its loop, then zeroes it for the next run.
size_t bytes_sent = 0;

void start_session_once()
{
    // Only the first call installs this callback, so it counts into the global, which every later
    // benchmark shares.
    bench::start_session_once([](const char *, size_t n) { bytes_sent += n; });
}

void BM_PrintfPlainLine(benchmark::State &state)
{
    start_session_once();
    wk_control.colour_delimiter = 0;
    wk_control.attrib_prefix_char = 0;
    for (auto _ : state)
        wk_printf("Story %d: a line of plain text for the caller.\r\n", 42);
    state.SetBytesProcessed(static_cast<int64_t>(bytes_sent));
    bytes_sent = 0;
}
BENCHMARK(BM_PrintfPlainLine);

void BM_PrintfColouredLine(benchmark::State &state)
{
    start_session_once();
    // 0x87 is the \207 (octal) around the colour names below; wk_control outlives a benchmark, so
    // each printf benchmark sets both characters itself.
    wk_control.colour_delimiter = 0x87;
    wk_control.attrib_prefix_char = 0x88;
    for (auto _ : state)
        wk_printf("\207bright cyan\207Story %d:\207grey\207 a line with \207yellow on blue\207"
                  "colours\207grey\207.\r\n",
                  42);
    state.SetBytesProcessed(static_cast<int64_t>(bytes_sent));
    bytes_sent = 0;
}
BENCHMARK(BM_PrintfColouredLine);

void BM_PutchRun(benchmark::State &state)
{
    start_session_once();
    // The literal's array includes its ending NUL, which the test skips: 33 elements, 32 wk_putch
    // calls.
    for (auto _ : state)
        for (char c : "a run of characters one by one\r\n")
            if (c)
                wk_putch(c);
    state.SetBytesProcessed(static_cast<int64_t>(bytes_sent));
    bytes_sent = 0;
}
BENCHMARK(BM_PutchRun);

}  // namespace
