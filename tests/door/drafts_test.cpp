/*
 * The draft file's byte form: fields where the layout says, and bytes that
 * are no draft refused rather than offered to a caller.
 */
#include <gtest/gtest.h>

#include <string>

#include "drafts.h"

namespace {

// Each call builds an equal draft, so a test can compare unpacked fields with a fresh sample() and
// change its own copy freely.
Draft sample()
{
    Draft d;
    d.story = 7;
    d.player = "Ann Writer";
    d.title = "The Cave";
    // Four different byte values make the stored order visible: lowest byte first gives 04 03 02
    // 01 at offset 77.
    d.saved = 0x01020304;
    d.text = "It was dark.\n\rVery dark.\n\r";
    return d;
}

TEST(DraftFile, FieldsSitAtTheirOffsetsAndComeBack)
{
    const std::string bytes = pack_draft(sample());
    ASSERT_EQ(bytes.size(), DRAFT_HEADER_SIZE + sample().text.size());
    EXPECT_EQ(bytes.substr(0, 8), "QMDRAFT1");
    EXPECT_EQ(bytes[8], 7);
    EXPECT_EQ(bytes.substr(10, 10), "Ann Writer");
    EXPECT_EQ(bytes.substr(46, 8), "The Cave");
    EXPECT_EQ(bytes.substr(77, 4), std::string("\x04\x03\x02\x01", 4));
    // The text is 26 bytes long, so its whole length fits the low byte at offset 81.
    EXPECT_EQ(bytes[81], static_cast<char>(sample().text.size()));
    Draft back;
    ASSERT_TRUE(unpack_draft(bytes, &back));
    EXPECT_EQ(back.story, 7);
    EXPECT_EQ(back.player, "Ann Writer");
    EXPECT_EQ(back.title, "The Cave");
    EXPECT_EQ(back.saved, 0x01020304);
    EXPECT_EQ(back.text, sample().text);
}

TEST(DraftFile, BytesThatAreNoDraftAreRefused)
{
    const std::string good = pack_draft(sample());
    std::string other_magic = good;
    other_magic[7] = '2';
    std::string too_long = good;
    // With both length bytes at 0xFF the header claims 65535 bytes of text, though only 26 follow.
    too_long[81] = static_cast<char>(0xFF);
    too_long[82] = static_cast<char>(0xFF);
    // The length must match exactly: one byte missing is refused, and so is one byte extra.
    for (const std::string &bad : {std::string(), good.substr(0, 82), other_magic,
                                   good.substr(0, good.size() - 1), good + "x", too_long}) {
        Draft d;
        EXPECT_FALSE(unpack_draft(bad, &d)) << bad.size() << " bytes";
    }
}

TEST(DraftFile, ControlBytesOtherThanLineEndsAreDroppedOnReading)
{
    Draft d = sample();
    // Only the escape byte goes; the printable "[2J" after it stays in the name.
    d.player = "Eve\x1b[2J";
    d.text = "Hi\x1b]0;x\x07 there\n\r";
    Draft back;
    ASSERT_TRUE(unpack_draft(pack_draft(d), &back));
    EXPECT_EQ(back.player, "Eve[2J");
    EXPECT_EQ(back.text, "Hi]0;x there\n\r");
}

}  // namespace
