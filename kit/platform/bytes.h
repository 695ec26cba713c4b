/*
 * bytes.h - little-endian fields of a binary record in a buffer that knows
 * its end.  A read past the end gives 0 and a write past it is dropped, so
 * a short or corrupt record can never reach outside its buffer.
 *
 * Texts are length-prefixed: a length byte, then up to `max` characters in
 * a slot of max + 1 bytes.  A length above the slot's maximum reads as an
 * empty text.
 */
#ifndef JAMBKIT_PLATFORM_BYTES_H
#define JAMBKIT_PLATFORM_BYTES_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace wk {

class Bytes {
public:
    Bytes(uint8_t *data, size_t size) : data_(data), size_(size) {}

    uint8_t get_u8(size_t at) const { return at < size_ ? data_[at] : 0; }
    uint16_t get_u16le(size_t at) const
    {
        return static_cast<uint16_t>(get_u8(at) | get_u8(at + 1) << 8);
    }
    uint32_t get_u32le(size_t at) const
    {
        return static_cast<uint32_t>(get_u16le(at)) |
               static_cast<uint32_t>(get_u16le(at + 2)) << 16;
    }
    int16_t get_s16le(size_t at) const { return static_cast<int16_t>(get_u16le(at)); }

    void put_u8(size_t at, uint8_t v)
    {
        if (at < size_)
            data_[at] = v;
    }
    void put_u16le(size_t at, uint16_t v)
    {
        put_u8(at, static_cast<uint8_t>(v));
        put_u8(at + 1, static_cast<uint8_t>(v >> 8));
    }
    void put_u32le(size_t at, uint32_t v)
    {
        put_u16le(at, static_cast<uint16_t>(v));
        put_u16le(at + 2, static_cast<uint16_t>(v >> 16));
    }

    // A length-prefixed text of at most `max` characters into a field of `size`.
    void get_text(size_t at, size_t max, char *field, size_t size) const
    {
        size_t length = get_u8(at);
        if (length > max)
            length = 0;
        if (length > size - 1)
            length = size - 1;
        for (size_t i = 0; i < length; ++i)
            field[i] = static_cast<char>(get_u8(at + 1 + i));
        field[length] = '\0';
    }
    template <size_t N> void get_text(size_t at, size_t max, char (&field)[N]) const
    {
        get_text(at, max, field, N);
    }
    // Writes a text as length byte and characters, cut to `max`.
    void put_text(size_t at, size_t max, const char *text)
    {
        size_t length = strlen(text);
        if (length > max)
            length = max;
        put_u8(at, static_cast<uint8_t>(length));
        for (size_t i = 0; i < length; ++i)
            put_u8(at + 1 + i, static_cast<uint8_t>(text[i]));
    }
    // Raw bytes copied in or out unchanged.
    void get_block(size_t at, void *out, size_t n) const
    {
        for (size_t i = 0; i < n; ++i)
            static_cast<uint8_t *>(out)[i] = get_u8(at + i);
    }
    void put_block(size_t at, const void *in, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            put_u8(at + i, static_cast<const uint8_t *>(in)[i]);
    }

private:
    uint8_t *data_;
    size_t size_;
};

}  // namespace wk

#endif
