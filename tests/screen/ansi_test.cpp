// ANSI sequences on the local screen: cursor moves, erasing, colours,
// malformed and over-long sequences, and what reaches the caller.
#include "emu_fixture.h"

using emutest::EmuTest;

namespace {

struct CursorCase {
    const char *input;
    int column, row;
};

const CursorCase CURSOR_CASES[] = {
    {"\033[5;10H", 10, 5},
    {"\033[5;10f", 10, 5},
    {"\033[99;99H", 80, 25},                 // clamped to the window
    {"\033[1;300H", 80, 1},                  // no wrap-around for large values
    {"\033[5;5H\033[H", 1, 1},               // no parameter: home
    {"\033[7H", 1, 7},                       // one parameter: row, column 1
    {"\033[8;5H\033[0H", 1, 8},              // one non-positive parameter: column 1
    {"\033[;7H", 7, 1},                      // empty row means row 1
    {"\033[0;0H", 1, 1},
    {"\033[10;10H\033[3A", 10, 7},           // up
    {"\033[10;10H\033[A", 10, 9},            // up, default 1
    {"\033[2;2H\033[9A", 2, 1},              // up stops at row 1
    {"\033[10;10H\033[20B", 10, 25},         // down stops at row 25
    {"\033[10;10H\033[5C", 15, 10},          // forward
    {"\033[10;70H\033[255C", 80, 10},        // forward stops at column 80
    {"\033[10;10H\033[255D", 1, 10},         // back stops at column 1
    {"\033[10;10H\033[0A", 10, 9},           // a count of 0 moves one cell,
    {"\033[10;10H\033[0B", 10, 11},          // as callers' terminals do
    {"\033[10;10H\033[0C", 11, 10},
    {"\033[10;10H\033[0D", 9, 10},
    {"\033[3;4H\033[s\033[20;20H\033[u", 4, 3},  // save and restore
    {"\033[9;9H\033[u", 1, 1},               // nothing saved yet: 1, 1
    {"\033[5;5H\033[?9h", 1, 1},             // "?9" set mode homes the cursor
    {"\033[5;5H\033[?25h\033[2l\033[r", 5, 5},   // other modes ignored
};

class AnsiCursor : public EmuTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(AnsiCursor, MovesTheLocalCursor)
{
    feed(GetParam().input);
    EXPECT_EQ(grid.wherex(), GetParam().column);
    EXPECT_EQ(grid.wherey(), GetParam().row);
    EXPECT_EQ(host.sent, GetParam().input);  // the caller gets every byte
}

INSTANTIATE_TEST_SUITE_P(Table, AnsiCursor, ::testing::ValuesIn(CURSOR_CASES));

struct AttributeCase {
    const char *input;
    unsigned char attribute;
};

const AttributeCase ATTRIBUTE_CASES[] = {
    {"\033[1;33;44m", 0x1E},
    {"\033[1;33;44m\033[m", 0x07},          // no parameter: 7
    {"\033[1;33;44m\033[0m", 0x07},
    {"\033[0;1m", 0x0F},
    {"\033[31m", 0x04},                     // ANSI red is PC colour 4
    {"\033[34m", 0x01},                     // ANSI blue is PC colour 1
    {"\033[33;46m", 0x36},                  // yellow on cyan swap too
    {"\033[1;31m\033[2m", 0x04},            // bright off
    {"\033[5;32m", 0x82},                   // flashing
    {"\033[4m", 0x01},                      // underline shows as blue
    {"\033[1;33;44m\033[7m", 0xE1},         // reverse swaps the halves
    {"\033[44;8m", 0x11},                   // concealed
    {"\033[1;99;32m", 0x0A},                // unknown value ignored
    {"\033[0;0;0;0;0;0;0;0;0;1;5m", 0x0F},  // an eleventh parameter is dropped
};

class AnsiAttribute : public EmuTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(AnsiAttribute, SetsLocalAndCurrentAttribute)
{
    feed(GetParam().input);
    EXPECT_EQ(grid.attrib(), GetParam().attribute);
    EXPECT_EQ(control.cur_attrib, GetParam().attribute);
}

INSTANTIATE_TEST_SUITE_P(Table, AnsiAttribute, ::testing::ValuesIn(ATTRIBUTE_CASES));

// What row 1 shows after the input; every input is sent unchanged.
struct TextCase {
    const char *input;
    const char *row1;
};

const TextCase TEXT_CASES[] = {
    {"ABCDEF\033[2J", ""},
    {"ABCDEF\033[J", "ABCDEF"},             // only the whole-screen erase is done
    {"ABCDEF\033[1J", "ABCDEF"},
    {"ABCDEF\r\033[3C\033[K", "ABC"},
    {"ABCDEF\r\033[3C\033[0K", "ABC"},
    {"ABCDEF\r\033[3C\033[1K", "ABCDEF"},
    {"\033[xA", "A"},                       // unknown final byte: ignored
    {"A\033[@\033[L\033[M\033[PB", "AB"},
    {"\033(B", "\033(B"},                   // not a control sequence: shown as is
    {"\033[1234mX", "mX"},                  // abandoned at the fourth digit
    {"\033[1;2;3;4;5;6;7;8;9;10;11;mX", "mX"},  // abandoned at the eleventh separator
};

class AnsiText : public EmuTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(AnsiText, ShowsOnRowOne)
{
    feed(GetParam().input);
    EXPECT_EQ(grid.row_trimmed(1), GetParam().row1);
    EXPECT_EQ(host.sent, GetParam().input);
}

INSTANTIATE_TEST_SUITE_P(Table, AnsiText, ::testing::ValuesIn(TEXT_CASES));

TEST_F(EmuTest, AbandonedSequenceAppliesNoneOfItsParameters)
{
    feed("\033[1;31;1234m");
    EXPECT_EQ(grid.attrib(), 7);
    EXPECT_EQ(control.cur_attrib, -1);
    EXPECT_EQ(grid.char_at(1, 1), 'm');
    EXPECT_EQ(grid.attr_at(1, 1), 7);
}

TEST_F(EmuTest, EraseScreenUsesTheCurrentAttributeAndHomes)
{
    feed("\033[10;10HX\033[44m\033[2J");
    EXPECT_EQ(grid.char_at(10, 10), ' ');
    EXPECT_EQ(grid.attr_at(10, 10), 0x17);
    EXPECT_EQ(grid.wherex(), 1);
    EXPECT_EQ(grid.wherey(), 1);
}

TEST_F(EmuTest, LocalOnlyInterpretationSendsNothing)
{
    feed("\033[2JHello\033[5;5H", false);
    EXPECT_EQ(host.sent, "");
    EXPECT_EQ(grid.row_trimmed(1), "Hello");
    EXPECT_EQ(grid.wherey(), 5);
}

}  // namespace
