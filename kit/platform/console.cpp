/*
 * console.cpp - the local terminal's raw mode, writes and byte reads.
 */
#include "platform/console.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

namespace plat {
namespace {

struct termios saved_settings;
std::atomic<bool> raw_active{false};
// Standard input and output carry the caller: the console is not there.
std::atomic<bool> detached{false};
bool restore_registered = false;

// Every thread's terminal output goes through one lock, a whole write at a
// time, so that two threads' messages never mix their characters.  The
// last byte written tells whether the terminal stands at a line's start.
std::mutex output_lock;
bool line_open = false;

void write_all(int fd, const char *bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n <= 0)
            return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

// A reader blocked in console_read_byte also watches this pipe, so that
// console_wake_reader can end its wait at once.
std::once_flag wake_pipe_once;
int wake_pipe[2] = {-1, -1};

int wake_pipe_read_end()
{
    std::call_once(wake_pipe_once, [] {
        if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
            wake_pipe[0] = wake_pipe[1] = -1;
    });
    return wake_pipe[0];
}

void drain_wake_pipe()
{
    char buffer[16];
    while (read(wake_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

// A crash or a deadly signal would leave the sysop's terminal without echo
// or line editing: put the settings back (tcsetattr is async-signal-safe),
// then let the signal do what it would have done.
const int DEADLY_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGINT, SIGQUIT};

void restore_on_deadly_signal(int number)
{
    if (raw_active.exchange(false))
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    signal(number, SIG_DFL);
    raise(number);
}

void watch_deadly_signals()
{
    for (int number : DEADLY_SIGNALS) {
        struct sigaction old {};
        sigaction(number, nullptr, &old);
        if (old.sa_handler != SIG_DFL)
            continue;  // someone (a debugger's runtime, the program) handles it
        struct sigaction action {};
        action.sa_handler = restore_on_deadly_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(number, &action, nullptr);
    }
}

}  // namespace

void console_wake_reader()
{
    if (wake_pipe_read_end() >= 0)
        (void)!write(wake_pipe[1], "w", 1);
}

bool console_is_terminal()
{
    return !detached && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

void console_detach()
{
    console_restore();
    detached = true;
}

bool console_enter_raw()
{
    if (raw_active)
        return true;
    if (!console_is_terminal() || tcgetattr(STDIN_FILENO, &saved_settings) != 0)
        return false;
    struct termios raw = saved_settings;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0)
        return false;
    raw_active = true;
    if (!restore_registered) {
        restore_registered = true;
        atexit(console_restore);
        watch_deadly_signals();
    }
    return true;
}

void console_restore()
{
    if (raw_active.exchange(false))
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
}

void console_write(const char *bytes, size_t length)
{
    if (detached)
        return;
    std::lock_guard<std::mutex> hold(output_lock);
    write_all(STDOUT_FILENO, bytes, length);
    if (length > 0)
        line_open = bytes[length - 1] != '\n';
}

void console_write_message(const char *text, size_t length)
{
    if (detached) {
        // Diagnostics never reach the caller; a host that collects the
        // door's standard error in a file or pipe still gets them.
        if (!isatty(STDERR_FILENO))
            write_all(STDERR_FILENO, text, length);
        return;
    }
    std::string out;
    out.reserve(length + 8);
    // Raw output has no newline translation; keep diagnostics readable.
    const bool translate = raw_active;
    for (size_t i = 0; i < length; ++i) {
        if (translate && text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    console_write(out.data(), out.size());
}

void console_start_line()
{
    if (detached)
        return;
    std::lock_guard<std::mutex> hold(output_lock);
    if (line_open)
        write_all(STDOUT_FILENO, raw_active ? "\r\n" : "\n", raw_active ? 2 : 1);
    line_open = false;
}

bool console_size(int *columns, int *rows)
{
    if (detached)
        return false;  // the terminal is the caller's
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return false;
    *columns = size.ws_col;
    *rows = size.ws_row;
    return true;
}

void console_beep()
{
    if (!detached && isatty(STDOUT_FILENO))
        write_all(STDOUT_FILENO, "\a", 1);
}

int console_read_byte(unsigned char *byte, int timeout_ms)
{
    const int wake = wake_pipe_read_end();
    struct pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
    const int ready = poll(p, wake >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    if (ready == 0)
        return 0;
    if (wake >= 0 && (p[1].revents & POLLIN)) {
        drain_wake_pipe();
        return 0;
    }
    if (p[0].revents & POLLNVAL)
        return -1;
    const ssize_t n = read(STDIN_FILENO, byte, 1);
    if (n == 1)
        return 1;
    // A hung-up terminal polls ready for ever and reads EOF or EIO: report
    // it as closed so the reader stops instead of spinning.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return 0;
    return -1;
}

}  // namespace plat
