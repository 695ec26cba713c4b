/*
 * caller_keys.cpp - keys from the input queue: the local keyboard's
 * 0-prefixed scan codes, the caller's sequences through the key decoder.
 */
#include "comm/caller_keys.h"

#include "comm/key_timing.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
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
    return sequence_wait_ms(static_cast<uint32_t>(local_ms));
}

uint16_t QueueKeySource::delKey()
{
    if (WK_CONTROL.last_key_source == 0)
        return PC_BACKSPACE;
    return caller_del_key();
}

uint16_t caller_del_key()
{
    if (WK_CONTROL.line_del_key == WK_DEL_BACKSPACE)
        return PC_BACKSPACE;
    return PC_DELETE;
}

bool KeyReader::byteWithin(KeyByteSource &source, uint64_t limit_ms)
{
    const uint64_t start = source.nowMs();
    for (;;) {
        if (source.byteWaiting())
            return true;
        const uint64_t now = source.nowMs();
        if (now < start || now - start >= limit_ms)
            return false;  // waited enough (or the clock went backwards)
        source.waitForByte(static_cast<uint32_t>(limit_ms - (now - start)));
    }
}

void KeyReader::finishSequence(KeyByteSource &source)
{
    const uint64_t limit = source.sequenceWaitMs(ESCAPE_WAIT_MS);
    while (decoder_.pending() && count_ == 0) {
        if (!byteWithin(source, limit)) {
            count_ = decoder_.flush(keys_);
            return;
        }
        const int byte = source.nextByte();
        next_ = 0;
        decoder_.set_del_key(source.delKey());
        count_ = decoder_.feed(static_cast<unsigned char>(byte), keys_);
    }
}

int KeyReader::read(KeyByteSource &source)
{
    for (;;) {
        if (next_ < count_)
            return keys_[next_++];
        next_ = count_ = 0;
        const int byte = source.nextByte();
        if (byte == 0) {
            // An extended key (the local keyboard's, or one the program
            // stuffed): its scan code follows at once.  A 0 with nothing
            // after it, or a second 0 (what an ended session reads), is no
            // key: 0.
            if (!byteWithin(source, source.sequenceWaitMs(SCAN_CODE_WAIT_MS)))
                return 0;
            return source.nextByte() << 8;
        }
        if (byte == PC_ESCAPE && !byteWithin(source, source.sequenceWaitMs(ESCAPE_WAIT_MS)))
            return PC_ESCAPE;  // a plain Escape
        // A key hook may have read keys through this reader while nextByte
        // waited: what it left is over.
        next_ = 0;
        decoder_.set_del_key(source.delKey());
        count_ = decoder_.feed(static_cast<unsigned char>(byte), keys_);
        finishSequence(source);
    }
}

KeyReader &shared_key_reader()
{
    static KeyReader reader;
    return reader;
}

int read_key()
{
    QueueKeySource source;
    return shared_key_reader().read(source);
}

int read_waiting_key()
{
    KeyReader &reader = shared_key_reader();
    if (!reader.holdsKeys() && wk_keys_in_buffer() <= 0)
        return -1;
    return read_key();
}

}  // namespace wk
