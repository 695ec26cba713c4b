/*
 * thread.cpp - thread start, join and per-thread nice values.
 *
 * Linux nice values are per thread, so a kit thread changes only itself.
 */
#include "platform/thread.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <system_error>

namespace plat {

bool start_thread(std::thread &thread, std::function<void()> body)
{
    try {
        thread = std::thread(std::move(body));
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void join_thread(std::thread &thread)
{
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
}

int set_thread_priority(Priority priority)
{
    const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, tid);
    if (current == -1 && errno != 0)
        return errno;
    switch (priority) {
    case Priority::Polite:
        return setpriority(PRIO_PROCESS, tid, current + 10) == 0 ? 0 : errno;
    case Priority::Normal:
        return 0;
    case Priority::Aggressive:
        // Unprivileged processes may not raise their priority; that is fine.
        setpriority(PRIO_PROCESS, tid, current - 5);
        return 0;
    }
    return 0;
}

long process_id()
{
    return static_cast<long>(getpid());
}

}  // namespace plat
