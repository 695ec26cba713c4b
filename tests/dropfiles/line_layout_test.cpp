/*
 * line_layout_test.cpp - the table of lines that a text drop file's reader
 * and writer share: values cut to their fields, signs kept on the way
 * back, and reading that stops at the first missing line.
 */
#include "dropfile_fixture.h"
#include "dropfiles/line_layout.h"
#include "jambkit/control.h"

namespace {

using LineLayout = droptest::ScratchDir;

const wk::LineRow ROWS[] = {
    wk::signed_line(WK_LINE_FIELD(user_timelimit)),
    wk::number_line(WK_LINE_FIELD(user_screen_width)),
    wk::cased_line(WK_LINE_FIELD(user_location), 5),
    wk::yes_no_line(WK_LINE_FIELD(user_ansi)),
    wk::kept_line_row(3),
};

TEST_F(LineLayout, ValuesAreCutToTheirFieldsAndComeBackWithTheirSigns)
{
    wk::LineEnds ends;
    wk::DropLines lines("65531\n300\nnEW yORK cITY\ntrue\nkept as it is\r\n", &ends);
    ASSERT_EQ(wk::read_lines(lines, ROWS), 5u);
    EXPECT_EQ(wk_control.user_timelimit, -5) << "digits past 16 bits wrap like the field";
    EXPECT_EQ(wk_control.user_screen_width, 300 % 256);
    EXPECT_STREQ(wk_control.user_location, "New Y");
    EXPECT_EQ(wk_control.user_ansi, 1);

    wk::LineWriter out(ends);
    wk::write_lines(out, ROWS);
    EXPECT_EQ(out.data(), "-5\n44\nNew Y\nTRUE\nkept as it is\r\n");
}

TEST_F(LineLayout, ReadingStopsAtTheFirstMissingLine)
{
    wk::LineEnds ends;
    wk::DropLines lines("10\n20\n", &ends);
    EXPECT_EQ(wk::read_lines(lines, ROWS), 2u);
    wk::DropLines none("", &ends);
    EXPECT_EQ(wk::read_lines(none, ROWS), 0u);
}

}  // namespace
