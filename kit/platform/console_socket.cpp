/*
 * console_socket.cpp - Unix-domain sockets, an eventfd waker and poll for
 * the sysop's console.
 */
#include "platform/console_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace plat {
namespace {

// Carries console traffic over non-blocking Unix stream sockets. console_listen claims a path and
// remembers the identity of its socket file, which console_unlisten checks before removing it.
// Descriptors from console_accept and console_connect go through console_send and console_receive,
// which reduce errno to IO_WOULD_BLOCK or IO_CLOSED. A Poller is filled with add, then waited on,
// then asked by index; a Waker is a descriptor that other code can make readable.
constexpr int LISTEN_BACKLOG = 8;

bool make_address(const std::string &path, sockaddr_un *address)
{
    memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The terminating NUL must fit too, so a path exactly as long as sun_path is refused: with
    // Linux's 108 bytes, 107 characters is the longest.
    if (path.size() >= sizeof address->sun_path)
        return false;
    memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

void set_non_blocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

int new_socket()
{
    return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// Someone answers at path: a running session owns the name.
bool somebody_listens(const sockaddr_un &address)
{
    const int probe = new_socket();
    if (probe < 0)
        return false;
    // A socket file outlives the process that bound it, so its presence proves nothing; connecting
    // to one without a listener is refused.
    const bool answered =
        connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(probe);
    return answered;
}

void fail(std::string *why, const std::string &path, const char *text)
{
    if (why)
        *why = path + ": " + text;
}

}  // namespace

Listener console_listen(const std::string &path, std::string *why)
{
    Listener listener;
    sockaddr_un address;
    if (!make_address(path, &address)) {
        fail(why, path, "path too long for a socket");
        return listener;
    }
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link is refused as not a socket instead of
    // being followed.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            fail(why, path, "exists and is not a socket");
            return listener;
        }
        if (somebody_listens(address)) {
            fail(why, path, "in use by a running session");
            return listener;
        }
        // bind fails on a name that exists, even when nobody listens on it any more.
        unlink(path.c_str());  // left behind by a session that is gone
    }
    const int fd = new_socket();
    if (fd < 0) {
        fail(why, path, strerror(errno));
        return listener;
    }
    // The private directory already keeps others out; the socket file gets
    // no group or other rights either (chmod, not umask, which would change
    // the mode of files other threads create meanwhile).
    if (bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(fd, LISTEN_BACKLOG) != 0) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        close(fd);
        fail(why, path, strerror(error));
        return listener;
    }
    set_non_blocking(fd);
    // bind has created the file by now, so this reads the inode and device of the listener's own
    // socket.
    lstat(path.c_str(), &st);
    listener.fd = fd;
    listener.inode = st.st_ino;
    listener.device = st.st_dev;
    return listener;
}

void console_unlisten(const Listener &listener, const std::string &path)
{
    if (listener.fd < 0)
        return;
    close(listener.fd);
    struct stat now {};
    // A different inode or device means that another session has put its own socket at this path,
    // and that file must stay.
    if (lstat(path.c_str(), &now) == 0 && now.st_ino == listener.inode &&
        now.st_dev == listener.device)
        unlink(path.c_str());
}

int console_accept(int listen_fd)
{
    const int fd = accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return fd;
}

int console_connect(const std::string &path)
{
    sockaddr_un address;
    if (!make_address(path, &address)) {
        // make_address doesn't set errno, and callers can find the reason for a -1 there.
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = new_socket();
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    // Only set after connect, which can therefore finish in one blocking call with no in-progress
    // state to handle.
    set_non_blocking(fd);
    return fd;
}

bool console_peer_uid(int fd, unsigned *uid)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    *uid = credentials.uid;
    return true;
}

unsigned console_own_uid()
{
    return getuid();
}

void console_close(int fd)
{
    if (fd >= 0)
        close(fd);
}

long console_send(int fd, const void *data, size_t length)
{
    // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE that could end
    // the process. The result may be less than length; the caller keeps the rest.
    const ssize_t sent = send(fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0)
        return sent;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? IO_WOULD_BLOCK : IO_CLOSED;
}

long console_receive(int fd, void *buffer, size_t length)
{
    const ssize_t got = recv(fd, buffer, length, MSG_DONTWAIT);
    if (got > 0)
        return got;
    // Zero bytes from a stream socket means that the peer has finished sending, so length must not
    // be zero.
    if (got == 0)
        return IO_CLOSED;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? IO_WOULD_BLOCK : IO_CLOSED;
}

Waker::Waker() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Waker::~Waker()
{
    if (fd_ >= 0)
        close(fd_);
}

void Waker::wake()
{
    const uint64_t one = 1;
    (void)!write(fd_, &one, sizeof one);
}

void Waker::drain()
{
    // One read resets the eventfd counter: three wakes before a drain leave 3, and this clears
    // them all together.
    uint64_t count;
    (void)!read(fd_, &count, sizeof count);
}

size_t Poller::add(int fd, bool want_read, bool want_write)
{
    short events = 0;
    if (want_read)
        events |= POLLIN;
    if (want_write)
        events |= POLLOUT;
    entries_.push_back({fd, events, 0});
    return entries_.size() - 1;
}

bool Poller::wait(int timeout_ms)
{
    std::vector<pollfd> fds(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        fds[i] = {entries_[i].fd, entries_[i].events, 0};
    const int ready = poll(fds.data(), fds.size(), timeout_ms);
    // After a time-out or an error the old results are wiped, so readable and writable never
    // report an earlier round.
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i].revents = ready > 0 ? fds[i].revents : 0;
    return ready > 0;
}

bool Poller::readable(size_t index) const
{
    // Hang-up and error count as readable so that the caller goes on to receive and learns there
    // that the connection closed.
    return index < entries_.size() && (entries_[index].revents & (POLLIN | POLLHUP | POLLERR));
}

bool Poller::writable(size_t index) const
{
    return index < entries_.size() && (entries_[index].revents & (POLLOUT | POLLERR | POLLHUP));
}

std::vector<std::string> names_with_prefix(const std::string &dir, const std::string &prefix)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *entry = readdir(d))
            if (strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
                names.push_back(entry->d_name);
        closedir(d);
    }
    // Names come in directory order, unsorted; a directory that can't be opened gives the same
    // empty list as one without matches.
    return names;
}

}  // namespace plat
