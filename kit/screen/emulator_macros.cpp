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

#define RA_FIELD(name) ra_show_field(control_.name, sizeof control_.name)

void Emulator::ra_user_macro(unsigned char c)
{
    const wk_control_t &k = control_;
    char text[48];
    switch (c) {
    case '0': ra_show_on_off(k.user_attribute & 0x40); break;
    case '1': ra_show_on_off(k.user_attribute & 0x80); break;
    case '2': ra_show_on_off(k.user_attribute2 & 0x01); break;
    case '3': RA_FIELD(user_handle); break;
    case '4': RA_FIELD(user_first_call); break;
    case '5': RA_FIELD(user_birthday); break;
    case '6': RA_FIELD(user_sub_date); break;
    case '8': ra_show_on_off(k.user_attribute2 & 0x02); break;
    case '9':  // uploads:downloads
        snprintf(text, sizeof text, "%lu:%lu", static_cast<unsigned long>(k.user_uploads),
                 static_cast<unsigned long>(k.user_downloads));
        ra_show(text);
        break;
    case ':':  // kilobytes up:down
        snprintf(text, sizeof text, "%lu:%lu", static_cast<unsigned long>(k.user_upload_k),
                 static_cast<unsigned long>(k.user_download_k));
        ra_show(text);
        break;
    case ';': ra_show_on_off(k.user_attribute2 & 0x04); break;
    case 'A': RA_FIELD(user_name); break;
    case 'B': RA_FIELD(user_location); break;
    case 'C': RA_FIELD(user_password); break;
    case 'D': RA_FIELD(user_data_phone); break;
    case 'E': RA_FIELD(user_home_phone); break;
    case 'F': RA_FIELD(user_last_date); break;
    case 'G': RA_FIELD(user_last_time); break;
    case 'H': case 'I': case 'J': case 'K':  // flag sets A to D
        flag_set_text(k.user_flags[c - 'H'], text);
        ra_show(text);
        break;
    case 'L': ra_show_number("%lu", k.user_credit); break;
    case 'M': ra_show_number("%lu", k.user_messages); break;
    case 'N': ra_show_number("%lu", k.user_last_read); break;
    case 'O': ra_show_number("%lu", k.user_security); break;
    case 'P': ra_show_number("%lu", k.user_num_calls); break;
    case 'Q': ra_show_number("%lu", k.user_uploads); break;
    case 'R': ra_show_number("%lu", k.user_upload_k); break;
    case 'S': ra_show_number("%lu", k.user_downloads); break;
    case 'T': ra_show_number("%lu", k.user_download_k); break;
    case 'U':  // minutes used
        snprintf(text, sizeof text, "%d", k.user_time_used);
        ra_show(text);
        break;
    case 'V':  // screen length
        snprintf(text, sizeof text, "%d", k.user_screen_length);
        ra_show(text);
        break;
    case 'W': {  // first name: the caller's name up to its first blank
        char name[sizeof k.user_name + 1];
        copy_field(k.user_name, sizeof k.user_name, name, sizeof name);
        if (char *blank = strchr(name, ' '))
            *blank = '\0';
        ra_show(name);
        break;
    }
    case 'X': ra_show_on_off(k.user_ansi); break;
    case 'Y': ra_show_on_off(k.user_attribute & 0x04); break;
    case 'Z': ra_show_on_off(k.user_attribute & 0x02); break;
    default:  // not a macro: nothing shown
        break;
    }
}

void Emulator::ra_system_macro(unsigned char c)
{
    const wk_control_t &k = control_;
    char text[24];
    switch (c) {
    case 'A': ra_show_number("%lu", k.system_calls); break;
    case 'B': RA_FIELD(system_last_caller); break;
    case 'M':  // minutes used
        snprintf(text, sizeof text, "%d", k.user_time_used);
        ra_show(text);
        break;
    case 'N': ra_show("00"); break;
    case 'O':  // minutes left
        snprintf(text, sizeof text, "%d", k.user_timelimit);
        ra_show(text);
        break;
    case 'Q':  // these two have always shown a plain 0
    case 'R':
        ra_show("0");
        break;
    case 'V': {  // next event: for the sysop's eyes only
        char event[sizeof k.event_start_time + 1];
        copy_field(k.event_start_time, sizeof k.event_start_time, event, sizeof event);
        show_locally(event);
        break;
    }
    case 'X':  // end the session
        host_.end_session();
        break;
    default:
        break;
    }
}

#undef RA_FIELD

}  // namespace wk
