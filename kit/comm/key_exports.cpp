/*
 * key_exports.cpp - the exported key reader and terminal key decoder: the
 * kit's own readers' C face, for door programs that read keys themselves.
 */
#include <new>

#include "comm/caller_keys.h"
#include "comm/key_decoder.h"
#include "jambkit/input.h"

// Gives C callers a KeyDecoder behind a heap handle that keeps an unfinished sequence between
// calls, so bytes of one stream must go to one handle, with flush called when no more follow in
// time.
static_assert(WK_DECODER_MAX_KEYS == wk::KeyDecoder::MAX_KEYS, "the exported bound is the decoder's");

struct wk_key_decoder {
    wk::KeyDecoder decoder;
};

namespace {

int copy_keys(const uint16_t *decoded, int count, unsigned short *keys)
{
    // Entries past count are left untouched.
    for (int i = 0; i < count; ++i)
        keys[i] = decoded[i];
    return count;
}

}  // namespace

extern "C" WK_API int wk_read_key(void)
{
    return wk::read_key();
}

extern "C" WK_API wk_key_decoder *wk_key_decoder_create(void)
{
    // The default origin is local_terminal, so ESC then c gives 0x2E00 (Alt-C); failed allocation
    // returns null instead of throwing into C.
    return new (std::nothrow) wk_key_decoder{};
}

extern "C" WK_API void wk_key_decoder_destroy(wk_key_decoder *decoder)
{
    delete decoder;
}

extern "C" WK_API int wk_key_decoder_feed(wk_key_decoder *decoder, unsigned char byte,
                                          unsigned short keys[WK_DECODER_MAX_KEYS])
{
    if (decoder == nullptr || keys == nullptr)
        return 0;
    uint16_t decoded[WK_DECODER_MAX_KEYS];
    // feed fills decoded before copy_keys starts, as arguments are evaluated first.
    return copy_keys(decoded, decoder->decoder.feed(byte, decoded), keys);
}

extern "C" WK_API int wk_key_decoder_flush(wk_key_decoder *decoder, unsigned short keys[WK_DECODER_MAX_KEYS])
{
    if (decoder == nullptr || keys == nullptr)
        return 0;
    uint16_t decoded[WK_DECODER_MAX_KEYS];
    // ESC [ cut off here yields two keys, 27 and 91.
    return copy_keys(decoded, decoder->decoder.flush(decoded), keys);
}

extern "C" WK_API int wk_key_decoder_pending(const wk_key_decoder *decoder)
{
    return decoder != nullptr && decoder->decoder.pending();
}
