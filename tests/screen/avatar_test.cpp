// AVATAR commands on the local screen: attributes, moves, repeats, insert
// and delete, clear and fill areas, scrolling and pattern repeats.
#include "emu_fixture.h"

#include <functional>

using namespace std::string_literals;
using emutest::EmuTest;

namespace {

// Feeds raw AVATAR bytes to the interpreter and judges the result from the in-memory grid, the
// recorded host and the control block's current attribute. Table-driven suites cover the final
// cursor position, the text left on row 1 and changes within an area; single tests cover state
// carried from one command to the next. The cursor and text suites also require the caller to
// receive the input byte for byte. Area cases start from lettered rows, so a row moved to the
// wrong place is visible.
struct CursorCase {
    // Must be a std::string built with the s suffix: commands carry zero bytes, and a plain C
    // string would end at the first one.
    std::string input;
    int column, row;
};

// The grid's own gotoxy turns 0 into the far edge, so the 0,0 case reaches 1,1 only if the
// interpreter raises zeros before moving. The same holds for moving up from row 1 or left from
// column 1.
const CursorCase CURSOR_CASES[] = {
    {"\x16\x08\x05\x0a"s, 10, 5},                 // position: row, column
    {"\x16\x08\x63\x63"s, 80, 25},                // clamped to the screen
    {"\x16\x08\x00\x00"s, 1, 1},
    {"\x16\x08\x05\x05\x16\x03"s, 5, 4},          // up
    {"\x16\x03"s, 1, 1},                          // not above row 1
    {"\x16\x04"s, 1, 2},                          // down
    {"\x16\x08\x19\x01\x16\x04"s, 1, 25},         // not below row 25
    {"\x16\x08\x05\x05\x16\x05"s, 4, 5},          // left
    {"\x16\x05"s, 1, 1},
    {"\x16\x06"s, 2, 1},                          // right
    {"\x16\x08\x01\x50\x16\x06"s, 80, 1},
    {"\x19x\x05"s, 6, 1},                         // after a repeat
};

class AvatarCursor : public EmuTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(AvatarCursor, MovesTheLocalCursor)
{
    feed(GetParam().input);
    EXPECT_EQ(grid.wherex(), GetParam().column);
    EXPECT_EQ(grid.wherey(), GetParam().row);
    EXPECT_EQ(host.sent, GetParam().input);
}

INSTANTIATE_TEST_SUITE_P(Table, AvatarCursor, ::testing::ValuesIn(CURSOR_CASES));

struct TextCase {
    std::string input;
    std::string row1;
};

// In the first insert case X and Y both push ABCD right. In the next, X gives XABCD, the attribute
// command ends insert mode, and Y overwrites the A: XYBCD. Literals are split before letters such
// as A because a hex escape would otherwise take them in as further digits.
const TextCase TEXT_CASES[] = {
    {"\x19x\x05"s, "xxxxx"},
    {"\x19x\x00" "A"s, "A"},                          // count 0 repeats nothing
    {"ABCDEF\r\x16\x06\x16\x06\x16\x07"s, "AB"},     // clear to end of line
    {"ABCD\r\x16\x09XY"s, "XYABCD"},                 // insert mode
    {"ABCD\r\x16\x09X\x16\x01\x07Y"s, "XYBCD"},      // a command ends insert mode
    {"ABCD\r\x16\x09X\x19-\x01Y"s, "X-YCD"},         // Ctrl-Y ends it too
    {"ABCD\r\x16\x09\r\nZ"s, "ABCD"},                // CR and LF insert no cells
    {"ABCDEF\r\x16\x06\x16\x0e"s, "ACDEF"},          // delete character
    {"\x16\x19\x02" "ab\x03"s, "ababab"},            // repeat pattern
    {"\x16\x19\x82" "ab\x02"s, "abab"},              // the length's top bit is dropped
    {"\x16\x19\x00\x05Z"s, "Z"},                     // empty pattern
    {"\x16\x7f" "A"s, "A"},                          // unknown command ignored
    {"\x16\x01\x1b[2J"s, "[2J"},                     // ESC as an argument starts nothing
    {"\x16\x1b[37mA"s, "A"},                        // ESC after Ctrl-V is a sequence (ANSI art)
    {"\x16\x16\x16\x1b[0mB"s, "B"},
};

class AvatarText : public EmuTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(AvatarText, ShowsOnRowOne)
{
    feed(GetParam().input);
    EXPECT_EQ(grid.row_trimmed(1), GetParam().row1);
    EXPECT_EQ(host.sent, GetParam().input);
}

INSTANTIATE_TEST_SUITE_P(Table, AvatarText, ::testing::ValuesIn(TEXT_CASES));

// Blink adds bit 0x80 to the attribute already set, so 0x1F becomes 0x9F, and text written
// afterwards carries it.
TEST_F(EmuTest, AvatarAttributes)
{
    feed("\x16\x01\x1f"s);
    EXPECT_EQ(grid.attrib(), 0x1F);
    EXPECT_EQ(control.cur_attrib, 0x1F);
    feed("\x16\x02"s);  // blink
    EXPECT_EQ(grid.attrib(), 0x9F);
    EXPECT_EQ(control.cur_attrib, 0x9F);
    feed("A");
    EXPECT_EQ(grid.attr_at(1, 1), 0x9F);
}

// A zero byte is a valid character to repeat: three cells are written and the cursor ends at
// column 4.
TEST_F(EmuTest, RepeatOfNulKeepsTheCount)
{
    feed("\x19\x00\x03"s);
    EXPECT_EQ(grid.wherex(), 4);
    EXPECT_EQ(grid.char_at(3, 1), 0);
}

// The steps build on one another. Inserting Z at column 79 pushes one 'a' to column 80 and drops
// the old last cell. Deleting at column 80 just blanks it, and deleting at column 1 then leaves 77
// 'a's, Z and two blanks.
TEST_F(EmuTest, InsertAndDeleteAtTheLastColumn)
{
    feed(std::string(80, 'a') + "\x16\x08\x01\x4f\x16\x09Z"s);  // insert at column 79
    EXPECT_EQ(grid.row_text(1), std::string(78, 'a') + "Za");
    feed("\x16\x08\x01\x50\x16\x0e"s);  // delete at column 80
    EXPECT_EQ(grid.row_text(1), std::string(78, 'a') + "Z ");
    feed("\x16\x08\x01\x01\x16\x0e"s);  // delete at column 1 shifts the row left
    EXPECT_EQ(grid.row_text(1), std::string(77, 'a') + "Z  ");
    EXPECT_EQ(grid.row_trimmed(2), "") << "deleting never wraps or scrolls";
}

TEST_F(EmuTest, FormFeedClearsInTheCtrlLAttribute)
{
    // Attribute 0x1F and insert mode are both set before the form feed, so the checks can tell a
    // reset from a state that was never changed.
    feed("ABC\x16\x01\x1f\x16\x09\x0c" "DE"s);
    EXPECT_EQ(grid.row_trimmed(1), "DE") << "insert mode is off after the clear";
    EXPECT_EQ(grid.attr_at(10, 10), 7);
    EXPECT_EQ(grid.attrib(), 7);
    EXPECT_EQ(control.cur_attrib, 7);
}

// Area commands on a screen whose rows are filled with 'a', 'b', 'c', ...
struct AreaCase {
    const char *name;
    std::string input;
    std::function<void(const emutest::CellGrid &)> check;
};

// Compares full 80-column rows; rows that are not listed go unchecked.
void expect_rows(const emutest::CellGrid &grid, std::initializer_list<std::pair<int, std::string>> rows)
{
    for (const auto &[row, text] : rows)
        EXPECT_EQ(grid.row_text(row), text) << "row " << row;
}

std::string row(char c) { return std::string(80, c); }
// Overwrites from a 1-based column. The part must fit in the row, or the result grows past 80
// characters and matches nothing.
std::string with(std::string text, int column, const std::string &part)
{
    return text.replace(column - 1, part.size(), part);
}

// Clear and fill take lines and columns less one: 1 and 2 mean 2 lines by 3 columns. Scrolls take
// a line count, then top, left, bottom and right. Scrolling rows 2 to 4 up by one puts 'c' and 'd'
// on rows 2 and 3 and blanks row 4.
const AreaCase AREA_CASES[] = {
    {"ClearArea", "\x16\x08\x02\x03\x16\x0c\x9f\x01\x02"s,  // 2 lines, 3 columns from (3,2)
     [](const emutest::CellGrid &g) {
         expect_rows(g, {{1, row('a')}, {2, with(row('b'), 3, "   ")},
                         {3, with(row('c'), 3, "   ")}, {4, row('d')}});
         EXPECT_EQ(g.attr_at(3, 2), 0x1F);  // flashing bit dropped
         EXPECT_EQ(g.attr_at(6, 2), 0x07);
     }},
    {"FillArea", "\x16\x08\x02\x03\x16\x0d\x1e*\x00\x03"s,
     [](const emutest::CellGrid &g) {
         expect_rows(g, {{2, with(row('b'), 3, "****")}, {3, row('c')}});
         EXPECT_EQ(g.attr_at(6, 2), 0x1E);
     }},
    {"FillClippedAtTheCorner", "\x16\x08\x19\x4f\x16\x0d\x07*\x05\x05"s,
     [](const emutest::CellGrid &g) {
         expect_rows(g, {{1, row('a')}, {24, row('x')}, {25, with(row('y'), 79, "**")}});
     }},
    {"ScrollUp", "\x16\x0a\x01\x02\x01\x04\x50"s,
     [](const emutest::CellGrid &g) {
         expect_rows(g, {{1, row('a')}, {2, row('c')}, {3, row('d')}, {4, row(' ')}, {5, row('e')}});
     }},
    {"ScrollDownTwo", "\x16\x0b\x02\x02\x01\x05\x50"s,
     [](const emutest::CellGrid &g) {
         expect_rows(g, {{1, row('a')}, {2, row(' ')}, {3, row(' ')}, {4, row('b')},
                         {5, row('c')}, {6, row('f')}});
     }},
    {"ScrollPartOfTheWidth", "\x16\x0a\x01\x01\x03\x02\x05"s,
     [](const emutest::CellGrid &g) {
         expect_rows(g, {{1, with(row('a'), 3, "bbb")}, {2, with(row('b'), 3, "   ")}, {3, row('c')}});
     }},
    {"ScrollZeroLinesBlanksTheArea", "\x16\x0a\x00\x02\x01\x03\x50"s,
     [](const emutest::CellGrid &g) {
         expect_rows(g, {{1, row('a')}, {2, row(' ')}, {3, row(' ')}, {4, row('d')}});
     }},
    {"ScrollMoreThanTheAreaBlanksIt", "\x16\x0b\x02\x02\x01\x03\x50"s,
     [](const emutest::CellGrid &g) {
         expect_rows(g, {{1, row('a')}, {2, row(' ')}, {3, row(' ')}, {4, row('d')}});
     }},
    {"ScrollAreaOutsideTheScreenIsClipped", "\x16\x0a\x01\x18\x00\xff\xff"s,
     [](const emutest::CellGrid &g) {
         expect_rows(g, {{23, row('w')}, {24, row('y')}, {25, row(' ')}});
     }},
    {"InvertedAreaDoesNothing", "\x16\x0a\x01\x05\x01\x02\x50"s,
     [](const emutest::CellGrid &g) {
         expect_rows(g, {{2, row('b')}, {5, row('e')}});
     }},
};

class AvatarArea : public EmuTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(AvatarArea, ChangesOnlyTheArea)
{
    fill_rows();
    feed(GetParam().input);
    GetParam().check(grid);
}

TEST_P(AvatarArea, LeavesTheCursorWhereItWas)
{
    fill_rows();
    std::string input = GetParam().input;
    // Clear and fill cases first place the cursor themselves, with the row in byte 2 and the
    // column in byte 3. The others must leave it at 1, 1. The '!' then proves where the next
    // character really lands.
    const bool positions = input.compare(0, 2, "\x16\x08") == 0;
    feed(input);
    if (!positions) {
        EXPECT_EQ(grid.wherex(), 1);
        EXPECT_EQ(grid.wherey(), 1);
    }
    feed("!");
    EXPECT_EQ(grid.char_at(positions ? static_cast<unsigned char>(input[3]) : 1,
                           positions ? static_cast<unsigned char>(input[2]) : 1), '!');
}

INSTANTIATE_TEST_SUITE_P(Table, AvatarArea, ::testing::ValuesIn(AREA_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
