/*
 * console_socket.h - the Unix-domain stream sockets of the sysop's console:
 * the door listens on one per node in the private runtime directory, and
 * jambkit-console connects to it.
 *
 * Every socket here is non-blocking; a Poller waits on a few of them and on
 * a Waker (an eventfd another thread posts to), so the console thread
 * sleeps until there is work and costs nothing while idle.
 */
#ifndef JAMBKIT_PLATFORM_CONSOLE_SOCKET_H
#define JAMBKIT_PLATFORM_CONSOLE_SOCKET_H

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace plat {

// Result of a non-blocking transfer.
enum : long { IO_WOULD_BLOCK = 0, IO_CLOSED = -1 };

// A listening socket and the identity of its socket file.
struct Listener {
    int fd = -1;
    unsigned long inode = 0;
    unsigned long device = 0;
};

// Listens at path (mode 0600, so only its user may connect).  A socket file that nobody answers on (a
// session that is gone) is replaced; one that answers belongs to a running
// session and is left alone: fd -1 with the reason in *why.
Listener console_listen(const std::string &path, std::string *why);
// Closes the listener and removes its socket file when the name still
// stands for it (another session may have taken the name since).
void console_unlisten(const Listener &listener, const std::string &path);
// A connection waiting on listen_fd, made non-blocking; -1 when none.
int console_accept(int listen_fd);
// Connects to the socket at path (blocking connect, then non-blocking).
// -1 with errno set when nobody listens or access is refused.
int console_connect(const std::string &path);
// The user id of the connected peer; false when the system does not say.
bool console_peer_uid(int fd, unsigned *uid);
// The calling process's user id.
unsigned console_own_uid();
void console_close(int fd);

// Sends what the socket takes now; bytes sent, IO_WOULD_BLOCK or IO_CLOSED.
long console_send(int fd, const void *data, size_t length);
// Receives what is waiting; bytes read, IO_WOULD_BLOCK or IO_CLOSED.
long console_receive(int fd, void *buffer, size_t length);

// An event another thread posts to wake a Poller.
class Waker {
public:
    Waker();
    ~Waker();
    Waker(const Waker &) = delete;
    Waker &operator=(const Waker &) = delete;
    void wake();
    // Clears the posted state (the poller calls it after waking).
    void drain();
    int fd() const { return fd_; }

private:
    int fd_;
};

// One wait over several descriptors.
class Poller {
public:
    void clear() { entries_.clear(); }
    // Returns the entry's index.
    size_t add(int fd, bool want_read, bool want_write);
    // Waits up to timeout_ms (-1 without limit); false on a time-out.
    bool wait(int timeout_ms);
    bool readable(size_t index) const;   // data, end of stream or an error
    bool writable(size_t index) const;

private:
    struct Entry {
        int fd;
        short events;
        short revents;
    };
    std::vector<Entry> entries_;
};

// The names in dir that start with prefix (socket files of running nodes).
std::vector<std::string> names_with_prefix(const std::string &dir, const std::string &prefix);

}  // namespace plat

#endif
