/*
 * The node message record on the wire and the 25-slot queue, without a
 * session.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "multinode/message_queue.h"
#include "multinode/node_message.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes wire(const NodeMessage &m)
{
    Bytes bytes(wk::NODE_MESSAGE_BYTES);
    wk::encode_node_message(m, bytes.data());
    return bytes;
}

// Writes the low byte first: 300, which is 0x012C, becomes 2C 01. Both at and at + 1 must lie
// inside the record.
void put_u16(Bytes *b, size_t at, uint16_t v)
{
    (*b)[at] = static_cast<uint8_t>(v & 0xFF);
    (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}

TEST(NodeMessageRecord, FieldsSitAtTheirOffsetsLittleEndian)
{
    // The two bytes of 0x0203 differ, so a swapped byte order would show at offsets 2 and 3.
    const NodeMessage m = wk::make_node_message(0x0203, "Ann", 6, 1, "hello");
    const Bytes b = wire(m);
    ASSERT_EQ(b.size(), 299u);
    EXPECT_EQ(b[0], 0x2B);  // 299 = 0x012B
    EXPECT_EQ(b[1], 0x01);
    EXPECT_EQ(b[2], 0x03);
    EXPECT_EQ(b[3], 0x02);
    EXPECT_EQ(b[4], 6);
    EXPECT_EQ(b[5], 0);
    EXPECT_EQ(b[6], 1);
    // Three 16-bit fields and the personal byte come first, 3 * 2 + 1 = 7. The name takes 36
    // bytes, so the text starts at 43, and its 256 bytes end the record at 299.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[7])), "Ann");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[43])), "hello");
}

TEST(NodeMessageRecord, LongNameAndTextAreCutToTheirFieldsAndStayTerminated)
{
    // Both are longer than their fields of 36 and 256 bytes. One byte of each is kept for the
    // terminating zero, which leaves 35 and 255 characters.
    const std::string name(50, 'n');
    const std::string text(400, 't');
    const NodeMessage m = wk::make_node_message(1, name.c_str(), 0, 0, text.c_str());
    NodeMessage back;
    std::string why;
    ASSERT_TRUE(wk::decode_node_message(wire(m).data(), 299, 10, &back, &why)) << why;
    EXPECT_EQ(std::string(back.sender_name), std::string(35, 'n'));
    EXPECT_EQ(std::string(back.text), std::string(255, 't'));
}

TEST(NodeMessageRecord, RoundTripKeepsEveryField)
{
    // Sender 10 is also the node limit passed to the decoder, so this is the highest number
    // accepted; bad_records() has 11 as the first one refused.
    const NodeMessage m = wk::make_node_message(10, "Bob Jones", 4, 0, "Bob Jones is also in chat.");
    NodeMessage back;
    std::string why;
    ASSERT_TRUE(wk::decode_node_message(wire(m).data(), 299, 10, &back, &why)) << why;
    EXPECT_EQ(back.length, 299);
    EXPECT_EQ(back.sender_node, 10);
    EXPECT_EQ(back.type, 4);
    EXPECT_EQ(back.personal, 0);
    EXPECT_STREQ(back.sender_name, "Bob Jones");
    EXPECT_STREQ(back.text, "Bob Jones is also in chat.");
}

struct BadRecord {
    const char *what;
    Bytes bytes;
};

std::vector<BadRecord> bad_records()
{
    // Each case starts again from this valid record and changes one thing, so a refusal can have
    // only that one cause.
    const Bytes good = wire(wk::make_node_message(2, "Ann", 0, 0, "hi"));
    std::vector<BadRecord> cases;
    cases.push_back({"298 bytes", Bytes(good.begin(), good.end() - 1)});
    Bytes longer = good;
    longer.push_back(0);
    cases.push_back({"300 bytes", longer});
    // The decoder gets length 0 here, and data() of an empty vector may be null, so it must check
    // the length before it reads.
    cases.push_back({"nothing", Bytes()});
    Bytes b = good;
    put_u16(&b, 0, 300);
    cases.push_back({"length field 300", b});
    b = good;
    put_u16(&b, 4, 9);
    cases.push_back({"type 9", b});
    b = good;
    // Read as a signed 16-bit number, 0xFFFF is -1, which a check of the upper limit alone would
    // let through.
    put_u16(&b, 4, 0xFFFF);
    cases.push_back({"type -1", b});
    b = good;
    put_u16(&b, 2, 11);
    cases.push_back({"sender node above max_nodes", b});
    b = good;
    put_u16(&b, 2, 0xFFFF);
    cases.push_back({"sender node -1", b});
    b = good;
    // Fills the name from 7 to 42, its last byte included, and leaves the text at 43 intact.
    memset(&b[7], 'x', 36);
    cases.push_back({"unterminated name", b});
    b = good;
    memset(&b[43], 'x', 256);
    cases.push_back({"unterminated text", b});
    return cases;
}

TEST(NodeMessageRecord, RefusesWhatNoNodeSends)
{
    for (const BadRecord &c : bad_records()) {
        NodeMessage m;
        std::string why;
        EXPECT_FALSE(wk::decode_node_message(c.bytes.data(), c.bytes.size(), 10, &m, &why))
            << c.what;
        // A refusal must also give a reason, whichever check made it.
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(MessageQueue, HoldsTwentyFourAndDropsTheTwentyFifth)
{
    wk::MessageQueue queue;
    queue.reset();
    plat::Event arrived;
    for (int i = 0; i < 24; ++i)
        EXPECT_TRUE(queue.add(wk::make_node_message(i % 10, "x", 0, 0, std::to_string(i).c_str()),
                              &arrived))
            << i;
    EXPECT_TRUE(arrived.posted());
    // Of the 25 slots only 24 can be filled. The record that does not fit is refused and those
    // already queued stay as they are.
    EXPECT_FALSE(queue.add(wk::make_node_message(1, "x", 0, 0, "dropped"), &arrived));

    NodeMessage m;
    ASSERT_TRUE(queue.take(&m));
    EXPECT_STREQ(m.text, "0");
    // Taking "0" freed one place. The loop below then finds the 23 older records followed by this
    // one, 1 to 24 in order.
    EXPECT_TRUE(queue.add(wk::make_node_message(1, "x", 0, 0, "24"), &arrived));
    for (int i = 1; i <= 24; ++i) {
        ASSERT_TRUE(queue.take(&m)) << i;
        EXPECT_EQ(std::string(m.text), std::to_string(i));
    }
    EXPECT_FALSE(queue.waiting());
    EXPECT_FALSE(queue.take(&m));
}

TEST(MessageQueue, KeepsOrderAcrossTheWrap)
{
    wk::MessageQueue queue;
    queue.reset();
    NodeMessage m;
    // The counters run on over all rounds, so each text is unique: 120 records pass through 25
    // slots, never more than three at a time. The null event shows that add() can do without one.
    int next_in = 0;
    int next_out = 0;
    // Three in, three out, forty times: the indexes wrap several times.
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 3; ++i, ++next_in)
            ASSERT_TRUE(queue.add(
                wk::make_node_message(1, "x", 0, 0, std::to_string(next_in).c_str()), nullptr));
        for (int i = 0; i < 3; ++i, ++next_out) {
            ASSERT_TRUE(queue.take(&m));
            ASSERT_EQ(std::string(m.text), std::to_string(next_out));
        }
    }
    EXPECT_FALSE(queue.waiting());
}

}  // namespace
