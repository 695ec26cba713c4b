/*
 * seqpacket_server.cpp - one poll over the listening socket and every
 * sender waiting to be read.
 */
#include "platform/seqpacket_server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <poll.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

// An accepted sender that has not been read yet. The queue owns fd: it is closed by take_record,
// by let_go_oldest or, at the end, by the Server's destructor.
struct Waiting {
    int fd;
    // On the steady clock, so setting the system time neither shortens nor stretches a sender's
    // limit.
    Clock::time_point deadline;
};

int poll_limit_ms(const std::deque<Waiting> &waiting, int recheck_ms)
{
    if (waiting.empty())
        return recheck_ms;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          waiting.front().deadline - Clock::now())
                          .count();
    // The cast cuts off fractions, so 3.7 ms left counts as 3 and the added 1 makes poll wake
    // after the deadline, not spin just before it. The lower clamp matters too: a negative timeout
    // would make poll wait without limit.
    return static_cast<int>(std::clamp<long long>(left + 1, 0, recheck_ms));
}

// Runs the whole service on the calling thread: each round polls, reads the senders that are
// ready, drops the late ones and then accepts new ones.
class Server {
public:
    Server(int listen_fd, const SeqpacketServeRules &rules, const SeqpacketServeHooks &hooks)
        : listen_fd_(listen_fd), rules_(rules), hooks_(hooks), buffer_(rules.record_size)
    {
    }
    ~Server()
    {
        // Senders still waiting at the end are closed without a call to the dropped hook.
        for (const Waiting &w : waiting_)
            close(w.fd);
    }

    int run()
    {
        while (!hooks_.should_stop()) {
            // should_stop is asked again after a failure, so an endpoint that fails while stopping
            // is wanted counts as a normal end.
            if (const int rc = serve_once())
                return hooks_.should_stop() ? 0 : rc;
        }
        return 0;
    }

private:
    int serve_once()
    {
        std::vector<pollfd> polled;
        // Slot 0 is the listener, so waiting_[i] is found at polled[i + 1].
        polled.push_back({listen_fd_, POLLIN, 0});
        for (const Waiting &w : waiting_)
            polled.push_back({w.fd, POLLIN, 0});
        const int n = poll(polled.data(), polled.size(), poll_limit_ms(waiting_, rules_.recheck_ms));
        if (n < 0)
            return errno == EINTR ? 0 : errno;
        // Must come first, while waiting_ still matches polled; the steps below remove and append
        // entries. It also lets a record that arrived right at its deadline be read, not dropped.
        read_ready(polled);
        drop_expired();
        if (polled[0].revents & (POLLERR | POLLNVAL))
            return EBADF;
        return (polled[0].revents & POLLIN) ? accept_all() : 0;
    }

    // Senders whose record (or hang-up) has arrived are read and let go.
    void read_ready(const std::vector<pollfd> &polled)
    {
        std::deque<Waiting> still;
        for (size_t i = 0; i < waiting_.size(); ++i) {
            // Any event counts, including POLLHUP and POLLERR, which poll reports unasked. Those
            // kept stay in their old order, as drop_expired needs.
            if (polled[i + 1].revents == 0)
                still.push_back(waiting_[i]);
            else
                take_record(waiting_[i].fd);
        }
        waiting_.swap(still);
    }

    // Reads once and closes, whatever came. A close without data or a reset reaches the record
    // hook as length 0. With a 512-byte buffer, a 700-byte record is reported as 700 though only
    // 512 bytes are there.
    void take_record(int fd)
    {
        // MSG_TRUNC makes recv report the record's whole length.
        const ssize_t n = recv(fd, buffer_.data(), buffer_.size(), MSG_TRUNC | MSG_DONTWAIT);
        close(fd);
        if (n < 0 && errno != ECONNRESET && errno != EAGAIN)
            hooks_.dropped(std::string("receive error ") + strerror(errno));
        else if (n < 0 && errno == EAGAIN)
            hooks_.dropped("nothing was sent");
        else
            hooks_.record(buffer_.data(), n < 0 ? 0 : static_cast<size_t>(n));
    }

    void drop_expired()
    {
        const auto now = Clock::now();
        // Looking at the front is enough: if the oldest still has time, so has everyone behind it.
        while (!waiting_.empty() && waiting_.front().deadline <= now)
            let_go_oldest("nothing was sent in time");
    }

    void let_go_oldest(const char *why)
    {
        // Needs a non-empty queue. The entry is closed and gone before the hook runs.
        close(waiting_.front().fd);
        waiting_.pop_front();
        hooks_.dropped(why);
    }

    int accept_all()
    {
        for (;;) {
            // The listener's non-blocking flag is not inherited by accepted sockets on Linux, so
            // it is asked for here.
            const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                // Nothing is lost by returning: if more senders are queued, the next poll reports
                // the listener readable again.
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED ||
                    errno == EINTR)
                    return 0;
                if (errno != EMFILE && errno != ENFILE)
                    return errno;
                // Out of descriptors: a waiting sender makes room, or the
                // others of the process get a moment to close theirs.
                if (waiting_.empty()) {
                    // The unaccepted sender keeps the listener readable, so without this pause the
                    // loop would spin.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return 0;
                }
                let_go_oldest("out of descriptors");
                continue;
            }
            // Room is made before adding, so the queue stays within max_waiting: at 256, a
            // newcomer pushes out the oldest. max_waiting must be at least 1.
            if (waiting_.size() >= rules_.max_waiting)
                let_go_oldest("too many senders waiting");
            waiting_.push_back(
                {fd, Clock::now() + std::chrono::milliseconds(rules_.record_limit_ms)});
        }
    }

    int listen_fd_;
    SeqpacketServeRules rules_;
    SeqpacketServeHooks hooks_;
    // One buffer is reused for every record, so a hook that keeps the bytes must copy them.
    std::vector<uint8_t> buffer_;
    // Oldest first: deadlines grow along the queue.
    std::deque<Waiting> waiting_;
};

}  // namespace

int seqpacket_serve(int listen_fd, const SeqpacketServeRules &rules,
                    const SeqpacketServeHooks &hooks)
{
    // Accepting goes on until the queue of senders is empty.
    fcntl(listen_fd, F_SETFL, fcntl(listen_fd, F_GETFL) | O_NONBLOCK);
    Server server(listen_fd, rules, hooks);
    // listen_fd is still open on return, now non-blocking; closing it is left to the caller.
    return server.run();
}

}  // namespace plat
