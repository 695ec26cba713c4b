/*
 * key_reader.cpp - the editor's key reader: ANSI cursor sequences from the
 * caller and 0-prefixed scan codes from the local keyboard become the
 * editor's key codes.
 */
#include "editor/key_reader.h"

#include "comm/key_timing.h"
#include "jambkit/input.h"
#include "jambkit/session.h"
#include "platform/clock.h"

namespace wk {

int QueueKeySource::nextByte()
{
    return wk_get_key(1);
}

bool QueueKeySource::byteWaiting()
{
    return wk_keys_in_buffer() != 0;
}

uint64_t QueueKeySource::nowMs()
{
    return plat::now_ms();
}

void QueueKeySource::waitForByte(uint32_t ms)
{
    wk_wait_for_key(static_cast<int>(ms));
}

uint64_t QueueKeySource::sequenceWaitMs(uint64_t local_ms)
{
    return wk::sequence_wait_ms(static_cast<uint32_t>(local_ms));
}

namespace {

// The final byte of ESC [ x.
int bracket_key(int byte)
{
    switch (byte) {
    case 'A': return KEY_UP;     // ESC [ A cursor up
    case 'B': return KEY_DOWN;   // ESC [ B cursor down
    case 'C': return KEY_RIGHT;  // ESC [ C cursor right
    case 'D': return KEY_LEFT;   // ESC [ D cursor left
    case 'H': return KEY_HOME;   // ESC [ H home
    case 'K': return KEY_END;    // ESC [ K end
    default: return byte;
    }
}

// The scan code after a 0 byte from the local keyboard.
int scan_code_key(int scan)
{
    switch (scan) {
    case 0x0F:  // Shift-Tab moves up like the Up key
    case 0x48: return KEY_UP;
    case 0x47: return KEY_HOME;
    case 0x49: return KEY_PGUP;
    case 0x4B: return KEY_LEFT;
    case 0x4D: return KEY_RIGHT;
    case 0x4F: return KEY_END;
    case 0x50: return KEY_DOWN;
    case 0x51: return KEY_PGDN;
    case 0x52: return KEY_INS;
    case 0x53: return KEY_DEL;
    default: return scan << 8;
    }
}

}  // namespace

bool KeyReader::escapeFollowed(KeySource &source)
{
    const uint64_t limit = source.sequenceWaitMs(ESCAPE_WAIT_MS);
    const uint64_t start = source.nowMs();
    for (;;) {
        if (source.byteWaiting())
            return true;
        const uint64_t now = source.nowMs();
        if (now < start || now - start >= limit)
            return false;
        source.waitForByte(static_cast<uint32_t>(limit - (now - start)));
    }
}

bool KeyReader::step(int byte, int *key)
{
    switch (state) {
    case State::Ground:
        switch (byte) {
        case 0:  // the local keyboard's extended-key prefix
            state = State::Extended;
            return false;
        case 127:  // Delete from most terminals
        case 7:    // Ctrl-G
            *key = KEY_DEL;
            return true;
        default:
            *key = byte;
            return true;
        }
    case State::Escape:
        if (byte == '[') {
            state = State::Bracket;
            return false;
        }
        state = State::Ground;  // the Escape is dropped
        *key = byte;
        return true;
    case State::Bracket:
        state = State::Ground;
        *key = bracket_key(byte);
        return true;
    case State::Extended:
        state = State::Ground;
        *key = scan_code_key(byte);
        return true;
    }
    return false;
}

int KeyReader::read(KeySource &source)
{
    for (;;) {
        const int byte = source.nextByte();
        if (state == State::Ground && byte == KEY_ESCAPE) {
            if (!escapeFollowed(source))
                return KEY_ESCAPE;  // a plain Escape
            state = State::Escape;
            continue;
        }
        int key = 0;
        if (step(byte, &key))
            return key;
    }
}

KeyReader &module_key_reader()
{
    static KeyReader reader;
    return reader;
}

int read_editor_key()
{
    QueueKeySource source;
    return module_key_reader().read(source);
}

}  // namespace wk
