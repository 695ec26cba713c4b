/*
 * key_decoder.h - turns the byte stream of a terminal keyboard into PC key
 * codes; the one decoder of key sequences, for the local keyboard and for
 * the caller's line alike (internal).
 *
 * Key codes: an ordinary character is its byte value (1-255); a key with no
 * character is its PC scan code shifted left by 8 (Up arrow 0x4800, F1
 * 0x3B00, Alt-C 0x2E00).  The decoder understands the sequences of xterm,
 * VT220, ANSI-BBS terminals and the Linux console (CSI and SS3 forms, with
 * xterm's modifier parameter).  On the local keyboard ESC followed at once
 * by a letter or digit is an Alt key; for a caller the Escape is dropped
 * and the byte is a key of its own.  A sequence the table does not know is
 * swallowed whole: none of its bytes becomes a key.
 *
 * A lone ESC cannot be told from the start of a sequence by its bytes
 * alone: the reader calls flush() when no further byte followed within its
 * escape wait, and the unfinished sequence becomes what it stands for.
 * The decoder does no I/O and keeps its state between calls, so a sequence
 * split over several reads decodes the same as one read whole.
 */
#ifndef JAMBKIT_COMM_KEY_DECODER_H
#define JAMBKIT_COMM_KEY_DECODER_H

#include <cstdint>

namespace wk {

// PC key codes by name: the one spelling of scan codes in the kit.
enum PcKey : uint16_t {
    PC_BACKSPACE = 8,
    PC_ENTER = 13,
    PC_ESCAPE = 27,
    PC_CTRL_AT = 0x0300,
    PC_SHIFT_TAB = 0x0F00,
    PC_F1 = 0x3B00,
    PC_HOME = 0x4700,
    PC_UP = 0x4800,
    PC_PGUP = 0x4900,
    PC_LEFT = 0x4B00,
    PC_RIGHT = 0x4D00,
    PC_END = 0x4F00,
    PC_DOWN = 0x5000,
    PC_PGDN = 0x5100,
    PC_INSERT = 0x5200,
    PC_DELETE = 0x5300,
    PC_SHIFT_F1 = 0x5400,
    PC_CTRL_F1 = 0x5E00,
    PC_ALT_F1 = 0x6800,
    PC_ALT_1 = 0x7800,
    PC_F11 = 0x8500,
    PC_F12 = 0x8600
};

// Who is typing: the sysop's own terminal, or a caller over a line.
enum class KeyOrigin { local_terminal, caller };

class KeyDecoder {
public:
    // Most keys one call can complete (an abandoned sequence and the byte
    // that ended it).
    static constexpr int MAX_KEYS = 4;

    explicit KeyDecoder(KeyOrigin origin = KeyOrigin::local_terminal) : origin_(origin) {}

    // Feeds one byte; stores the keys it completes in out, returns how many.
    int feed(unsigned char byte, uint16_t *out);
    // No byte followed in time: ends the unfinished sequence; same output.
    int flush(uint16_t *out);
    // A sequence has begun and is not complete.
    bool pending() const { return state_ != State::Ground; }
    // The key the DEL byte (0x7F) stands for: Backspace (the default) or
    // Delete, by the terminal's kind.
    void set_del_key(uint16_t key) { del_key_ = key; }

private:
    enum class State {
        Ground,        // between keys
        Escape,        // ESC seen
        Csi,           // ESC [ and its parameter bytes
        Ss3,           // ESC O and its parameter bytes
        LinuxFunction  // ESC [ [ (Linux console F1-F5)
    };
    // Longest parameter text kept; longer ones are cut, never grown.
    static constexpr int MAX_PARAMS = 16;

    int ground(unsigned char byte, uint16_t *out);
    int escape(unsigned char byte, uint16_t *out);
    int csi(unsigned char byte, uint16_t *out);
    int ss3(unsigned char byte, uint16_t *out);
    int linux_function(unsigned char byte, uint16_t *out);
    // Leaves a sequence that a control byte interrupted and handles the byte.
    int abandon(unsigned char byte, uint16_t *out);
    int emit_final(unsigned char final, bool ss3, uint16_t *out);
    void start_sequence(State state);
    void keep_param(unsigned char byte);

    KeyOrigin origin_;
    uint16_t del_key_ = PC_BACKSPACE;
    State state_ = State::Ground;
    char params_[MAX_PARAMS + 1] = {};
    int param_length_ = 0;
};

}  // namespace wk

#endif
