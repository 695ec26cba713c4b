/*
 * sync.cpp - events, wait-any and wait-all groups on one mutex, each
 * waiting thread on a condition variable of its own.
 */
#include "platform/sync.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cerrno>

#include "platform/waitcore.h"

namespace plat {
namespace {

// Waiters of ended threads, kept for the next thread.  Never destroyed:
// kit threads may still wait while the process ends.
std::vector<Waiter *> &spare_waiters()
{
    static std::vector<Waiter *> &spares = *new std::vector<Waiter *>;
    return spares;
}

// The waiters in wait_until now: a move of the test clock wakes them all.
std::vector<Waiter *> &waiting_now()
{
    static std::vector<Waiter *> &waiting = *new std::vector<Waiter *>;
    return waiting;
}

void remove_one(std::vector<Waiter *> &list, Waiter *waiter)
{
    const auto found = std::find(list.begin(), list.end(), waiter);
    if (found != list.end()) {
        *found = list.back();
        list.pop_back();
    }
}

// Every waiter ever made, so that each stays reachable (they are never
// freed) whoever holds it now.
std::vector<Waiter *> &all_waiters()
{
    static std::vector<Waiter *> &all = *new std::vector<Waiter *>;
    return all;
}

// A thread's waiter hangs on a thread key rather than a thread_local
// object: the main thread's thread_local objects are destroyed before the
// exit handlers run, and the kit's exit handler still posts and waits.
pthread_key_t waiter_key;

void give_back_waiter(void *waiter)
{
    std::lock_guard<std::mutex> lock(sync_mutex());
    spare_waiters().push_back(static_cast<Waiter *>(waiter));
}

void make_waiter_key()
{
    pthread_key_create(&waiter_key, give_back_waiter);
}

// Who a post wakes, gathered under the mutex and woken after it: on the
// stack, with room for the few threads that ever wait for one event.
class WakeList {
public:
    void take(const std::vector<Waiter *> &waiters)
    {
        count_ = std::min(waiters.size(), INLINE);
        std::copy_n(waiters.begin(), count_, inline_);
        more_.assign(waiters.begin() + static_cast<std::ptrdiff_t>(count_), waiters.end());
    }
    void wake() const
    {
        wake_after_unlock(inline_, count_);
        wake_after_unlock(more_.data(), more_.size());
    }

private:
    static constexpr size_t INLINE = 8;
    Waiter *inline_[INLINE] = {};
    size_t count_ = 0;
    std::vector<Waiter *> more_;
};

}  // namespace

// Never destroyed: kit threads may still wait on it while the process ends.
std::mutex &sync_mutex()
{
    // Made on first use, which C++ guarantees to be thread-safe, so events may be used even while
    // other static objects are being constructed.
    static std::mutex &m = *new std::mutex;
    return m;
}

Waiter &this_thread_waiter()
{
    static pthread_once_t key_made = PTHREAD_ONCE_INIT;
    pthread_once(&key_made, make_waiter_key);
    if (void *mine = pthread_getspecific(waiter_key))
        return *static_cast<Waiter *>(mine);
    std::vector<Waiter *> &spares = spare_waiters();  // the caller holds sync_mutex
    Waiter *waiter = nullptr;
    if (spares.empty()) {
        waiter = new Waiter;
        all_waiters().push_back(waiter);
    } else {
        waiter = spares.back();
        spares.pop_back();
    }
    pthread_setspecific(waiter_key, waiter);
    return *waiter;
}

void enter_wait(Waiter &waiter)
{
    waiting_now().push_back(&waiter);
}

void leave_wait(Waiter &waiter)
{
    remove_one(waiting_now(), &waiter);
}

void every_waiter(std::vector<Waiter *> &to_wake)
{
    to_wake = waiting_now();
}

void wake_after_unlock(Waiter *const *to_wake, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        Waiter *waiter = to_wake[i];
        if (waiter->polling.load()) {
            const uint64_t one = 1;
            ssize_t ignored = write(waiter->wake_fd, &one, sizeof one);
            (void)ignored;  // a full counter wakes the poll all the same
        } else {
            waiter->cv.notify_one();
        }
    }
}

