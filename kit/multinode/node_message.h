/*
 * node_message.h - the node message record on the wire, and the checks a
 * received record must pass.
 *
 * Layout (299 bytes, integers little-endian):
 *   offset  width  field
 *        0      2  length, always 299
 *        2      2  sender node
 *        4      2  type, 0 to 7
 *        6      1  personal: 1 typed by a caller, 0 a notice
 *        7     36  sender name, zero-terminated
 *       43    256  text, zero-terminated
 * Bytes after a field's terminating zero carry no meaning.
 */
#ifndef JAMBKIT_MULTINODE_NODE_MESSAGE_H
#define JAMBKIT_MULTINODE_NODE_MESSAGE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "jambkit/messaging.h"

namespace wk {

constexpr size_t NODE_MESSAGE_BYTES = WK_NODE_MESSAGE_SIZE;
constexpr size_t NODE_NAME_BYTES = sizeof(NodeMessage::sender_name);
constexpr size_t NODE_TEXT_BYTES = sizeof(NodeMessage::text);

enum NodeMessageType {
    MSG_NOTICE = 0,
    MSG_ANNOUNCE = 1,
    MSG_ANSWER = 2,
    MSG_CHAT_ENTERED = 3,
    MSG_CHAT_ALSO_IN = 4,
    MSG_CHAT_LEFT = 5,
    MSG_CHAT_LINE = 6,
    MSG_LEAVING = 7
};

// A record from the sender's fields; name and text are cut to their fields.
NodeMessage make_node_message(int sender_node, const char *name, int type, char personal,
                              const char *text);
// The record's 299 wire bytes.
void encode_node_message(const NodeMessage &message, uint8_t *bytes);
// Reads size received bytes into *message.  False, with the reason in *why,
// when the record is short or long, its length field is not 299, its type
// is unknown, its sender node is above max_nodes or a text is unterminated.
bool decode_node_message(const uint8_t *bytes, size_t size, int max_nodes,
                         NodeMessage *message, std::string *why);

}  // namespace wk

#endif
