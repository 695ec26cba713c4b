/*
 * layer_test.cpp - the RIP layer's commands, numbers, coordinates, hooks
 * and text output, as a RIP caller's terminal reads them.
 */
#include <functional>
#include <string>
#include <vector>

#include "rip/rip_layer.h"
#include "rip_fixture.h"

namespace {

using riptest::Command;
using riptest::RipCaller;

// The layer's number and text helpers are tested directly, and its drawing calls by their effect:
// the test calls a function, then decodes what reached the caller and compares names, numbers and
// texts. A parameterised table covers single commands, and the fixture tests after it cover hooks,
// callbacks and sequences. Output depends on wk_control.user_rip: with it set, graphics go to the
// caller and text operations stay on the sysop's screen; with it cleared, graphics are dropped and
// text goes to both. mark() cuts off setup output where a test wants the later part alone.
TEST(RipNumbers, MegaNumsAndBlanks)
{
    struct Case {
        long value;
        int digits;
        const char *text;
    };
    // Two base-36 digits reach 36 * 36 - 1 = 1295. A value that is negative or too large becomes
    // spaces of the full field width rather than being cut, so the fields after it keep their
    // positions.
    for (const Case &c : {Case{0, 2, "00"}, Case{35, 2, "0Z"}, Case{36, 2, "10"},
                          Case{1295, 2, "ZZ"}, Case{1296, 2, "  "}, Case{-1, 2, "  "},
                          Case{1679615, 4, "ZZZZ"}, Case{1679616, 4, "    "}, Case{46655, 3, "ZZZ"}})
        EXPECT_EQ(rip_layer::meganum(c.value, c.digits), c.text) << c.value;
}

// Arguments are a 1-based cell and a pixel offset, with cells 8 by 14. Column 41 gives 40 * 8 =
// 320. Column 80 plus 8 would be 640 and is held at 639; row 26 would be 350 and is held at 349;
// negative results become 0.
TEST(RipNumbers, CellsToPixelsStayOnScreen)
{
    EXPECT_EQ(text_x(1, 0), 0);
    EXPECT_EQ(text_x(41, 0), 320);
    EXPECT_EQ(text_x(80, 8), 639);
    EXPECT_EQ(text_x(1, -8), 0);
    EXPECT_EQ(text_y(1, -2), 0);
    EXPECT_EQ(text_y(16, 0), 210);
    EXPECT_EQ(text_y(26, 0), 349);
}

TEST(RipNumbers, FormatFieldsBecomeMegaNums)
{
    // The same 36 is written as 10 in a two-digit field and 0010 in a four-digit one. 5000 exceeds
    // 1295, so its field is blank.
    EXPECT_EQ(rip_layer::format_command("|x" RIP_M2 RIP_M4 "-" RIP_M2, 36, 36, 5000), "|x100010-  ");
    // Marker bytes in a text argument are never taken for fields: texts go
    // through escape_text, not through the format.
    EXPECT_EQ(rip_layer::escape_text("a!b\\c|d"), "a\\!b\\\\c\\|d");
    EXPECT_EQ(rip_layer::escape_text(nullptr), "");
}

// draw is a deferred call because the table is built before the fixture has set up a caller to
// draw for. numbers and texts are what the checker should decode, reserved fields included.
struct Drawn {
    const char *name;
    std::function<void()> draw;
    std::vector<long> numbers;
    std::vector<std::string> texts;
};

void PrintTo(const Drawn &d, std::ostream *os) { *os << "|" << d.name; }

// RipCaller is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class RipCommands : public RipCaller, public testing::WithParamInterface<Drawn> {};

// Every command the layer offers, read back by the checker with the exact
// fields of its RIPscrip definition.
TEST_P(RipCommands, ReadBackWithTheirFields)
{
    const Drawn &d = GetParam();
    d.draw();
    const riptest::Result result = sent_commands();
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0].name, d.name);
    EXPECT_EQ(result.commands[0].numbers, d.numbers);
    EXPECT_EQ(result.commands[0].texts, d.texts);
}

