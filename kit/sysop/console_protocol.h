/*
 * console_protocol.h - the frames spoken on a node's console socket between
 * the door and jambkit-console (internal; the program links the kit's
 * objects).
 *
 * A frame is a type byte, a 16-bit little-endian payload length and the
 * payload.  Each direction has its own types and its own length limit; a
 * frame of an unknown type or over the limit ends the connection.
 *
 * Door to viewer (a watcher gets info, pages and the end):
 *   'I' info      node u16, minutes left i16, then three texts (u8 length,
 *                 bytes): program, caller, activity
 *   'R' rows      one or more of: row u8 (0-24), 160 bytes of cells; the
 *                 first rows frame after attaching holds all 25 rows
 *   'C' cursor    column u8, row u8 (0-based screen positions), visible u8
 *   'B' beep      no payload
 *   'P' page      texts: caller, reason
 *   'K' keyboard  state u8 (KEYBOARD_*), text: who holds it
 *   'E' end       no payload: the session is ending
 * Viewer to door:
 *   'h' hello     mode u8 (MODE_*), text: the viewer's name
 *   'k' keys      16-bit little-endian key codes as the local keyboard
 *                 gives them (a character, or a scan code shifted left 8)
 *   't' take      take the keyboard from whoever holds it
 *   'r' release   give the keyboard up
 */
#ifndef JAMBKIT_SYSOP_CONSOLE_PROTOCOL_H
#define JAMBKIT_SYSOP_CONSOLE_PROTOCOL_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace wk {

enum ConsoleFrameType : uint8_t {
    FRAME_INFO = 'I',
    FRAME_ROWS = 'R',
    FRAME_CURSOR = 'C',
    FRAME_BEEP = 'B',
    FRAME_PAGE = 'P',
    FRAME_KEYBOARD = 'K',
    FRAME_END = 'E',
    FRAME_HELLO = 'h',
    FRAME_KEYS = 'k',
    FRAME_TAKE = 't',
    FRAME_RELEASE = 'r'
};

enum ConsoleMode : uint8_t { MODE_INFO = 0, MODE_VIEW = 1, MODE_WATCH = 2 };
enum KeyboardState : uint8_t { KEYBOARD_FREE = 0, KEYBOARD_YOURS = 1, KEYBOARD_OTHER = 2 };

constexpr size_t FRAME_HEADER_BYTES = 3;
constexpr size_t CONSOLE_ROW_BYTES = 160;
constexpr size_t CONSOLE_ROWS = 25;
constexpr size_t ROW_ENTRY_BYTES = 1 + CONSOLE_ROW_BYTES;
// Largest payload the viewer accepts: every row at once.
constexpr size_t VIEWER_PAYLOAD_LIMIT = CONSOLE_ROWS * ROW_ENTRY_BYTES;
// Largest payload the door accepts: a hello with its name, or 64 keys.
constexpr size_t DOOR_PAYLOAD_LIMIT = 128;
constexpr size_t MAX_KEYS_PER_FRAME = 64;
constexpr size_t TEXT_LIMIT = 80;
static_assert(MAX_KEYS_PER_FRAME * 2 <= DOOR_PAYLOAD_LIMIT, "a full keys frame fits");
static_assert(VIEWER_PAYLOAD_LIMIT <= 0xFFFF, "lengths are 16-bit");

// Socket files of nodes' consoles in the runtime directory: the prefix and
// the node number.
constexpr const char *CONSOLE_SOCKET_PREFIX = "console.";
std::string console_socket_name(unsigned node);

struct ConsoleFrame {
    uint8_t type = 0;
    std::string payload;
};

// Appends one frame to out.
void put_frame(std::string &out, uint8_t type, const std::string &payload = std::string());
// Appends a text as a length byte and at most TEXT_LIMIT bytes.
void put_text(std::string &payload, const std::string &text);
void put_u16(std::string &payload, uint16_t value);

// The session's details in an info frame.
struct ConsoleInfo {
    uint16_t node = 0;
    int16_t minutes_left = 0;
    std::string program;
    std::string caller;
    std::string activity;

    bool operator==(const ConsoleInfo &other) const
    {
        return node == other.node && minutes_left == other.minutes_left &&
               program == other.program && caller == other.caller && activity == other.activity;
    }
};

std::string encode_info(const ConsoleInfo &info);
// False when the payload is malformed; the texts come back printable.
bool decode_info(const std::string &payload, ConsoleInfo *info);
std::string encode_page(const std::string &caller, const std::string &reason);
bool decode_page(const std::string &payload, std::string *caller, std::string *reason);

// Reads a payload field by field; every read past the end fails and
// leaves the reader failed.
class PayloadReader {
public:
    explicit PayloadReader(const std::string &payload) : data_(payload) {}
    bool byte(uint8_t *value);
    bool u16(uint16_t *value);
    bool text(std::string *value);
    bool bytes(size_t count, const char **start);
    size_t left() const { return data_.size() - at_; }
    bool ok() const { return ok_; }

private:
    const std::string &data_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Collects bytes from a stream into whole frames.
class FrameReader {
public:
    enum Result { FRAME, MORE, BAD };
    // limit: the largest payload this side accepts; known: whether a type
    // byte is one this side may receive.
    FrameReader(size_t limit, bool (*known)(uint8_t type)) : limit_(limit), known_(known) {}
    void feed(const char *data, size_t length) { buffer_.append(data, length); }
    // FRAME fills *frame; MORE needs more bytes; BAD: the stream is not ours.
    Result next(ConsoleFrame *frame);

private:
    size_t limit_;
    bool (*known_)(uint8_t type);
    std::string buffer_;
    size_t at_ = 0;
};

// Types the door may receive, and types the viewer may receive.
bool door_receives(uint8_t type);
bool viewer_receives(uint8_t type);

// A text for showing: control bytes and DEL become '.', at most TEXT_LIMIT.
std::string printable_text(const std::string &text);

}  // namespace wk

#endif
