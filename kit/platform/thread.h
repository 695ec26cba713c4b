/* thread.h - the kit's threads and their priorities. */
#ifndef JAMBKIT_PLATFORM_THREAD_H
#define JAMBKIT_PLATFORM_THREAD_H

#include <functional>
#include <thread>

namespace plat {

enum class Priority { Polite, Normal, Aggressive };

// Starts a detached-able worker; false when the system refuses a thread.
bool start_thread(std::thread &thread, std::function<void()> body);
// Joins the thread when it is joinable and not the calling thread.
void join_thread(std::thread &thread);
// Sets the calling thread's priority: nice +10, unchanged, or a try at -5.
// Returns 0, or the system's error code; a refused raise is not an error.
int set_thread_priority(Priority priority);
// The calling process's id.  A thread runs only in the process that started
// it, never in a child forked from that process.
long process_id();

}  // namespace plat

#endif
