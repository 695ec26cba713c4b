/*
 * plain_text.h - taking control bytes out of texts that come from outside
 * (drop files, data files, other nodes) before they are shown or stored.
 *
 * A name or message is written to other callers' terminals as it stands,
 * so an escape sequence in it would act there: clear their screen, set
 * their window title, or ring their bell.  C0 bytes (ESC and BEL among
 * them) and DEL are dropped.  Bytes from 0x80 up are code page 437
 * letters (u-umlaut is 0x81, e-acute 0x82) in the names a BBS writes, so
 * they stay: the kit sends code page 437 to every caller as characters
 * (its own screens are full of them), never as controls.
 *
 * Header-only, so the door can use the same rule on its data files.
 */
#ifndef JAMBKIT_CORE_PLAIN_TEXT_H
#define JAMBKIT_CORE_PLAIN_TEXT_H

namespace wk {

inline bool is_control_byte(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Removes every control byte from the NUL-terminated text, in place.
inline void strip_control_bytes(char *text)
{
    char *out = text;
    for (const char *in = text; *in != '\0'; ++in)
        if (!is_control_byte(static_cast<unsigned char>(*in)))
            *out++ = *in;
    *out = '\0';
}

}  // namespace wk

#endif
