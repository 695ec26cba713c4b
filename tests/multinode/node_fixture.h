/*
 * node_fixture.h - what the multinode tests share: the own node of the
 * session under test, the socket paths of the test's private directory,
 * records sent as another node would, and waits in real time (the pipe
 * thread works in real time, not on the test clock).
 */
#ifndef TESTS_MULTINODE_NODE_FIXTURE_H
#define TESTS_MULTINODE_NODE_FIXTURE_H

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/kit_state.h"
#include "multinode/node_message.h"
#include "platform/seqpacket.h"
#include "support/kit_test.h"

namespace nodetest {

constexpr int OWN_NODE = 1;
constexpr int MAX_NODES = 4;

// Where the session's group of nodes keeps its pipes: inside this test
// process's private directory.
inline std::string pipe_path(int node)
{
    kittest::node_socket_dir();
    std::string dir;
    wk::node_sockets_dir(&dir);
    return dir + "/MSGPIPE." + std::to_string(node);
}

// Sends raw bytes to a node's pipe as one record.
inline bool send_raw(int node, const void *bytes, size_t size)
{
    int fd = -1;
    if (plat::seqpacket_connect(pipe_path(node), 1000, &fd) != 0)
        return false;
    const bool sent = plat::seqpacket_send(fd, bytes, size) == 0;
    plat::seqpacket_close(fd);
    return sent;
}

inline bool send_record(int to, int from, const char *name, int type, int personal,
                        const char *text)
{
    uint8_t bytes[wk::NODE_MESSAGE_BYTES];
    wk::encode_node_message(
        wk::make_node_message(from, name, type, static_cast<char>(personal), text), bytes);
    return send_raw(to, bytes, sizeof bytes);
}

// Waits in real time until cond() holds, at most ms.
inline bool within(int ms, const std::function<bool()> &cond)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace nodetest

#endif
