/*
 * utf8_line.h - code page 437 to UTF-8 on the caller's line and back, for
 * callers whose terminal shows UTF-8 (internal).
 *
 * The kit and every door speak code page 437.  For a UTF-8 caller the
 * output filter sends each byte from 0x80 up as the UTF-8 form of the
 * character it shows; the bytes below 0x80 (text, ANSI sequences, control
 * codes) and the parameter bytes of AVATAR commands go out untouched.  The
 * input filter turns the caller's UTF-8 characters back into code page 437
 * bytes; characters that code page 437 lacks become '?'.  Both keep their
 * state between calls, so a sequence split across two reads or writes
 * works.
 */
#ifndef JAMBKIT_COMM_UTF8_LINE_H
#define JAMBKIT_COMM_UTF8_LINE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace wk {

class Utf8Encoder {
public:
    // Appends the UTF-8 form of `bytes` to `out`.  With `avatar` set the
    // parameters of AVATAR commands (Ctrl-V ..., Ctrl-Y) pass unchanged.
    void encode(const char *bytes, size_t length, bool avatar, std::string &out);

private:
    enum class State { text, avatar_command, pattern_length };
    State state_ = State::text;
    int raw_left_ = 0;  // parameter bytes still to pass as they are
};

class Utf8Decoder {
public:
    // Appends the code page 437 form of the caller's bytes to `out`.
    void decode(const char *bytes, size_t length, std::string &out);

private:
    void sequence_byte(uint8_t byte, std::string &out);
    uint32_t point_ = 0;  // the character being built
    int needed_ = 0;      // continuation bytes still to come
};

// The code page 437 byte for a Unicode code point: below 0x80 the code
// point itself, the characters of 0x80-0xFF by the table, else '?'.
uint8_t cp437_from_code_point(uint32_t point);

}  // namespace wk

#endif