namespace {

// The waiter's eventfd, made on its first wait in poll; false when none
// can be made.
bool has_wake_fd(Waiter &waiter)
{
    if (waiter.wake_fd < 0)
        waiter.wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return waiter.wake_fd >= 0;
}

void drain(int fd)
{
    uint64_t count = 0;
    while (read(fd, &count, sizeof count) > 0) {
    }
}

// Milliseconds for poll until a kit deadline: -1 for none (and on the
// test clock, whose moves wake the waiter), rounded up so that the wait
// never ends just short of it.
int poll_timeout(uint64_t deadline_ms)
{
    if (deadline_ms == UINT64_MAX || test_clock_enabled())
        return -1;
    const uint64_t now = now_ms();
    return deadline_ms > now ? static_cast<int>(std::min<uint64_t>(deadline_ms - now + 1, INT32_MAX)) : 0;
}

// One sleep in poll on `fd` and the waiter's eventfd, with the mutex let
// go; true when `fd` has something to read.
bool poll_once(std::unique_lock<std::mutex> &lock, Waiter &waiter, int fd, uint64_t deadline_ms)
{
    const int timeout = poll_timeout(deadline_ms);
    waiter.polling = true;
    lock.unlock();
    pollfd p[2] = {{fd, POLLIN, 0}, {waiter.wake_fd, POLLIN, 0}};
    const int n = poll(p, 2, timeout);
    if (n > 0 && p[1].revents != 0)
        drain(waiter.wake_fd);
    lock.lock();
    waiter.polling = false;
    return n > 0 && p[0].revents != 0;
}

}  // namespace

// Registers the calling thread with the events it is about to wait for,
// for as long as it waits; sync_mutex() held throughout.
class Watch {
public:
    explicit Watch(std::vector<Event *> events) : waiter_(this_thread_waiter()), watched_(std::move(events))
    {
        for (Event *event : watched_)
            event->waiters_.push_back(&waiter_);
    }
    ~Watch()
    {
        for (Event *event : watched_)
            remove_one(event->waiters_, &waiter_);
    }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

private:
    Waiter &waiter_;
    std::vector<Event *> watched_;
};

void Event::post()
{
    WakeList to_wake;
    {
        std::lock_guard<std::mutex> lock(sync_mutex());
        flag_ = true;
        to_wake.take(waiters_);
    }
    to_wake.wake();
}

void Event::reset()
{
    std::lock_guard<std::mutex> lock(sync_mutex());
    flag_ = false;
}

bool Event::posted() const
{
    std::lock_guard<std::mutex> lock(sync_mutex());
    return flag_;
}

bool Event::wait(uint32_t timeout_ms) const
{
    std::unique_lock<std::mutex> lock(sync_mutex());
    Watch watch({const_cast<Event *>(this)});
    return wait_until(lock, deadline_after(timeout_ms), [this] { return flag_; });
}

void WaitAny::add(Event *event, int user_number)
{
    // Takes no lock, so fill the group before another thread waits on it. The event is not owned
    // and must outlive its membership; user numbers must be 0 or more, as -1 means none.
    members_.push_back({event, user_number});
}

int WaitAny::first_posted() const
{
    // Needs sync_mutex held, as wait() does. With 7 and 3 both posted it gives 3, whatever the
    // order they were added in.
    int found = -1;
    for (const Member &m : members_)
        if (m.event->flag_ && (found < 0 || m.user_number < found))
            found = m.user_number;
    return found;
}

std::vector<Event *> WaitAny::events() const
{
    std::vector<Event *> events;
    for (const Member &m : members_)
        events.push_back(m.event);
    return events;
}

int WaitAny::wait(uint32_t timeout_ms) const
{
    std::unique_lock<std::mutex> lock(sync_mutex());
    Watch watch(events());
    int found = -1;
    wait_until(lock, deadline_after(timeout_ms), [&] { return (found = first_posted()) >= 0; });
    return found;
}

int WaitAny::wait_or_readable(int fd, uint32_t timeout_ms, bool *readable) const
{
    *readable = false;
    const uint64_t deadline = deadline_after(timeout_ms);
    std::unique_lock<std::mutex> lock(sync_mutex());
    Waiter &waiter = this_thread_waiter();
    if (fd < 0 || !has_wake_fd(waiter)) {
        lock.unlock();
        return wait(timeout_ms);
    }
    Watch watch(events());
    enter_wait(waiter);
    int found = -1;
    while ((found = first_posted()) < 0 && !*readable && now_ms() < deadline)
        *readable = poll_once(lock, waiter, fd, deadline);
    leave_wait(waiter);
    return found;
}

bool WaitAll::all_posted() const
{
    // Needs sync_mutex held. An empty group counts as all posted.
    for (const Event *e : members_)
        if (!e->flag_)
            return false;
    return true;
}

bool WaitAll::wait(uint32_t timeout_ms) const
{
    std::unique_lock<std::mutex> lock(sync_mutex());
    Watch watch(members_);
    return wait_until(lock, deadline_after(timeout_ms), [this] { return all_posted(); });
}

}  // namespace plat
