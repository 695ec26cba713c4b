/*
 * utf8_line.cpp - the UTF-8 filters of the caller's line, on the code page
 * 437 table of the local terminal.
 */
#include "comm/utf8_line.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/terminal_video.h"

namespace wk {
namespace {

constexpr uint8_t CTRL_V = 22;  // AVATAR: a command follows
constexpr uint8_t CTRL_Y = 25;  // AVATAR: repeat a character (character, count)
constexpr uint8_t PATTERN_COMMAND = 0x19;

// Parameter bytes of the AVATAR command after Ctrl-V; the pattern command
// is counted by its length byte instead.
int avatar_parameters(uint8_t command)
{
    switch (command) {
    case 0x01: return 1;  // attribute
    case 0x08: return 2;  // row, column
    case 0x0A:            // scroll up: lines, upper, left, lower, right
    case 0x0B: return 5;  // scroll down
    case 0x0C: return 3;  // clear area: attribute, lines, columns
    case 0x0D: return 4;  // fill area: attribute, character, lines, columns
    default: return 0;
    }
}

void put_utf8(std::string &out, uint8_t byte)
{
    if (byte < 0x80)
        out += static_cast<char>(byte);
    else
        out += plat::cp437_utf8(byte);
}

// Code points of 0x80-0xFF, sorted, each with its byte.
using ReverseTable = std::array<std::pair<uint16_t, uint8_t>, 128>;

const ReverseTable &reverse_table()
{
    static const ReverseTable table = [] {
        ReverseTable t;
        for (int i = 0; i < 128; ++i)
            t[i] = {plat::cp437_code_point(static_cast<uint8_t>(0x80 + i)),
                    static_cast<uint8_t>(0x80 + i)};
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

}  // namespace

uint8_t cp437_from_code_point(uint32_t point)
{
    if (point < 0x80)
        return static_cast<uint8_t>(point);
    const ReverseTable &table = reverse_table();
    const auto at = std::lower_bound(table.begin(), table.end(), std::make_pair(
        static_cast<uint16_t>(point > 0xFFFF ? 0xFFFF : point), static_cast<uint8_t>(0)));
    if (point <= 0xFFFF && at != table.end() && at->first == point)
        return at->second;
    return '?';
}

void Utf8Encoder::encode(const char *bytes, size_t length, bool avatar, std::string &out)
{
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = static_cast<uint8_t>(bytes[i]);
        if (raw_left_ > 0) {
            --raw_left_;
            out += static_cast<char>(byte);
            continue;
        }
        switch (state_) {
        case State::avatar_command:
            out += static_cast<char>(byte);
            state_ = byte == PATTERN_COMMAND ? State::pattern_length : State::text;
            raw_left_ = avatar_parameters(byte);
            break;
        case State::pattern_length:  // the length byte, the pattern, the count
            out += static_cast<char>(byte);
            state_ = State::text;
            raw_left_ = (byte & 0x7F) + 1;
            break;
        case State::text:
            if (avatar && byte == CTRL_V) {
                state_ = State::avatar_command;
                out += static_cast<char>(byte);
            } else if (avatar && byte == CTRL_Y) {
                raw_left_ = 2;
                out += static_cast<char>(byte);
            } else {
                put_utf8(out, byte);
            }
            break;
        }
    }
}

void Utf8Decoder::decode(const char *bytes, size_t length, std::string &out)
{
    for (size_t i = 0; i < length; ++i)
        sequence_byte(static_cast<uint8_t>(bytes[i]), out);
}

void Utf8Decoder::sequence_byte(uint8_t byte, std::string &out)
{
    if (needed_ > 0) {
        if ((byte & 0xC0) == 0x80) {
            point_ = point_ << 6 | (byte & 0x3F);
            if (--needed_ == 0)
                out += static_cast<char>(cp437_from_code_point(point_));
            return;
        }
        // The sequence broke off: it stands for one unknown character, and
        // this byte starts afresh.
        needed_ = 0;
        out += '?';
    }
    if (byte < 0x80) {
        out += static_cast<char>(byte);
    } else if ((byte & 0xE0) == 0xC0) {
        point_ = byte & 0x1F;
        needed_ = 1;
    } else if ((byte & 0xF0) == 0xE0) {
        point_ = byte & 0x0F;
        needed_ = 2;
    } else if ((byte & 0xF8) == 0xF0) {
        point_ = byte & 0x07;
        needed_ = 3;
    } else {
        // Not UTF-8 at all (a stray continuation, or a terminal that sends
        // code page 437 after all): the byte is taken as it is.
        out += static_cast<char>(byte);
    }
}

}  // namespace wk