// Shared by the calls that take an array, each reading as much as it needs: a polygon of 3 points
// takes the first six values as x, y pairs, while the curve and the fill pattern take all eight.
const int POINTS[] = {1, 2, 3, 4, 5, 6, 7, 8};
const int PALETTE[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Expected lists can be longer than the call's arguments, because the layer adds fields of its
// own: rip_text_style(0, 0, 1) reads back as 0, 0, 1, 0. The 36 at the end of |1I is the digits 10
// in base 36. Text with a percent sign must arrive as written, not be treated as a format.
INSTANTIATE_TEST_SUITE_P(
    All, RipCommands,
    testing::Values(
        Drawn{"w", [] { rip_text_window(0, 0, 79, 22, true, 2); }, {0, 0, 79, 22, 1, 2}, {}},
        Drawn{"v", [] { rip_viewport(0, 0, 639, 349); }, {0, 0, 639, 349}, {}},
        Drawn{"*", [] { rip_reset_windows(); }, {}, {}},
        Drawn{"e", [] { rip_erase_window(); }, {}, {}},
        Drawn{"E", [] { rip_erase_view(); }, {}, {}},
        Drawn{"g", [] { rip_move_cursor(4, 22); }, {4, 22}, {}},
        Drawn{"H", [] { rip_home(); }, {}, {}},
        Drawn{">", [] { rip_erase_eol(); }, {}, {}},
        Drawn{"c", [] { rip_colour(14); }, {14}, {}},
        Drawn{"Q", [] { rip_palette(PALETTE); },
              {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}, {}},
        Drawn{"a", [] { rip_one_palette(6, 20); }, {6, 20}, {}},
        Drawn{"W", [] { rip_write_mode(1); }, {1}, {}},
        Drawn{"m", [] { rip_move(100, 200); }, {100, 200}, {}},
        Drawn{"T", [] { rip_text("50% off!"); }, {}, {"50% off!"}},
        Drawn{"@", [] { rip_text_at(8, 14, "A|B"); }, {8, 14}, {"A|B"}},
        Drawn{"Y", [] { rip_text_style(0, 0, 1); }, {0, 0, 1, 0}, {}},
        Drawn{"X", [] { rip_pixel(639, 349); }, {639, 349}, {}},
        Drawn{"L", [] { rip_line(1, 2, 3, 4); }, {1, 2, 3, 4}, {}},
        Drawn{"R", [] { rip_rectangle(1, 2, 3, 4); }, {1, 2, 3, 4}, {}},
        Drawn{"B", [] { rip_bar(1, 2, 3, 4); }, {1, 2, 3, 4}, {}},
        Drawn{"C", [] { rip_circle(320, 175, 50); }, {320, 175, 50}, {}},
        Drawn{"O", [] { rip_oval(1, 2, 0, 360, 5, 6); }, {1, 2, 0, 360, 5, 6}, {}},
        Drawn{"o", [] { rip_filled_oval(1, 2, 3, 4); }, {1, 2, 3, 4}, {}},
        Drawn{"A", [] { rip_arc(1, 2, 90, 180, 5); }, {1, 2, 90, 180, 5}, {}},
        Drawn{"V", [] { rip_oval_arc(1, 2, 3, 4, 5, 6); }, {1, 2, 3, 4, 5, 6}, {}},
        Drawn{"I", [] { rip_pie_slice(1, 2, 3, 4, 5); }, {1, 2, 3, 4, 5}, {}},
        Drawn{"i", [] { rip_oval_pie_slice(1, 2, 3, 4, 5, 6); }, {1, 2, 3, 4, 5, 6}, {}},
        Drawn{"Z", [] { rip_bezier(POINTS, 20); }, {1, 2, 3, 4, 5, 6, 7, 8, 20}, {}},
        Drawn{"P", [] { rip_polygon(3, POINTS); }, {3, 1, 2, 3, 4, 5, 6}, {}},
        Drawn{"p", [] { rip_fill_polygon(2, POINTS); }, {2, 1, 2, 3, 4}, {}},
        Drawn{"l", [] { rip_polyline(4, POINTS); }, {4, 1, 2, 3, 4, 5, 6, 7, 8}, {}},
        Drawn{"F", [] { rip_flood_fill(10, 20, 15); }, {10, 20, 15}, {}},
        Drawn{"=", [] { rip_line_style(4, 0xFFFF, 3); }, {4, 0xFFFF, 3}, {}},
        Drawn{"S", [] { rip_fill_style(1, 15); }, {1, 15}, {}},
        Drawn{"s", [] { rip_fill_pattern(POINTS, 9); }, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
        Drawn{"1M", [] { rip_mouse_region(200, 288, 440, 320, true, false, "^Z"); },
              {0, 200, 288, 440, 320, 1, 0, 0}, {"^Z"}},
        Drawn{"1K", [] { rip_kill_mouse_fields(); }, {}, {}},
        Drawn{"1T", [] { rip_begin_text(1, 2, 3, 4); }, {1, 2, 3, 4, 0}, {}},
        Drawn{"1t", [] { rip_region_text(true, "a|b"); }, {1}, {"a|b"}},
        Drawn{"1E", [] { rip_end_text(); }, {}, {}},
        Drawn{"1C", [] { rip_get_image(0, 26, 639, 113); }, {0, 26, 639, 113, 0}, {}},
        Drawn{"1P", [] { rip_put_image(1, 2, 3); }, {1, 2, 3, 0}, {}},
        Drawn{"1W", [] { rip_write_icon("$FTMP0A"); }, {0}, {"$FTMP0A"}},
        Drawn{"1I", [] { rip_load_icon(0, 26, 0, true, "$FTMP0A.ICN"); }, {0, 26, 0, 1, 36},
              {"$FTMP0A.ICN"}},
        Drawn{"1B", [] { rip_button_style(0, 0, 2, 0x8F22, 2, 15, 0, 15, 8, 7, 0, 2, 12, 0); },
              {0, 0, 2, 0x8F22, 2, 15, 0, 15, 8, 7, 0, 2, 12, 0, 0}, {}},
        Drawn{"1U", [] { rip_button(8, 28, 100, 42, 'R', 0, "", "Read", "R"); },
              {8, 28, 100, 42, 'R', 0, 0}, {"", "Read", "R"}},
        Drawn{"1D", [] { rip_define(7, "name,20:?Name?"); }, {7, 0}, {"name,20:?Name?"}},
        Drawn{"1\x1b", [] { rip_query(0, "$RIPVER$"); }, {0, 0}, {"$RIPVER$"}},
        Drawn{"1G", [] { rip_copy_region(0, 0, 639, 13, 200); }, {0, 0, 639, 13, 0, 200}, {}},
        Drawn{"1R", [] { rip_read_scene("MENU.RIP"); }, {0}, {"MENU.RIP"}},
        Drawn{"1F", [] { rip_file_query(1, "WORLD.ICN"); }, {1, 0}, {"WORLD.ICN"}},
        Drawn{"9\x1b", [] { rip_enter_block_mode(0, 7, 2, "ICONS.ZIP"); }, {0, 7, 2, 0},
              {"ICONS.ZIP"}}),
    [](const testing::TestParamInfo<Drawn> &info) { return "case" + std::to_string(info.index); });

// The three share one line and one start byte, so the exact bytes are compared as well as the
// decoded count.
TEST_F(RipCaller, NoMoreIsThreeCommands)
{
    rip_no_more();
    EXPECT_EQ(sent(), "\x01|#|#|#\r\n");
    EXPECT_EQ(sent_commands().named("#").size(), 3u);
}

TEST_F(RipCaller, CommandsGoToTheCallerOnlyAndOnlyWithRip)
{
    // Taken before drawing, so the comparison does not depend on what setup left in the row.
    const std::string row = doortest::screen_row(1);
    rip_text_at(0, 0, "picture");
    rip_bar(0, 0, 10, 10);
    EXPECT_EQ(doortest::screen_row(1), row) << "the sysop's screen has no RIP";
    // The text commands end with a carriage return alone, the others with a
    // line end.
    EXPECT_EQ(sent(), "\x01|@0000picture\r\x01|B00000A0A\r\n");
    mark();
    wk_control.user_rip = 0;
    rip_bar(0, 0, 10, 10);
    EXPECT_EQ(sent(), "");
}

// Found by the fuzz target: a line end in a text ended its command and the
// rest was read as commands; a "<>" in a button's label split it again.
TEST_F(RipCaller, TextsCannotBreakOutOfTheirCommand)
{
    rip_text_at(0, 0, "one\r!|L00000000\ntwo");
    // The button separates its texts with <>, so the layer drops the > of any such pair: Yes<>No
    // arrives as Yes<No. In the text above, each line end became a space, and the bang and bar
    // were escaped, so they read back as plain characters.
    rip_button(0, 0, 8, 8, 'Y', 0, "", "Yes<>No", "Y<>");
    const riptest::Result r = sent_commands();
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].text(), "one !|L00000000 two");
    EXPECT_EQ(r.commands[1].texts, (std::vector<std::string>{"", "Yes<No", "Y<"}));
}

