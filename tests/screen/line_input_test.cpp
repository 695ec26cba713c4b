/*
 * line_input_test.cpp - wk_edit_str, wk_input_str and wk_get_answer driven
 * by keys queued before the call, in a local session.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

#include "comm/line_out.h"
#include "core/kit_state.h"
#include "jambkit.h"
#include "platform/clock.h"
#include "support/kit_test.h"

namespace {

// A local session whose test clock runs about as fast as real time, so the
// 2 ms Escape wait passes; a case that waits for keys it never gets ends
// after three seconds through an exit request instead of hanging.
class InputSession {
public:
    InputSession()
    {
        kittest::start_local_session();
        wk_control.single_node = 1;  // Ctrl-E is a field key here, no node hot key
        // The test's own thread is blocked inside the input call, so the clock has to be advanced
        // from a second thread.
        ticker_ = std::thread([this] {
            // The limit is measured on the real clock, so advancing the test clock does not
            // shorten it.
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                plat::test_clock_advance(1);
                if (std::chrono::steady_clock::now() > give_up && wk::initialised()) {
                    // The ticker only posts a request and then stops, leaving the session to be
                    // ended on the thread that uses it.
                    wk::post_exit_request(0, wk::EXIT_REASON_NONE);
                    break;
                }
            }
        });
    }
    ~InputSession()
    {
        // The ticker is stopped and joined before the session is closed, so it cannot advance the
        // clock or post a request during wk_exit. If its exit request has already ended the
        // session, wk_exit is not called again.
        stop_ = true;
        ticker_.join();
        if (wk::initialised())
            wk_exit(0, 0);
    }

private:
    // Written by the destructor and read by the ticker, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread ticker_;
};

// Walks the string by its length, so the zero byte that starts an editing key is queued too.
void stuff(const std::string &keys)
{
    for (char key : keys)
        wk_stuff_keyboard(key);
}

// Editing keys as the input queue carries them: 0 and the scan code.
const std::string HOME("\0\x47", 2), LEFT("\0\x4B", 2), END("\0\x4F", 2);
// The explicit length of 2 is needed: built from the bare literal, each string would end at its
// leading zero byte and be empty.
const std::string UP("\0\x48", 2), DELETE("\0\x53", 2);

// One call of wk_edit_str: the buffer starts as initial, keys are queued, and result and text are
// what must come back. The name also becomes part of the test's name, so it has to be unique and
// made of letters, digits and underscores.
struct EditCase {
    const char *name;
    const char *format;
    int flags;
    const char *initial;
    std::string keys;
    int result;
    const char *text;
};

// GoogleTest finds this by its name and prints the case's name instead of a byte dump of the
// struct.
void PrintTo(const EditCase &c, std::ostream *os) { *os << c.name; }

// Eight positions: six digits and two quoted slashes that the field supplies itself. Typing "123"
// gives "12/3", and typing "12/3" gives the same, because a typed slash is taken as the literal
// and not doubled.
const char DATE[] = "##'/'##'/'##";

// Keys must run out exactly when the field ends. Some traces: "123" and two backspaces in a date
// with fixed literals leave "1", as the slash costs no keystroke of its own. Under ES_MUST_FILL
// the first Enter of "12\r34\r" is refused and typing goes on to "1234". The kept text "1a" blocks
// Enter until the backspace removes the letter. In xterm_insert_toggles, Home and then Insert
// switch to overwriting, so 'z' replaces 'a' and "abc" becomes "zbc". Literals are split after
// some hex escapes so that a following letter is not read as a digit.
const EditCase EDITS[] = {
    {"date_types_its_slash", DATE, 0, "", "123\r", ES_RESULT_ACCEPTED, "12/3"},
    {"date_full", DATE, 0, "", "123456\r", ES_RESULT_ACCEPTED, "12/34/56"},
    {"date_typed_slash_is_taken", DATE, 0, "", "12/3\r", ES_RESULT_ACCEPTED, "12/3"},
    {"date_ignores_letters", DATE, 0, "", "1x2\r", ES_RESULT_ACCEPTED, "12/"},
    {"date_fixed_backspace_over_literal", DATE, ES_FIXED_LITERALS, "", "123\b\b\r",
     ES_RESULT_ACCEPTED, "1"},
    {"name_case", "MMMMMMMMMM", 0, "", "jOHN sMITH\r", ES_RESULT_ACCEPTED, "John Smith"},
    {"name_case_after_hyphen", "MMM*MMM", 0, "", "ann-MAR\r", ES_RESULT_ACCEPTED, "Ann-Mar"},
    {"upper", "UUU", 0, "", "abc\r", ES_RESULT_ACCEPTED, "ABC"},
    {"lower", "LLL", 0, "", "ABC\r", ES_RESULT_ACCEPTED, "abc"},
    {"yes_no", "YY", 0, "", "yxn\r", ES_RESULT_ACCEPTED, "YN"},
    {"hex", "HHHH", 0, "", "0fGa\r", ES_RESULT_ACCEPTED, "0fa"},
    {"letters_refuse_high_bytes", "AAA", 0, "", "\xe9" "a\r", ES_RESULT_ACCEPTED, "a"},
    {"any_format_takes_high_bytes", "???", 0, "", "\xe9\r", ES_RESULT_ACCEPTED, "\xe9"},
    {"must_fill_refuses_half", "####", ES_MUST_FILL, "", "12\r34\r", ES_RESULT_ACCEPTED, "1234"},
    {"escape_cancels", "XXXXXX", ES_KEEP_TEXT | ES_ESC_CANCELS, "abc", "de\x1b",
     ES_RESULT_CANCELLED, "abc"},
    {"escape_cancels_despite_must_fill", "XXXXXX", ES_KEEP_TEXT | ES_ESC_CANCELS | ES_MUST_FILL,
     "ab", "c\x1b", ES_RESULT_CANCELLED, "ab"},
    {"escape_then_key_drops_the_escape", "XXXX", ES_ESC_CANCELS, "", "a\x1b" "b\r",
     ES_RESULT_ACCEPTED, "ab"},
    {"escape_bracket_left", "XXXX", 0, "", "ac\x1b[Db\r", ES_RESULT_ACCEPTED, "abc"},
    {"escape_bracket_unknown_ignored", "XXXX", 0, "", "a\x1b[Qb\r", ES_RESULT_ACCEPTED, "ab"},
    {"left_inserts", "XXXX", 0, "", "ac" + LEFT + "b\r", ES_RESULT_ACCEPTED, "abc"},
    {"insert_full_field_ignores", "XXX", 0, "", "ac" + LEFT + "bd\r", ES_RESULT_ACCEPTED, "abc"},
    {"overwrite_only", "XXXX", ES_OVERWRITE_ONLY, "", "ac" + LEFT + "b\r", ES_RESULT_ACCEPTED, "ab"},
    {"ctrl_v_toggles_insert", "XXXX", 0, "", "ac" + LEFT + "\x16" "b\r", ES_RESULT_ACCEPTED, "ab"},
    {"home_delete", "XXXX", 0, "", "abc" + HOME + DELETE + "\r", ES_RESULT_ACCEPTED, "bc"},
    {"delete_recases_moved_character", "MMMM", 0, "", "abc" + HOME + DELETE + "\r",
     ES_RESULT_ACCEPTED, "Bc"},
    {"delete_at_end_does_nothing", "XXXX", 0, "", "ab\x7f\r", ES_RESULT_ACCEPTED, "ab"},
    {"backspace_inside", "XXXX", 0, "", "abc" + LEFT + "\b\r", ES_RESULT_ACCEPTED, "ac"},
    {"backspace_inside_overwrite_only", "XXXX", ES_OVERWRITE_ONLY, "", "abc" + LEFT + "\b\r",
     ES_RESULT_ACCEPTED, "abc"},
    {"backspace_at_start", "XXXX", 0, "", "\b\ba\r", ES_RESULT_ACCEPTED, "a"},
    {"ctrl_y_erases", "XXXX", 0, "", "abc\x19xy\r", ES_RESULT_ACCEPTED, "xy"},
    {"first_key_clears", "XXXXX", ES_KEEP_TEXT | ES_FIRST_KEY_CLEARS, "old", "new\r",
     ES_RESULT_ACCEPTED, "new"},
    {"first_key_not_a_character", "XXXXX", ES_KEEP_TEXT | ES_FIRST_KEY_CLEARS, "old",
     END + "z\r", ES_RESULT_ACCEPTED, "oldz"},
    {"keep_text_cut_to_field", "###", ES_KEEP_TEXT, "12345", "\r", ES_RESULT_ACCEPTED, "123"},
    {"ctrl_z_accepts", "XX", 0, "", "a\x1a", ES_RESULT_ACCEPTED, "a"},
    {"tab_is_next_field", "XX", ES_FIELD_KEYS, "", "a\t", ES_RESULT_NEXT_FIELD, "a"},
    {"ctrl_x_is_next_field", "XX", ES_FIELD_KEYS, "", "\x18", ES_RESULT_NEXT_FIELD, ""},
    {"up_is_previous_field", "XX", ES_FIELD_KEYS, "", "a" + UP, ES_RESULT_PREVIOUS_FIELD, "a"},
    {"xterm_editing_keys", "XXXXX", 0, "", "abc\x1b[H\x1b[3~\x1b[F\x1b[5~\x1b[6~\x1bOHx\r",
     ES_RESULT_ACCEPTED, "xbc"},
    {"xterm_insert_toggles", "XXXX", 0, "", "abc\x1b[1~\x1b[2~z\r", ES_RESULT_ACCEPTED, "zbc"},
    {"xterm_up_is_previous_field", "XX", ES_FIELD_KEYS, "", "a\x1bOA", ES_RESULT_PREVIOUS_FIELD,
     "a"},
    {"del_deletes_by_default", "XXXX", 0, "", "abc" + LEFT + "\x7f\r", ES_RESULT_ACCEPTED, "ab"},
    {"ctrl_e_is_previous_field", "XX", ES_FIELD_KEYS, "", "\x05", ES_RESULT_PREVIOUS_FIELD, ""},
    {"escape_bracket_a_is_previous", "XX", ES_FIELD_KEYS, "", "\x1b[A", ES_RESULT_PREVIOUS_FIELD, ""},
    {"field_keys_ignored_without_flag", "XX", 0, "", "a\tb\r", ES_RESULT_ACCEPTED, "ab"},
    {"field_key_refused_when_not_full", "XX", ES_FIELD_KEYS | ES_MUST_FILL, "", "a\tb\t",
     ES_RESULT_NEXT_FIELD, "ab"},
    {"auto_accept", "###", ES_AUTO_ACCEPT, "", "123", ES_RESULT_ACCEPTED, "123"},
    {"auto_accept_after_literal", "##'-'", ES_AUTO_ACCEPT, "", "12", ES_RESULT_ACCEPTED, "12-"},
    {"fixed_literal_typed_first", "'('###')'", ES_FIXED_LITERALS, "", "12\r", ES_RESULT_ACCEPTED,
     "(12"},
    {"literals_only_become_empty", "'('###')'", ES_FIXED_LITERALS | ES_LITERALS_ONLY_EMPTY, "",
     "\r", ES_RESULT_ACCEPTED, ""},
    {"literals_kept_without_flag", "'('###')'", ES_FIXED_LITERALS, "", "\r", ES_RESULT_ACCEPTED,
     "("},
    {"invalid_kept_text_blocks_accept", "###", ES_KEEP_TEXT, "1a", "\r" "\b" "2\r",
     ES_RESULT_ACCEPTED, "12"},
    {"blanks_in_format_are_skipped", "# #", 0, "", "123\r", ES_RESULT_ACCEPTED, "12"},
    {"quoted_blank_is_a_literal", "#' '#", 0, "", "12\r", ES_RESULT_ACCEPTED, "1 2"},
};

class EditStr : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditStr, EndsWithResultAndText)
{
    const EditCase &c = GetParam();
    InputSession session;
    // Room for the longest field, 80 positions, and its terminating zero.
    char buffer[82] = {};
    strcpy(buffer, c.initial);
    // The keys go in after the session has started and before the call. If a case supplies too
    // few, the call waits until InputSession's three-second limit ends it.
    stuff(c.keys);
    EXPECT_EQ(wk_edit_str(buffer, c.format, 5, 10, 0x07, 0x1F, '.', c.flags), c.result);
    EXPECT_STREQ(buffer, c.text);
    // Catches a field that ends too early, for instance one accepting before its last key.
    EXPECT_FALSE(wk_keys_in_buffer()) << "keys left unread";
}

INSTANTIATE_TEST_SUITE_P(LineInput, EditStr, ::testing::ValuesIn(EDITS),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(EditStrArguments, BadArgumentsReturnZeroAndLeaveTheBuffer)
{
    InputSession session;
    char buffer[100] = "keep";
    // One position over the limit; the 80 below is the longest format accepted.
    const std::string eighty_one(81, 'X');
    const std::string eighty(80, 'X');
    // This one key is the probe for the whole test. Each refused call must leave it queued, and
    // the accepted call at the end reads it as its text.
    stuff("a");
    EXPECT_EQ(wk_edit_str(buffer, eighty_one.c_str(), 1, 1, 7, 7, ' ', 0), 0);
    // Literal characters count towards the limit too, so 81 of them are refused although nothing
    // could be typed.
    const std::string eighty_one_literals = "'" + std::string(81, '-') + "'";
    EXPECT_EQ(wk_edit_str(buffer, eighty_one_literals.c_str(), 1, 1, 7, 7, ' ', 0), 0);
    // Unquoted blanks are skipped, so this format has no positions at all and is refused like the
    // empty one.
    EXPECT_EQ(wk_edit_str(buffer, "   ", 1, 1, 7, 7, ' ', 0), 0);
    EXPECT_EQ(wk_edit_str(buffer, "", 1, 1, 7, 7, ' ', 0), 0);
    EXPECT_EQ(wk_edit_str(buffer, "XX", 0, 1, 7, 7, ' ', 0), 0);
    EXPECT_EQ(wk_edit_str(buffer, "XX", 1, 0, 7, 7, ' ', 0), 0);
    EXPECT_EQ(wk_edit_str(nullptr, "XX", 1, 1, 7, 7, ' ', 0), 0);
    EXPECT_EQ(wk_edit_str(buffer, nullptr, 1, 1, 7, 7, ' ', 0), 0);
    EXPECT_STREQ(buffer, "keep");
    // Bad arguments are reported by the return value alone; wk_get_answer and wk_input_str set the
    // error instead.
    EXPECT_EQ(wk_control.error, 0);
    EXPECT_TRUE(wk_keys_in_buffer()) << "no key may be read";
    stuff("\r");
    // Without ES_KEEP_TEXT the old "keep" is dropped, so the queued 'a' and Enter leave just "a".
    EXPECT_EQ(wk_edit_str(buffer, eighty.c_str(), 1, 1, 7, 7, ' ', 0), ES_RESULT_ACCEPTED);
    EXPECT_STREQ(buffer, "a");
}

// What the caller's terminal receives while a field is edited.
std::string caller_sees(char *buffer, const char *format, int flags, const std::string &keys,
                        int *result)
{
    std::string sent;
    wk_control.baud = 38400;  // a remote caller, so the output reaches the line
    // The capture writes into a local string, so it must be taken off before this function
    // returns.
    wk::line_set_capture([&sent](const char *b, size_t n) { sent.append(b, n); });
    stuff(keys);
    *result = wk_edit_str(buffer, format, 3, 7, 0x07, 0x1F, '*', flags);
    wk::line_set_capture(nullptr);
    // Back to a local session, as InputSession set it up, before the caller goes on.
    wk_control.baud = 0;
    return sent;
}

TEST(EditStrScreen, MaskedFieldNeverShowsATypedCharacter)
{
    InputSession session;
    char buffer[16] = {};
    int result = 0;
    // Typing, inserting in the middle, deleting in the middle, backspacing.
    const std::string sent = caller_sees(buffer, "XXXXXXXX", ES_MASKED,
                                         "bdf" + LEFT + LEFT + "c" + HOME + DELETE + END + "\b\r",
                                         &result);
    EXPECT_EQ(result, ES_RESULT_ACCEPTED);
    EXPECT_STREQ(buffer, "cd");
    // The keys run "bdf", then "bcdf" after the insert, "cdf" after Home and Delete, and "cd"
    // after End and backspace. Inserting and deleting in the middle redraw the characters behind
    // the cursor, so all four letters are searched for, including those no longer in the buffer.
    EXPECT_EQ(sent.find_first_of("bcdf"), std::string::npos) << sent;
    // Also keeps the check above from passing merely because nothing was sent.
    EXPECT_NE(sent.find('*'), std::string::npos) << "typed characters show as the blank character";
}

TEST(EditStrScreen, DrawsTheFieldAndItsTypedLiteral)
{
    InputSession session;
    char buffer[16] = {};
    int result = 0;
    const std::string sent = caller_sees(buffer, DATE, 0, "123\r", &result);
    EXPECT_EQ(result, ES_RESULT_ACCEPTED);
    // Entry: the empty field of blank characters and one more; exit: the
    // text and spaces over the rest.
    EXPECT_NE(sent.find("*********"), std::string::npos) << sent;
    // The four characters of the text and five spaces cover the same nine cells that were drawn on
    // entry.
    EXPECT_NE(sent.find("12/3     "), std::string::npos) << sent;
}

TEST(EditStrScreen, TooManyPositionsDrawNothing)
{
    InputSession session;
    char buffer[100] = {};
    // Starts at a value the call is not expected to return, so the result checked below must have
    // come from wk_edit_str.
    int result = -1;
    const std::string sent = caller_sees(buffer, std::string(81, '#').c_str(), 0, "", &result);
    EXPECT_EQ(result, ES_RESULT_BAD_ARGUMENTS);
    EXPECT_EQ(sent, "");
}

// The expected answer is spelled as in choices, not as typed.
struct AnswerCase {
    const char *choices;
    std::string keys;
    char answer;
};

TEST(GetAnswer, ReturnsTheChoiceAsWritten)
{
    // Matching ignores case and the first match wins: "aA" answers 'a' even to a typed 'A'. Keys
    // outside the choices are passed over, so in "x\rn" only the 'n' counts. In the last case the
    // arrow sequences end in A, B and C, which are choices themselves; reading them as text would
    // answer before the 'y'.
    const AnswerCase cases[] = {
        {"YN", "y", 'Y'}, {"YN", "Y", 'Y'}, {"YN", "x\rn", 'N'}, {"yn", "N", 'n'},
        {"Q1", "1", '1'}, {"aA", "A", 'a'},
        {"ABCY", "\x1b[A\x1b[B\x1bOC\x1b[1;2Ay", 'Y'},  // arrows answer no letter
    };
    // One session serves all cases, so the check for leftover keys also keeps one case from
    // answering the next.
    InputSession session;
    for (const AnswerCase &c : cases) {
        stuff(c.keys);
        EXPECT_EQ(wk_get_answer(c.choices), c.answer) << c.choices << " after " << c.keys;
        EXPECT_FALSE(wk_keys_in_buffer());
    }
}

TEST(GetAnswer, NoChoicesIsAnError)
{
    InputSession session;
    EXPECT_EQ(wk_get_answer(""), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    // Cleared so that the second check proves the null call sets the error itself.
    wk_control.error = 0;
    EXPECT_EQ(wk_get_answer(nullptr), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
}

// One call of wk_input_str: at most max characters are taken, each within low to high inclusive,
// and line is the text expected in the buffer.
struct LineCase {
    const char *name;
    int max;
    unsigned char low, high;
    std::string keys;
    const char *line;
};

void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

// With a maximum of 3, "abcd\bxy" goes to "abc", refuses the 'd', drops to "ab" on the backspace,
// takes 'x' and refuses 'y', giving "abx". A high limit of 255 still does not let a byte above 127
// in. A lone Escape is dropped and the key after it is typed as usual.
const LineCase LINES[] = {
    {"plain", 10, 32, 127, "hello\r", "hello"},
    {"maximum_zero_takes_nothing", 0, 32, 127, "abc\r", ""},
    {"maximum_cuts", 3, 32, 127, "abcd\r", "abc"},
    {"room_again_after_backspace", 3, 32, 127, "abcd\bxy\r", "abx"},
    {"backspace", 10, 32, 127, "ab\bc\r", "ac"},
    {"backspace_on_empty", 10, 32, 127, "\b\bx\r", "x"},
    {"range", 10, '0', '9', "a1b2\r", "12"},
    {"never_above_127", 10, 32, 255, "\xe9" "a\r", "a"},
    {"control_keys_ignored", 10, 32, 127, "a\t\x1b" "b\r", "ab"},
    // Editing keys in their xterm, VT220 and keypad forms are keys, never text.
    {"xterm_keys_type_nothing", 10, 32, 127,
     "ab\x1b[F\x1b[H\x1b[3~\x1b[2~\x1b[5~\x1b[6~\x1bOF\x1b[1;5D\x1b[15~c\r", "abc"},
    {"unknown_sequence_types_nothing", 10, 32, 127, "a\x1b[99~\x1b[?1;2cb\r", "ab"},
};

class InputStr : public ::testing::TestWithParam<LineCase> {};

TEST_P(InputStr, ReadsTheLine)
{
    const LineCase &c = GetParam();
    InputSession session;
    char buffer[16];
    // The filler is not zero, so the comparison holds only if the call ends the line itself, even
    // when the line is empty. The largest maximum used, 10, fits with its terminating zero.
    memset(buffer, 'Z', sizeof buffer);
    stuff(c.keys);
    wk_input_str(buffer, c.max, c.low, c.high);
    EXPECT_STREQ(buffer, c.line);
}

INSTANTIATE_TEST_SUITE_P(LineInput, InputStr, ::testing::ValuesIn(LINES),
                         [](const auto &info) { return std::string(info.param.name); });

// DEL erases backwards for an xterm-type caller; for a BBS terminal it is
// Delete, which a line has nothing to do with.  Neither types it.
TEST(InputStr, DelByTheCallersTerminal)
{
    // For "abd", DEL, "c": as backspace, DEL removes the 'd' and leaves "abc"; as Delete it does
    // nothing and leaves "abdc". In this local session, WK_DEL_BY_TERMINAL acts as Delete.
    const struct {
        uint8_t del_key;
        const char *line;
    } cases[] = {{WK_DEL_BACKSPACE, "abc"}, {WK_DEL_DELETE, "abdc"}, {WK_DEL_BY_TERMINAL, "abdc"}};
    InputSession session;
    for (const auto &c : cases) {
        wk_control.line_del_key = c.del_key;
        char buffer[16];
        stuff("abd\x7f" "c\r");
        wk_input_str(buffer, 10, 32, 127);
        EXPECT_STREQ(buffer, c.line) << int(c.del_key);
    }
    // wk_control is shared by the whole program, so the setting is put back for whatever runs
    // next.
    wk_control.line_del_key = WK_DEL_BY_TERMINAL;
}

TEST(InputStrArguments, NullBufferIsAnError)
{
    InputSession session;
    stuff("a\r");
    wk_input_str(nullptr, 5, 32, 127);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
    // The null buffer is refused before any key is read, so both keys are still queued.
    EXPECT_TRUE(wk_keys_in_buffer());
}

TEST(HotkeyMenu, NullKeysIsAnError)
{
    InputSession session;
    // The error is the parameter one and not WK_ERR_FILE, which a menu that cannot be sent would
    // give.
    EXPECT_EQ(wk_hotkey_menu("MENU", nullptr, 1), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
}

}  // namespace
