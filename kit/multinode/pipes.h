/*
 * pipes.h - the message pipes between nodes: naming, opening and sending,
 * the pipe thread of the own node, and the queue it fills.
 *
 * Every node listens on its own pipe, named "%s.%d" from pipe_name and the
 * node number.  A name that starts with "\PIPE\" (any case) lives in the
 * user's private socket directory; any other name is a path as given.
 */
#ifndef JAMBKIT_MULTINODE_PIPES_H
#define JAMBKIT_MULTINODE_PIPES_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "multinode/node_message.h"

namespace wk {

constexpr int SEND_FAILED = -32767;

// Results of openNodePipe.
enum PipeOpen {
    PIPE_OPENED = 0,
    PIPE_MISSING = -10,    // no such pipe: the node is not running
    PIPE_ABANDONED = -11,  // the socket of a node that ended without leaving
    PIPE_FAILED = -32767
};

// What the pipe thread does with the bytes of one received record: checks
// them (a record that fails is dropped with a note on the console),
// answers an announcement, updates the node table and queues the record.
// False when the record was dropped.
bool file_received_record(const uint8_t *bytes, size_t length);
// Messaging is on: two nodes or more and single_node off.
bool messaging_on();
// The socket path of a node's pipe; empty (and *why_not says why) when it
// cannot be formed.
std::string node_pipe_path(int node, std::string *why_not = nullptr);
// Opens the pipe at path for one record; *fd is the connection when opened.
int openNodePipe(const std::string &path, int *fd);
// Opens the pipe at path (node's pipe), writes the record, closes; a
// PipeOpen result.
int deliver_to_path(const std::string &path, const NodeMessage &message);
int deliver_to_node(int node, const NodeMessage &message);
// SendMessage with a finished text (not a format).
int send_message(int target, const char *name, int type, char personal, const char *text);

int startMessaging();
void stopMessaging();
bool messagesWaiting();
bool takeMessage(NodeMessage *message);
void showPendingMessages();

}  // namespace wk

#endif
