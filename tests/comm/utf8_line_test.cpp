/*
 * utf8_line_test.cpp - code page 437 output as UTF-8 and UTF-8 keys back
 * as code page 437, with AVATAR and ANSI bytes left alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "comm/utf8_line.h"

namespace {

std::string encode(const std::string &cp437, bool avatar = false)
{
    wk::Utf8Encoder encoder;
    std::string out;
    encoder.encode(cp437.data(), cp437.size(), avatar, out);
    return out;
}

std::string decode_by_bytes(const std::string &utf8)
{
    wk::Utf8Decoder decoder;
    std::string out;
    for (char b : utf8)
        decoder.decode(&b, 1, out);
    return out;
}

TEST(Utf8Output, BoxDrawingAndAccentsBecomeUtf8AndAnsiPassesUntouched)
{
    EXPECT_EQ(encode("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
    EXPECT_EQ(encode("\x82t\x82"), "\u00e9t\u00e9");
    EXPECT_EQ(encode("\xDB\xB0\xFE"), "\u2588\u2591\u25a0");
    const std::string ansi = "\x1b[1;33mHello\r\n\x07\x1b[2J";
    EXPECT_EQ(encode(ansi), ansi) << "bytes below 0x80 go out as they are";
}

TEST(Utf8Output, AvatarParametersPassAsTheyAreOnlyForAnAvatarCaller)
{
    // Ctrl-V Ctrl-A attribute 0x8F (blinking white): the attribute is a number.
    EXPECT_EQ(encode("\x16\x01\x8F" "\xC4", true), "\x16\x01\x8F" "\u2500");
    // Ctrl-Y character count repeats the character: both stay bytes.
    EXPECT_EQ(encode("\x19\xC4\x85" "\xC4", true), "\x19\xC4\x85" "\u2500");
    // Ctrl-V Ctrl-Y: the pattern of 2 bytes, then the count.
    EXPECT_EQ(encode("\x16\x19\x02\xC4\xCD\x90" "\xCD", true),
              "\x16\x19\x02\xC4\xCD\x90" "\u2550");
    // Ctrl-V Ctrl-H row column.
    EXPECT_EQ(encode("\x16\x08\x81\x82" "\x82", true), "\x16\x08\x81\x82" "\u00e9");
    EXPECT_EQ(encode("\x19\xC4\x85", false), "\x19\u2500\u00e0")
        << "without AVATAR the bytes are characters";
}

TEST(Utf8Output, AnAvatarCommandSplitAcrossWritesKeepsItsParameters)
{
    wk::Utf8Encoder encoder;
    std::string out;
    for (char b : std::string("\x16\x0D\x1F\xC4\x05\x10" "\xC4"))
        encoder.encode(&b, 1, true, out);
    EXPECT_EQ(out, "\x16\x0D\x1F\xC4\x05\x10" "\u2500");
}

TEST(Utf8Input, CharactersOfCodePage437ComeBackAsItsBytes)
{
    struct {
        std::string utf8;
        std::string cp437;
    } const cases[] = {
        {"plain\r", "plain\r"},
        {"\u00e9t\u00e9", "\x82t\x82"},
        {"\u2554\u2550\u2557", "\xC9\xCD\xBB"},
        {"\u00a0", "\xFF"},
        {"\u20ac", "?"},                       // the euro sign is not in code page 437
        {"\xF0\x9F\x98\x80!", "?!"},           // nor is an emoji (four bytes)
        {"\xC3" "a", "?a"},                    // a sequence broken off
        {"\x82" "b", "\x82" "b"},              // a stray continuation byte stays a byte
        {"\x1b[A", "\x1b[A"},                  // cursor keys are untouched
    };
    for (const auto &c : cases)
        EXPECT_EQ(decode_by_bytes(c.utf8), c.cp437) << c.utf8;
}

TEST(Utf8Input, EveryCodePage437CharacterMakesTheRoundTrip)
{
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(decode_by_bytes(encode(one)), one) << byte;
    }
}

}  // namespace
