/*
 * editor_test.cpp - the full-screen editor driven through the input queue:
 * the text model by the text it saves, the window, the menu and the
 * argument checks.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"

namespace {

using edtest::keys;
using edtest::local_key;
using edtest::lone_escape;
using edtest::Step;
using edtest::EditorTest;

// These are the keys as a caller's terminal sends them, an Escape followed at once by more
// characters. That is what sets them apart from a lone Escape, which opens the menu.
const std::string UP = "\x1b[A";
const std::string DOWN = "\x1b[B";
const std::string RIGHT = "\x1b[C";
const std::string HOME = "\x1b[H";
const std::string END = "\x1b[K";
const std::string LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::string repeat(const std::string &text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// n letters A..Z over and over.
std::string word(int n)
{
    std::string w;
    // Because the letters run in order, a cut can be seen in the result: word(75) split at 69
    // leaves "RSTUVW" for the next line.
    for (int i = 0; i < n; ++i)
        w += LETTERS[i % 26];
    return w;
}

// The script leaves out the closing Escape and S, which then_save() adds. In the saved text each
// line ends in "\n\r", so an untouched editor gives one such pair. The name becomes part of the
// test's name and may hold just letters, digits and underscores.
struct EditCase {
    const char *name;
    std::vector<Step> script;
    std::string saved;
};
// GoogleTest finds this by the type's namespace and prints the name for a failing case, instead of
// the raw bytes of the struct.
void PrintTo(const EditCase &c, std::ostream *os) { *os << c.name; }


class EditorCases : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditorCases, SavesTheText)
{
    EXPECT_EQ(edit(then_save(GetParam().script)), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    TextModel, EditorCases,
    ::testing::Values(
        EditCase{"Untouched", {}, "\n\r"},
        EditCase{"OneLine", {keys("Hello")}, "Hello\n\r"},
        EditCase{"LongWordIsCut", {keys(word(75))}, word(69) + "\n\r" + word(75).substr(69) + "\n\r"},
        EditCase{"WrapKeepsTheSpace", {keys(repeat("a", 65) + " bbbbbbbbbb")},
                 repeat("a", 65) + " \n\rbbbbbbbbbb\n\r"},
        EditCase{"InsertIntoFullLinePushesTail",
                 {keys(repeat("w ", 35)), keys(HOME), keys("X")},
                 "Xw " + repeat("w ", 33) + "\n\rw \n\r"},
        EditCase{"EnterSplitsAtTheCursor", {keys("abcdef\x1b[D\x1b[D\x1b[D\r")}, "abc\n\rdef\n\r"},
        EditCase{"TrailingEmptyLinesFold", {keys("a\r\r\r")}, "a\n\r"},
        EditCase{"EmptyLinesBetweenStay", {keys("a\r\rb")}, "a\n\r\n\rb\n\r"},
        EditCase{"BackspaceAtStartOfFirstLine", {keys("\ba")}, "a\n\r"},
        EditCase{"BackspaceAtStartOfLineTwoJoins", {keys("abc\rdef"), keys(HOME), keys("\b")},
                 "abcdef\n\r"},
        EditCase{"BackspaceInsideALine", {keys("abcd\x1b[D\b")}, "abd\n\r"},
        EditCase{"DeleteJoinsAtHardEnd", {keys("ab\rcd" + UP + END + "\x7f")}, "abcd\n\r"},
        EditCase{"CtrlYDeletesTheLine", {keys("a\rb\rc" + UP + "\x19")}, "a\n\rc\n\r"},
        EditCase{"AnsiUpMovesAndClamps", {keys("abc\rde" + UP + "Z")}, "abZc\n\rde\n\r"},
        EditCase{"LocalExtendedKeys", {keys("ab\rcd"), local_key(0x48), local_key(0x47), keys("Z")},
                 "Zab\n\rcd\n\r"},
        EditCase{"EscapeThenLetterIsTheLetter", {keys("\x1bq")}, "q\n\r"},
        EditCase{"ContinueGoesOnEditing", {keys("ab"), lone_escape(), keys("Ccd")}, "abcd\n\r"},
        EditCase{"MovesStopAtTheLastLineWithText",
                 {keys("abc\rde" + UP), local_key(0x51), local_key(0x51),
                  keys(DOWN + DOWN + END + RIGHT + RIGHT + "Z")},
                 "abc\n\rdeZ\n\r"},
        EditCase{"RightAtEndGoesToNextLine", {keys("ab\rcd" + UP + END + RIGHT + "Z")},
                 "ab\n\rZcd\n\r"}),
    [](const ::testing::TestParamInfo<EditCase> &info) { return info.param.name; });

// The words of a text, whatever spaces and line ends lie between them.
std::vector<std::string> words_of(const std::string &text)
{
    std::vector<std::string> words;
    std::string current;
    // The added blank ends the last word, which would otherwise be left in current and lost.
    for (char c : text + " ") {
        if (c == ' ' || c == '\n' || c == '\r') {
            // Runs of blanks and the two characters of a line end would otherwise give empty
            // words.
            if (!current.empty())
                words.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return words;
}

// Sixteen words that wrap once: line 1 ends "twelve " (63 characters, a
// soft end), line 2 holds "thirteen fourteen fifteen sixteen".
const std::string SIXTEEN = "one two three four five six seven eight nine ten eleven twelve "
                            "thirteen fourteen fifteen sixteen";

struct WrapCase {
    const char *name;
    std::string moves;     // typed after SIXTEEN, before the insertion
    std::string inserted;
    std::string expected;  // the words the saved text must hold
};
void PrintTo(const WrapCase &c, std::ostream *os) { *os << c.name; }

class WrapInsertions : public EditorTest, public ::testing::WithParamInterface<WrapCase> {};

// Whatever is inserted where, a wrap moves whole words: the saved text
// holds exactly the words typed, in order.
TEST_P(WrapInsertions, KeepTheWordsTyped)
{
    const WrapCase &c = GetParam();
    // The comparison is by words because the place of each break may change with an insertion,
    // while a lost blank or a split word still shows.
    const std::string saved = edit(then_save({keys(SIXTEEN + c.moves + c.inserted)}));
    EXPECT_EQ(words_of(saved), words_of(c.expected)) << saved;
}

// Eight steps pass "one two " and stop before "three". This must stand below RIGHT and LETTERS'
// neighbours above, since globals in one file are set up in the order they are written.
const std::string RIGHT8 = repeat(RIGHT, 8);

INSTANTIATE_TEST_SUITE_P(
    TextModel, WrapInsertions,
    ::testing::Values(
        // The caller's report: the space typed after "twelve" was lost and
        // "more" glued to "thirteen".
        WrapCase{"StartAndEndOfLineOne", UP + HOME + "XXXX" + END, " more",
                 "XXXXone two three four five six seven eight nine ten eleven twelve more "
                 "thirteen fourteen fifteen sixteen"},
        WrapCase{"EndOfLineOneWithoutASpace", UP + END, "more",
                 "one two three four five six seven eight nine ten eleven twelve more "
                 "thirteen fourteen fifteen sixteen"},
        WrapCase{"EndOfLineOneWrapsTwice", UP + END,
                 "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi "
                 "omicron pi rho sigma tau upsilon phi chi psi omega",
                 "one two three four five six seven eight nine ten eleven twelve alpha beta "
                 "gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho "
                 "sigma tau upsilon phi chi psi omega thirteen fourteen fifteen sixteen"},
        WrapCase{"StartOfLineOne", UP + HOME, "zero and naught ",
                 "zero and naught one two three four five six seven eight nine ten eleven "
                 "twelve thirteen fourteen fifteen sixteen"},
        WrapCase{"MiddleOfLineOne", UP + HOME + RIGHT8, "inserted words here ",
                 "one two inserted words here three four five six seven eight nine ten eleven "
                 "twelve thirteen fourteen fifteen sixteen"},
        WrapCase{"StartOfLineTwo", HOME, "new ",
                 "one two three four five six seven eight nine ten eleven twelve new thirteen "
                 "fourteen fifteen sixteen"},
        WrapCase{"MiddleOfLineTwo", HOME + repeat(RIGHT, 9), "mid ",
                 "one two three four five six seven eight nine ten eleven twelve thirteen mid "
                 "fourteen fifteen sixteen"},
        WrapCase{"EndOfLineTwo", "", " seventeen eighteen",
                 SIXTEEN + " seventeen eighteen"}),
    [](const ::testing::TestParamInfo<WrapCase> &info) { return info.param.name; });

TEST_F(EditorTest, TypingAtTheEndOfACutWordContinuesIt)
{
    EXPECT_EQ(edit(then_save({keys(word(75) + UP + END + "z")})),
              word(69) + "z\n\r" + word(75).substr(69) + "\n\r");
}

TEST_F(EditorTest, TextPastLineFiftyIsRefusedWithABellForEachKey)
{
    const std::string saved = edit(then_save({keys(repeat("\r", 49) + word(75) + "\r\r")}));
    EXPECT_EQ(saved, repeat("\n\r", 49) + word(70) + "\n\r");
    EXPECT_EQ(countSent("\a"), 7u);  // five letters and two Enters found no room
    EXPECT_NE(sentSoFar().find(kittest::EDITOR_FULL), std::string::npos);
}

TEST_F(EditorTest, AbortReturnsZeroAndAnEmptyText)
{
    EXPECT_EQ(edit({keys("text"), lone_escape(), keys("A")}), "<aborted>");
}

TEST_F(EditorTest, EnterOnLineFiftyRingsAndLineFiftyStaysPut)
{
    // 49 Enters reach line 50; "z" there, back to line 49 (a hard end),
    // Enter moves down without shifting line 50, then Enter rings on 50.
    const std::string saved = edit(then_save(
        {keys(repeat("\r", 49) + "z" + UP + "\r" + "y" + "\r")}));
    EXPECT_EQ(saved, repeat("\n\r", 49) + "yz\n\r");
    EXPECT_EQ(countSent("\a"), 1u);
}

TEST_F(EditorTest, EnterOnAnEmptyLineFiftyEndsTheParagraphAbove)
{
    // Line 49 wraps onto line 50; the wrapped letters are taken back, and
    // Enter on the empty line 50 starts a paragraph of its own there.
    const std::string saved = edit(then_save(
        {keys(repeat("\r", 48) + word(75) + repeat("\b", 6) + "\r" + "new" + UP + END + "\b")}));
    EXPECT_EQ(saved, repeat("\n\r", 48) + word(68) + "\n\rnew\n\r");
    EXPECT_EQ(countSent("\a"), 0u);
    EXPECT_EQ(sentSoFar().find(kittest::EDITOR_FULL), std::string::npos);
}

TEST_F(EditorTest, FullDocumentRefusesAnInsertionWithTwoBells)
{
    std::string fill;
    for (int n = 0; n < 50; ++n)
        fill += word(70) + (n < 49 ? "\r" : "");
    const std::string saved = edit(then_save(
        {keys(fill), local_key(0x49), local_key(0x49),
         local_key(0x49), local_key(0x49), local_key(0x49), keys(HOME + "X")}));
    EXPECT_EQ(saved, repeat(word(70) + "\n\r", 50));
    EXPECT_EQ(countSent("\a\a"), 1u);
}

TEST_F(EditorTest, LayoutAndMenuOnScreen)
{
    // The key hook below is a lambda without captures, so it can reach these strings because they
    // are static.
    static std::string bottomBorder, menuRow, numberRow, titleRow, topBorder;
    type({keys("Hi"), lone_escape()});
    // Once the menu is up, the Save key is queued; the screen is read on
    // the editor's thread when that key is offered to the key hook, before
    // the editor acts on it.
    wk_control.key_hook = [](unsigned char key) -> unsigned char {
        // The empty check keeps the first picture of the screen, should another S pass through the
        // hook.
        if (key == 'S' && topBorder.empty()) {
            topBorder = edtest::screen_row(ROW);
            titleRow = edtest::screen_row(ROW + 1);
            numberRow = edtest::screen_row(ROW + 3, 1, 10);
            menuRow = edtest::screen_row(ROW + TEXT_ROWS + 3);
            bottomBorder = edtest::screen_row(ROW + TEXT_ROWS + 4);
        }
        // After 0 the key still reaches the editor, which then saves and returns 1.
        return 0;
    };
    // The S cannot be part of the script, as it must come after the menu has been sent. This
    // thread polls the captured output for that, while the editor runs on the test's own thread.
    std::thread watcher([&] {
        while (countSent(edtest::MENU_TEXT) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        wk::add_key('S', 1);
    });
    std::vector<char> buffer(50 * 73 + 1);
    ASSERT_EQ(wk_fsedit(buffer.data(), "Enter Up to 50 Lines", ROW, COLUMN, 71, TEXT_ROWS, 15, 1), 1);
    watcher.join();
    wk_control.key_hook = nullptr;
    const std::string border = "\xC6" + std::string(78, '\xCD') + "\xB5";
    EXPECT_EQ(topBorder, border);
    EXPECT_EQ(bottomBorder, border);
    EXPECT_EQ(titleRow.substr(29, 20), "Enter Up to 50 Lines");  // column 1 + (79 - 20) / 2
    // The line number takes three places and "> " two more, so the text starts in column 6.
    EXPECT_EQ(numberRow, "  1> Hi   ");
    EXPECT_EQ(menuRow.substr(21, 37), edtest::MENU_TEXT);  // column 1 + (71 - 37) / 2 + 4
}

TEST_F(EditorTest, ClosingRestoresScreenCursorAndColour)
{
    // Row 10 lies inside the window, which covers rows 5 to 20, so its text and colour must be put
    // back on closing. The cursor and the current colour are set to other values afterwards, to
    // show that those return too.
    wk_set_cursor(10, 3);
    wk_set_attrib(0x1E);
    wk_disp_str("under the window");
    wk_set_cursor(2, 7);
    wk_set_attrib(0x07);
    edit(then_save({keys("typed")}));
    EXPECT_EQ(edtest::screen_row(10, 3, 18), "under the window");
    EXPECT_EQ(edtest::screen_attribute(3, 10), 0x1E);
    EXPECT_EQ(wk_wherey(), 2);
    EXPECT_EQ(wk_wherex(), 7);
    EXPECT_EQ(wk_get_attrib(), 0x07);
}

TEST_F(EditorTest, TypingAtTheEndSendsOneByteAKey)
{
    // The bytes sent up to the menu, without and with 20 letters, each run
    // starting from the state the one before left.
    const auto bytesUpToMenu = [this](std::vector<Step> script) {
        const size_t start = sentSoFar().size();
        edit(then_save(std::move(script)));
        // The last menu in the stream belongs to this run, as each script opens it once. Taking
        // off the start leaves out what earlier runs sent.
        return sentSoFar().rfind(edtest::MENU_TEXT) - start;
    };
    // This run is not counted. It brings the session to the state an edit leaves behind, so that
    // the two measured runs start alike.
    bytesUpToMenu({});
    const size_t untouched = bytesUpToMenu({});
    // Twenty letters stay well inside the first line, so a cursor move or a redraw for any of them
    // would show up as extra bytes.
    EXPECT_EQ(bytesUpToMenu({keys(word(20))}), untouched + 20);
}

TEST_F(EditorTest, RedrawWithoutAnOpenEditorFails)
{
    wk_control.error = 0;
    EXPECT_EQ(wk_edredraw(), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
}

struct ArgumentCase {
    const char *name;
    int row, column, width, textRows;
    bool accepted;
};
void PrintTo(const ArgumentCase &c, std::ostream *os) { *os << c.name; }


class EditorArguments : public edtest::EditorTest,
                        public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(EditorArguments, AcceptsOrRefuses)
{
    const ArgumentCase &c = GetParam();
    // An accepted case opens the window and needs keys to end it. A refused one returns at once,
    // and keys queued for it would be left unread.
    if (c.accepted)
        type({lone_escape(), keys("A")});
    std::vector<char> buffer(50 * 80 + 1);
    // Abort and refusal both return 0, so the error code alone tells them apart. Starting from -1
    // shows that the call itself set it.
    wk_control.error = -1;
    EXPECT_EQ(wk_fsedit(buffer.data(), "T", c.row, c.column, c.width, c.textRows, 15, 1), 0);
    EXPECT_EQ(wk_control.error, c.accepted ? WK_ERR_NONE : WK_ERR_PARAMETER);
}

// The bottom border lies textRows + 4 below the first row, so from row 5 the accepted 13 rows end
// on row 22 and the refused 14 would need row 23. At column 1 the widest window accepted is 71.
INSTANTIATE_TEST_SUITE_P(
    Limits, EditorArguments,
    ::testing::Values(ArgumentCase{"Width71AtColumn1", 5, 1, 71, 11, true},
                      ArgumentCase{"Width72AtColumn1", 5, 1, 72, 11, false},
                      ArgumentCase{"Row5With13Rows", 5, 1, 71, 13, true},
                      ArgumentCase{"Row5With14Rows", 5, 1, 71, 14, false},
                      ArgumentCase{"Column0", 5, 0, 40, 11, false},
                      ArgumentCase{"Row0", 0, 1, 40, 11, false},
                      ArgumentCase{"NoTextRows", 5, 1, 40, 0, false},
                      ArgumentCase{"NegativeWidth", 5, 1, -20, 11, false}),
    [](const ::testing::TestParamInfo<ArgumentCase> &info) { return info.param.name; });

TEST_F(EditorTest, MissingTitleOrBufferAndPlainCallers)
{
    std::vector<char> buffer(50 * 73 + 1);
    EXPECT_EQ(wk_fsedit(buffer.data(), "", 5, 1, 71, 11, 15, 1), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    EXPECT_EQ(wk_fsedit(buffer.data(), nullptr, 5, 1, 71, 11, 15, 1), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    EXPECT_EQ(wk_fsedit(nullptr, "T", 5, 1, 71, 11, 15, 1), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    // The empty title, row 0, column 0 and width 99 are wrong as well, so the error shows which
    // check comes first.
    wk_control.user_ansi = 0;
    EXPECT_EQ(wk_fsedit(buffer.data(), "", 0, 0, 99, 11, 15, 1), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_NO_GRAPHICS) << "the terminal is checked first";
}

TEST_F(EditorTest, NarrowCallerBufferIsNeverOverrun)
{
    // Lines are 71 wide at column 1 whatever width says; a caller that
    // gives width 10 has a buffer for 50 x 12 + 1 bytes.
    const int size = 50 * 12 + 1;
    // The 16 marks after the 601 bytes show any write past the end. Twenty lines of 60 letters and
    // a line end make 1240 characters, more than twice the room, so the saved text must be cut to
    // 600 and its closing zero.
    std::vector<char> buffer(size + 16, '#');
    std::string fill;
    for (int n = 0; n < 20; ++n)
        fill += word(60) + "\r";
    type({keys(fill), lone_escape(), keys("S")});
    ASSERT_EQ(wk_fsedit(buffer.data(), "T", 5, 1, 10, 11, 15, 1), 1);
    typist.join();
    EXPECT_EQ(std::string(buffer.data()).size(), static_cast<size_t>(size - 1));
    EXPECT_EQ(std::string(buffer.begin() + size, buffer.end()), std::string(16, '#'));
}

}  // namespace

namespace {

// The open editor's text, as the kernel hook last found it.
std::string text_while_open;

TEST_F(EditorTest, StartsWithAKeptTextAndTellsWhatItHoldsWhileOpen)
{
    text_while_open.clear();
    EXPECT_EQ(wk_fsedit_text(nullptr, 0), 0);
    char none[8];
    EXPECT_EQ(wk_fsedit_text(none, sizeof none), 0) << "no editor is open";
    // The hook runs while the editor is open and keeps the latest text it was given. It has no
    // captures, which is why it hands the text over through a global.
    wk_control.kernel_hook = [] {
        static char text[50 * 73 + 1];
        if (wk_fsedit_text(text, sizeof text))
            text_while_open = text;
    };
    wk_fsedit_start_text("Kept line one.\n\rKept two.\n\r");
    // DOWN and END reach the end of the second kept line, so Enter adds a third one without
    // splitting anything.
    const std::string saved = edit(then_save({keys(DOWN + END + "\rNew.")}));
    wk_control.kernel_hook = nullptr;
    EXPECT_EQ(saved, "Kept line one.\n\rKept two.\n\rNew.\n\r");
    EXPECT_EQ(text_while_open, saved) << "what a session ending in the menu would keep";
    EXPECT_EQ(edit(then_save({keys("x")})), "x\n\r") << "the kept text is used once";
}

}  // namespace
