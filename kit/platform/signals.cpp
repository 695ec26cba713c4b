/*
 * signals.cpp - the self-pipe behind SIGHUP and SIGTERM.
 */
#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace plat {
namespace {

int signal_pipe[2] = {-1, -1};
std::atomic<SignalHandler> handler{nullptr};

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
        if (n == 1) {
            if (SignalHandler h = handler.load())
                h(byte);
        } else if (n == 0 || errno != EINTR) {
            return;
        }
    }
}

}  // namespace

void signals_install(SignalHandler on_signal)
{
    handler = on_signal;
    if (signal_pipe[0] >= 0)
        return;
    if (pipe2(signal_pipe, O_CLOEXEC) != 0)
        return;
    std::thread(watch_signals).detach();
    struct sigaction action {};
    action.sa_handler = on_raw_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace plat