TEST_F(RipCaller, ValuesThatDoNotFitGoAsBlanks)
{
    rip_line(-1, 0, 1296, 5);
    EXPECT_EQ(sent(), "\x01|L  00  05\r\n");
    // The default options refuse blank fields, so this stream decodes only with them allowed; both
    // unfit values then read back as -1.
    riptest::Options blanks;
    blanks.blank_fields = true;
    EXPECT_EQ(sent_commands(blanks).commands[0].numbers, (std::vector<long>{-1, 0, -1, 5}));
}

TEST_F(RipCaller, StartInstallsTheHooksAndTheVersion)
{
    EXPECT_STREQ(rip_version(), "Vectora v1.21");
    EXPECT_EQ(rip_font_height(), 13);
    EXPECT_EQ(wk_control.rip_no_reset, 0);
    ASSERT_NE(wk_control.rip_cursor_hook, nullptr);
    ASSERT_NE(wk_control.after_send_file_hook, nullptr);
    ASSERT_NE(wk_control.before_send_file_hook, nullptr);

    // Row comes first here, but |g takes the column first and counts from 0: row 5, column 10 is
    // sent as 9, 4.
    wk_set_cursor(5, 10);  // through the cursor hook, 0-based
    wk_control.before_send_file_hook();
    wk_control.after_send_file_hook();
    const riptest::Result result = sent_commands();
    // One cursor move, plus three commands from the two hooks together: the text window of 80 by
    // 23 cells, the full 640 by 350 viewport and the default text style.
    ASSERT_EQ(result.commands.size(), 4u);
    EXPECT_EQ(result.commands[0].name, "g");
    EXPECT_EQ(result.commands[0].numbers, (std::vector<long>{9, 4}));
    EXPECT_EQ(result.commands[1].numbers, (std::vector<long>{0, 0, 79, 22, 1, 2}));
    EXPECT_EQ(result.commands[2].numbers, (std::vector<long>{0, 0, 639, 349}));
    EXPECT_EQ(result.commands[3].name, "Y");
    EXPECT_EQ(result.commands[3].numbers, (std::vector<long>{0, 0, 1, 0}));
}

