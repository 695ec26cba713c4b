/*
 * key_reader_test.cpp - the kit's key reader on a scripted source: bytes
 * that arrive at given milliseconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "comm/caller_keys.h"

namespace {

using wk::KeyReader;

// Arrivals are handed out in list order, so their times should not decrease from one entry to the
// next.
struct Arrival {
    int byte;
    uint64_t atMs;
};

// Bytes arrive at their times; the clock moves 1 ms per idle pass and jumps
// to the next arrival when the reader waits for a byte.
class ScriptedSource : public wk::KeyByteSource {
public:
    explicit ScriptedSource(std::vector<Arrival> arrivals) : arrivals(std::move(arrivals)) {}
    // Stands in for a blocking read: it takes the next byte even if its time has not come. Reading
    // past the last arrival makes at() throw, so a reader that asks for too much fails the test
    // instead of hanging.
    int nextByte() override
    {
        const Arrival a = arrivals.at(next++);
        // The clock only jumps forward here; a byte that arrived earlier leaves it alone.
        if (a.atMs > now)
            now = a.atMs;
        return a.byte;
    }
    bool byteWaiting() override { return next < arrivals.size() && arrivals[next].atMs <= now; }
    uint64_t nowMs() override { return now; }
    // Ignores the timeout asked for and moves the clock by stepMs. A negative step works too,
    // because unsigned addition wraps: 100 plus -50 gives 50.
    void waitForByte(uint32_t) override { now += static_cast<uint64_t>(stepMs); }
    uint16_t delKey() override { return del; }

    std::vector<Arrival> arrivals;
    size_t next = 0;
    uint64_t now = 0;
    int64_t stepMs = 1;
    uint16_t del = wk::PC_BACKSPACE;
};

// del has a default, so only the row that needs DEL to delete has to name it.
struct ReaderCase {
    const char *name;
    std::vector<Arrival> arrivals;
    std::vector<int> keys;
    uint16_t del = wk::PC_BACKSPACE;
};
void PrintTo(const ReaderCase &c, std::ostream *os) { *os << c.name; }


class KeyReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(KeyReaderTable, TurnsBytesIntoKeys)
{
    ScriptedSource source(GetParam().arrivals);
    source.del = GetParam().del;
    KeyReader reader;
    std::vector<int> keys;
    // Each read returns one key but may consume several bytes, so the loop counts bytes taken, not
    // keys. In CutOffSequenceIsNotTyped a single read drops ESC [ 3 and goes on to return the '~'.
    while (source.next < source.arrivals.size())
        keys.push_back(reader.read(source));
    EXPECT_EQ(keys, GetParam().keys);
}

// The timing rows pin the escape wait at 2 ms: a 'q' at 2 ms still joins the Escape and gives 'q'
// alone, while at 3 ms the reader has already returned 27 and 'q' is the next key. In
// LocalExtendedKeys a 0 byte announces a scan code, so 0 and 0x48 together make PC_UP.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyReaderTable,
    ::testing::Values(
        ReaderCase{"AnsiUpInTime", {{27, 0}, {'[', 1}, {'A', 1}}, {wk::PC_UP}},
        ReaderCase{"AnsiArrowsHomeEnd",
                   {{27, 0}, {'[', 0}, {'B', 0}, {27, 5}, {'[', 5}, {'C', 5},
                    {27, 9}, {'[', 9}, {'D', 9}, {27, 20}, {'[', 20}, {'H', 20},
                    {27, 30}, {'[', 30}, {'K', 30}},
                   {wk::PC_DOWN, wk::PC_RIGHT, wk::PC_LEFT, wk::PC_HOME, wk::PC_END}},
        ReaderCase{"XtermEditingKeys",
                   {{27, 0}, {'[', 0}, {'F', 0}, {27, 1}, {'[', 1}, {'3', 1}, {'~', 1},
                    {27, 2}, {'[', 2}, {'2', 2}, {'~', 2}, {27, 3}, {'[', 3}, {'1', 3},
                    {'~', 3}, {27, 4}, {'[', 4}, {'4', 4}, {'~', 4}, {27, 5}, {'[', 5},
                    {'5', 5}, {'~', 5}, {27, 6}, {'[', 6}, {'6', 6}, {'~', 6}, {27, 7},
                    {'O', 7}, {'F', 7}, {27, 8}, {'O', 8}, {'P', 8}},
                   {wk::PC_END, wk::PC_DELETE, wk::PC_INSERT, wk::PC_HOME, wk::PC_END,
                    wk::PC_PGUP, wk::PC_PGDN, wk::PC_END, wk::PC_F1}},
        ReaderCase{"UnknownSequenceSwallowedWhole",
                   {{27, 0}, {'[', 0}, {'9', 0}, {'9', 0}, {'~', 0}, {'x', 0}}, {'x'}},
        ReaderCase{"CutOffSequenceIsNotTyped", {{27, 0}, {'[', 1}, {'3', 1}, {'~', 500}},
                   {'~'}},
        ReaderCase{"EscapeThenLetterGivesLetter", {{27, 0}, {'q', 1}}, {'q'}},
        ReaderCase{"FollowerAtTwoMsStillCounts", {{27, 0}, {'q', 2}}, {'q'}},
        ReaderCase{"EscapeAloneAfterTwoMs", {{27, 0}, {'q', 3}}, {27, 'q'}},
        ReaderCase{"EscapeAloneThenBracketIsBracket", {{27, 0}, {'[', 10}, {'A', 10}},
                   {27, '[', 'A'}},
        ReaderCase{"DelErasesOnXtermTypes", {{127, 0}}, {wk::PC_BACKSPACE}},
        ReaderCase{"DelDeletesOnBbsTerminals", {{127, 0}}, {wk::PC_DELETE}, wk::PC_DELETE},
        ReaderCase{"LocalExtendedKeys",
                   {{0, 0}, {0x48, 0}, {0, 0}, {0x0F, 0}, {0, 0}, {0x51, 0}, {0, 0}, {0x53, 0},
                    {0, 0}, {0x3B, 0}},
                   {wk::PC_UP, wk::PC_SHIFT_TAB, wk::PC_PGDN, wk::PC_DELETE, wk::PC_F1}},
        ReaderCase{"PlainKeys", {{'a', 0}, {13, 0}, {8, 0}, {7, 0}}, {'a', 13, 8, 7}}),
    [](const ::testing::TestParamInfo<ReaderCase> &info) { return info.param.name; });

TEST(KeyReader, ClockGoingBackwardsEndsTheEscapeWait)
{
    ScriptedSource source({{27, 100}, {'x', 1000}});
    // The Escape is read at 100 ms and the first wait sets the clock back to 50. The reader must
    // then return 27 rather than go on waiting for the 'x' due at 1000.
    source.stepMs = -50;
    KeyReader reader;
    EXPECT_EQ(reader.read(source), 27);
}

}  // namespace
