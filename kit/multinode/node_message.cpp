/*
 * node_message.cpp - building, writing and checking node message records.
 */
#include "multinode/node_message.h"

#include <cstddef>
#include <cstring>

#include "platform/bytes.h"

namespace wk {
namespace {

// Builds node message records, writes them out as wire bytes and reads received bytes back,
// refusing damaged ones. make_node_message fills a record, encode_node_message lays it out at the
// offsets below, and decode_node_message checks a received buffer before copying it into the
// caller's record. They share no state; the offset list ties them together, and the compile-time
// checks hold it against the struct.
enum Offset : size_t {
    AT_LENGTH = 0,
    AT_SENDER_NODE = 2,
    AT_TYPE = 4,
    AT_PERSONAL = 6,
    AT_SENDER_NAME = 7,
    AT_TEXT = 43
};

// The struct has to match the wire layout with no padding. A changed field or packing stops the
// build here instead of shifting bytes between nodes.
static_assert(sizeof(NodeMessage) == 299, "NodeMessage is 299 bytes");
static_assert(offsetof(NodeMessage, length) == AT_LENGTH, "length at 0");
static_assert(offsetof(NodeMessage, sender_node) == AT_SENDER_NODE, "sender node at 2");
static_assert(offsetof(NodeMessage, type) == AT_TYPE, "type at 4");
static_assert(offsetof(NodeMessage, personal) == AT_PERSONAL, "personal at 6");
static_assert(offsetof(NodeMessage, sender_name) == AT_SENDER_NAME, "sender name at 7");
static_assert(offsetof(NodeMessage, text) == AT_TEXT, "text at 43");
static_assert(AT_TEXT + NODE_TEXT_BYTES == NODE_MESSAGE_BYTES, "text ends the record");

constexpr int HIGHEST_TYPE = MSG_LEAVING;

void copy_field(char *field, size_t size, const char *text)
{
    // Stopping at size - 1 keeps room for the terminating zero, so a 36-byte name field takes at
    // most 35 characters. Null text gives an empty field.
    const size_t length = text ? strnlen(text, size - 1) : 0;
    // The whole field is cleared because encode_node_message sends it in full; otherwise leftover
    // memory would follow the text.
    memset(field, 0, size);
    if (length)
        memcpy(field, text, length);
}

bool terminated(const uint8_t *field, size_t size)
{
    return memchr(field, 0, size) != nullptr;
}

// Returns false so that a check can give its reason and fail in one statement; why may be null.
bool refuse(std::string *why, const std::string &reason)
{
    if (why)
        *why = reason;
    return false;
}

}  // namespace

NodeMessage make_node_message(int sender_node, const char *name, int type, char personal,
                              const char *text)
{
    NodeMessage m;
    m.length = static_cast<int16_t>(NODE_MESSAGE_BYTES);
    m.sender_node = static_cast<int16_t>(sender_node);
    m.type = static_cast<int16_t>(type);
    m.personal = personal;
    copy_field(m.sender_name, sizeof m.sender_name, name);
    copy_field(m.text, sizeof m.text, text);
    return m;
}

void encode_node_message(const NodeMessage &message, uint8_t *bytes)
{
    Bytes out(bytes, NODE_MESSAGE_BYTES);
    out.put_u16le(AT_LENGTH, static_cast<uint16_t>(message.length));
    out.put_u16le(AT_SENDER_NODE, static_cast<uint16_t>(message.sender_node));
    out.put_u16le(AT_TYPE, static_cast<uint16_t>(message.type));
    out.put_u8(AT_PERSONAL, static_cast<uint8_t>(message.personal));
    memcpy(bytes + AT_SENDER_NAME, message.sender_name, NODE_NAME_BYTES);
    memcpy(bytes + AT_TEXT, message.text, NODE_TEXT_BYTES);
}

bool decode_node_message(const uint8_t *bytes, size_t size, int max_nodes,
                         NodeMessage *message, std::string *why)
{
    if (size != NODE_MESSAGE_BYTES)
        return refuse(why, std::to_string(size) + " bytes, not 299");
    // The cast is needed to construct Bytes; this function only reads through it.
    Bytes in(const_cast<uint8_t *>(bytes), size);
    const uint16_t length = in.get_u16le(AT_LENGTH);
    const uint16_t sender = in.get_u16le(AT_SENDER_NODE);
    const uint16_t type = in.get_u16le(AT_TYPE);
    if (length != NODE_MESSAGE_BYTES)
        return refuse(why, "length field " + std::to_string(length) + ", not 299");
    // The value is unsigned, so a type of -1 arrives as 65535 and fails this single comparison.
    if (type > HIGHEST_TYPE)
        return refuse(why, "unknown type " + std::to_string(type));
    // A negative max_nodes is caught first: converted to unsigned it would be huge and let any
    // sender number pass.
    if (max_nodes < 0 || sender > static_cast<unsigned>(max_nodes))
        return refuse(why, "sender node " + std::to_string(static_cast<int16_t>(sender)) +
                               " is not a node of this system");
    if (!terminated(bytes + AT_SENDER_NAME, NODE_NAME_BYTES))
        return refuse(why, "sender name not terminated");
    if (!terminated(bytes + AT_TEXT, NODE_TEXT_BYTES))
        return refuse(why, "text not terminated");
    // *message is first written here, after the checks, so a refused record leaves it unchanged.
    message->length = static_cast<int16_t>(length);
    message->sender_node = static_cast<int16_t>(sender);
    message->type = static_cast<int16_t>(type);
    message->personal = static_cast<char>(in.get_u8(AT_PERSONAL));
    memcpy(message->sender_name, bytes + AT_SENDER_NAME, NODE_NAME_BYTES);
    memcpy(message->text, bytes + AT_TEXT, NODE_TEXT_BYTES);
    return true;
}

}  // namespace wk