// |H has no fields and is sent by nothing else in the test that uses it, so it marks exactly when
// the callback ran.
void send_marker() { rip_home(); }

TEST_F(RipCaller, AfterEveryKillOfMouseFieldsTheResetRoutine)
{
    rip_set_after_reset(send_marker);
    rip_kill_mouse_fields();
    // The second kill shows that the routine stays installed after it has run once, and the order
    // shows that it comes after the |1K.
    rip_kill_mouse_fields();
    const riptest::Result result = sent_commands();
    std::string names;
    for (const Command &c : result.commands)
        names += c.name + " ";
    EXPECT_EQ(names, "1K H 1K H ");
}

TEST_F(RipCaller, BoxInTheColoursOfTheLastButtonStyle)
{
    // Bright 3, dark 4, surface 5, corner 6.
    rip_button_style(0, 0, 2, 0, 2, 15, 0, 3, 4, 5, 0, 2, 12, 6);
    // Leaves the style command out of the comparison below.
    mark();
    rip_box(10, 5, 20, 8);
    const riptest::Result r = sent_commands();
    // The offsets bring the frame inside the corner cells: x0 = 72 + 3 = 75, y0 = 56 + 9 = 65, x1
    // = 152 + 4 = 156, y1 = 98 + 4 = 102.
    const int x0 = text_x(10, 3), y0 = text_y(5, 9), x1 = text_x(20, 4), y1 = text_y(8, 4);
    std::vector<std::pair<std::string, std::vector<long>>> seen;
    for (const Command &c : r.commands)
        seen.push_back({c.name, c.numbers});
    // The order is part of the contract. The filled bar would cover the edges if it came later,
    // and the corner pixels lie on the ends of the lines, so they go last. Dark is used for the
    // top and left edges and bright for the bottom and right.
    const std::vector<std::pair<std::string, std::vector<long>>> expected = {
        {"c", {5}},           {"S", {1, 5}},        {"B", {x0, y0, x1, y1}},
        {"c", {4}},           {"L", {x0, y0, x1, y0}}, {"L", {x0, y0, x0, y1}},
        {"c", {3}},           {"L", {x0, y1, x1, y1}}, {"L", {x1, y0, x1, y1}},
        {"c", {6}},           {"X", {x0, y0}},      {"X", {x1, y0}},
        {"X", {x0, y1}},      {"X", {x1, y1}}};
    EXPECT_EQ(seen, expected);
}

