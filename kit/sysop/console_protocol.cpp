/*
 * console_protocol.cpp - building and splitting console socket frames.
 */
#include "sysop/console_protocol.h"

namespace wk {

// Builds frames and payloads by appending to strings, and takes them apart again with bounds
// checks. FrameReader cuts a byte stream into frames, then PayloadReader walks one payload field
// by field. Encoders and decoders must keep the same field order, because nothing in a payload
// names its fields.
std::string console_socket_name(unsigned node)
{
    return CONSOLE_SOCKET_PREFIX + std::to_string(node);
}

void put_u16(std::string &payload, uint16_t value)
{
    // Low byte first: 300 is 0x012C and goes out as 0x2C, 0x01.
    payload += static_cast<char>(value & 0xFF);
    payload += static_cast<char>(value >> 8);
}

void put_frame(std::string &out, uint8_t type, const std::string &payload)
{
    out += static_cast<char>(type);
    // The payload must not exceed 65535 bytes, or the length sent would not match the bytes that
    // follow.
    put_u16(out, static_cast<uint16_t>(payload.size()));
    out += payload;
}

void put_text(std::string &payload, const std::string &text)
{
    const size_t length = text.size() < TEXT_LIMIT ? text.size() : TEXT_LIMIT;
    payload += static_cast<char>(length);
    payload.append(text, 0, length);
}

bool PayloadReader::bytes(size_t count, const char **start)
{
    // Comparing with what is left, rather than adding count to at_, cannot overflow. Once ok_ is
    // false, later reads fail even if they would fit.
    if (!ok_ || left() < count)
        return ok_ = false;
    *start = data_.data() + at_;
    at_ += count;
    return true;
}

bool PayloadReader::byte(uint8_t *value)
{
    const char *p;
    if (!bytes(1, &p))
        return false;
    *value = static_cast<uint8_t>(*p);
    return true;
}

bool PayloadReader::u16(uint16_t *value)
{
    const char *p;
    if (!bytes(2, &p))
        return false;
    *value = static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8);
    return true;
}

bool PayloadReader::text(std::string *value)
{
    uint8_t length;
    const char *p;
    // A length byte over TEXT_LIMIT fails even when that many bytes are present.
    if (!byte(&length) || length > TEXT_LIMIT || !bytes(length, &p))
        return ok_ = false;
    value->assign(p, length);
    return true;
}

FrameReader::Result FrameReader::next(ConsoleFrame *frame)
{
    if (buffer_.size() - at_ < FRAME_HEADER_BYTES) {
        // Consumed frames are erased only when more bytes are needed, so several frames in one
        // chunk do not shift the buffer each time.
        buffer_.erase(0, at_);
        at_ = 0;
        return MORE;
    }
    const uint8_t type = static_cast<uint8_t>(buffer_[at_]);
    const size_t length = static_cast<uint8_t>(buffer_[at_ + 1]) |
                          static_cast<size_t>(static_cast<uint8_t>(buffer_[at_ + 2])) << 8;
    // Checked before waiting for the payload, so an oversized frame is refused on its header
    // alone.
    if (!known_(type) || length > limit_)
        return BAD;
    if (buffer_.size() - at_ < FRAME_HEADER_BYTES + length) {
        // The incomplete frame keeps its header, which is parsed again on the next call.
        buffer_.erase(0, at_);
        at_ = 0;
        return MORE;
    }
    frame->type = type;
    frame->payload.assign(buffer_, at_ + FRAME_HEADER_BYTES, length);
    at_ += FRAME_HEADER_BYTES + length;
    return FRAME;
}

std::string encode_info(const ConsoleInfo &info)
{
    std::string payload;
    put_u16(payload, info.node);
    // Negative minutes survive the trip: -1 is sent as 0xFFFF and decode_info casts it back to -1.
    put_u16(payload, static_cast<uint16_t>(info.minutes_left));
    put_text(payload, info.program);
    put_text(payload, info.caller);
    put_text(payload, info.activity);
    return payload;
}

bool decode_info(const std::string &payload, ConsoleInfo *info)
{
    PayloadReader reader(payload);
    uint16_t minutes;
    // Fields are filled as they are read, so a false return can leave info partly overwritten.
    if (!reader.u16(&info->node) || !reader.u16(&minutes) || !reader.text(&info->program) ||
        !reader.text(&info->caller) || !reader.text(&info->activity) || reader.left() != 0)
        return false;
    info->minutes_left = static_cast<int16_t>(minutes);
    info->program = printable_text(info->program);
    info->caller = printable_text(info->caller);
    info->activity = printable_text(info->activity);
    return true;
}

std::string encode_page(const std::string &caller, const std::string &reason)
{
    std::string payload;
    put_text(payload, caller);
    put_text(payload, reason);
    return payload;
}

bool decode_page(const std::string &payload, std::string *caller, std::string *reason)
{
    PayloadReader reader(payload);
    if (!reader.text(caller) || !reader.text(reason) || reader.left() != 0)
        return false;
    *caller = printable_text(*caller);
    *reason = printable_text(*reason);
    return true;
}

bool door_receives(uint8_t type)
{
    return type == FRAME_HELLO || type == FRAME_KEYS || type == FRAME_TAKE ||
           type == FRAME_RELEASE;
}

bool viewer_receives(uint8_t type)
{
    switch (type) {
    case FRAME_INFO: case FRAME_ROWS: case FRAME_CURSOR: case FRAME_BEEP:
    case FRAME_PAGE: case FRAME_KEYBOARD: case FRAME_END:
        return true;
    default:
        return false;
    }
}

std::string printable_text(const std::string &text)
{
    std::string shown = text.substr(0, TEXT_LIMIT);
    // The cast matters where char is signed: 0xE9 would be negative and count as below 32. Bytes
    // from 128 up pass unchanged.
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '.';
    return shown;
}

}  // namespace wk
