// A sequence split across calls works as if it came in one: every input
// below, cut at every position (and fed byte by byte), must leave the same
// screen, cursor, attribute and caller stream as the whole input.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cell_grid.h"

using namespace std::string_literals;

namespace {

// Compares emulators that receive the same bytes in different portions. Each Rig owns its grid,
// host record and control block, so two of them share no state and any difference comes from how
// the input was cut. One Rig takes the input whole as the reference, the other takes it in pieces,
// and expect_same compares what they leave behind.
struct Rig {
    emutest::CellGrid grid;
    emutest::RecordingHost host;
    wk_control_t control{};
    // Declared last because members are built in order of declaration and the emulator is
    // constructed from the three above.
    wk::Emulator emu{grid, host, control};

    Rig()
    {
        control.no_ra_codes = 0;
        // The last input's Ctrl-F A and W need a name with a blank in it: they give "Ann Lee" and
        // "Ann".
        strcpy(control.user_name, "Ann Lee");
    }
    void feed(const std::string &bytes, size_t from, size_t to)
    {
        emu.process(reinterpret_cast<const unsigned char *>(bytes.data()) + from, to - from, true);
    }
};

void expect_same(Rig &a, Rig &b)
{
    EXPECT_TRUE(a.grid.same_image(b.grid));
    EXPECT_EQ(a.grid.wherex(), b.grid.wherex());
    EXPECT_EQ(a.grid.wherey(), b.grid.wherey());
    EXPECT_EQ(a.grid.attrib(), b.grid.attrib());
    EXPECT_EQ(a.control.cur_attrib, b.control.cur_attrib);
    EXPECT_EQ(a.host.sent, b.host.sent);
    EXPECT_EQ(a.host.shown, b.host.shown);
}

const std::string SPLIT_INPUTS[] = {
    "ab\033[1;33;44mX\033[12;40HY\033[2J"s,
    "\033[5;5H\033[s\033[10;10H\033[uZ\033[K\033[1234m"s,
    "\033[?9h\033(A\033[3C!"s,
    "\x16\x01\x1f\x16\x08\x03\x04" "A\x19-\x0a\x16\x19\x03xyz\x02"s,
    "text\x16\x0a\x01\x01\x01\x03\x50\x16\x0b\x01\x01\x01\x03\x50"s,
    "\x16\x08\x02\x02\x16\x0d\x1e#\x02\x03\x16\x0c\x17\x01\x01"s,
    "ABCD\r\x16\x09XY\x16\x0e\x0c" "after"s,
    "Hi \x06" "A, \x06" "W!\x0b" "N"s,
};

class SplitInput : public ::testing::TestWithParam<std::string> {};

TEST_P(SplitInput, AnyCutGivesTheSameResult)
{
    const std::string &input = GetParam();
    Rig whole;
    whole.feed(input, 0, input.size());
    // Runs from 1 to size - 1, so neither piece is empty.
    for (size_t cut = 1; cut < input.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        // A new Rig for each cut, so that nothing left by the previous cut can affect this one.
        auto parts = std::make_unique<Rig>();
        parts->feed(input, 0, cut);
        parts->feed(input, cut, input.size());
        expect_same(whole, *parts);
    }
}

TEST_P(SplitInput, ByteByByteGivesTheSameResult)
{
    const std::string &input = GetParam();
    Rig whole, bytes;
    whole.feed(input, 0, input.size());
    for (size_t i = 0; i < input.size(); ++i)
        bytes.feed(input, i, i + 1);
    expect_same(whole, bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, SplitInput, ::testing::ValuesIn(SPLIT_INPUTS));

TEST(EmulatorReset, EndsAnUnfinishedSequence)
{
    Rig rig;
    // Turns insert mode on, then stops inside the parameters of a colour sequence, so the reset
    // has two states to clear.
    const std::string input = "\x16\x09\033[1;3"s;
    rig.feed(input, 0, input.size());
    EXPECT_EQ(rig.emu.ansi_state(), wk::AnsiState::PARAMS);
    rig.emu.reset();
    EXPECT_EQ(rig.emu.ansi_state(), wk::AnsiState::NORMAL);
    EXPECT_FALSE(rig.emu.insert_mode());
    // Without the reset, this "m" would complete the sequence and set a colour. After it, the
    // letter is plain text in the default attribute 7.
    const std::string rest = "mX"s;
    rig.feed(rest, 0, rest.size());
    EXPECT_EQ(rig.grid.row_trimmed(1), "mX");
    EXPECT_EQ(rig.grid.attr_at(1, 1), 7);
}

}  // namespace
