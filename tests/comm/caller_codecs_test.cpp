/*
 * caller_codecs_test.cpp - telnet and UTF-8 together on one line: telnet
 * nearest the wire, so commands come out before UTF-8 is decoded and the
 * UTF-8 bytes are escaped after they are made; the window size a client
 * reports reaches the screen length on the program's side; the line chosen
 * at the start carries the codecs of its plan.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "comm/line_filter.h"
#include "comm/line_plan.h"
#include "comm/telnet.h"
#include "core/subsystems.h"
#include "jambkit/control.h"

namespace {

wk::LinePlan plan_of(bool telnet, bool utf8)
{
    wk::LinePlan plan;
    plan.kind = wk::CallerLine::descriptor;
    plan.telnet = telnet;
    plan.utf8 = utf8;
    return plan;
}

std::string input(wk::CallerCodecs &codecs, const std::string &bytes, std::string *reply = nullptr)
{
    std::string keys, answers;
    codecs.input(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), keys, answers);
    if (reply)
        *reply = answers;
    return keys;
}

std::string output(wk::CallerCodecs &codecs, const std::string &bytes)
{
    std::string wire;
    codecs.output(bytes.data(), bytes.size(), wire);
    return wire;
}

TEST(CallerCodecs, EachCombinationOfTelnetAndUtf8)
{
    const std::string cp437 = "\xCD\xFF" "A";  // a double line, a blank shown as 0xFF
    struct {
        bool telnet, utf8;
        std::string wire;
    } const cases[] = {
        {false, false, "\xCD\xFF" "A"},
        {true, false, "\xCD\xFF\xFF" "A"},
        {false, true, "\u2550\u00a0A"},
        {true, true, "\u2550\u00a0A"},  // UTF-8 has no 0xFF byte to double
    };
    for (const auto &c : cases) {
        wk::CallerCodecs codecs(plan_of(c.telnet, c.utf8));
        EXPECT_EQ(output(codecs, cp437), c.wire) << c.telnet << c.utf8;
        EXPECT_EQ(codecs.greeting().empty(), !c.telnet);
    }
}

TEST(CallerCodecs, TelnetCommandsInsideAUtf8CharacterAreTakenOutFirst)
{
    wk::CallerCodecs codecs(plan_of(true, true));
    std::string reply;
    EXPECT_EQ(input(codecs, "caf\xC3\xFF\xF1"), "caf") << "IAC NOP between the two bytes";
    EXPECT_EQ(input(codecs, "\xA9\r", &reply), "\x82\r");
    EXPECT_EQ(input(codecs, std::string("\0x", 2)), "x") << "the NUL after CR is no key";
    EXPECT_EQ(input(codecs, "\xFF\xFB\x22", &reply), "");
    EXPECT_EQ(reply, "\xFF\xFE\x22") << "linemode refused";
}

TEST(CallerCodecs, AReportedWindowSizeBecomesTheScreenLengthInTheKernel)
{
    wk_control.user_screen_length = 24;
    wk::CallerCodecs codecs(plan_of(true, false));
    input(codecs, std::string("\xFF\xFA\x1F\x00\x50\x00\x32\xFF\xF0", 9));
    EXPECT_EQ(wk_control.user_screen_length, 24) << "not from the line's thread";
    wk::line_apply_window_size();
    EXPECT_EQ(wk_control.user_screen_length, 50);
    wk_control.user_screen_length = 30;
    wk::line_apply_window_size();
    EXPECT_EQ(wk_control.user_screen_length, 30) << "applied once";
}

// The name a telnet client reports decides what DEL is, on the program's
// thread, unless the door's switch or door.cfg said it.
TEST(CallerCodecs, AReportedTerminalTypeDecidesTheDelKeyInTheKernel)
{
    struct {
        const char *name;
        uint8_t said, del_key;
    } const cases[] = {
        {"XTERM", WK_DEL_BY_TERMINAL, WK_DEL_BACKSPACE},
        {"xterm-256color", WK_DEL_BY_TERMINAL, WK_DEL_BACKSPACE},
        {"SYNCTERM", WK_DEL_BY_TERMINAL, WK_DEL_DELETE},
        {"ANSI-BBS", WK_DEL_BY_TERMINAL, WK_DEL_DELETE},
        {"PUTTY", WK_DEL_DELETE, WK_DEL_DELETE},
        {"SYNCTERM", WK_DEL_BACKSPACE, WK_DEL_BACKSPACE},
        {"HAL-9000", WK_DEL_BY_TERMINAL, WK_DEL_BY_TERMINAL},
    };
    for (const auto &c : cases) {
        wk_control.line_del_key = c.said;
        wk::CallerCodecs codecs(plan_of(true, false));
        std::string report = std::string("\xFF\xFA\x18\x00", 4) + c.name + "\xFF\xF0";
        input(codecs, report);
        EXPECT_EQ(wk_control.line_del_key, c.said) << "not from the line's thread";
        wk::line_apply_window_size();
        EXPECT_EQ(wk_control.line_del_key, c.del_key) << c.name;
    }
    wk_control.line_del_key = WK_DEL_BY_TERMINAL;
}

// What line_choose decides must reach the filters the caller's line opens
// with: telnet and UTF-8 for a socket handed over with -H, nothing for a
// raw one.  (A build that kept a codec-less join would fail here.)
// A socket handed over with -H and a DOOR.SYS, for line_choose to plan.
class ChosenLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets_), 0);
        wk_control.drop_file_type = WK_DROP_DOORSYS;
        wk_control.line_handle_given = 1;
        wk_control.line_handle = sockets_[0];
    }
    void TearDown() override
    {
        wk_control.line_raw = 0;
        close(sockets_[0]);
        close(sockets_[1]);
    }

private:
    int sockets_[2] = {-1, -1};
};

TEST_F(ChosenLine, TheLineChosenAtTheStartCarriesThePlansCodecs)
{
    struct {
        bool raw;
        std::string greeting_starts, wire, keys;
    } const cases[] = {
        {false, "\xFF\xFB\x01", "\u2550\u00a0", "x"},
        {true, "", "\xCD\xFF", "\xFF\xF1x"},
    };
    for (const auto &c : cases) {
        wk_control.line_raw = c.raw;
        wk_control.line_utf8 = !c.raw;
        wk::line_choose();
        wk::LineFilters filters = wk::choose_line_filters(plat::LineKind::Socket);
        std::string greeting, wire, keys, reply;
        for (auto &filter : filters)
            filter->start(plat::LineKind::Socket, greeting);
        EXPECT_EQ(greeting.substr(0, 3), c.greeting_starts) << "raw " << c.raw;
        const std::string door_bytes = "\xCD\xFF";
        wk::filter_output(filters, reinterpret_cast<const unsigned char *>(door_bytes.data()),
                          door_bytes.size(), wire);
        EXPECT_EQ(wire, c.wire) << "raw " << c.raw;
        const std::string caller_bytes = "\xFF\xF1x";  // IAC NOP, then a key
        wk::filter_input(filters, reinterpret_cast<const unsigned char *>(caller_bytes.data()),
                         caller_bytes.size(), keys, reply);
        EXPECT_EQ(keys, c.keys) << "raw " << c.raw;
    }
}

// A telnet client's Enter is CR NUL or CR LF; relayed to a door on a raw
// socket or standard I/O it arrives as both bytes, and is one Enter there too.
TEST_F(ChosenLine, CrNulAndCrLfAreOneEnterOnEveryLine)
{
    wk_control.line_utf8 = 0;
    for (const bool raw : {true, false}) {
        wk_control.line_raw = raw;
        wk::line_choose();
        wk::LineFilters filters = wk::choose_line_filters(plat::LineKind::Socket);
        std::string keys, reply;
        const std::string enters("a\r\0b\r\nc\r\rd\n\0", 12);
        // One byte per read: the NUL after a CR may come in a read of its own.
        for (const char byte : enters)
            wk::filter_input(filters, reinterpret_cast<const unsigned char *>(&byte), 1, keys,
                             reply);
        EXPECT_EQ(keys, std::string("a\rb\rc\r\rd\n\0", 10)) << "raw " << raw;
    }
}

}  // namespace
