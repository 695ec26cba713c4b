/*
 * The console's frames and the hub that serves viewers: whole rows only
 * where a viewer's copy differs, a slow viewer catching up with the newest
 * image, one keyboard holder at a time, viewers that break the rules, and
 * when a session serves its console at all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sysop/console_hub.h"
#include "sysop/console_protocol.h"
#include "sysop/console_server.h"

namespace {

using wk::ConsoleFrame;
using wk::ConsoleHub;

std::vector<uint16_t> typed;
void record_key(uint16_t code)
{
    typed.push_back(code);
}

std::string hello(uint8_t mode, const std::string &name = "tester")
{
    std::string payload(1, static_cast<char>(mode));
    wk::put_text(payload, name);
    std::string frame;
    wk::put_frame(frame, wk::FRAME_HELLO, payload);
    return frame;
}

std::string keys_frame(std::vector<uint16_t> codes)
{
    std::string payload, frame;
    for (uint16_t code : codes)
        wk::put_u16(payload, code);
    wk::put_frame(frame, wk::FRAME_KEYS, payload);
    return frame;
}

std::string bare(uint8_t type)
{
    std::string frame;
    wk::put_frame(frame, type);
    return frame;
}

// Takes everything waiting for a viewer, as the console thread would send
// it, and splits it into frames.
std::vector<ConsoleFrame> drain(ConsoleHub &hub, int id)
{
    wk::FrameReader reader(wk::VIEWER_PAYLOAD_LIMIT, wk::viewer_receives);
    for (;;) {
        std::string &out = hub.output(id);
        if (out.empty())
            break;
        reader.feed(out.data(), out.size());
        out.clear();
    }
    std::vector<ConsoleFrame> frames;
    ConsoleFrame frame;
    while (reader.next(&frame) == wk::FrameReader::FRAME)
        frames.push_back(frame);
    return frames;
}

std::vector<int> rows_in(const std::vector<ConsoleFrame> &frames)
{
    std::vector<int> rows;
    for (const ConsoleFrame &f : frames)
        if (f.type == wk::FRAME_ROWS)
            for (size_t at = 0; at < f.payload.size(); at += wk::ROW_ENTRY_BYTES)
                rows.push_back(static_cast<uint8_t>(f.payload[at]));
    return rows;
}

const ConsoleFrame *find(const std::vector<ConsoleFrame> &frames, uint8_t type)
{
    for (const ConsoleFrame &f : frames)
        if (f.type == type)
            return &f;
    return nullptr;
}

struct Image {
    uint8_t cells[ConsoleHub::IMAGE_BYTES];
    Image()
    {
        for (size_t i = 0; i < sizeof cells; i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 7;
        }
    }
    void write(int row, const char *text)
    {
        for (size_t i = 0; text[i]; ++i)
            cells[row * wk::CONSOLE_ROW_BYTES + i * 2] = static_cast<uint8_t>(text[i]);
    }
};

class Hub : public ::testing::Test {
protected:
    void SetUp() override { typed.clear(); }
    ConsoleHub hub{record_key};
    Image image;

    void attach_viewer(int id, uint8_t mode = wk::MODE_VIEW)
    {
        hub.attach(id);
        const std::string h = hello(mode);
        ASSERT_TRUE(hub.receive(id, h.data(), h.size()));
    }
    bool send(int id, const std::string &bytes) { return hub.receive(id, bytes.data(), bytes.size()); }
    uint8_t keyboard_state(const std::vector<ConsoleFrame> &frames)
    {
        const ConsoleFrame *k = find(frames, wk::FRAME_KEYBOARD);
        return k ? static_cast<uint8_t>(k->payload[0]) : 0xFF;
    }
};

TEST_F(Hub, AViewerGetsEveryRowFirstThenOnlyTheRowsThatChanged)
{
    image.write(3, "Main Menu");
    hub.set_image(image.cells, 5, 3, true);
    attach_viewer(1);
    auto first = drain(hub, 1);
    ASSERT_NE(find(first, wk::FRAME_INFO), nullptr);
    EXPECT_EQ(rows_in(first).size(), 25u);
    const ConsoleFrame *cursor = find(first, wk::FRAME_CURSOR);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->payload, std::string("\x05\x03\x01", 3));

    EXPECT_TRUE(drain(hub, 1).empty()) << "nothing changed, nothing is sent";

    image.write(10, "changed");
    image.write(24, "status");
    hub.set_image(image.cells, 5, 3, true);
    auto next = drain(hub, 1);
    EXPECT_EQ(rows_in(next), (std::vector<int>{10, 24}));
    const ConsoleFrame *rows = find(next, wk::FRAME_ROWS);
    EXPECT_EQ(rows->payload.substr(1, 2), "c\x07");
}

TEST_F(Hub, AViewerThatStopsReadingHoldsOnlyItsOwnBytesAndCatchesUpWithTheNewestImage)
{
    attach_viewer(1);
    drain(hub, 1);
    image.write(0, "one");
    hub.set_image(image.cells, 0, 0, true);
    const size_t waiting = hub.output(1).size();  // handed to a socket that takes nothing
    ASSERT_GT(waiting, 0u);
    for (int i = 0; i < 100; ++i) {
        image.write(i % 25, i % 2 ? "odd" : "even");
        hub.set_image(image.cells, 0, 0, true);
        hub.beep();
    }
    EXPECT_LE(hub.output(1).size(), waiting + ConsoleHub::BACKLOG_LIMIT)
        << "the door keeps no queue of images for a stalled viewer";

    hub.output(1).clear();  // the viewer reads again
    std::vector<ConsoleFrame> caught_up = drain(hub, 1);
    std::vector<int> rows = rows_in(caught_up);
    EXPECT_EQ(rows.size(), 25u) << "each row differs from what it had, each comes once";
    // The newest content of row 24 (i = 99, "odd"), not an older one.
    const ConsoleFrame *frame = find(caught_up, wk::FRAME_ROWS);
    const size_t row24 = frame->payload.size() - wk::ROW_ENTRY_BYTES;
    EXPECT_EQ(frame->payload[row24], 24);
    EXPECT_EQ(frame->payload.substr(row24 + 1, 6), std::string("o\x07" "d\x07" "d\x07", 6));
}

TEST_F(Hub, OneViewerTypesAtATimeAndTheOthersAreToldWho)
{
    attach_viewer(7, wk::MODE_INFO);  // a node list asking for the details is no console
    attach_viewer(1);
    attach_viewer(2);
    EXPECT_EQ(keyboard_state(drain(hub, 1)), wk::KEYBOARD_FREE);
    drain(hub, 2);

    ASSERT_TRUE(send(1, keys_frame({'a', 0x4300})));  // a free keyboard is taken by typing
    EXPECT_EQ(typed, (std::vector<uint16_t>{'a', 0x4300}));
    EXPECT_EQ(keyboard_state(drain(hub, 1)), wk::KEYBOARD_YOURS);
    auto told = drain(hub, 2);
    ASSERT_EQ(keyboard_state(told), wk::KEYBOARD_OTHER);
    EXPECT_NE(find(told, wk::FRAME_KEYBOARD)->payload.find("tester at console 1"), std::string::npos);

    ASSERT_TRUE(send(2, keys_frame({'b'})));
    EXPECT_EQ(typed.size(), 2u) << "keys of a viewer that does not hold the keyboard are dropped";
    EXPECT_EQ(keyboard_state(drain(hub, 2)), wk::KEYBOARD_OTHER);

    ASSERT_TRUE(send(2, bare(wk::FRAME_TAKE)));
    ASSERT_TRUE(send(2, keys_frame({'c'})));
    EXPECT_EQ(typed.back(), 'c');
    EXPECT_EQ(keyboard_state(drain(hub, 1)), wk::KEYBOARD_OTHER);

    hub.detach(2);  // the holder leaves: the keyboard is free again
    EXPECT_EQ(keyboard_state(drain(hub, 1)), wk::KEYBOARD_FREE);
    EXPECT_EQ(hub.keyboard_holder(), -1);
}

TEST_F(Hub, PagesReachWatchersAndViewersAndTheListIsAnsweredOnce)
{
    wk::ConsoleInfo info;
    info.node = 4;
    info.minutes_left = 37;
    info.caller = "Ann\x1b[2J";
    hub.set_info(info);
    attach_viewer(1, wk::MODE_VIEW);
    attach_viewer(2, wk::MODE_WATCH);
    attach_viewer(3, wk::MODE_INFO);
    drain(hub, 1);
    auto answer = drain(hub, 3);
    ASSERT_EQ(answer.size(), 1u);
    wk::ConsoleInfo got;
    ASSERT_TRUE(wk::decode_info(answer[0].payload, &got));
    EXPECT_EQ(got.node, 4);
    EXPECT_EQ(got.minutes_left, 37);
    EXPECT_EQ(got.caller, "Ann.[2J") << "control bytes never reach the sysop's terminal";
    EXPECT_TRUE(hub.finished(3));
    EXPECT_FALSE(hub.finished(1));

    hub.page("Ann", "help with a story");
    for (int id : {1, 2}) {
        const std::vector<ConsoleFrame> frames = drain(hub, id);
        const ConsoleFrame *page = find(frames, wk::FRAME_PAGE);
        ASSERT_NE(page, nullptr) << "viewer " << id;
        std::string caller, reason;
        ASSERT_TRUE(wk::decode_page(page->payload, &caller, &reason));
        EXPECT_EQ(reason, "help with a story");
    }
    EXPECT_TRUE(drain(hub, 2).empty()) << "a watcher gets no screen";

    info.activity = "Reading a story";
    hub.set_info(info);
    const std::vector<ConsoleFrame> told = drain(hub, 2);
    ASSERT_EQ(told.size(), 1u) << "a watcher follows the session's details";
    ASSERT_TRUE(wk::decode_info(told[0].payload, &got));
    EXPECT_EQ(got.activity, "Reading a story");
}

TEST_F(Hub, AWatcherIsToldTheDetailsOnArrival)
{
    wk::ConsoleInfo info;
    info.node = 9;
    info.caller = "Bea";
    hub.set_info(info);
    attach_viewer(2, wk::MODE_WATCH);
    const std::vector<ConsoleFrame> frames = drain(hub, 2);
    ASSERT_EQ(frames.size(), 1u);
    wk::ConsoleInfo got;
    ASSERT_TRUE(wk::decode_info(frames[0].payload, &got));
    EXPECT_EQ(got, info);
}

TEST_F(Hub, AViewerBreakingTheRulesIsRefused)
{
    struct Case {
        const char *what;
        uint8_t mode;  // 0xFF: no hello
        std::string bytes;
    } cases[] = {
        {"keys before hello", 0xFF, keys_frame({'x'})},
        {"a second hello", wk::MODE_VIEW, hello(wk::MODE_VIEW)},
        {"keys from a watcher", wk::MODE_WATCH, keys_frame({'x'})},
        {"an odd keys payload", wk::MODE_VIEW, std::string("k\x01\x00x", 4)},
        {"a frame the door never receives", wk::MODE_VIEW, bare(wk::FRAME_ROWS)},
        {"a payload over the limit", wk::MODE_VIEW, std::string("k\xff\x00", 3)},
        {"an unknown mode", 0xFF, hello(9)},
    };
    for (const Case &c : cases) {
        ConsoleHub fresh(record_key);
        fresh.attach(1);
        if (c.mode != 0xFF) {
            const std::string h = hello(c.mode);
            ASSERT_TRUE(fresh.receive(1, h.data(), h.size()));
        }
        EXPECT_FALSE(fresh.receive(1, c.bytes.data(), c.bytes.size())) << c.what;
    }
    EXPECT_TRUE(typed.empty());
}

TEST(ConsoleFrames, AFrameSplitAnywhereReadsTheSameAndTextsAreBounded)
{
    wk::ConsoleInfo info;
    info.node = 65535;
    info.minutes_left = -3;
    info.program = std::string(200, 'p');
    info.activity = "Reading";
    std::string stream;
    wk::put_frame(stream, wk::FRAME_INFO, wk::encode_info(info));
    wk::put_frame(stream, wk::FRAME_BEEP);
    for (size_t split = 0; split <= stream.size(); ++split) {
        wk::FrameReader reader(wk::VIEWER_PAYLOAD_LIMIT, wk::viewer_receives);
        wk::ConsoleFrame frame;
        reader.feed(stream.data(), split);
        std::vector<uint8_t> types;
        while (reader.next(&frame) == wk::FrameReader::FRAME)
            types.push_back(frame.type);
        reader.feed(stream.data() + split, stream.size() - split);
        while (reader.next(&frame) == wk::FrameReader::FRAME)
            types.push_back(frame.type);
        ASSERT_EQ(types, (std::vector<uint8_t>{wk::FRAME_INFO, wk::FRAME_BEEP})) << split;
    }
    wk::ConsoleInfo got;
    ASSERT_TRUE(wk::decode_info(wk::encode_info(info), &got));
    EXPECT_EQ(got.program.size(), wk::TEXT_LIMIT);
    EXPECT_EQ(got.minutes_left, -3);
    EXPECT_EQ(got.activity, "Reading");
    EXPECT_FALSE(wk::decode_info(wk::encode_info(info) + "x", &got)) << "trailing bytes";
}

}  // namespace

namespace {

TEST(ConsoleWanted, TheSwitchThenTheKeywordThenTheTerminalDecide)
{
    using wk::ConsoleWish;
    const ConsoleWish D = ConsoleWish::Default, A = ConsoleWish::Always, N = ConsoleWish::Never;
    struct Case {
        ConsoleWish environment, keyword;
        bool terminal, served;
    } cases[] = {
        {D, D, false, true},   // a door run in the background serves it
        {D, D, true, false},   // a session at a terminal is left as it was
        {D, A, true, true},    // "SysopConsole Yes"
        {D, N, false, false},  // "SysopConsole No"
        {N, A, false, false},  // the switch over the keyword
        {A, N, true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wk::console_wanted(c.environment, c.keyword, c.terminal), c.served)
            << static_cast<int>(c.environment) << static_cast<int>(c.keyword) << c.terminal;
    EXPECT_EQ(wk::console_wish("YES"), A);
    EXPECT_EQ(wk::console_wish("off"), N);
    EXPECT_EQ(wk::console_wish("0"), N);
    EXPECT_EQ(wk::console_wish("maybe"), D);
    EXPECT_EQ(wk::console_wish(nullptr), D);
}

}  // namespace
