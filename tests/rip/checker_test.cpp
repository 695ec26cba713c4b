/*
 * checker_test.cpp - the RIP checker against real RIP screens and against
 * small streams that a RIPscrip 1.54 terminal reads one way or refuses.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/kit_test.h"
#include "support/rip_checker.h"

namespace {

using riptest::check;

// Byte streams go through check(), and the tests look at the result's command names, numbers,
// texts and error report. Whole screen files come from the reference data and from the demo
// directory; short literal streams sit in two tables, one of accepted input with its expected
// decoding and one of refused input with part of its error message. The reference data may be
// absent, in which case the tests that need it are skipped. The demo screens are required.
const std::string RIP_REFDATA = std::string(REFDATA_DIR) + "/rip";

// Binary mode matters: carriage returns and control bytes are part of the stream being judged and
// must arrive unchanged. A file that cannot be opened gives an empty string, which callers catch
// by expecting commands in the result.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Compares the text from the last dot in upper case, so menu.rip and MENU.RIP both count. The cast
// to unsigned char is needed because toupper is undefined for negative char values.
bool is_rip_screen(const std::string &path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = path.substr(dot);
    for (char &c : extension)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return extension == ".RIP";
}

TEST(RipChecker, AcceptsEveryRealRipScreen)
{
    struct stat st {};
    if (stat(RIP_REFDATA.c_str(), &st) != 0)
        GTEST_SKIP() << "no reference data at " << RIP_REFDATA;
    int screens = 0;
    for (const std::string &path : kittest::files_in(RIP_REFDATA)) {
        if (!is_rip_screen(path))
            continue;
        SCOPED_TRACE(path);
        const riptest::Result result = check(read_file(path));
        EXPECT_TRUE(result.ok()) << result.report();
        EXPECT_GT(result.commands.size(), 3u);
        ++screens;
    }
    // Without a minimum, a directory that holds no screens would pass with nothing checked.
    EXPECT_GE(screens, 10);
}

TEST(RipChecker, AcceptsTheDemoGamesRipScreens)
{
    int screens = 0;
    for (const std::string &path : kittest::files_in(std::string(SOURCE_DIR) + "/demo")) {
        if (!is_rip_screen(path))
            continue;
        SCOPED_TRACE(path);
        const riptest::Result result = check(read_file(path));
        EXPECT_TRUE(result.ok()) << result.report();
        EXPECT_FALSE(result.named("*").empty()) << "starts from a clean screen";
        ++screens;
    }
    EXPECT_EQ(screens, 2) << "QUILMENU.RIP and QUILMOOT.RIP";
}

TEST(RipChecker, DecodesTheButtonsOfARealScreen)
{
    const std::string path = RIP_REFDATA + "/MORE_YNC.RIP";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        GTEST_SKIP() << "no reference data at " << path;
    const riptest::Result result = check(read_file(path));
    ASSERT_TRUE(result.ok()) << result.report();
    const auto buttons = result.named("1U");
    // MegaNum digits are base 36: 2T is 2 * 36 + 29 = 101, 8T is 317, 47 is 151 and 96 is 330. 2H
    // is 89, the character code of Y, and the last two digits are one-digit fields.
    ASSERT_EQ(buttons.size(), 4u);
    // "|1U2T8T47962H00<>Yes<>Y"
    EXPECT_EQ(buttons[0].numbers, (std::vector<long>{101, 317, 151, 330, 89, 0, 0}));
    EXPECT_EQ(buttons[0].texts, (std::vector<std::string>{"", "Yes", "Y"}));
    EXPECT_EQ(buttons[3].texts, (std::vector<std::string>{"", "More?", ""}));
    EXPECT_EQ(result.named("1B").front().numbers.size(), 15u);
}

// One stream and its decoding. names lists the commands in order, while first_numbers and
// first_text describe the first command alone; all three stay empty for a stream that is plain
// text.
struct Accepted {
    const char *what;
    std::string stream;
    std::vector<std::string> names;
    std::vector<long> first_numbers;
    std::string first_text;
};

// gtest finds this overload by argument lookup and prints the description instead of the struct's
// raw bytes.
void PrintTo(const Accepted &a, std::ostream *os) { *os << a.what; }

class RipCheckerReads : public testing::TestWithParam<Accepted> {};

TEST_P(RipCheckerReads, AsATerminalWould)
{
    const Accepted &a = GetParam();
    const riptest::Result result = check(a.stream);
    ASSERT_TRUE(result.ok()) << result.report();
    std::vector<std::string> names;
    for (const riptest::Command &c : result.commands)
        names.push_back(c.name);
    EXPECT_EQ(names, a.names);
    // Streams without commands are valid too, and indexing an empty list would be undefined.
    if (!result.commands.empty()) {
        EXPECT_EQ(result.commands[0].numbers, a.first_numbers);
        EXPECT_EQ(result.commands[0].text(), a.first_text);
    }
}

// The literals are split after \x1b because a hex escape swallows all the hex digits that follow
// it. In the block transfer, 01010000 is read with widths 1, 1, 2 and 4, giving 0, 1, 1, 0. In the
// escaped text, two of the three backslashes make one literal backslash and the third joins the
// lines. Test names are built from the index, as gtest does not accept spaces in them.
INSTANTIATE_TEST_SUITE_P(
    Streams, RipCheckerReads,
    testing::Values(
        Accepted{"several commands on one line", "!|c0F|L00000ZZZ|#|#|#\r\n",
                 {"c", "L", "#", "#", "#"}, {15}, ""},
        Accepted{"a bang inside a text line is text", "say !|c0F now\r\n", {}, {}, ""},
        Accepted{"a bang after a carriage return starts a line", "text\r!|*\r \b", {"*"}, {}, ""},
        Accepted{"^A and ^B start commands anywhere",
                 "text \x01|c01\r\nmore \x02|1K\r\n", {"c", "1K"}, {1}, ""},
        Accepted{"a backslash before the line end continues it", "!|L0001\\\r\n0203\r\n",
                 {"L"}, {0, 1, 2, 3}, ""},
        Accepted{"escaped text, the last backslash literal",
                 "\x01|@0A0BA\\|B\\!C\\\\\\\r\nD\r", {"@"}, {10, 11}, "A|B!C\\D"},
        Accepted{"level digits and an escape command", "!|1\x1b" "0000$RIPVER$\r\n",
                 {"1\x1b"}, {0, 0}, "$RIPVER$"},
        Accepted{"a polygon's pairs counted by its first field", "!|P02000A0B0C\r\n",
                 {"P"}, {2, 0, 10, 11, 12}, ""},
        Accepted{"a block transfer ends in <>", "!|9\x1b" "01010000FILE.ICN<>\r\n",
                 {"9\x1b"}, {0, 1, 1, 0}, "FILE.ICN"}),
    [](const testing::TestParamInfo<Accepted> &info) { return "case" + std::to_string(info.index); });

// error is a fragment that must occur somewhere in the report, so the wording around it can change
// freely.
struct Refused {
    const char *what;
    std::string stream;
    const char *error;
};

void PrintTo(const Refused &r, std::ostream *os) { *os << r.what; }

class RipCheckerRefuses : public testing::TestWithParam<Refused> {};

TEST_P(RipCheckerRefuses, MalformedCommands)
{
    const riptest::Result result = check(GetParam().stream);
    ASSERT_FALSE(result.ok()) << GetParam().what;
    EXPECT_NE(result.report().find(GetParam().error), std::string::npos) << result.report();
}

// Each stream breaks one rule. A bare bar in a text ends that text, so A|B fails as a |B command
// without fields, and in c01||c02 the second bar is itself taken as the command's name.
INSTANTIATE_TEST_SUITE_P(
    Streams, RipCheckerRefuses,
    testing::Values(
        Refused{"unknown command", "!|u0000\r\n", "unknown command |u"},
        Refused{"unknown sub-level", "!|15L00000000\r\n", "unknown command |15L"},
        Refused{"a field short", "!|L000000\r\n", "too few parameters in |L"},
        Refused{"a field too many", "!|c0F0\r\n", "characters after"},
        Refused{"a lower-case digit", "!|c0f\r\n", "\"0f\" is not a 2-digit MegaNum"},
        Refused{"a blank field", "\x01|c  \r\n", "is not a 2-digit MegaNum"},
        Refused{"a bang in a text", "\x01|T1!2\r", "unescaped \"!\""},
        Refused{"a bar in a text starts a bad command", "\x01|@0000A|B\r", "in |B"},
        Refused{"an unknown escape", "\x01|TA\\nB\r", "unknown escape"},
        Refused{"a polygon with pairs missing", "!|P03000000\r\n", "too few parameters in |P"},
        Refused{"four texts in a button", "!|1U00000A0A0000a<>b<>c<>d\r\n", "more than three"},
        Refused{"a block transfer without <>", "!|9\x1b" "01010000FILE\r\n", "end in"},
        Refused{"a command line the stream leaves open", "\x01|c01", "not ended"},
        Refused{"a bar without a command", "!|c01||c02\r\n", "unknown command ||"}),
    [](const testing::TestParamInfo<Refused> &info) { return "case" + std::to_string(info.index); });

TEST(RipChecker, BlankFieldsOnlyWhenAllowed)
{
    riptest::Options options;
    // Off by default, which is why the table above refuses a blank field. With it on, a blank
    // field reads as -1; a field that mixes a space and a digit is still an error.
    options.blank_fields = true;
    const riptest::Result result = check("\x01|g  0A\r\n", options);
    ASSERT_TRUE(result.ok()) << result.report();
    EXPECT_EQ(result.commands[0].numbers, (std::vector<long>{-1, 10}));
    EXPECT_FALSE(check("\x01|g 00A\r\n", options).ok()) << "a field half blank";
}

}  // namespace
