/*
 * signals.cpp - the self-pipe behind SIGHUP and SIGTERM.
 */
#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

namespace plat {
namespace {

int signal_pipe[2] = {-1, -1};
std::atomic<SignalHandler> handler{nullptr};
std::atomic<ResizeHandler> resize_handler{nullptr};
std::once_flag watcher_once;

void on_raw_signal(int number)
{
    const int saved_errno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    ssize_t ignored = write(signal_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved_errno;
}

void watch_signals()
{
    unsigned char byte = 0;
    for (;;) {
        const ssize_t n = read(signal_pipe[0], &byte, 1);
        if (n == 1 && byte == SIGWINCH) {
            if (ResizeHandler r = resize_handler.load())
                r();
        } else if (n == 1) {
            if (SignalHandler h = handler.load())
                h(byte);
        } else if (n == 0 || errno != EINTR) {
            return;
        }
    }
}

// The pipe and its watcher thread, made once; false when they could not be.
bool start_watcher()
{
    std::call_once(watcher_once, [] {
        if (pipe2(signal_pipe, O_CLOEXEC) != 0) {
            signal_pipe[0] = signal_pipe[1] = -1;
            return;
        }
        // A burst of signals (a window dragged to a new size) must never
        // block the handler: a full pipe drops the extra bytes.
        fcntl(signal_pipe[1], F_SETFL, O_NONBLOCK);
        std::thread(watch_signals).detach();
    });
    return signal_pipe[0] >= 0;
}

void route_to_pipe(int number)
{
    struct sigaction action {};
    action.sa_handler = on_raw_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

}  // namespace

void signals_install(SignalHandler on_signal)
{
    const bool first = handler.exchange(on_signal) == nullptr;
    if (!first || !start_watcher())
        return;
    route_to_pipe(SIGHUP);
    route_to_pipe(SIGTERM);
    signal(SIGPIPE, SIG_IGN);
}

void signals_on_resize(ResizeHandler on_resize)
{
    const bool first = resize_handler.exchange(on_resize) == nullptr;
    if (first && start_watcher())
        route_to_pipe(SIGWINCH);
}

}  // namespace plat
