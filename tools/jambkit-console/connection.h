/*
 * connection.h - one connection from jambkit-console to a node's console
 * socket: say hello, send frames, collect the frames the door sends.
 */
#ifndef JAMBKIT_CONSOLE_CONNECTION_H
#define JAMBKIT_CONSOLE_CONNECTION_H

#include <cstdint>
#include <string>

#include "sysop/console_protocol.h"

namespace console {

class Connection {
public:
    Connection() : in_(wk::VIEWER_PAYLOAD_LIMIT, wk::viewer_receives) {}
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Connects and says hello in the given mode, by the given name (the
    // user and this process when none); false with the reason.
    bool open(const std::string &path, wk::ConsoleMode mode, std::string *why,
              const std::string &name = std::string());
    void close();
    int fd() const { return fd_; }

    // Sends one frame whole (waiting a little while the door is busy);
    // false when the door is gone.
    bool send(uint8_t type, const std::string &payload = std::string());

    enum Result { FRAME, NONE, CLOSED, BAD };
    // Reads what is waiting; CLOSED when the door has gone.
    Result receive();
    // The next whole frame already received: FRAME, NONE, or BAD when the
    // door sent something that is not a console frame.
    Result next(wk::ConsoleFrame *frame);
    // Waits up to timeout_ms for the next frame.
    Result wait_frame(wk::ConsoleFrame *frame, int timeout_ms);

private:
    int fd_ = -1;
    wk::FrameReader in_;
};

}  // namespace console

#endif
