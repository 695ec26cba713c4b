/*
 * line.cpp - the caller's line on Linux: termios, modem lines, poll and
 * the socket calls.  See line.h for what each operation promises.
 */
#include "platform/line.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>

namespace plat {
namespace {

// Unix98 pseudo-terminal slaves (/dev/pts/N) use these majors.
constexpr unsigned PTY_SLAVE_MAJOR_FIRST = 136;
constexpr unsigned PTY_SLAVE_MAJOR_LAST = 143;

// Errors that mean the other side has gone rather than a fault of ours.
bool means_gone(int error)
{
    switch (error) {
    case EIO: case EPIPE: case ECONNRESET: case ENOTCONN: case ESHUTDOWN:
    case ECONNABORTED: case ETIMEDOUT: case EHOSTUNREACH: case ENETUNREACH:
    case ENXIO:
        return true;
    default:
        return false;
    }
}

bool would_block(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

LineKind kind_of_tty(const struct stat &st)
{
    const unsigned m = major(st.st_rdev);
    if (m >= PTY_SLAVE_MAJOR_FIRST && m <= PTY_SLAVE_MAJOR_LAST)
        return LineKind::PseudoTerminal;
    return LineKind::SerialTty;
}

// A connected stream socket: its kind and whether it is TCP.  0 or errno.
int examine_socket(int fd, bool *tcp)
{
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0)
        return errno;
    if (type != SOCK_STREAM)
        return ENOTTY;
    int domain = 0;
    length = sizeof domain;
    if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0)
        return errno;
    *tcp = domain == AF_INET || domain == AF_INET6;
    return 0;
}

// Both descriptors reach the same tty, so one descriptor of our own serves both.
bool same_device(int a, int b)
{
    struct stat sa {}, sb {};
    return a == b || (fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISCHR(sb.st_mode) &&
                      sa.st_rdev == sb.st_rdev);
}

}  // namespace

const char *line_kind_name(LineKind kind)
{
    switch (kind) {
    case LineKind::SerialTty: return "tty";
    case LineKind::PseudoTerminal: return "pty";
    case LineKind::Socket: return "socket";
    case LineKind::Pipe: return "pipe";
    case LineKind::None: break;
    }
    return "none";
}

Line::~Line()
{
    close();
}

int Line::open_wake()
{
    if (wake_fd_ < 0)
        wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return wake_fd_ < 0 ? errno : 0;
}

int Line::open_device(const std::string &path)
{
    close();
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    if (!isatty(fd)) {
        ::close(fd);
        return ENOTTY;
    }
    if (const int error = open_wake()) {
        ::close(fd);
        return error;
    }
    in_fd_ = out_fd_ = own_fd_ = own_out_fd_ = fd;
    opened_ = true;
    kind_ = LineKind::SerialTty;
    return 0;
}

