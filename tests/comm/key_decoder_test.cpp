/*
 * key_decoder_test.cpp - the key sequence decoder, by table: the
 * bytes a terminal sends and the PC key codes they stand for.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "comm/key_decoder.h"

namespace {

using wk::KeyDecoder;
using Keys = std::vector<uint16_t>;

// An empty read stands for the escape wait running out with no byte.
const std::string WAIT_ENDS;

// Runs the reads through one decoder and collects its keys in order. The decoder keeps its state
// between reads, so a sequence may start in one string and end in the next; only an empty string
// makes the decoder give up on what is pending.
Keys decode(KeyDecoder &decoder, const std::vector<std::string> &reads)
{
    Keys keys;
    // One call can yield more than one key: in the case escape_then_enter the byte 13 releases
    // both 27 and 13. The buffer therefore needs MAX_KEYS slots, and only the first n are valid
    // after a call.
    uint16_t out[KeyDecoder::MAX_KEYS];
    for (const std::string &read : reads) {
        if (read.empty()) {
            const int n = decoder.flush(out);
            keys.insert(keys.end(), out, out + n);
        }
        for (unsigned char byte : read) {
            const int n = decoder.feed(byte, out);
            keys.insert(keys.end(), out, out + n);
        }
    }
    return keys;
}

struct SequenceCase {
    const char *name;
    std::string bytes;
    Keys keys;
};

// Expected codes below 0x100 are plain characters; the others carry a scan code in the high byte,
// so Up, scan code 0x48, is 0x4800. Names become test names, so they must be unique and use only
// letters, digits and underscores. Literals such as "\x1b" "c" are split because a hex escape
// swallows every hex digit after it, and the NUL case needs std::string(1, '\0') because a C
// string would end there.
const SequenceCase SEQUENCES[] = {
    // xterm normal and application cursor keys
    {"xterm_up", "\x1b[A", {0x4800}},
    {"xterm_down", "\x1b[B", {0x5000}},
    {"xterm_right", "\x1b[C", {0x4D00}},
    {"xterm_left", "\x1b[D", {0x4B00}},
    {"xterm_app_up", "\x1bOA", {0x4800}},
    {"xterm_home", "\x1b[H", {0x4700}},
    {"xterm_end", "\x1b[F", {0x4F00}},
    {"xterm_app_home", "\x1bOH", {0x4700}},
    {"xterm_app_end", "\x1bOF", {0x4F00}},
    // VT220 / Linux console editing keys
    {"vt220_home", "\x1b[1~", {0x4700}},
    {"vt220_insert", "\x1b[2~", {0x5200}},
    {"vt220_delete", "\x1b[3~", {0x5300}},
    {"vt220_end", "\x1b[4~", {0x4F00}},
    {"vt220_pgup", "\x1b[5~", {0x4900}},
    {"vt220_pgdn", "\x1b[6~", {0x5100}},
    {"rxvt_home", "\x1b[7~", {0x4700}},
    {"rxvt_end", "\x1b[8~", {0x4F00}},
    // ANSI-BBS terminals
    {"bbs_end", "\x1b[K", {0x4F00}},
    {"bbs_insert", "\x1b[@", {0x5200}},
    {"bbs_pgup", "\x1b[V", {0x4900}},
    {"bbs_pgdn", "\x1b[U", {0x5100}},
    // function keys
    {"xterm_f1", "\x1bOP", {0x3B00}},
    {"xterm_f4", "\x1bOS", {0x3E00}},
    {"vt220_f1", "\x1b[11~", {0x3B00}},
    {"f5", "\x1b[15~", {0x3F00}},
    {"f6", "\x1b[17~", {0x4000}},
    {"f10", "\x1b[21~", {0x4400}},
    {"f11", "\x1b[23~", {0x8500}},
    {"f12", "\x1b[24~", {0x8600}},
    {"linux_f1", "\x1b[[A", {0x3B00}},
    {"linux_f5", "\x1b[[E", {0x3F00}},
    // xterm modifiers: 2 Shift, 3 Alt, 5 Ctrl
    {"alt_f1", "\x1b[1;3P", {0x6800}},
    {"alt_f5", "\x1b[15;3~", {0x6C00}},
    {"alt_f10", "\x1b[21;3~", {0x7100}},
    {"old_xterm_alt_f1", "\x1bO3P", {0x6800}},
    {"shift_f1", "\x1b[1;2P", {0x5400}},
    {"ctrl_f10", "\x1b[21;5~", {0x6700}},
    {"ctrl_left", "\x1b[1;5D", {0x7300}},
    {"shift_up_is_up", "\x1b[1;2A", {0x4800}},
    {"shift_tab", "\x1b[Z", {0x0F00}},
    // Alt with a letter or digit arriving together with the ESC
    {"alt_c", "\x1b" "c", {0x2E00}},
    {"alt_shift_c", "\x1b" "C", {0x2E00}},
    {"alt_q", "\x1bq", {0x1000}},
    {"alt_a", "\x1b" "a", {0x1E00}},
    {"alt_m", "\x1bm", {0x3200}},
    {"alt_1", "\x1b" "1", {0x7800}},
    {"alt_9", "\x1b" "9", {0x8000}},
    {"alt_0", "\x1b" "0", {0x8100}},
    // ordinary bytes
    {"letters", "aZ", {'a', 'Z'}},
    {"enter", "\r", {13}},
    {"ctrl_c", "\x03", {3}},
    {"terminal_backspace", "\x7f", {8}},
    {"ctrl_at", std::string(1, '\0'), {0x0300}},
    {"high_byte", "\x82", {0x82}},
    {"keypad_enter", "\x1bOM", {13}},
    {"keypad_digit", "\x1bOq", {'1'}},
    // an Escape that something other than a sequence follows
    {"escape_then_escape_sequence", "\x1b\x1b[A", {27, 0x4800}},
    {"escape_then_enter", "\x1b\r", {27, 13}},
    {"escape_then_blank", "\x1b ", {27, ' '}},
    // sequences that are no keys are dropped whole
    {"device_attributes", "\x1b[?1;2c", {}},
    {"unknown_tilde", "\x1b[99~x", {'x'}},
    {"three_parameters", "\x1b[27;3;65~", {}},
    {"overlong_parameters", "\x1b[" + std::string(40, '1') + "~", {}},
    {"control_byte_ends_sequence", "\x1b[1\r", {13}},
};

// Makes GoogleTest name the case in its output instead of dumping the bytes of the struct.
void PrintTo(const SequenceCase &c, std::ostream *os) { *os << c.name; }

class Sequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequence, DecodesWholeAndSplitAtEveryByte)
{
    const SequenceCase &c = GetParam();
    // Both ends are included on purpose. "\x1b[A" is tried as four pairs: the two inner splits
    // show that a read boundary inside a sequence changes nothing. Splits 0 and 3 leave one half
    // empty, which decode turns into a flush before or after the whole sequence, and that flush
    // must add no key.
    for (size_t split = 0; split <= c.bytes.size(); ++split) {
        // A new decoder for each split keeps leftovers of one split from reaching the next.
        KeyDecoder decoder;
        const Keys keys = decode(decoder, {c.bytes.substr(0, split), c.bytes.substr(split)});
        EXPECT_EQ(keys, c.keys) << "split after " << split << " bytes";
        EXPECT_FALSE(decoder.pending());
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, Sequence, ::testing::ValuesIn(SEQUENCES),
                         [](const auto &info) { return std::string(info.param.name); });

// The strings in reads are fed in order, with WAIT_ENDS placed where the escape wait runs out.
struct WaitCase {
    const char *name;
    std::vector<std::string> reads;
    Keys keys;
};

// What a flush yields depends on how far the sequence got: ESC alone is 27, ESC [ is typed as two
// keys, ESC O becomes the Alt code 0x1800, and a sequence that already has parameters is dropped.
// After the flush the decoder starts afresh, so a late "c" is a plain 'c' and not 0x2E00.
// WAIT_ENDS must stay defined above this table, since globals of one file are initialised in order
// of definition.
const WaitCase WAITS[] = {
    {"lone_escape", {"\x1b", WAIT_ENDS}, {27}},
    {"escape_bracket_alone", {"\x1b[", WAIT_ENDS}, {27, '['}},
    {"alt_o", {"\x1bO", WAIT_ENDS}, {0x1800}},
    {"cut_after_parameters", {"\x1b[1;", WAIT_ENDS, "x"}, {'x'}},
    {"escape_then_late_letter", {"\x1b", WAIT_ENDS, "c"}, {27, 'c'}},
    {"escape_then_late_bracket", {"\x1b", WAIT_ENDS, "[A"}, {27, '[', 'A'}},
    {"wait_with_nothing_pending", {"a", WAIT_ENDS}, {'a'}},
};

void PrintTo(const WaitCase &c, std::ostream *os) { *os << c.name; }

class EscapeWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(EscapeWait, EndsTheUnfinishedSequence)
{
    KeyDecoder decoder;
    EXPECT_EQ(decode(decoder, GetParam().reads), GetParam().keys);
    // Whether the flush typed, converted or dropped the bytes, the decoder must be back outside
    // any sequence.
    EXPECT_FALSE(decoder.pending());
}

INSTANTIATE_TEST_SUITE_P(Terminals, EscapeWait, ::testing::ValuesIn(WAITS),
                         [](const auto &info) { return std::string(info.param.name); });

// A caller's terminal: ESC and a key after it is that key (the Escape is
// dropped), a sequence cut off by the wait is typed as nothing, and DEL is
// what the terminal's kind makes it.
TEST(KeyDecoder, ACallersKeys)
{
    // Several inputs repeat ones from the tables above with other results: ESC "c" gives 'c'
    // instead of 0x2E00, ESC ESC [ A loses its leading 27, and ESC [ cut off by the wait gives
    // nothing instead of 27 and '['. A lone Escape is still 27. The del column matters only for
    // the byte 0x7F, which becomes 8 or 0x5300.
    const struct {
        const char *name;
        std::vector<std::string> reads;
        Keys keys;
        uint16_t del;
    } cases[] = {
        {"escape_then_letter", {"\x1b" "c"}, {'c'}, wk::PC_BACKSPACE},
        {"escape_then_escape_sequence", {"\x1b\x1b[A"}, {0x4800}, wk::PC_BACKSPACE},
        {"escape_bracket_cut_off", {"\x1b[", WAIT_ENDS, "A"}, {'A'}, wk::PC_BACKSPACE},
        {"escape_o_cut_off", {"\x1bO", WAIT_ENDS}, {}, wk::PC_BACKSPACE},
        {"lone_escape", {"\x1b", WAIT_ENDS}, {27}, wk::PC_BACKSPACE},
        {"xterm_keys", {"\x1b[F\x1b[3~\x1bOH"}, {0x4F00, 0x5300, 0x4700}, wk::PC_BACKSPACE},
        {"del_erases", {"\x7f"}, {8}, wk::PC_BACKSPACE},
        {"del_deletes", {"\x7f"}, {0x5300}, wk::PC_DELETE},
    };
    for (const auto &c : cases) {
        KeyDecoder decoder(wk::KeyOrigin::caller);
        // The DEL key has to be set before the bytes are fed, because the decoder translates 0x7F
        // as it arrives.
        decoder.set_del_key(c.del);
        EXPECT_EQ(decode(decoder, c.reads), c.keys) << c.name;
        EXPECT_FALSE(decoder.pending()) << c.name;
    }
}

// pending() has to turn true with the ESC itself, as it tells whether there is an unfinished
// sequence for a flush to end, and false again with the byte that completes the key.
TEST(KeyDecoder, PendingOnlyInsideASequence)
{
    KeyDecoder decoder;
    uint16_t out[KeyDecoder::MAX_KEYS];
    decoder.feed('a', out);
    EXPECT_FALSE(decoder.pending());
    decoder.feed(0x1b, out);
    EXPECT_TRUE(decoder.pending());
    decoder.feed('[', out);
    EXPECT_TRUE(decoder.pending());
    // The final byte delivers the whole sequence as one key; the ESC and the bracket are not
    // counted separately.
    EXPECT_EQ(decoder.feed('A', out), 1);
    EXPECT_FALSE(decoder.pending());
}

}  // namespace