TEST_F(RipCaller, TextOperationsWriteLocallyOnlyForRip)
{
    rip_gotoxy(3, 5);
    rip_set_attrib(0x1E);
    rip_puts("local");
    rip_putch('!');
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(doortest::screen_row(3).substr(4, 6), "local!");
    // Six characters from column 5 leave the cursor on column 11, so the local cursor moves even
    // though the caller was sent nothing.
    EXPECT_EQ(wk_wherex(), 11);

    wk_control.user_rip = 0;
    rip_gotoxy(4, 1);
    rip_puts("both");
    // The same calls now reach the caller as an ANSI cursor sequence, row before column, followed
    // by the text.
    EXPECT_NE(sent().find("\x1b[4;1Hboth"), std::string::npos);
    EXPECT_EQ(doortest::screen_row(4).substr(0, 4), "both");
}

TEST_F(RipCaller, PrintfDrawsEachColourRunAfterTheOneBefore)
{
    // These are the bytes written as \207 and \210 in the format string. Octal escapes stop after
    // three digits, whereas a hex escape before "bright" or "cd" would take in the letters that
    // follow.
    wk_control.colour_delimiter = 0x87;
    wk_control.attrib_prefix_char = 0x88;
    rip_gotoxy(6, 1);
    rip_printf(16, 70, "ab\207bright red\207cd\210\x1e%s", "ef");
    const riptest::Result r = sent_commands();
    std::vector<std::pair<std::string, std::vector<long>>> seen;
    std::vector<std::string> texts;
    for (const Command &c : r.commands) {
        seen.push_back({c.name, c.numbers});
        if (c.name == "@")
            texts.push_back(c.text());
    }
    // Each run starts where the visible text before it ended: ab is two cells, so x goes from 16
    // to 32, then to 48. Control bytes and colour names take no width. "bright red" becomes colour
    // 12, and attribute 0x1E gives its low four bits, 14.
    const std::vector<std::pair<std::string, std::vector<long>>> expected = {
        {"@", {16, 70}}, {"c", {12}}, {"@", {32, 70}}, {"c", {14}}, {"@", {48, 70}}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(texts, (std::vector<std::string>{"ab", "cd", "ef"}));
    EXPECT_EQ(doortest::screen_row(6).substr(0, 6), "abcdef");
    EXPECT_EQ(COLOUR_CHECK_CHAR, 0);
}

TEST_F(RipCaller, PrintfWithoutControlBytesIsOneText)
{
    // With both control characters set to 0, the \207 byte has no special meaning and stays in the
    // text, so the output is not split into runs.
    wk_control.colour_delimiter = 0;
    wk_control.attrib_prefix_char = 0;
    rip_printf(8, 14, "%d%% \207 done", 50);
    const riptest::Result r = sent_commands();
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0].text(), "50% \207 done");
}

}  // namespace
