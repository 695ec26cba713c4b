/* kernel.h - the kernel thread and the kernel clocks (internal). */
#ifndef JAMBKIT_CORE_KERNEL_H
#define JAMBKIT_CORE_KERNEL_H

#include <cstdint>

namespace wk {

// Next refresh in 3 s, last key now, next minute tick in 60 s.
void kernel_reset_clocks();
// Starts the kernel thread; false when it cannot be made.
bool kernel_start();
// Waits for the kernel thread to end (it ends on the exit request or shutdown).
void kernel_join();
// Millisecond clock at the end of the last wk_kernel run.
uint64_t kernel_last_run_ms();
// The output path's pacing: runs wk_kernel when 4 ms have passed since the
// last run, or the clock went backwards.
void kernel_pace();
// Takes the minutes the kernel thread counted off user_timelimit and gives
// the thread a fresh copy of the record fields it watches (wk_kernel does
// this on every run; wk_exit before it settles the caller's time).
void kernel_sync();
// Pushes the next minute tick 60 s past now (after a sysop chat).
void kernel_restart_minute();
// True while wk_kernel runs on the program's thread (a call from within returns at once).
bool kernel_running();
// How long a key wait may sleep before wk_kernel has work due on the
// program's thread (the status line's refresh): 30 s with no status line.
uint32_t kernel_idle_limit_ms();
// When the kernel thread's next check falls due (kit milliseconds); 0
// while it checks; never once it has ended.  Tests wait on it.
uint64_t kernel_next_check_ms();

}  // namespace wk

#endif
