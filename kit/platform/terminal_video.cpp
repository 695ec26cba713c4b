/*
 * terminal_video.cpp - cell rows to terminal bytes.
 */
#include "platform/terminal_video.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/pc_colours.h"

namespace plat {
namespace {

// Unicode code points of code page 437, with the graphic forms of the
// control range (the glyphs a PC shows for these bytes in a text screen).
const uint16_t cp437_points[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Encoded once: four bytes at most per code point, NUL-terminated.
struct Utf8Table {
    // Three bytes and the NUL are enough because every entry of cp437_points is below 0x10000; a
    // larger code point would need a fourth byte and leave no room for the terminator.
    char text[256][4];
    Utf8Table()
    {
        for (int i = 0; i < 256; ++i) {
            const uint32_t p = cp437_points[i];
            char *t = text[i];
            // Byte 0x00 maps to U+0020, not U+0000, so even its entry is a one-character string
            // and never an empty one.
            if (p < 0x80) {
                t[0] = static_cast<char>(p);
                t[1] = '\0';
            } else if (p < 0x800) {
                // Two-byte form, five bits then six: byte 0x82 is U+00E9, which gives 0xC3 0xA9.
                t[0] = static_cast<char>(0xC0 | (p >> 6));
                t[1] = static_cast<char>(0x80 | (p & 0x3F));
                t[2] = '\0';
            } else {
                // Three-byte form, four bits then six and six: byte 0xDB is U+2588, which gives
                // 0xE2 0x96 0x88.
                t[0] = static_cast<char>(0xE0 | (p >> 12));
                t[1] = static_cast<char>(0x80 | ((p >> 6) & 0x3F));
                t[2] = static_cast<char>(0x80 | (p & 0x3F));
                t[3] = '\0';
            }
        }
    }
};

const Utf8Table &utf8_table()
{
    // Built on the first call, which the language makes once only even when threads race for it;
    // later calls just return it.
    static const Utf8Table table;
    return table;
}

bool names_utf8(const char *value)
{
    if (value == nullptr)
        return false;
    // A substring search, since the codeset follows the language and territory, as in en_US.UTF-8.
    return strstr(value, "UTF-8") || strstr(value, "utf-8") || strstr(value, "UTF8") ||
           strstr(value, "utf8");
}

}  // namespace

bool locale_is_utf8()
{
    // The first variable that is set and not empty decides alone: LC_ALL=C gives false even when
    // LANG names UTF-8. An empty one counts as unset and the search goes on.
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = getenv(name);
        if (value != nullptr && *value != '\0')
            return names_utf8(value);
    }
    return false;
}

const char *cp437_utf8(uint8_t byte)
{
    // The pointer leads into the shared static table, so the caller must not free it. A uint8_t
    // cannot index past the 256 entries.
    return utf8_table().text[byte];
}

uint16_t cp437_code_point(uint8_t byte)
{
    return cp437_points[byte];
}

void TerminalVideo::clear(std::string &out)
{
    // The colours are reset before the erase because many terminals fill the erased screen with
    // the current background.
    out += "\x1b[0m\x1b[2J\x1b[H";
    // 7 is grey on black, the state the reset is taken to leave, so cells with attribute 7 drawn
    // next need no colour sequence.
    last_attribute_ = 7;
}

void TerminalVideo::attribute(std::string &out, uint8_t attr)
{
    // The initial -1 equals no uint8_t, so the first cell drawn after construction or finish()
    // sends its colours.
    if (attr == last_attribute_)
        return;
    char sgr[40];
    // The leading 0 switches off bold and flashing left from the last attribute, as the codes
    // after it can only switch them on. For 0x9F, bits 3 and 7 add ;1 and ;5. Both calls pass more
    // than the three colour bits, so this relies on ansi_of_pc() to ignore the higher ones.
    snprintf(sgr, sizeof sgr, "\x1b[0%s%s;%d;%dm", (attr & 0x08) ? ";1" : "",
             (attr & 0x80) ? ";5" : "", 30 + ansi_of_pc(attr),
             40 + ansi_of_pc(attr >> 4));
    out += sgr;
    last_attribute_ = attr;
}

void TerminalVideo::glyph(std::string &out, uint8_t byte) const
{
    if (utf8_) {
        out += cp437_utf8(byte);
        return;
    }
    // A terminal of another character set gets the byte itself, except the
    // control range, which it would act on.
    if (byte == 0)
        out += ' ';
    else if (byte < 0x20 || byte == 0x7F)
        out += '.';
    else
        out += static_cast<char>(byte);
}

void TerminalVideo::row(std::string &out, int row, const uint8_t *cells)
{
    char move[32];
    snprintf(move, sizeof move, "\x1b[%d;1H", row + 1);
    out += move;
    for (int column = 0; column < 80; ++column) {
        // The colour must go out before the character it applies to. The remembered attribute
        // carries over from row to row, so a run of equal cells costs one sequence.
        attribute(out, cells[column * 2 + 1]);
        glyph(out, cells[column * 2]);
    }
}

void TerminalVideo::cursor(std::string &out, int column, int row, bool visible)
{
    char move[32];
    snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, column + 1);
    out += move;
    // Visibility is sent only when it changes; the initial -1 matches neither 0 nor 1, so the
    // first call sends it.
    if (cursor_shown_ != static_cast<int>(visible)) {
        out += visible ? "\x1b[?25h" : "\x1b[?25l";
        cursor_shown_ = visible;
    }
}

void TerminalVideo::finish(std::string &out)
{
    out += "\x1b[0m\x1b[?25h";
    // Unlike clear(), this marks the colours as unknown, so the next cell drawn sends its
    // attribute in full, even attribute 7.
    last_attribute_ = -1;
    cursor_shown_ = 1;
}

}  // namespace plat