// Opens the tty or pipe behind fd once more, non-blocking, so the
// descriptor the BBS shares keeps its own mode.  -1 when it cannot be
// opened again.
int Line::reopen_nonblocking(int fd, int access)
{
    char path[40];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return ::open(path, access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

int Line::adopt(int fd)
{
    return adopt_pair(fd, fd);
}

namespace {

// What a descriptor the BBS left open is; ENOTTY for nothing a line can be.
int kind_of_descriptor(int fd, LineKind *kind, bool *tcp)
{
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0)
        return EBADF;
    if (S_ISSOCK(st.st_mode)) {
        *kind = LineKind::Socket;
        return examine_socket(fd, tcp);
    }
    if (S_ISCHR(st.st_mode) && isatty(fd)) {
        *kind = kind_of_tty(st);
        return 0;
    }
    if (S_ISFIFO(st.st_mode)) {
        *kind = LineKind::Pipe;
        return 0;
    }
    return ENOTTY;
}

}  // namespace

int Line::adopt_pair(int in_fd, int out_fd)
{
    close();
    LineKind kind = LineKind::None, out_kind = LineKind::None;
    bool tcp = false, out_tcp = false;
    if (const int error = kind_of_descriptor(in_fd, &kind, &tcp))
        return error;
    if (out_fd != in_fd)
        if (const int error = kind_of_descriptor(out_fd, &out_kind, &out_tcp))
            return error;
    if (out_fd == in_fd) {
        out_kind = kind;
        out_tcp = tcp;
    }
    if (const int error = open_wake())
        return error;
    kind_ = kind;
    tcp_ = out_tcp;
    in_fd_ = in_fd;
    out_fd_ = out_fd;
    out_socket_ = out_kind == LineKind::Socket;
    if (kind != LineKind::Socket && out_kind != LineKind::Socket && same_device(in_fd, out_fd)) {
        own_fd_ = own_out_fd_ = reopen_nonblocking(in_fd, O_RDWR);
        return 0;
    }
    if (kind != LineKind::Socket)
        own_fd_ = reopen_nonblocking(in_fd, kind == LineKind::Pipe ? O_RDONLY : O_RDWR);
    if (!out_socket_)
        own_out_fd_ = reopen_nonblocking(out_fd, out_kind == LineKind::Pipe ? O_WRONLY : O_RDWR);
    return 0;
}

int Line::make_raw()
{
    if (kind_ == LineKind::Pipe)
        return 0;  // plain bytes already
    if (kind_ == LineKind::Socket) {
        if (tcp_) {
            const int on = 1;
            setsockopt(out_fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
        return 0;
    }
    struct termios t {};
    if (tcgetattr(in_fd_, &t) != 0)
        return errno;
    kept_ = t;
    settings_kept_ = true;
    // Raw bytes both ways; the speed, CSIZE/PARENB and, on a serial tty,
    // the flow control (IXON, IXOFF, CRTSCTS) are the BBS's and stay.
    t.c_iflag &= static_cast<tcflag_t>(~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL));
    t.c_oflag &= static_cast<tcflag_t>(~OPOST);
    t.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
    // A pseudo-terminal has no slow device behind it: XON/XOFF there would
    // only swallow the caller's Ctrl-S and Ctrl-Q (the editor's keys) and
    // freeze the door's output until the next Ctrl-Q.
    if (kind_ == LineKind::PseudoTerminal)
        t.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(in_fd_, TCSANOW, &t) != 0)
        return errno;
    return 0;
}

int Line::restore()
{
    if (!settings_kept_ || in_fd_ < 0)
        return 0;
    settings_kept_ = false;
    if (tcsetattr(in_fd_, TCSANOW, &kept_) != 0 && errno != EIO)
        return errno;  // a hung-up tty has no settings left to restore
    return 0;
}

void Line::close()
{
    if (own_out_fd_ >= 0 && own_out_fd_ != own_fd_ && own_out_fd_ != in_fd_)
        ::close(own_out_fd_);
    if (own_fd_ >= 0 && own_fd_ != in_fd_)
        ::close(own_fd_);
    if (opened_ && in_fd_ >= 0)
        ::close(in_fd_);
    if (wake_fd_ >= 0)
        ::close(wake_fd_);
    own_fd_ = own_out_fd_ = in_fd_ = out_fd_ = wake_fd_ = -1;
    out_socket_ = false;
    opened_ = false;
    settings_kept_ = false;
    kind_ = LineKind::None;
    tcp_ = false;
    gone_ = false;
    woken_ = false;
    last_look_ms_ = INT64_MIN / 2;
    carrier_seen_ = true;
}

void Line::wake()
{
    woken_ = true;
    if (wake_fd_ >= 0) {
        const uint64_t one = 1;
        ssize_t ignored = ::write(wake_fd_, &one, sizeof one);
        (void)ignored;
    }
}

// Polls fd for events and the wake descriptor; false when woken or timed
// out, with *revents holding what fd reported.
bool Line::wait_for(int fd, short events, int timeout_ms, short *revents)
{
    // Only reads watch the wake: the output side still sends what is
    // queued after the shutdown, within its own limit.
    const bool reading = events == POLLIN;
    struct pollfd p[2] = {{fd, events, 0}, {wake_fd_, POLLIN, 0}};
    *revents = 0;
    if (reading && woken_)
        return false;
    const int n = poll(p, reading && wake_fd_ >= 0 ? 2 : 1, timeout_ms);
    if (n <= 0 || (reading && woken_))
        return false;
    *revents = p[0].revents;
    return p[0].revents != 0;
}

bool Line::wait_readable(int timeout_ms)
{
    if (gone_)
        return true;  // the next read says so
    short revents = 0;
    return wait_for(own_fd_ >= 0 ? own_fd_ : in_fd_, POLLIN, timeout_ms, &revents);
}

int Line::shared_read_fd() const
{
    if (gone_ || woken_)
        return -1;
    if (own_fd_ >= 0)
        return own_fd_;
    return kind_ == LineKind::Socket ? in_fd_ : -1;
}

long Line::read(unsigned char *buffer, size_t size, int timeout_ms)
{
    if (gone_)
        return -1;
    const int fd = own_fd_ >= 0 ? own_fd_ : in_fd_;
    short revents = 0;
    if (!wait_for(fd, POLLIN, timeout_ms, &revents))
        return 0;
    if (revents & POLLNVAL) {
        mark_gone();
        return -1;
    }
    ssize_t n = 0;
    if (kind_ == LineKind::Socket)
        n = recv(fd, buffer, size, MSG_DONTWAIT);
    else
        n = ::read(fd, buffer, size);
    if (n > 0)
        return n;
    if (n < 0 && would_block(errno) && !(revents & (POLLHUP | POLLERR)))
        return 0;
    mark_gone();  // end of file, a hang-up, or a reset
    return -1;
}

// One write attempt that cannot block: -3 when the line would block.
long Line::write_once(int fd, const unsigned char *bytes, size_t length)
{
    ssize_t n = 0;
    if (out_socket_)
        n = send(fd, bytes, length, MSG_DONTWAIT | MSG_NOSIGNAL);
    else
        n = ::write(fd, bytes, own_out_fd_ >= 0 ? length : std::min<size_t>(length, 256));
    if (n >= 0)
        return n;
    if (would_block(errno))
        return -3;
    if (means_gone(errno)) {
        mark_gone();
        return -1;
    }
    return -2;
}

long Line::write(const unsigned char *bytes, size_t length, int timeout_ms)
{
    if (gone_)
        return -1;
    const int fd = own_out_fd_ >= 0 ? own_out_fd_ : out_fd_;
    // A descriptor that cannot block is written at once and waited for only
    // when full; a shared blocking one (a tty that could not be opened
    // again) is written only after poll says it has room.
    const bool cannot_block = out_socket_ || own_out_fd_ >= 0;
    if (cannot_block) {
        const long n = write_once(fd, bytes, length);
        if (n != -3)
            return n;
    }
    short revents = 0;
    if (!wait_for(fd, POLLOUT, timeout_ms, &revents))
        return 0;
    if (revents & (POLLERR | POLLNVAL) || (revents & POLLHUP && !(revents & POLLOUT))) {
        mark_gone();
        return -1;
    }
    const long n = write_once(fd, bytes, length);
    return n == -3 ? 0 : n;
}

bool Line::connected()
{
    if (kind_ == LineKind::None)
        return true;
    if (gone_)
        return false;
    // The kernel asks on every run; the input thread sees a hang-up at once
    // through its own reads, so the line itself is asked only now and then.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
    if (now - last_look_ms_ < CARRIER_LOOK_MS)
        return carrier_seen_;
    last_look_ms_ = now;
    carrier_seen_ = look_for_carrier();
    return carrier_seen_;
}

bool Line::look_for_carrier()
{
    if (kind_ == LineKind::SerialTty) {
        struct termios t {};
        int lines = 0;
        if (tcgetattr(in_fd_, &t) == 0 && (t.c_cflag & CLOCAL))
            return true;
        if (ioctl(in_fd_, TIOCMGET, &lines) != 0)
            return true;  // no modem lines to ask
        return (lines & TIOCM_CAR) != 0;
    }
    // Looks without reading: a hang-up or a closed peer shows in poll.
    struct pollfd p = {in_fd_, static_cast<short>(POLLRDHUP), 0};
    if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)))
        return false;
    return true;
}

void Line::set_dtr(bool on)
{
    if (kind_ == LineKind::Socket) {
        if (!on) {
            shutdown(in_fd_, SHUT_RDWR);  // the socket's hang-up
            mark_gone();
        }
        return;
    }
    if (kind_ != LineKind::SerialTty)
        return;
    int dtr = TIOCM_DTR;
    ioctl(in_fd_, on ? TIOCMBIS : TIOCMBIC, &dtr);
}

void Line::flush_input()
{
    unsigned char sink[512];
    if (kind_ == LineKind::Socket) {
        while (recv(in_fd_, sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
        return;
    }
    if (kind_ == LineKind::Pipe) {
        while (own_fd_ >= 0 && ::read(own_fd_, sink, sizeof sink) > 0) {
        }
        return;
    }
    if (in_fd_ >= 0)
        tcflush(in_fd_, TCIFLUSH);
}

void Line::flush_output()
{
    if (!out_socket_ && out_fd_ >= 0 && isatty(out_fd_))
        tcflush(out_fd_, TCOFLUSH);
}

}  // namespace plat
