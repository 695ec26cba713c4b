/*
 * seqpacket.cpp - Unix-domain SOCK_SEQPACKET endpoints for node messages.
 */
#include "platform/seqpacket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat {
namespace {

// Senders that may wait to be accepted; more is "busy".
constexpr int LISTEN_BACKLOG = 16;

// Reads errno only on failure, so it must come straight after the call it judges, before anything
// else can change errno.
int error_or_zero(bool ok)
{
    return ok ? 0 : errno;
}

// The socket address of path; false when the path does not fit.
bool make_address(const std::string &path, sockaddr_un *address)
{
    memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The size test keeps one byte for the terminating zero that memset left: with a 108-byte
    // sun_path, 107 characters fit and 108 do not. An empty path is refused too, and callers
    // report both as ENAMETOOLONG.
    if (path.empty() || path.size() >= sizeof address->sun_path)
        return false;
    memcpy(address->sun_path, path.data(), path.size());
    return true;
}

int new_socket(int *fd)
{
    *fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    return error_or_zero(*fd >= 0);
}

// A connect that waits at most wait_ms for room in a full queue (0: not at all).
int connect_within(int fd, const sockaddr_un &address, int wait_ms)
{
    if (wait_ms > 0) {
        // 2500 ms becomes 2 s and 500000 us. The limit stays on the socket after the connect, so
        // it bounds later sends on it as well.
        timeval limit{wait_ms / 1000, (wait_ms % 1000) * 1000};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    } else {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    int rc = 0;
    do {
        rc = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    // A full queue gives EAGAIN, and EINPROGRESS is folded into it, so callers have a single code
    // for "no room in time".
    if (rc != 0)
        return errno == EINPROGRESS ? EAGAIN : errno;
    // Sends block again (a record always fits an empty connection).
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return 0;
}

// A socket file at path that nobody listens on any more.
bool is_stale_socket(const std::string &path, const sockaddr_un &address)
{
    // Probes with a connect that does not wait. Only ECONNREFUSED proves the file has no listener;
    // success or EAGAIN means a live one, and a probe that cannot be made leaves the file alone. A
    // live listener sees the probe as a sender that closes without a record.
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    int fd = -1;
    if (new_socket(&fd) != 0)
        return false;
    const int rc = connect_within(fd, address, 0);
    close(fd);
    return rc == ECONNREFUSED;
}

// 0660 when the directory lets its group in, else 0600.
mode_t socket_mode(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    // A 0750 directory gives 0660, but 0755 gives 0600, because there others can enter as well as
    // the group.
    if (stat(dir.c_str(), &st) == 0 && (st.st_mode & S_IXGRP) && !(st.st_mode & S_IXOTH))
        return 0660;
    return 0600;
}

// A negative timeout waits without limit. A hang-up also ends the poll, so 0 means the next call
// has something to report, not that a record is there.
int wait_readable(int fd, int timeout_ms)
{
    pollfd p{fd, POLLIN, 0};
    int rc = 0;
    do {
        rc = poll(&p, 1, timeout_ms);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0)
        return errno;
    return rc == 0 ? ETIMEDOUT : 0;
}

}  // namespace

int seqpacket_listen(const std::string &path, int *fd)
{
    *fd = -1;
    sockaddr_un address;
    if (!make_address(path, &address))
        return ENAMETOOLONG;
    // Must come before bind, which fails with EADDRINUSE on any file already at the path, even one
    // whose listener has ended.
    if (is_stale_socket(path, address))
        unlink(path.c_str());
    int s = -1;
    if (const int rc = new_socket(&s))
        return rc;
    if (bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // Saved first, since close and lstat may overwrite errno. EADDRINUSE then stays for a
        // socket and becomes EEXIST for any other kind of file.
        int rc = errno;
        close(s);
        struct stat st {};
        if (rc == EADDRINUSE && lstat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode))
            rc = EEXIST;
        return rc;
    }
    // The mode is set before listen, so no sender can connect while the file still has the mode
    // bind gave it. From here on the file is this call's own, which is why a failure also unlinks
    // it.
    if (chmod(path.c_str(), socket_mode(path)) != 0 || listen(s, LISTEN_BACKLOG) != 0) {
        const int rc = errno;
        close(s);
        unlink(path.c_str());
        return rc;
    }
    *fd = s;
    return 0;
}

int seqpacket_accept(int listen_fd, int timeout_ms, int *connection)
{
    *connection = -1;
    if (const int rc = wait_readable(listen_fd, timeout_ms))
        return rc;
    const int c = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    // A sender that gave up between the poll and the accept counts as nobody having come, so
    // ETIMEDOUT can be returned before timeout_ms has passed.
    if (c < 0)
        return errno == EAGAIN || errno == ECONNABORTED ? ETIMEDOUT : errno;
    *connection = c;
    return 0;
}

int seqpacket_receive(int connection, void *buffer, size_t size, int timeout_ms,
                      size_t *length)
{
    *length = 0;
    if (const int rc = wait_readable(connection, timeout_ms))
        return rc;
    // MSG_TRUNC makes recv report the record's whole length.
    const ssize_t n = recv(connection, buffer, size, MSG_TRUNC | MSG_DONTWAIT);
    // A reset reads like a plain close: result 0 with *length 0. A 300-byte record received into
    // 100 bytes gives *length 300, so the caller must compare it with size before using the
    // buffer.
    if (n < 0)
        return errno == ECONNRESET ? 0 : errno;
    *length = static_cast<size_t>(n);
    return 0;
}

int seqpacket_connect(const std::string &path, int wait_ms, int *fd)
{
    *fd = -1;
    sockaddr_un address;
    if (!make_address(path, &address))
        return ENAMETOOLONG;
    int s = -1;
    if (const int rc = new_socket(&s))
        return rc;
    const int rc = connect_within(s, address, wait_ms);
    // The descriptor passes to the caller only on success; on failure it is closed here and *fd
    // stays -1.
    if (rc != 0) {
        close(s);
        return rc;
    }
    *fd = s;
    return 0;
}

int seqpacket_send(int fd, const void *bytes, size_t size)
{
    ssize_t n = 0;
    do {
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a SIGPIPE that could
        // end the process.
        n = send(fd, bytes, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno;
    return static_cast<size_t>(n) == size ? 0 : EMSGSIZE;
}

void seqpacket_close(int fd)
{
    if (fd >= 0)
        close(fd);
}

void seqpacket_remove(const std::string &path)
{
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a socket is left in place.
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        unlink(path.c_str());
}

}  // namespace plat
