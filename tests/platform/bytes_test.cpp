/*
 * Padded text slots of binary records: cut, padded with NULs, always ended
 * on reading, and kept inside the buffer at its end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/bytes.h"

namespace {

TEST(PaddedText, IsCutToTheSlotAndPaddedWithNuls)
{
    uint8_t data[8];
    memset(data, 'x', sizeof data);
    wk::Bytes bytes(data, sizeof data);
    bytes.put_padded_text(1, "abcdefgh", 5);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(data), 8), std::string("xabcd\0xx", 8));
    bytes.put_padded_text(1, "ab", 5);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(data), 8), std::string("xab\0\0\0xx", 8));
}

TEST(PaddedText, AFullSlotStillReadsAsAnEndedText)
{
    uint8_t data[] = {'a', 'b', 'c', 'd'};
    char field[4];
    wk::Bytes(data, sizeof data).get_padded_text(0, field, sizeof field);
    EXPECT_STREQ(field, "abc");
}

TEST(PaddedText, StaysInsideTheBufferAtItsEnd)
{
    uint8_t data[6] = {};
    uint8_t *record = data + 1;  // a 4-byte record with a guard byte each side
    data[0] = data[5] = 0xEE;
    wk::Bytes bytes(record, 4);
    bytes.put_padded_text(2, "abcdef", 6);
    EXPECT_EQ(data[5], 0xEE);
    EXPECT_EQ(record[2], 'a');
    EXPECT_EQ(record[3], 'b');
    char field[6];
    bytes.get_padded_text(2, field, sizeof field);
    EXPECT_STREQ(field, "ab");
}

}  // namespace
