/*
 * record_bytes.h - little-endian field access for the door's binary records.
 *
 * USERS.IDX and STYINDEX.DAT are packed little-endian records; they are read
 * and written field by field through these helpers so that neither the
 * compiler's padding nor the host's byte order can change the file format.
 */
#ifndef QUILMOOT_RECORD_BYTES_H
#define QUILMOOT_RECORD_BYTES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "jambkit/files.h"

inline uint16_t get_u16le(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline int16_t get_i16le(const uint8_t *p)
{
    return static_cast<int16_t>(get_u16le(p));
}

inline int32_t get_i32le(const uint8_t *p)
{
    const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(v);
}

inline void put_u16le(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void put_i16le(uint8_t *p, int16_t v)
{
    put_u16le(p, static_cast<uint16_t>(v));
}

inline void put_i32le(uint8_t *p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

// Copies a text field out of a record; the copy always ends in a NUL, even
// when the file's field does not.
inline void get_text(char *dest, const uint8_t *field, size_t size)
{
    memcpy(dest, field, size);
    dest[size - 1] = '\0';
}

// A C0 byte or DEL: what wk_plain_text takes out of a text.
inline bool is_control_byte(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Copies a name or title out of a record without control bytes: files
// written before names were filtered, or by other programs, may hold
// terminal escapes that must not reach a caller.
inline void get_plain_text(char *dest, const uint8_t *field, size_t size)
{
    get_text(dest, field, size);
    wk_plain_text(dest);
}

// Stores a text field: the text, cut to size - 1, padded with NULs.
inline void put_text(uint8_t *field, const char *text, size_t size)
{
    memset(field, 0, size);
    const size_t length = strnlen(text, size - 1);
    memcpy(field, text, length);
}

#endif
