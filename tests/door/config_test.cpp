/*
 * config_test.cpp - QUILMOOT.CFG: keyword forms, defaults and the file
 * that is chosen.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config.h"

namespace {

// Runs a string through parse_config_text as if it were a whole file, so the parser cases need
// nothing on disk. Each call returns its own settings, and a field no line has changed still shows
// its default.
ConfigSettings parse(const std::string &text)
{
    return parse_config_text(text);
}

TEST(Config, DefaultsWithAnEmptyFile)
{
    const ConfigSettings s = parse("");
    EXPECT_EQ(s.door.cfg_timeout, 300);
    EXPECT_STREQ(s.door.cfg_sysopname, "No One");
    EXPECT_EQ(s.door.cfg_idlehours, 72);
    EXPECT_TRUE(s.door.cfg_anonallowed);
    EXPECT_TRUE(s.door.cfg_startstories);
    EXPECT_STREQ(s.door.cfg_pipename, "");
    EXPECT_FALSE(s.disable_logging);
    EXPECT_EQ(s.max_nodes, 0);
    EXPECT_FALSE(s.single_node);
}

struct NumberCase {
    const char *line;
    int32_t timeout;
};

// GoogleTest finds this overload through the argument's namespace and prints the configuration
// line in failure messages and parameter listings, where it would otherwise dump the struct's
// bytes.
void PrintTo(const NumberCase &c, std::ostream *os) { *os << '"' << c.line << '"'; }

class TimeoutLines : public testing::TestWithParam<NumberCase> {};

TEST_P(TimeoutLines, NumberForms)
{
    EXPECT_EQ(parse(GetParam().line).door.cfg_timeout, GetParam().timeout) << GetParam().line;
}

// The value starts after the first blank, not straight after the keyword: "TIMEOUTS 60" gives 60,
// while "TIMEOUT=120" has no blank and keeps 300. A number too large for the field stops at
// INT32_MAX, and a word gives 0 instead of the default.
INSTANTIATE_TEST_SUITE_P(
    Config, TimeoutLines,
    testing::Values(NumberCase{"TIMEOUT", 300},            // nothing after it: default
                    NumberCase{"TIMEOUT   \r\n", 300},
                    NumberCase{"timeout = 120", 120},
                    NumberCase{"  Timeout 45\r\n", 45},
                    NumberCase{"TIMEOUTS 60", 60},        // the keyword is a prefix
                    NumberCase{"TIMEOUT -5", -5},
                    NumberCase{"TIMEOUT 90 seconds", 90},
                    NumberCase{"TIMEOUT abc", 0},         // starts with a letter
                    NumberCase{"TIMEOUT=120", 300},       // no blank: nothing after the word
                    NumberCase{"TIMEOUT 99999999999", INT32_MAX},
                    NumberCase{"; TIMEOUT 10", 300}));    // a remark

TEST(Config, TextValuesRunToTheLineEnd)
{
    const ConfigSettings s = parse("SYSOPNAME   Jane Q. Public\r\nBBSNAME The Board\n");
    EXPECT_STREQ(s.door.cfg_sysopname, "Jane Q. Public");
    EXPECT_STREQ(s.door.cfg_bbsname, "The Board");
}

// A false return does not mean the field is unchanged: the blank value has already replaced the
// name with an empty string.
TEST(Config, EmptyTextValueEmptiesTheFieldAndIsNotAccepted)
{
    ConfigSettings s;
    EXPECT_FALSE(parse_config_line("SYSOPNAME   ", &s));
    EXPECT_STREQ(s.door.cfg_sysopname, "");
}

struct FlagCase {
    const char *line;
    bool anonallowed;
};

void PrintTo(const FlagCase &c, std::ostream *os) { *os << '"' << c.line << '"'; }

class AnonLines : public testing::TestWithParam<FlagCase> {};

TEST_P(AnonLines, FlagForms)
{
    EXPECT_EQ(parse(GetParam().line).door.cfg_anonallowed, GetParam().anonallowed)
        << GetParam().line;
}

// The keyword matches in either letter case, but TRUE and FALSE count only in capitals. They may
// stand anywhere in the value, and TRUE wins when both occur. As the default is true, a row
// expecting true also covers lines that were not accepted.
INSTANTIATE_TEST_SUITE_P(Config, AnonLines,
                         testing::Values(FlagCase{"ANONALLOWED FALSE", false},
                                         FlagCase{"anonallowed = FALSE", false},
                                         FlagCase{"ANONALLOWED false", true},  // not accepted
                                         FlagCase{"ANONALLOWED no", true},
                                         FlagCase{"ANONALLOWED TRUE", true},
                                         FlagCase{"ANONALLOWED TRUE, not FALSE", true},
                                         FlagCase{"ANONALLOWED is NOT FALSE", false}));

TEST(Config, LowerCaseTrueIsNotAccepted)
{
    ConfigSettings s;
    // Starts from the opposite of the default, so a refused line and an accepted TRUE leave
    // different values.
    s.door.cfg_startstories = false;
    EXPECT_FALSE(parse_config_line("STARTSTORIES true", &s));
    EXPECT_FALSE(s.door.cfg_startstories);
    EXPECT_TRUE(parse_config_line("STARTSTORIES TRUE", &s));
    EXPECT_TRUE(s.door.cfg_startstories);
}

TEST(Config, NologAndPipename)
{
    const ConfigSettings s = parse("NOLOG TRUE\nPIPENAME /run/quilmoot/pipe\n");
    EXPECT_TRUE(s.disable_logging);
    EXPECT_STREQ(s.door.cfg_pipename, "/run/quilmoot/pipe");
}

// A max_nodes of 0 is ambiguous by itself: it results from "MAXNODES 0", a negative count and a
// missing line. Only the explicit zero also sets single_node, so both fields are checked together.
struct NodesCase {
    const char *text;
    int32_t max_nodes;
    bool single_node;
};

void PrintTo(const NodesCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

class MaxNodes : public testing::TestWithParam<NodesCase> {};

TEST_P(MaxNodes, AbsentZeroOrACount)
{
    const ConfigSettings s = parse(GetParam().text);
    EXPECT_EQ(s.max_nodes, GetParam().max_nodes) << GetParam().text;
    EXPECT_EQ(s.single_node, GetParam().single_node) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Config, MaxNodes,
                         testing::Values(NodesCase{"", 0, false},
                                         NodesCase{"MAXNODES 0", 0, true},
                                         NodesCase{"MAXNODES 4", 4, false},
                                         NodesCase{"MAXNODES -3", 0, false},
                                         NodesCase{"MAXNODES", 0, false}));

TEST(Config, CtrlZEndsTheFile)
{
    // Later lines override earlier ones, so reading past the Ctrl-Z would give 20. The hex escape
    // ends at the T only because T is no hex digit; a letter from A to F there would become part
    // of it.
    EXPECT_EQ(parse("TIMEOUT 10\r\n\x1aTIMEOUT 20\r\n").door.cfg_timeout, 10);
}

TEST(Config, OnlyTheStartOfALongLineCounts)
{
    // The tail of an over-long line is not read as a line of its own.
    const std::string text = "; " + std::string(124, 'x') + "TIMEOUT 5\nIDLEHOURS 9\n";
    const ConfigSettings s = parse(text);
    // Had the tail been taken as a new line, this would be 5. The 9 below shows that reading
    // resumes at the next real line.
    EXPECT_EQ(s.door.cfg_timeout, 300);
    EXPECT_EQ(s.door.cfg_idlehours, 9);
}

TEST(Config, FirstAcceptingKeywordWins)
{
    // Every keyword is tried in its turn; later lines override earlier ones.
    const ConfigSettings s = parse("IDLEHOURS 1\nIDLEHOURS 2\nBBSNAME TIMEOUT 7\n");
    EXPECT_EQ(s.door.cfg_idlehours, 2);
    // A keyword counts only at the start of a line, so TIMEOUT inside this value stays text and
    // the time-out keeps its default.
    EXPECT_STREQ(s.door.cfg_bbsname, "TIMEOUT 7");
    EXPECT_EQ(s.door.cfg_timeout, 300);
}

// Gives each test its own temporary tree with a game and a drop directory, both empty, so a test
// creates just the files its search should meet.
class ConfigFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // Must be a writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/qmcfgXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Set only once the directory exists. TearDown also runs after a failed SetUp, and root is
        // then still empty, so rm gets no path.
        root = std::string(pattern) + "/";
        mkdir((root + "game").c_str(), 0700);
        mkdir((root + "node1").c_str(), 0700);
    }
    void TearDown() override { system(("rm -rf " + root).c_str()); }
    // An empty file is enough, as the tests compare only the path that is chosen.
    void touch(const std::string &name)
    {
        FILE *f = fopen((root + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    std::string root;
};

TEST_F(ConfigFiles, GameDirectoryFirst)
{
    touch("game/QUILMOOT.CFG");
    touch("node1/QUILMOOT.CFG");
    EXPECT_EQ(config_file_path(root + "game/", root + "node1/"), root + "game/QUILMOOT.CFG");
}

TEST_F(ConfigFiles, DropDirectoryJoinedWithoutASeparator)
{
    touch("node1/QUILMOOT.CFG");
    touch("node1QUILMOOT.CFG");
    EXPECT_EQ(config_file_path(root + "game/", root + "node1/"), root + "node1/QUILMOOT.CFG");
    // The name is appended directly to the directory, so without a final slash the file looked for
    // is "node1QUILMOOT.CFG" beside node1, although node1 holds one too.
    EXPECT_EQ(config_file_path(root + "game/", root + "node1"), root + "node1QUILMOOT.CFG");
}

TEST_F(ConfigFiles, NameInAnyLetterCase)
{
    touch("game/quilmoot.cfg");
    // The result carries the spelling found on disk, not the capitals of the usual name, so it can
    // be opened on a case-sensitive file system.
    EXPECT_EQ(config_file_path(root + "game/", root + "node1/"), root + "game/quilmoot.cfg");
}

TEST_F(ConfigFiles, NoneFound)
{
    // An empty string is the answer when neither directory has the file.
    EXPECT_EQ(config_file_path(root + "game/", root + "node1/"), "");
}

}  // namespace
