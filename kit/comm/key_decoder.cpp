/*
 * key_decoder.cpp - the keyboard sequence decoder.
 *
 * Sequences (ECMA-48 forms as terminals send them), one row each in
 * SEQUENCES below:
 *   CSI A B C D H F          cursor keys, Home, End      (xterm)
 *   CSI 1;m A ...            the same with a modifier m  (xterm)
 *   CSI K @ V U              End, Insert, PgUp, PgDn     (ANSI-BBS terminals)
 *   CSI n ~ , CSI n;m ~      editing and function keys   (VT220, xterm, Linux)
 *   CSI Z                    Shift-Tab
 *   CSI [ A ... E            F1-F5                       (Linux console)
 *   SS3 A ... S, SS3 m P     cursor keys, F1-F4, keypad  (application modes)
 *   ESC letter, ESC digit    Alt-letter, Alt-digit       (local keyboard)
 * The modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl); Shift keeps the
 * plain code of keys the PC gives no shifted code.
 */
#include "comm/key_decoder.h"

#include <cstdlib>
#include <cstring>

namespace wk {
namespace {

// Keys that sequences name, and their scan codes by modifier.
enum NamedKey {
    KEY_HOME, KEY_UP, KEY_PGUP, KEY_LEFT, KEY_RIGHT, KEY_END, KEY_DOWN, KEY_PGDN,
    KEY_INSERT, KEY_DELETE,
    KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10,
    KEY_F11, KEY_F12,
    KEY_NONE
};

struct ScanCodes {
    uint8_t plain, shift, ctrl, alt;
};

constexpr ScanCodes SCAN_CODES[KEY_NONE] = {
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Insert
    {0x53, 0x53, 0x93, 0xA3},  // Delete
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
};

// Modifier bits of xterm's parameter, less one.
constexpr int MOD_SHIFT = 1;
constexpr int MOD_ALT = 2;
constexpr int MOD_CTRL = 4;

uint16_t key_code(NamedKey key, int modifier)
{
    const ScanCodes &s = SCAN_CODES[key];
    const int bits = modifier > 1 ? modifier - 1 : 0;
    uint8_t scan = s.plain;
    if (bits & MOD_ALT)
        scan = s.alt;
    else if (bits & MOD_CTRL)
        scan = s.ctrl;
    else if (bits & MOD_SHIFT)
        scan = s.shift;
    return static_cast<uint16_t>(scan << 8);
}

// How a sequence is written: which introducer, and a number before "~"
// or a final letter.
enum class Form : uint8_t {
    csi_letter,   // CSI final, CSI 1;m final
    csi_tilde,    // CSI n ~, CSI n;m ~
    ss3_letter,   // SS3 final, SS3 m final
    linux_letter  // CSI [ final
};

struct SequenceRow {
    Form form;
    unsigned char final;  // the final letter; 0 for the "~" rows
    int number;           // the number before "~"; 0 for the letter rows
    NamedKey key;
};

constexpr SequenceRow SEQUENCES[] = {
    {Form::csi_letter, 'A', 0, KEY_UP},
    {Form::csi_letter, 'B', 0, KEY_DOWN},
    {Form::csi_letter, 'C', 0, KEY_RIGHT},
    {Form::csi_letter, 'D', 0, KEY_LEFT},
    {Form::csi_letter, 'H', 0, KEY_HOME},
    {Form::csi_letter, 'F', 0, KEY_END},
    {Form::csi_letter, 'K', 0, KEY_END},     // ANSI-BBS End
    {Form::csi_letter, '@', 0, KEY_INSERT},  // ANSI-BBS Insert
    {Form::csi_letter, 'V', 0, KEY_PGUP},    // ANSI-BBS PgUp
    {Form::csi_letter, 'U', 0, KEY_PGDN},    // ANSI-BBS PgDn
    {Form::csi_letter, 'P', 0, KEY_F1},
    {Form::csi_letter, 'Q', 0, KEY_F2},
    {Form::csi_letter, 'R', 0, KEY_F3},
    {Form::csi_letter, 'S', 0, KEY_F4},
    {Form::ss3_letter, 'A', 0, KEY_UP},
    {Form::ss3_letter, 'B', 0, KEY_DOWN},
    {Form::ss3_letter, 'C', 0, KEY_RIGHT},
    {Form::ss3_letter, 'D', 0, KEY_LEFT},
    {Form::ss3_letter, 'H', 0, KEY_HOME},
    {Form::ss3_letter, 'F', 0, KEY_END},
    {Form::ss3_letter, 'P', 0, KEY_F1},
    {Form::ss3_letter, 'Q', 0, KEY_F2},
    {Form::ss3_letter, 'R', 0, KEY_F3},
    {Form::ss3_letter, 'S', 0, KEY_F4},
    {Form::linux_letter, 'A', 0, KEY_F1},
    {Form::linux_letter, 'B', 0, KEY_F2},
    {Form::linux_letter, 'C', 0, KEY_F3},
    {Form::linux_letter, 'D', 0, KEY_F4},
    {Form::linux_letter, 'E', 0, KEY_F5},
    {Form::csi_tilde, 0, 1, KEY_HOME},
    {Form::csi_tilde, 0, 7, KEY_HOME},
    {Form::csi_tilde, 0, 2, KEY_INSERT},
    {Form::csi_tilde, 0, 3, KEY_DELETE},
    {Form::csi_tilde, 0, 4, KEY_END},
    {Form::csi_tilde, 0, 8, KEY_END},
    {Form::csi_tilde, 0, 5, KEY_PGUP},
    {Form::csi_tilde, 0, 6, KEY_PGDN},
    {Form::csi_tilde, 0, 11, KEY_F1},
    {Form::csi_tilde, 0, 12, KEY_F2},
    {Form::csi_tilde, 0, 13, KEY_F3},
    {Form::csi_tilde, 0, 14, KEY_F4},
    {Form::csi_tilde, 0, 15, KEY_F5},
    {Form::csi_tilde, 0, 17, KEY_F6},
    {Form::csi_tilde, 0, 18, KEY_F7},
    {Form::csi_tilde, 0, 19, KEY_F8},
    {Form::csi_tilde, 0, 20, KEY_F9},
    {Form::csi_tilde, 0, 21, KEY_F10},
    {Form::csi_tilde, 0, 23, KEY_F11},
    {Form::csi_tilde, 0, 24, KEY_F12},
};

NamedKey sequence_key(Form form, unsigned char final, int number)
{
    for (const SequenceRow &row : SEQUENCES)
        if (row.form == form && row.final == final && row.number == number)
            return row.key;
    return KEY_NONE;
}

// The character an application-mode keypad key stands for, or 0.
unsigned char keypad_char(unsigned char final)
{
    if (final >= 'p' && final <= 'y')
        return static_cast<unsigned char>('0' + final - 'p');
    switch (final) {
    case 'M': return '\r';
    case 'X': return '=';
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    default: return 0;
    }
}

// PC scan code of a letter (the Alt-letter code), by the keyboard's rows.
uint8_t letter_scan(unsigned char c)
{
    static const char *const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const uint8_t first[] = {0x10, 0x1E, 0x2C};
    const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    for (int r = 0; r < 3; ++r)
        if (const char *at = strchr(rows[r], upper))
            return static_cast<uint8_t>(first[r] + (at - rows[r]));
    return 0;
}

bool is_letter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Splits "n" or "n;m" into numbers; returns how many, or -1 for other text.
int parse_numbers(const char *text, int *first, int *second)
{
    int values[2] = {0, 0};
    int count = 0;
    const char *p = text;
    while (*p) {
        if (count == 2 || *p < '0' || *p > '9')
            return -1;
        char *end = nullptr;
        values[count++] = static_cast<int>(strtol(p, &end, 10));
        p = end;
        if (*p == ';')
            ++p;
        else if (*p)
            return -1;
    }
    *first = values[0];
    *second = values[1];
    return count;
}

}  // namespace

int KeyDecoder::feed(unsigned char byte, uint16_t *out)
{
    switch (state_) {
    case State::Ground: return ground(byte, out);
    case State::Escape: return escape(byte, out);
    case State::Csi: return csi(byte, out);
    case State::Ss3: return ss3(byte, out);
    case State::LinuxFunction: return linux_function(byte, out);
    }
    return 0;
}

int KeyDecoder::flush(uint16_t *out)
{
    int n = 0;
    if (state_ == State::Escape) {
        out[n++] = PC_ESCAPE;  // a lone Escape
    } else if (origin_ == KeyOrigin::caller) {
        // A caller's sequence cut off by the wait: none of it is typed.
    } else if (state_ == State::Csi && param_length_ == 0) {
        out[n++] = PC_ESCAPE;  // ESC [ with nothing after it: the two keys
        out[n++] = '[';
    } else if (state_ == State::Ss3 && param_length_ == 0) {
        out[n++] = static_cast<uint16_t>(letter_scan('O') << 8);  // Alt-O
    }
    // A sequence cut off after its parameters is dropped whole.
    state_ = State::Ground;
    return n;
}

int KeyDecoder::ground(unsigned char byte, uint16_t *out)
{
    switch (byte) {
    case 0x1B:  // ESC: a key or the start of a sequence
        state_ = State::Escape;
        return 0;
    case 0x7F:  // Backspace on most terminals, Delete on some
        out[0] = del_key_;
        return 1;
    case 0x00:  // Ctrl-@ (Ctrl-Space)
        out[0] = PC_CTRL_AT;
        return 1;
    default:
        out[0] = byte;
        return 1;
    }
}

int KeyDecoder::escape(unsigned char byte, uint16_t *out)
{
    if (byte == '[') {
        start_sequence(State::Csi);
        return 0;
    }
    if (byte == 'O') {
        start_sequence(State::Ss3);
        return 0;
    }
    if (origin_ == KeyOrigin::caller) {
        // A caller's ESC and a key after it: the Escape is dropped (a
        // caller's terminal has no Alt keys the kit acts on).
        state_ = State::Ground;
        return ground(byte, out);
    }
    if (is_letter(byte)) {  // Alt-letter
        state_ = State::Ground;
        out[0] = static_cast<uint16_t>(letter_scan(byte) << 8);
        return 1;
    }
    if (byte >= '0' && byte <= '9') {  // Alt-digit: 1 ... 9, 0
        state_ = State::Ground;
        const int index = byte == '0' ? 9 : byte - '1';
        out[0] = static_cast<uint16_t>(PC_ALT_1 + (index << 8));
        return 1;
    }
    // Anything else: the Escape was a key of its own.
    out[0] = PC_ESCAPE;
    state_ = State::Ground;
    return 1 + ground(byte, out + 1);
}

int KeyDecoder::csi(unsigned char byte, uint16_t *out)
{
    if (byte == '[' && param_length_ == 0) {  // Linux console F1-F5
        state_ = State::LinuxFunction;
        return 0;
    }
    if (byte >= 0x20 && byte <= 0x3F) {  // parameter and intermediate bytes
        keep_param(byte);
        return 0;
    }
    if (byte >= 0x40 && byte <= 0x7E)  // final byte
        return emit_final(byte, false, out);
    return abandon(byte, out);
}

int KeyDecoder::ss3(unsigned char byte, uint16_t *out)
{
    if (byte >= '0' && byte <= '9') {  // old xterm's modifier digit
        keep_param(byte);
        return 0;
    }
    if (byte >= 0x40 && byte <= 0x7E)
        return emit_final(byte, true, out);
    return abandon(byte, out);
}

int KeyDecoder::linux_function(unsigned char byte, uint16_t *out)
{
    state_ = State::Ground;
    const NamedKey key = sequence_key(Form::linux_letter, byte, 0);
    if (key != KEY_NONE) {
        out[0] = key_code(key, 0);
        return 1;
    }
    return byte < 0x20 ? ground(byte, out) : 0;
}

int KeyDecoder::abandon(unsigned char byte, uint16_t *out)
{
    const int n = flush(out);
    return n + ground(byte, out + n);
}

int KeyDecoder::emit_final(unsigned char final, bool ss3, uint16_t *out)
{
    state_ = State::Ground;
    int first = 0;
    int second = 0;
    const int count = parse_numbers(params_, &first, &second);
    if (count < 0)
        return 0;  // private or unknown parameters: not a key
    NamedKey key = KEY_NONE;
    int modifier = 0;
    if (final == '~') {
        if (ss3 || count == 0)
            return 0;
        key = sequence_key(Form::csi_tilde, 0, first);
        modifier = second;
    } else if (final == 'Z' && !ss3) {
        out[0] = PC_SHIFT_TAB;  // CSI Z: back tab
        return 1;
    } else {
        key = sequence_key(ss3 ? Form::ss3_letter : Form::csi_letter, final, 0);
        modifier = ss3 ? first : second;  // SS3 m P, or CSI 1;m P
        if (key == KEY_NONE && ss3 && count == 0 && keypad_char(final)) {
            out[0] = keypad_char(final);
            return 1;
        }
    }
    if (key == KEY_NONE)
        return 0;
    out[0] = key_code(key, modifier);
    return 1;
}

void KeyDecoder::start_sequence(State state)
{
    state_ = state;
    param_length_ = 0;
    params_[0] = '\0';
}

void KeyDecoder::keep_param(unsigned char byte)
{
    if (param_length_ >= MAX_PARAMS) {
        // Too long for any key: mark it so the final byte yields nothing.
        params_[0] = '?';
        return;
    }
    params_[param_length_++] = static_cast<char>(byte);
    params_[param_length_] = '\0';
}

}  // namespace wk
