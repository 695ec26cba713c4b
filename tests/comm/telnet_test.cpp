/*
 * telnet_test.cpp - the telnet filter of a caller's socket: what reaches
 * the keys, what is answered, and how the output is escaped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/telnet.h"

namespace {

using namespace wk::telnet;

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

struct Decoded {
    std::string keys;
    std::string reply;
};

// Feeds the input in the given pieces, as separate reads.
Decoded decode(wk::TelnetCodec &codec, const std::vector<std::string> &reads)
{
    Decoded out;
    for (const std::string &read : reads)
        codec.decode(reinterpret_cast<const uint8_t *>(read.data()), read.size(), out.keys,
                     out.reply);
    return out;
}

struct InputCase {
    const char *what;
    std::string input;
    std::string keys;
};

void PrintTo(const InputCase &c, std::ostream *os) { *os << c.what; }

class TelnetInput : public testing::TestWithParam<InputCase> {};

// Every case is also fed one byte per read: a command split anywhere must
// give the same keys.
TEST_P(TelnetInput, GivesTheKeysWhateverTheReadsAre)
{
    const InputCase &c = GetParam();
    wk::TelnetCodec whole, split;
    EXPECT_EQ(decode(whole, {c.input}).keys, c.keys);
    std::vector<std::string> single;
    for (char b : c.input)
        single.emplace_back(1, b);
    EXPECT_EQ(decode(split, single).keys, c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Telnet, TelnetInput,
    testing::Values(
        InputCase{"plain text", "abc", "abc"},
        InputCase{"CR NUL is Enter", bytes({'a', '\r', 0, 'b'}), "a\rb"},
        InputCase{"CR LF is Enter", "a\r\nb", "a\rb"},
        InputCase{"a lone LF stays", "a\nb", "a\nb"},
        InputCase{"CR CR NUL is two Enters", bytes({'\r', '\r', 0}), "\r\r"},
        InputCase{"IAC IAC is 0xFF", bytes({'x', IAC, IAC, 'y'}), bytes({'x', 0xFF, 'y'})},
        InputCase{"NOP and go-ahead vanish", bytes({'a', IAC, NOP, 'b', IAC, 249, 'c'}), "abc"},
        InputCase{"an option request vanishes", bytes({'a', IAC, DO, OPT_ECHO, 'b'}), "ab"},
        InputCase{"a window size vanishes",
                  bytes({'a', IAC, SB, OPT_NAWS, 0, 80, 0, 24, IAC, SE, 'b'}), "ab"},
        InputCase{"a doubled IAC inside a subnegotiation",
                  bytes({IAC, SB, 24, IAC, IAC, 1, IAC, SE, 'k'}), "k"},
        InputCase{"a subnegotiation cut short by a command",
                  bytes({IAC, SB, 24, 1, IAC, WILL, OPT_SGA, 'k'}), "k"}));

TEST(Telnet, AnEndlessSubnegotiationIsGivenUpAndTheKeysAfterItArrive)
{
    wk::TelnetCodec codec;
    std::string flood = bytes({IAC, SB, 24});
    flood.append(wk::TELNET_SUBNEGOTIATION_LIMIT, 'x');
    const Decoded out = decode(codec, {flood, "hello"});
    EXPECT_EQ(out.keys.substr(out.keys.size() - 5), "hello");
    EXPECT_LT(out.keys.size(), 5u + 3u) << "the flooded bytes are not keys";
}

TEST(Telnet, StartAsksForEchoSuppressGoAheadBinaryWindowSizeAndTerminalType)
{
    wk::TelnetCodec codec;
    EXPECT_EQ(codec.start(), bytes({IAC, WILL, OPT_ECHO, IAC, WILL, OPT_SGA, IAC, WILL, OPT_BINARY,
                                    IAC, DO, OPT_BINARY, IAC, DO, OPT_NAWS, IAC, DO, OPT_TTYPE}));
}

struct NegotiationCase {
    const char *what;
    std::string from_client;
    std::string reply;
};

void PrintTo(const NegotiationCase &c, std::ostream *os) { *os << c.what; }

class TelnetNegotiation : public testing::TestWithParam<NegotiationCase> {};

// After the door's own requests: confirmations are not answered (no loop),
// unknown options are refused, a refusal of an option that is on is
// acknowledged.
TEST_P(TelnetNegotiation, AnswersOnlyWhatChangesAnOption)
{
    const NegotiationCase &c = GetParam();
    wk::TelnetCodec codec;
    codec.start();
    EXPECT_EQ(decode(codec, {c.from_client}).reply, c.reply);
}

INSTANTIATE_TEST_SUITE_P(
    Telnet, TelnetNegotiation,
    testing::Values(
        NegotiationCase{"confirmations", bytes({IAC, DO, OPT_ECHO, IAC, DO, OPT_SGA, IAC, WILL,
                                                OPT_NAWS, IAC, WILL, OPT_BINARY}), ""},
        NegotiationCase{"a confirmation repeated", bytes({IAC, DO, OPT_ECHO, IAC, DO, OPT_ECHO}),
                        ""},
        NegotiationCase{"terminal type agreed: its name is asked for, once",
                        bytes({IAC, WILL, OPT_TTYPE, IAC, WILL, OPT_TTYPE}),
                        bytes({IAC, SB, OPT_TTYPE, TTYPE_SEND, IAC, SE})},
        NegotiationCase{"terminal type refused", bytes({IAC, WONT, OPT_TTYPE}), ""},
        NegotiationCase{"an unknown option offered", bytes({IAC, WILL, 40}), bytes({IAC, DONT, 40})},
        NegotiationCase{"linemode asked for", bytes({IAC, DO, 34}), bytes({IAC, WONT, 34})},
        NegotiationCase{"echo refused after it was on",
                        bytes({IAC, DO, OPT_ECHO, IAC, DONT, OPT_ECHO}), bytes({IAC, WONT, OPT_ECHO})},
        NegotiationCase{"a refusal of what the door asked", bytes({IAC, WONT, OPT_NAWS}), ""},
        NegotiationCase{"suppress go-ahead offered afresh",
                        bytes({IAC, WONT, OPT_SGA, IAC, WILL, OPT_SGA}), bytes({IAC, DO, OPT_SGA})}));

TEST(Telnet, WindowSizeGivesTheScreenLengthWithinBounds)
{
    struct {
        int rows;
        int length;
    } const cases[] = {{24, 24}, {50, 50}, {3, wk::TELNET_FEWEST_ROWS},
                       {1000, wk::TELNET_MOST_ROWS}, {0x1234, wk::TELNET_MOST_ROWS}};
    for (const auto &c : cases) {
        wk::TelnetCodec codec;
        decode(codec, {bytes({IAC, SB, OPT_NAWS, 0, 80, c.rows >> 8, c.rows & 0xFF, IAC, SE})});
        EXPECT_EQ(codec.take_screen_length(), c.length) << c.rows;
        EXPECT_EQ(codec.take_screen_length(), 0) << "taken once";
    }
    wk::TelnetCodec unknown;
    decode(unknown, {bytes({IAC, SB, OPT_NAWS, 0, 80, 0, 0, IAC, SE})});
    EXPECT_EQ(unknown.take_screen_length(), 0) << "a height of 0 is not known";
    wk::TelnetCodec escaped;
    decode(escaped, {bytes({IAC, SB, OPT_NAWS, 0, 80, 0, IAC, IAC, IAC, SE})});
    EXPECT_EQ(escaped.take_screen_length(), wk::TELNET_MOST_ROWS) << "255 rows, doubled on the wire";
}

TEST(Telnet, TheReportedTerminalTypeIsTakenOnceAndBounded)
{
    wk::TelnetCodec codec;
    codec.start();
    const Decoded out = decode(codec, {bytes({IAC, WILL, OPT_TTYPE}),
                                       bytes({IAC, SB, OPT_TTYPE, TTYPE_IS, 'X', 'T', 'E'}),
                                       bytes({'R', 'M', IAC, SE, 'a'})});
    EXPECT_EQ(out.keys, "a");
    EXPECT_EQ(codec.take_terminal_type(), "XTERM");
    EXPECT_EQ(codec.take_terminal_type(), "") << "taken once";

    wk::TelnetCodec long_name;
    std::string sub = bytes({IAC, SB, OPT_TTYPE, TTYPE_IS});
    sub += std::string(50, 'v') + "" + bytes({IAC, SE});
    decode(long_name, {sub});
    EXPECT_EQ(long_name.take_terminal_type(), std::string(wk::TELNET_TERMINAL_TYPE_KEPT, 'v'));

    wk::TelnetCodec send_not_is;  // a client echoing the question is no answer
    decode(send_not_is, {bytes({IAC, SB, OPT_TTYPE, TTYPE_SEND, 'X', IAC, SE})});
    EXPECT_EQ(send_not_is.take_terminal_type(), "");
}

TEST(Telnet, OutputDoublesEveryIacAndNothingElse)
{
    std::string wire;
    const std::string out = bytes({'A', 0xFF, 0x00, '\r', '\n', 0xFF, 0xFF, 0xDB});
    wk::TelnetCodec::encode(out.data(), out.size(), wire);
    EXPECT_EQ(wire, bytes({'A', 0xFF, 0xFF, 0x00, '\r', '\n', 0xFF, 0xFF, 0xFF, 0xFF, 0xDB}));
}

}  // namespace
