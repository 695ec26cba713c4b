/*
 * key_reader.h - turns the input queue's bytes into the editor's key codes
 * (internal).
 *
 * Extended keys are the PC scan code shifted left by 8 (Up 0x4800, Del
 * 0x5300, ...).  They arrive either as ANSI cursor sequences from the caller
 * (ESC [ A ...) or as a 0 byte and a scan code from the local keyboard.  An
 * Escape counts as the start of a sequence only when its next byte follows
 * within ESCAPE_WAIT_MS (for the local keyboard; a caller's line gets a
 * wait sized to it, see comm/key_timing.h); otherwise it is a key of its
 * own.
 *
 * The reader is a state machine; the state lives in the object, so a
 * sequence that is cut off between two calls goes on at the next call.
 */
#ifndef JAMBKIT_EDITOR_KEY_READER_H
#define JAMBKIT_EDITOR_KEY_READER_H

#include <cstdint>

namespace wk {

enum EditorKey : int {
    KEY_ESCAPE = 27,
    KEY_HOME = 0x4700,
    KEY_UP = 0x4800,
    KEY_PGUP = 0x4900,
    KEY_LEFT = 0x4B00,
    KEY_RIGHT = 0x4D00,
    KEY_END = 0x4F00,
    KEY_DOWN = 0x5000,
    KEY_PGDN = 0x5100,
    KEY_INS = 0x5200,
    KEY_DEL = 0x5300,
};

// Where the reader's bytes and time come from.
class KeySource {
public:
    virtual ~KeySource() = default;
    // The next byte, waiting for one.
    virtual int nextByte() = 0;
    virtual bool byteWaiting() = 0;
    virtual uint64_t nowMs() = 0;
    // Waits up to ms for a byte after an Escape (the kit's session wait).
    virtual void waitForByte(uint32_t ms) = 0;
    // How long to wait for the rest of a sequence whose first byte was just
    // read, given the wait for the local keyboard.
    virtual uint64_t sequenceWaitMs(uint64_t local_ms) { return local_ms; }
};

// The kit's input queue, clock and kernel.
class QueueKeySource : public KeySource {
public:
    int nextByte() override;
    bool byteWaiting() override;
    uint64_t nowMs() override;
    void waitForByte(uint32_t ms) override;
    // Longer for a key from the caller's line (comm/key_timing.h).
    uint64_t sequenceWaitMs(uint64_t local_ms) override;
};

class KeyReader {
public:
    static constexpr uint64_t ESCAPE_WAIT_MS = 2;

    // Reads bytes from the source until they make one key.
    int read(KeySource &source);

private:
    enum class State {
        Ground,       // between keys
        Escape,       // ESC seen, its follower arrived in time
        Bracket,      // ESC [ seen
        Extended,     // 0 seen: a scan code follows
    };

    // Feeds one byte; true with *key set when the byte ends a key.
    bool step(int byte, int *key);
    static bool escapeFollowed(KeySource &source);

    State state = State::Ground;
};

// The reader that the module's windows share (the state of a sequence cut
// off between two windows goes on in the next).
KeyReader &module_key_reader();
// One key from the kit's input queue.
int read_editor_key();

}  // namespace wk

#endif
