/*
 * caller_keys.h - the kit's one reader of keys from the input queue: every
 * place that reads keys (fields, menus, popup menus, the editor, list
 * windows) takes them from here as named key codes (internal).
 *
 * Key codes are those of comm/key_decoder.h: a byte 1-255, or a PC scan
 * code shifted left by 8 (PC_UP 0x4800, PC_DELETE 0x5300, ...).  In the
 * queue an extended key of the local keyboard is a 0 byte and its scan
 * code; a caller's keys are the bytes the terminal sent, ESC sequences
 * included, which the key decoder turns into keys.  The NUL of a caller's
 * Enter (CR NUL) never gets here: the line takes it out (comm/enter_fold.h).  An ESC is the start of
 * a sequence only when its next byte follows within the escape wait: 2 ms
 * for the local keyboard, sized to the caller's line otherwise
 * (comm/key_timing.h).  Every later byte of a sequence gets the same wait,
 * so a sequence cut off on the line never holds the reader.
 *
 * The DEL byte is Backspace on xterm-type terminals and Delete on BBS
 * terminals; line_del_key of the control record says which (the door's
 * switch or door.cfg, else the caller's terminal type).
 *
 * Built only on the exported interface, because the door's instance of
 * the editor reads keys through it as well.
 */
#ifndef JAMBKIT_COMM_CALLER_KEYS_H
#define JAMBKIT_COMM_CALLER_KEYS_H

#include <cstdint>

#include "comm/key_decoder.h"

namespace wk {

// Where a reader's bytes and time come from.
class KeyByteSource {
public:
    virtual ~KeyByteSource() = default;
    // The next byte, waiting for one.
    virtual int nextByte() = 0;
    virtual bool byteWaiting() = 0;
    virtual uint64_t nowMs() = 0;
    // Waits up to ms for a byte (acting on the session meanwhile).
    virtual void waitForByte(uint32_t ms) = 0;
    // How long to wait for the rest of a sequence whose first byte was just
    // read, given the wait for the local keyboard.
    virtual uint64_t sequenceWaitMs(uint64_t local_ms) { return local_ms; }
    // The key DEL stands for on the terminal that sent the last byte.
    virtual uint16_t delKey() { return PC_BACKSPACE; }
};

// The kit's input queue, clock and kernel.
class QueueKeySource : public KeyByteSource {
public:
    int nextByte() override;
    bool byteWaiting() override;
    uint64_t nowMs() override;
    void waitForByte(uint32_t ms) override;
    // Longer for a key from the caller's line (comm/key_timing.h).
    uint64_t sequenceWaitMs(uint64_t local_ms) override;
    // By line_del_key for the caller; Backspace for the local keyboard,
    // whose DEL the keyboard thread has already decoded.
    uint16_t delKey() override;
};

// The key DEL stands for by the control record's line_del_key.
uint16_t caller_del_key();

class KeyReader {
public:
    static constexpr uint64_t ESCAPE_WAIT_MS = 2;
    // The scan code after a 0 byte (the keyboard thread queues both at once).
    static constexpr uint64_t SCAN_CODE_WAIT_MS = 9;

    // Reads bytes from the source until they make one key.
    int read(KeyByteSource &source);
    // Keys decoded but not yet returned.
    bool holdsKeys() const { return next_ < count_; }

private:
    // Feeds the bytes of a sequence until it ends or its next byte is late.
    void finishSequence(KeyByteSource &source);
    static bool byteWithin(KeyByteSource &source, uint64_t limit_ms);

    KeyDecoder decoder_{KeyOrigin::caller};
    uint16_t keys_[KeyDecoder::MAX_KEYS] = {};
    int count_ = 0;
    int next_ = 0;
};

// The reader that every key-reading place shares, so that a sequence cut
// off between two of them goes on in the next.
KeyReader &shared_key_reader();
// One key from the kit's input queue through the shared reader.
int read_key();
// A key that is already waiting (decoded, or a byte in the queue), else -1
// at once.
int read_waiting_key();

}  // namespace wk

#endif
