/*
 * emulator_macros.cpp - the RemoteAccess-style macros of the interpreter:
 * Ctrl-F followed by a letter shows a field of the caller's record,
 * Ctrl-K followed by a letter a field of the system (or ends the session).
 *
 * The macro's text replaces the two control bytes: with sending on it goes
 * to both sides, otherwise to the local screen only.  Texts come from the
 * control record's fixed-size fields and are never read past their size,
 * whether or not a drop file left a terminating NUL in them.
 */
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "screen/emulator.h"

namespace wk {

namespace {

// Copies a fixed-size field up to its first NUL or its size, whichever
// comes first, and terminates the copy; out_size must be at least 1.
void copy_field(const char *field, size_t size, char *out, size_t out_size)
{
    const size_t length = strnlen(field, std::min(size, out_size - 1));
    memcpy(out, field, length);
    out[length] = '\0';
}

// A flag set as 8 characters, bit 0 first: 'X' set, '-' clear.
void flag_set_text(uint8_t flags, char text[9])
{
    for (int bit = 0; bit < 8; ++bit)
        text[bit] = (flags >> bit) & 1 ? 'X' : '-';
    text[8] = '\0';
}

}  // namespace

void Emulator::show_locally(const char *text)
{
    screen_.write(reinterpret_cast<const unsigned char *>(text), strlen(text));
}

void Emulator::ra_show(const char *text)
{
    if (sending_)
        host_.show_text(text);
    else
        show_locally(text);
}

void Emulator::ra_show_on_off(bool on)
{
    ra_show(on ? "ON" : "OFF");
}

// A text field of the record, up to its first NUL or its size.
void Emulator::ra_show_field(const char *field, size_t size)
{
    char text[256];
    copy_field(field, size, text, sizeof text);
    ra_show(text);
}

void Emulator::ra_show_number(const char *format, unsigned long value)
{
    char text[24];
    snprintf(text, sizeof text, format, value);
    ra_show(text);
}

namespace {

// What a macro letter shows.
enum class RaKind {
    text,          // a text field, up to its first NUL or its size
    first_word,    // a text field up to its first blank
    on_off,        // "ON" or "OFF": whether the byte has any bit of mask set
    number,        // an unsigned field of 1, 2 or 4 bytes
    signed_number, // a signed field of 2 bytes
    pair,          // two 4-byte counts as "up:down" (the second at `second`)
    flag_set,      // a flag byte as 8 characters, bit 0 first
    literal,       // a fixed text
    local_text,    // a text field on the local screen only, for the sysop
    end_session,   // ends the session
};

struct RaMacro {
    unsigned char control;  // Ctrl-F (the caller's record) or Ctrl-K (the system)
    unsigned char letter;
    RaKind kind;
    size_t member;          // offset of the field in wk_control_t
    size_t size;            // the field's size; for on_off its mask
    size_t second = 0;      // pair: the second count's offset
    const char *text = nullptr;  // literal: the text
};

constexpr unsigned char F = 0x06, K = 0x0B;

#define RA_FIELD(name) offsetof(wk_control_t, name), sizeof(wk_control_t::name)
#define RA_BITS(name, mask) offsetof(wk_control_t, name), mask
#define RA_FLAGS(set) offsetof(wk_control_t, user_flags) + set, 1

const RaMacro RA_MACROS[] = {
    {F, '0', RaKind::on_off, RA_BITS(user_attribute, 0x40)},
    {F, '1', RaKind::on_off, RA_BITS(user_attribute, 0x80)},
    {F, '2', RaKind::on_off, RA_BITS(user_attribute2, 0x01)},
    {F, '3', RaKind::text, RA_FIELD(user_handle)},
    {F, '4', RaKind::text, RA_FIELD(user_first_call)},
    {F, '5', RaKind::text, RA_FIELD(user_birthday)},
    {F, '6', RaKind::text, RA_FIELD(user_sub_date)},
    {F, '8', RaKind::on_off, RA_BITS(user_attribute2, 0x02)},
    {F, '9', RaKind::pair, RA_FIELD(user_uploads), offsetof(wk_control_t, user_downloads)},
    {F, ':', RaKind::pair, RA_FIELD(user_upload_k), offsetof(wk_control_t, user_download_k)},
    {F, ';', RaKind::on_off, RA_BITS(user_attribute2, 0x04)},
    {F, 'A', RaKind::text, RA_FIELD(user_name)},
    {F, 'B', RaKind::text, RA_FIELD(user_location)},
    {F, 'C', RaKind::text, RA_FIELD(user_password)},
    {F, 'D', RaKind::text, RA_FIELD(user_data_phone)},
    {F, 'E', RaKind::text, RA_FIELD(user_home_phone)},
    {F, 'F', RaKind::text, RA_FIELD(user_last_date)},
    {F, 'G', RaKind::text, RA_FIELD(user_last_time)},
    {F, 'H', RaKind::flag_set, RA_FLAGS(0)},
    {F, 'I', RaKind::flag_set, RA_FLAGS(1)},
    {F, 'J', RaKind::flag_set, RA_FLAGS(2)},
    {F, 'K', RaKind::flag_set, RA_FLAGS(3)},
    {F, 'L', RaKind::number, RA_FIELD(user_credit)},
    {F, 'M', RaKind::number, RA_FIELD(user_messages)},
    {F, 'N', RaKind::number, RA_FIELD(user_last_read)},
    {F, 'O', RaKind::number, RA_FIELD(user_security)},
    {F, 'P', RaKind::number, RA_FIELD(user_num_calls)},
    {F, 'Q', RaKind::number, RA_FIELD(user_uploads)},
    {F, 'R', RaKind::number, RA_FIELD(user_upload_k)},
    {F, 'S', RaKind::number, RA_FIELD(user_downloads)},
    {F, 'T', RaKind::number, RA_FIELD(user_download_k)},
    {F, 'U', RaKind::number, RA_FIELD(user_time_used)},
    {F, 'V', RaKind::number, RA_FIELD(user_screen_length)},
    {F, 'W', RaKind::first_word, RA_FIELD(user_name)},
    {F, 'X', RaKind::on_off, RA_BITS(user_ansi, 0xFF)},
    {F, 'Y', RaKind::on_off, RA_BITS(user_attribute, 0x04)},
    {F, 'Z', RaKind::on_off, RA_BITS(user_attribute, 0x02)},
    {K, 'A', RaKind::number, RA_FIELD(system_calls)},
    {K, 'B', RaKind::text, RA_FIELD(system_last_caller)},
    {K, 'M', RaKind::number, RA_FIELD(user_time_used)},
    {K, 'N', RaKind::literal, 0, 0, 0, "00"},
    {K, 'O', RaKind::signed_number, RA_FIELD(user_timelimit)},
    {K, 'Q', RaKind::literal, 0, 0, 0, "0"},  // these two have always shown a plain 0
    {K, 'R', RaKind::literal, 0, 0, 0, "0"},
    {K, 'V', RaKind::local_text, RA_FIELD(event_start_time)},  // the next event
    {K, 'X', RaKind::end_session, 0, 0},
};

#undef RA_FIELD
#undef RA_BITS
#undef RA_FLAGS

const RaMacro *find_macro(unsigned char control, unsigned char letter)
{
    for (const RaMacro &row : RA_MACROS)
        if (row.control == control && row.letter == letter)
            return &row;
    return nullptr;
}

// An unsigned field of 1, 2 or 4 bytes.
unsigned long field_number(const uint8_t *field, size_t size)
{
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    switch (size) {
    case 1: memcpy(&u8, field, 1); return u8;
    case 2: memcpy(&u16, field, 2); return u16;
    case 4: memcpy(&u32, field, 4); return u32;
    default: return 0;
    }
}

}  // namespace

void Emulator::ra_run(unsigned char control, unsigned char letter)
{
    const RaMacro *row = find_macro(control, letter);
    if (row == nullptr)
        return;  // not a macro: nothing shown
    const uint8_t *field = reinterpret_cast<const uint8_t *>(&control_) + row->member;
    const char *chars = reinterpret_cast<const char *>(field);
    char text[256];
    switch (row->kind) {
    case RaKind::text: ra_show_field(chars, row->size); break;
    case RaKind::first_word:
        copy_field(chars, row->size, text, sizeof text);
        if (char *blank = strchr(text, ' '))
            *blank = '\0';
        ra_show(text);
        break;
    case RaKind::on_off: ra_show_on_off((*field & row->size) != 0); break;
    case RaKind::number: ra_show_number("%lu", field_number(field, row->size)); break;
    case RaKind::signed_number: {
        int16_t value = 0;
        memcpy(&value, field, sizeof value);
        snprintf(text, sizeof text, "%d", value);
        ra_show(text);
        break;
    }
    case RaKind::pair: {
        const uint8_t *second = reinterpret_cast<const uint8_t *>(&control_) + row->second;
        snprintf(text, sizeof text, "%lu:%lu", field_number(field, row->size),
                 field_number(second, row->size));
        ra_show(text);
        break;
    }
    case RaKind::flag_set:
        flag_set_text(*field, text);
        ra_show(text);
        break;
    case RaKind::literal: ra_show(row->text); break;
    case RaKind::local_text:
        copy_field(chars, row->size, text, sizeof text);
        show_locally(text);
        break;
    case RaKind::end_session: host_.end_session(); break;
    }
}

void Emulator::ra_user_macro(unsigned char c)
{
    ra_run(F, c);
}

void Emulator::ra_system_macro(unsigned char c)
{
    ra_run(K, c);
}

}  // namespace wk
