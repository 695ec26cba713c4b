/*
 * The colour-word grammar and wk_printf's delimiter and prefix bytes.
 */
#include <cstring>

#include "screen/screen_fixture.h"

namespace {

// One row of the table: the words given to wk_colour_config and the attribute byte expected back.
// The background sits in the high four bits and the foreground in the low four, so 0x1B is bright
// cyan (11) on blue (1).
struct WordsCase {
    const char *text;
    int attribute;
};

// Flashing adds 0x80 and bright adds 0x08, so "flashing bright red" is 0x80 + 0x08 + 4 = 0x8C.
// Text with no known word yields 0x07.
const WordsCase word_cases[] = {
    {"bright cyan on blue", 0x1B},
    {"flashing bright red", 0x8C},
    {"grey", 0x07},
    {"on blue", 0x01},          // the first colour word is the foreground
    {"nonsense", 0x07},
    {"", 0x07},
    {"BROWN on GREY", 0x76},    // entries 8 and 9 are colours 6 and 7
    {"red on green on blue", 0x14},  // the last background wins
    {"blue bright", 0x09},      // bright wherever it stands
    {"  \tyellow\t on  black ", 0x06},
    {"brightcyan", 0x07},       // one word, not in the table
};

class ColourWords : public ScreenTest, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(ColourWords, DecodeToAttribute)
{
    const char *text = GetParam().text;
    EXPECT_EQ(wk_colour_config(text), GetParam().attribute) << text;
    // Unknown words are consumed too: the end pointer must rest on the terminating NUL of the
    // caller's own buffer.
    EXPECT_EQ(COLOUR_END_POS, text + strlen(text));
}

INSTANTIATE_TEST_SUITE_P(Table, ColourWords, ::testing::ValuesIn(word_cases));

TEST_F(ScreenTest, ColourWordsStopAtTheCheckCharacter)
{
    const char text[] = "red`rest";
    COLOUR_CHECK_CHAR = '`';
    EXPECT_EQ(wk_colour_config(text), 0x04);
    // The stop character is global state, so it goes back to 0 here; left set, it would cut short
    // later parses at a backquote.
    COLOUR_CHECK_CHAR = 0;
    // The end pointer stays on the stop character itself, which is not consumed.
    EXPECT_EQ(COLOUR_END_POS, text + 3);
}

TEST_F(ScreenTest, ColourWordsFollowTheProgramsTable)
{
    // Renaming entry 4 replaces its word: "rot" now gives 4 whatever its case, and "red" becomes
    // an unknown word.
    strcpy(wk_control.colour_names[4], "ROT");
    EXPECT_EQ(wk_colour_config("rot"), 0x04);
    EXPECT_EQ(wk_colour_config("red"), 0x07);
}

// What wk_printf sends, with the story door's control bytes.
struct PrintfCase {
    const char *name;
    const char *text;
    const char *remote;  // bytes the caller receives (ESC is \033)
    const char *local;   // the start of local row 1
};

// In the raw attribute row the literal is split because \x would otherwise take the following b as
// another hex digit. The byte 0x1E is bright yellow on blue, hence 1;33;44.
const PrintfCase printf_cases[] = {
    {"no control bytes", "plain", "plain", "plain"},
    {"colour in the middle", "a\207bright red\207b", "a\033[1;31mb", "ab"},
    {"ending in the delimiter", "abc\207", "abc", "abc"},
    {"two delimiters give 7", "\207red\207x\207\207y", "\033[31mx\033[37my", "xy"},
    {"unclosed name eats the rest", "hi\207blue and more", "hi\033[34m", "hi"},
    {"raw attribute", "a\210\x1e" "b", "a\033[1;33;44mb", "ab"},
    {"raw 0xFF changes nothing", "a\210\xff" "b", "ab", "ab"},
    {"prefix at the end is dropped", "ab\210", "ab", "ab"},
};

// GoogleTest finds this by argument-dependent lookup and labels a failing case with its name.
void PrintTo(const PrintfCase &t, std::ostream *os)
{
    *os << t.name;
}

class PrintfColours : public ScreenTest, public ::testing::WithParamInterface<PrintfCase> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        wk_control.colour_delimiter = 0x87;
        wk_control.attrib_prefix_char = 0x88;
        // The current attribute starts at 7, so each expected escape sequence is the change from
        // grey on black; take() then drops whatever setup sent.
        wk_control.cur_attrib = 7;
        phys_setattrib(7);
        take();
    }
};

TEST_P(PrintfColours, SendsTextAndColours)
{
    const PrintfCase &t = GetParam();
    wk_printf("%s", t.text);
    EXPECT_EQ(take(), t.remote);
    EXPECT_EQ(row_text(1, 1, static_cast<int>(strlen(t.local))), t.local);
    // Even an unclosed colour name must leave the stop character at 0.
    EXPECT_EQ(COLOUR_CHECK_CHAR, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PrintfColours, ::testing::ValuesIn(printf_cases));

TEST_F(ScreenTest, PrintfColoursTheLocalCells)
{
    wk_printf("`bright cyan on blue`A`grey`B");
    EXPECT_EQ(row_text(1, 1, 2), "AB");
    EXPECT_EQ(attr_at(1, 1), 0x1B);
    EXPECT_EQ(attr_at(2, 1), 0x07);
}

TEST_F(ScreenTest, PrintfWithoutControlBytesEqualsDispStr)
{
    // A zero turns each control byte off, so 0x87, 0x88 and the backquote go out as ordinary text.
    wk_control.colour_delimiter = 0;
    wk_control.attrib_prefix_char = 0;
    const char text[] = "x\207y\210z`@";
    wk_printf("%s", text);
    const std::string via_printf = take();
    wk_disp_str(text);
    EXPECT_EQ(via_printf, text);
    EXPECT_EQ(take(), via_printf);
}

TEST_F(ScreenTest, PrintfTruncatesLongTextSafely)
{
    const std::string long_text(3000, 'x');
    // The return value is the full formatted length, although only the first 1023 characters are
    // sent.
    EXPECT_EQ(wk_printf("%s", long_text.c_str()), 3000);
    EXPECT_EQ(take(), std::string(1023, 'x'));
}

}  // namespace
