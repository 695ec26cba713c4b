/*
 * connection.cpp - connecting to a node's console socket and moving frames.
 */
#include "connection.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/console_socket.h"

namespace console {
namespace {

// How long a send waits for a door that does not take its bytes.
constexpr int SEND_PATIENCE_MS = 2000;
// Size of one read, not a limit on a frame: receive loops over longer input, and in_ keeps an
// unfinished frame between calls.
constexpr size_t RECEIVE_CHUNK = 8192;

// The process id tells apart two viewers run by the same user. An unset or empty USER gives
// "sysop".
std::string viewer_name()
{
    const char *user = getenv("USER");
    return std::string(user && *user ? user : "sysop") + ", pid " + std::to_string(getpid());
}

}  // namespace

Connection::~Connection()
{
    close();
}

// Resetting fd_ keeps a second close, such as the destructor's after an explicit one, from closing
// a descriptor number that has since been reused.
void Connection::close()
{
    plat::console_close(fd_);
    fd_ = -1;
}

bool Connection::open(const std::string &path, wk::ConsoleMode mode, std::string *why,
                      const std::string &name)
{
    close();
    fd_ = plat::console_connect(path);
    // A missing socket file and one with no listener both mean that no session is there; other
    // errors keep the system's own text.
    if (fd_ < 0) {
        *why = errno == ENOENT || errno == ECONNREFUSED ? "no session serves it"
                                                        : std::string(strerror(errno));
        return false;
    }
    std::string hello(1, static_cast<char>(mode));
    wk::put_text(hello, name.empty() ? viewer_name() : name);
    if (!send(wk::FRAME_HELLO, hello)) {
        *why = "the session closed the connection";
        close();
        return false;
    }
    return true;
}

// The socket may take only part of a frame, so at marks how far it got. Every wait counts as 50 ms
// even if it ends sooner, and progress does not reset the count: a frame gets at most 40 waits.
// After false, part of the frame may already be sent, so the connection must not carry another.
bool Connection::send(uint8_t type, const std::string &payload)
{
    std::string out;
    wk::put_frame(out, type, payload);
    size_t at = 0;
    int waited = 0;
    while (at < out.size()) {
        const long sent = plat::console_send(fd_, out.data() + at, out.size() - at);
        if (sent == plat::IO_CLOSED)
            return false;
        if (sent > 0) {
            at += static_cast<size_t>(sent);
            continue;
        }
        if (waited >= SEND_PATIENCE_MS)
            return false;
        plat::Poller poller;
        poller.add(fd_, false, true);
        poller.wait(50);
        waited += 50;
    }
    return true;
}

Connection::Result Connection::receive()
{
    char buffer[RECEIVE_CHUNK];
    // Reads until nothing is left. Bytes that came before a close are already in in_, so callers
    // should drain next before acting on CLOSED.
    for (;;) {
        const long got = plat::console_receive(fd_, buffer, sizeof buffer);
        if (got == plat::IO_WOULD_BLOCK)
            return NONE;
        if (got == plat::IO_CLOSED)
            return CLOSED;
        in_.feed(buffer, static_cast<size_t>(got));
    }
}

Connection::Result Connection::next(wk::ConsoleFrame *frame)
{
    switch (in_.next(frame)) {
    case wk::FrameReader::FRAME:
        return FRAME;
    case wk::FrameReader::MORE:
        return NONE;
    default:
        return BAD;
    }
}

Connection::Result Connection::wait_frame(wk::ConsoleFrame *frame, int timeout_ms)
{
    // A fixed deadline, so partial frames trickling in cannot extend the wait.
    const uint64_t give_up = plat::now_ms() + static_cast<uint64_t>(timeout_ms);
    for (;;) {
        // Frames already buffered come first, since polling the socket would not report them.
        const Result ready = next(frame);
        if (ready != NONE)
            return ready;
        const uint64_t now = plat::now_ms();
        if (now >= give_up)
            return NONE;
        plat::Poller poller;
        poller.add(fd_, true, false);
        poller.wait(static_cast<int>(give_up - now));
        if (receive() == CLOSED) {
            // A frame that arrived together with the close is still handed over; a later call
            // reports CLOSED.
            const Result last = next(frame);
            return last == NONE ? CLOSED : last;
        }
    }
}

}  // namespace console
