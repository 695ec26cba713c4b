/*
 * exitinfo_test.cpp - EXITINFO.BBS: the layout its size picks, the fields
 * of each layout, corrupt texts, and the write-back that keeps every byte
 * the kit does not know.
 */
#include "dropfile_fixture.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"

namespace {

using droptest::read_bytes;
using ExitInfo = droptest::ScratchDir;

// A record image of a given size.  Every other byte holds a small pattern
// value, which as a length byte is a valid text in any slot, so a test can
// see each byte come back unchanged.
struct Image {
    std::string bytes;
    explicit Image(size_t size) : bytes(size, '\0')
    {
        // The values run 1, 2, 3, 4 and start again, so no filler byte is zero and a byte that was
        // cleared by mistake shows up.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(1 + i % 4);
    }
    // The setters do not check the offset, so it must lie inside the image. base_image() writes up
    // to byte 446, and the smallest size the tests give it is 452.
    void u8(size_t at, unsigned v) { bytes[at] = static_cast<char>(v); }
    // Numbers are stored low byte first: 2400 is 0x0960 and becomes 60 09.
    void u16(size_t at, unsigned v)
    {
        u8(at, v & 0xFF);
        u8(at + 1, v >> 8);
    }
    // The low half comes first as well: 123456 is 0x0001E240 and becomes 40 E2 01 00.
    void u32(size_t at, uint32_t v)
    {
        u16(at, v & 0xFFFF);
        u16(at + 2, v >> 16);
    }
    // A text is a length byte followed by its characters, with no terminator. Bytes of the slot
    // beyond the text keep the filler pattern, and the image does not grow.
    void text(size_t at, const std::string &s)
    {
        u8(at, static_cast<unsigned>(s.size()));
        bytes.replace(at + 1, s.size(), s);
    }
};

Image base_image(size_t size)
{
    Image image(size);
    image.u16(0, 2400);
    image.u32(2, 123456);
    image.text(241, "Ada Lovelace");
    image.text(277, "London");
    image.u8(360, 0x08 | 0x04);
    image.u16(373, 100);
    // The field has 16 bits, so 70000 is stored as 4464.
    image.u16(375, 70000 & 0xFFFF);
    image.u16(387, 12);
    image.u8(392, 0x02);
    image.text(420, "09:15");
    // This is the time limit of the shared layouts. The value 999 is meant to be ignored on
    // reading, since the primary drop file has set the limit already, and to be overwritten on
    // writing back.
    image.u16(435, 999);
    image.u32(437, 33300);
    image.u16(445, 7);
    return image;
}

// The sizes stand on both sides of each border: exactly 476 is short, 477 to 1492 middle, 1493 to
// 2362 long, and from 2363 on extended.
TEST_F(ExitInfo, SizePicksTheLayout)
{
    const struct {
        size_t size;
        bool read;
        uint8_t type;
    } cases[] = {{452, false, 100},
                 {476, true, WK_DROP_EXITINFO_SHORT},
                 {477, true, WK_DROP_EXITINFO_MIDDLE},
                 {500, true, WK_DROP_EXITINFO_MIDDLE},
                 {1492, true, WK_DROP_EXITINFO_MIDDLE},
                 {1493, true, WK_DROP_EXITINFO_LONG},
                 {2362, true, WK_DROP_EXITINFO_LONG},
                 {2363, true, WK_DROP_EXITINFO_EXTENDED},
                 {3000, true, WK_DROP_EXITINFO_EXTENDED}};
    for (const auto &t : cases) {
        // The fields are reset in every round so that a result of the round before cannot pass for
        // this one. The type 100 is a marker that a refused file has to leave in place.
        wk_control.drop_file_type = 100;
        wk_control.exitinfo_read = 0;
        wk_control.user_timelimit = 45;
        const std::string file = put("EXITINFO.BBS", base_image(t.size).bytes);
        EXPECT_EQ(wk::read_exitinfo_bbs(file), t.read) << t.size;
        EXPECT_EQ(wk_control.drop_file_type, t.type) << t.size;
        EXPECT_EQ(wk_control.exitinfo_read, t.read ? 1 : 0) << t.size;
    }
}

TEST_F(ExitInfo, BaseFieldsAndTheFlagsTheyImply)
{
    wk_control.user_timelimit = 45;
    ASSERT_TRUE(wk::read_exitinfo_bbs(put("EXITINFO.BBS", base_image(500).bytes)));
    const wk_control_t &c = wk_control;
    EXPECT_EQ(c.baud, 2400u);
    EXPECT_EQ(c.system_calls, 123456u);
    EXPECT_STREQ(c.user_name, "Ada Lovelace");
    EXPECT_STREQ(c.user_location, "London");
    EXPECT_EQ(c.user_security, 100);
    EXPECT_EQ(c.user_num_calls, 70000u & 0xFFFF);
    EXPECT_EQ(c.user_time_used, 12);
    EXPECT_STREQ(c.login_time, "09:15");
    EXPECT_EQ(c.user_timelimit, 45) << "the primary file's time limit stays";
    EXPECT_EQ(c.user_login_sec, 33300u);
    EXPECT_EQ(c.user_record, 7);
    EXPECT_EQ(c.user_ansi, 1);
    EXPECT_EQ(c.user_avatar, 1);
    EXPECT_EQ(c.user_page_pausing, 1);
}

TEST_F(ExitInfo, TooLongALengthByteGivesAnEmptyText)
{
    Image image = base_image(476);
    // One more than the field holds. The length byte is then taken as corrupt and the whole text
    // dropped, not cut to 35 characters.
    image.u8(241, 36);   // user_name holds at most 35
    image.u8(277, 255);  // user_location at most 25
    image.text(459, "secret");
    ASSERT_TRUE(wk::read_exitinfo_bbs(put("EXITINFO.BBS", image.bytes)));
    EXPECT_STREQ(wk_control.user_name, "");
    EXPECT_STREQ(wk_control.user_location, "");
    EXPECT_STREQ(wk_control.logon_password, "secret");
}

TEST_F(ExitInfo, MiddleLayoutSavedMenus)
{
    Image image = base_image(700);
    image.u8(453, 1);
    image.u8(454, 2);
    image.text(455, "MAIN");
    image.text(464, "FILES");
    // The saved menus are nine bytes apart, and 635 is 455 plus 20 times 9, just past the last of
    // them. Its text goes into the entry that the pointer names, here menu_stack[2].
    image.text(635, "DOORS");
    ASSERT_TRUE(wk::read_exitinfo_bbs(put("EXITINFO.BBS", image.bytes)));
    EXPECT_EQ(wk_control.user_wants_chat, 1);
    EXPECT_EQ(wk_control.menu_stack_pointer, 2);
    EXPECT_STREQ(wk_control.menu_stack[0], "MAIN");
    EXPECT_STREQ(wk_control.menu_stack[1], "FILES");
    EXPECT_STREQ(wk_control.menu_stack[2], "DOORS");

    // The pointer is later used as an index, so 200 is brought down to 20, the number of slots
    // before offset 635.
    image.u8(454, 200);  // more menus than the layout has room for
    ASSERT_TRUE(wk::read_exitinfo_bbs(put("EXITINFO.BBS", image.bytes)));
    EXPECT_EQ(wk_control.menu_stack_pointer, 20);
}

TEST_F(ExitInfo, LongLayoutSecondBlock)
{
    Image image = base_image(1493);
    // The same offset held the chat flag in the middle layout, so a field's place means nothing
    // until the size has picked the layout. The second block starts at 476, and its offsets are
    // written relative to that.
    image.text(453, "10:00");
    // The time is signed: -5 is stored as 0xFFFB and must come back as -5, not 65531.
    image.u16(476, static_cast<uint16_t>(-5));
    image.u8(476 + 452, 3);
    image.text(476 + 453, "Countess");
    image.u8(476 + 623, 9);
    image.text(476 + 873, "TERMPROG");
    ASSERT_TRUE(wk::read_exitinfo_bbs(put("EXITINFO.BBS", image.bytes)));
    EXPECT_STREQ(wk_control.time_of_creation, "10:00");
    EXPECT_EQ(wk_control.user_deducted_time, -5);
    EXPECT_EQ(wk_control.menu_stack_pointer, 3);
    EXPECT_STREQ(wk_control.user_handle, "Countess");
    EXPECT_EQ(wk_control.user_msg_area, 9);
    EXPECT_STREQ(wk_control.emsi_software, "TERMPROG");
}

TEST_F(ExitInfo, ExtendedLayout)
{
    // base_image() would not help here, because only the start is shared with the other layouts.
    // The security level, for example, is at 691 and not at 373.
    Image image(2363);
    image.u16(0, 9600);
    image.text(241, "Ada Lovelace");
    image.text(303, "Analytical Engines Ltd");
    image.text(354 + 51, "Second address line");
    image.u8(675, 0x08);
    image.u16(691, 250);
    image.u32(697, 4000);
    image.u16(1293, 55);
    image.text(2182, "Need help");
    // The file's number is one higher than the kit's, so 3 is read as 2.
    image.u8(2263, 3);
    image.u8(2276, 1);
    ASSERT_TRUE(wk::read_exitinfo_bbs(put("EXITINFO.BBS", image.bytes)));
    const wk_control_t &c = wk_control;
    EXPECT_EQ(c.baud, 9600u);
    EXPECT_STREQ(c.user_org, "Analytical Engines Ltd");
    EXPECT_STREQ(c.user_address[1], "Second address line");
    EXPECT_EQ(c.user_security, 250);
    EXPECT_EQ(c.user_num_calls, 4000u);
    EXPECT_EQ(c.user_timelimit, 55);
    EXPECT_STREQ(c.page_reason, "Need help");
    EXPECT_EQ(wk::drop_state().first_statusline, 2);
    EXPECT_EQ(c.user_rip, 1);
    EXPECT_EQ(c.user_ansi, 1);
}

TEST_F(ExitInfo, WriteBackChangesOnlyWhatTheSessionChanged)
{
    // With the 22 extra bytes the files are 498, 622, 1515 and 2385 bytes long. By size the reader
    // takes them as middle, middle, long and extended.
    for (size_t size : {476, 600, 1493, 2363}) {
        Image image = base_image(size);
        const std::string extra = "bytes after the record";
        const std::string file = put("EXITINFO.BBS", image.bytes + extra);
        ASSERT_TRUE(wk::read_exitinfo_bbs(file)) << size;
        wk_control.user_security = 200;
        // The speed is changed so the layouts can be told apart on writing: the extended one
        // stores the new 0, while the others must keep the 2400 in the file.
        wk_control.baud = 0;
        ASSERT_TRUE(wk::write_exitinfo_bbs(file)) << size;
        const std::string written = read_bytes(file);
        ASSERT_EQ(written.size(), image.bytes.size() + extra.size()) << size;
        Image expected = image;
        if (size == 2363) {
            expected.u16(0, 0);       // the extended layout writes the speed back
            expected.u16(691, 200);
        } else {
            expected.u16(373, 200);
            // The limit in the record was not taken from this file, so the write-back replaces the
            // 999 with it.
            expected.u16(435, static_cast<uint16_t>(wk_control.user_timelimit));
        }
        EXPECT_EQ(written, expected.bytes + extra) << size;
    }
}

}  // namespace
