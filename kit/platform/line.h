/*
 * line.h - the caller's line: a serial tty the kit opens itself, or a
 * descriptor the BBS left open for the door (a serial tty, a
 * pseudo-terminal, or a connected TCP or Unix-domain socket).
 *
 * The line never changes the blocking mode of a descriptor it adopted (the
 * BBS shares it): reads and writes wait in poll and then use calls that
 * cannot block, on a descriptor of the line's own where one can be had (a
 * tty opened again, non-blocking) and with MSG_DONTWAIT on a socket.
 *
 * "Carrier" is the modem's DCD on a tty with modem lines (always present
 * with CLOCAL set or no modem lines), and "the other side is still there"
 * on a pseudo-terminal or socket: an end of file, a hang-up, a reset or a
 * failed write mark the line gone for good.
 *
 * Reads may run on one thread and writes on another; carrier, DTR and the
 * flushes may be called from any thread.  wake() ends every wait of the
 * line at once, now and later: it is the shutdown signal.
 */
#ifndef JAMBKIT_PLATFORM_LINE_H
#define JAMBKIT_PLATFORM_LINE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include <termios.h>

namespace plat {

enum class LineKind {
    None,            // nothing open
    SerialTty,       // a tty with (possibly) modem lines
    PseudoTerminal,  // the slave side of a pty
    Socket,          // a connected stream socket, TCP or Unix-domain
    Pipe             // a pipe or FIFO (standard I/O on two pipes)
};

// A short name of a kind for diagnostics and tests ("tty", "pty", "socket",
// "pipe").
const char *line_kind_name(LineKind kind);

class Line {
public:
    Line() = default;
    ~Line();
    Line(const Line &) = delete;
    Line &operator=(const Line &) = delete;

    // Opens a serial device by path for the kit's own use.  0 or errno.
    int open_device(const std::string &path);
    // Adopts an inherited descriptor and tells its kind.  0, or errno:
    // EBADF for a descriptor that is not open, ENOTTY for one that is
    // neither a tty nor a connected stream socket.
    int adopt(int fd);
    // Reads from in_fd and writes to out_fd (standard input and output of
    // a door run by a host that has no descriptor to hand over).  Each may
    // be a tty, a socket or a pipe; the line's kind is that of in_fd.
    int adopt_pair(int in_fd, int out_fd);

    LineKind kind() const { return kind_; }
    bool is_tcp() const { return tcp_; }
    // The descriptor the line was opened or adopted as.
    int handle() const { return in_fd_; }

    // Keeps the terminal settings found and switches the line to raw bytes
    // (no echo, line editing, signals or CR/LF translation; speed, parity
    // and flow control stay).  Sockets: turns Nagle off on TCP.  0 or errno.
    int make_raw();
    // Puts back the terminal settings make_raw found.  0 or errno.
    int restore();
    // Closes the descriptors the line opened itself; an adopted one stays
    // open for the BBS.
    void close();

    // Waits up to timeout_ms (-1 without limit) for bytes from the caller.
    // Returns the count read, 0 when none came (time-out or woken), -1 when
    // the other side has gone.
    long read(unsigned char *buffer, size_t size, int timeout_ms);
    // Waits up to timeout_ms for bytes (or the other side's end) without
    // reading them; false on a time-out or when woken.
    bool wait_readable(int timeout_ms);
    // The descriptor a wait for the caller's bytes watches, for a thread
    // that waits for other things as well; -1 when a second reader could
    // block on it (a blocking descriptor of the host's, with no
    // non-blocking one of our own), or when the line has gone.
    int shared_read_fd() const;
    // Writes as much as the line takes within timeout_ms.  Returns the
    // count written (0 on a time-out or when woken), -1 when the other side
    // has gone, -2 on any other failure (errno tells).
    long write(const unsigned char *bytes, size_t length, int timeout_ms);
    // Ends every wait now and from now on.
    void wake();
    bool woken() const { return woken_; }

    // Carrier (see above).
    bool connected();
    // The other side has been seen to go (end of file, reset, hang-up).
    bool gone() const { return gone_; }
    // Raises or drops DTR on a tty; dropping it shuts a socket down; a
    // pseudo-terminal has nothing to drop.
    void set_dtr(bool on);
    // Whether dropping DTR ends the call: a tty's modem or a socket.  A
    // pseudo-terminal or a pipe belongs to the host, which alone can end
    // the call on it.
    bool can_hang_up() const { return kind_ == LineKind::SerialTty || kind_ == LineKind::Socket; }
    // Drops what has arrived and not been read.
    void flush_input();
    // Drops what has been written and not yet sent (ttys; a socket cannot).
    void flush_output();

private:
    int open_wake();
    int reopen_nonblocking(int fd, int access);
    bool wait_for(int fd, short events, int timeout_ms, short *revents);
    long write_once(int fd, const unsigned char *bytes, size_t length);
    bool look_for_carrier();
    void mark_gone() { gone_ = true; }

    LineKind kind_ = LineKind::None;
    bool tcp_ = false;
    int in_fd_ = -1;         // as opened or adopted
    int out_fd_ = -1;
    int own_fd_ = -1;        // a non-blocking descriptor of our own for reads, or -1
    int own_out_fd_ = -1;    // the same for writes (may be own_fd_), or -1
    bool out_socket_ = false;  // out_fd_ is a socket
    bool opened_ = false;    // in_fd_ was opened by the line
    int wake_fd_ = -1;       // eventfd behind wake()
    bool settings_kept_ = false;
    struct termios kept_ {};
    std::atomic<bool> gone_{false};
    std::atomic<bool> woken_{false};
    // connected() asks the line at most every CARRIER_LOOK_MS and answers
    // from its last look in between (any thread: atomics).
    static constexpr int64_t CARRIER_LOOK_MS = 50;
    std::atomic<int64_t> last_look_ms_{INT64_MIN / 2};
    std::atomic<bool> carrier_seen_{true};
};

}  // namespace plat

#endif
