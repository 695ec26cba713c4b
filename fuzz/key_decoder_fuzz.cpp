/*
 * key_decoder_fuzz.cpp - the key decoder on any bytes.  A zero
 * byte stands for a pause (the decoder is flushed, as after the wait for
 * the rest of a sequence); every key made must be a byte or a PC scan code.
 */
#include <cstdint>
#include <cstdlib>

#include "comm/key_decoder.h"

namespace {

void check(const uint16_t *keys, int count)
{
    if (count < 0 || count > wk::KeyDecoder::MAX_KEYS)
        abort();
    for (int i = 0; i < count; ++i)
        if (keys[i] > 0xFF && (keys[i] & 0xFF) != 0)
            abort();  // neither a plain byte nor a scan code
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    wk::KeyDecoder decoder;
    uint16_t keys[wk::KeyDecoder::MAX_KEYS];
    for (size_t i = 0; i < size; ++i) {
        const int count = data[i] == 0 ? decoder.flush(keys) : decoder.feed(data[i], keys);
        check(keys, count);
    }
    check(keys, decoder.flush(keys));
    if (decoder.pending())
        abort();  // a flush always ends the sequence
    return 0;
}
