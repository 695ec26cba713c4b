/*
 * seqpacket.h - the message endpoint between nodes: a Unix-domain
 * SOCK_SEQPACKET socket at a path, so every record a sender writes
 * arrives whole and apart from the next one.
 *
 * A node listens on its own path; a sender connects, sends one record and
 * closes.  Results are 0 or an errno value, so the caller can tell "no such
 * endpoint" (ENOENT), "nobody listens any more" (ECONNREFUSED), "busy"
 * (EAGAIN) and "timed out" (ETIMEDOUT) from real failures.
 */
#ifndef JAMBKIT_PLATFORM_SEQPACKET_H
#define JAMBKIT_PLATFORM_SEQPACKET_H

#include <cstddef>
#include <string>

namespace plat {

// Binds and listens at path.  A socket file left there by a process that
// has ended is replaced; a live one gives EADDRINUSE, and a file that is no
// socket is left alone (EEXIST).  The socket is made 0600 (0660 when the
// directory belongs to a group that may enter it).
int seqpacket_listen(const std::string &path, int *fd);
// Waits up to timeout_ms (negative: forever) for a sender and accepts it.
int seqpacket_accept(int listen_fd, int timeout_ms, int *connection);
// Receives one record into buffer.  *length is the record's true length,
// also when it was longer than size (the rest is dropped).  A sender that
// closes without sending gives length 0; no record within timeout_ms gives
// ETIMEDOUT.
int seqpacket_receive(int connection, void *buffer, size_t size, int timeout_ms,
                      size_t *length);
// Connects to the endpoint at path.  wait_ms 0 does not wait when its
// queue of senders is full (EAGAIN); otherwise waits up to wait_ms for room.
int seqpacket_connect(const std::string &path, int wait_ms, int *fd);
// Sends one record whole.
int seqpacket_send(int fd, const void *bytes, size_t size);
void seqpacket_close(int fd);
// Removes the socket file at path when it is one.
void seqpacket_remove(const std::string &path);

}  // namespace plat

#endif
