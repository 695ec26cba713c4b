/*
 * refdata_test.cpp - drop files written by real BBS software: each is
 * found in a directory, read, gives the values a sysop reads in it, and
 * after a session without changes is written back with every line the kit
 * keeps or does not interpret exactly as it was.
 */
#include <set>

#include "core/subsystems.h"
#include "dropfile_fixture.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"

namespace {

using DropDir = droptest::ScratchDir;
using droptest::raw_lines;
using droptest::read_bytes;

struct RealFile {
    const char *source;  // name under refdata/dropfiles
    const char *name;    // the name a BBS gives it in the node directory
    uint8_t type;        // drop_file_type
    const char *caller;
    int minutes;
    int port;
    uint32_t baud;
    // Lines the writer rebuilds from fields; all others must come back unchanged.
    std::set<int> interpreted;
};

// Line numbers count from 1. This set and CHAIN_LINES must stay above REAL_FILES, which copies
// them while the globals are initialised in order of definition.
const std::set<int> DOOR_SYS_31 = {1, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                   25, 26, 28, 29, 30};
std::set<int> door_sys_52()
{
    // The longer form rebuilds all that the 31-line form does and adds its own lines, so it starts
    // from a copy.
    std::set<int> lines = DOOR_SYS_31;
    lines.insert({32, 35, 36, 37, 38, 44, 45, 48, 49, 50, 52});
    return lines;
}
const std::set<int> CHAIN_LINES = {1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 23};

// A port of -1 goes with a baud of 0 in these rows. Upper- and lower-case names both occur, so the
// lookup has to accept either. The DORINFO rows have an empty set because their write-back test
// compares the whole file.
const RealFile REAL_FILES[] = {
    {"CHAIN.TXT", "CHAIN.TXT", WK_DROP_CHAIN, "Mark S. Atkinson", 37, 0, 2400, CHAIN_LINES},
    {"CHAIN_esterian.TXT", "chain.txt", WK_DROP_CHAIN, "Sysop", 60, 0, 115200, CHAIN_LINES},
    {"DOOR_EDandD.SYS", "DOOR.SYS", WK_DROP_DOORSYS, "John Stephenson", 1440, -1, 0,
     DOOR_SYS_31},
    {"DOOR_OpenOLMS-RA.SYS", "DOOR.SYS", WK_DROP_DOORSYS_52, "Pete Rocca", 599, -1, 0,
     door_sys_52()},
    {"DOOR_cycon-odyssey.SYS", "DOOR.SYS", WK_DROP_DOORSYS_52, "Corporal Clegg", 32756, -1, 0,
     door_sys_52()},
    {"DOOR_demoscene-mystic.SYS", "door.sys", WK_DROP_DOORSYS_52, "Dexter Cellfish", 999, 0,
     38400, door_sys_52()},
    {"DOOR_roo.SYS", "DOOR.SYS", WK_DROP_DOORSYS, "Frank Boyd", 998, 3, 19200, DOOR_SYS_31},
    {"DOOR_space-ace.SYS", "DOOR.SYS", WK_DROP_DOORSYS_52, "Bean Zilla", 452, -1, 0,
     door_sys_52()},
    {"DORINFO1.DEF", "DORINFO1.DEF", WK_DROP_DORINFO, "Jason Kessler", 60, 1, 38400, {}},
    {"DORINFO1_OpenOLMS-RA.DEF", "DORINFO1.DEF", WK_DROP_DORINFO, "Pete Rocca", 599, -1, 0, {}},
    {"dorinfo1_sonic.def", "dorinfo1.def", WK_DROP_DORINFO, "Anubis", 19, 1, 2400, {}},
};

class RealDropFile : public droptest::ScratchDir,
                     public ::testing::WithParamInterface<RealFile> {
protected:
    void SetUp() override
    {
        droptest::ScratchDir::SetUp();
        original_ = read_bytes(std::string(REFDATA_DIR) + "/dropfiles/" + GetParam().source);
        // A skip in SetUp keeps the test body from running, so an absent file shows as skipped and
        // not as a failed read.
        if (original_.empty())
            GTEST_SKIP() << "no reference file " << GetParam().source;
        put(GetParam().name, original_);
        snprintf(wk_control.bbs_dir, sizeof wk_control.bbs_dir, "%s", dir().c_str());
        wk_control.node = 1;
    }
    std::string original_;
};

TEST_P(RealDropFile, IsFoundAndGivesTheCallersSession)
{
    const RealFile &file = GetParam();
    ASSERT_TRUE(wk::dropfile_read_primary());
    // The path must have the case used on disk, such as chain.txt in the second row.
    EXPECT_EQ(std::string(IPATH), path(file.name));
    EXPECT_EQ(wk_control.drop_file_type, file.type);
    EXPECT_STREQ(wk_control.user_name, file.caller);
    EXPECT_EQ(wk_control.user_timelimit, file.minutes);
    EXPECT_EQ(wk_control.port, file.port);
    EXPECT_EQ(wk_control.baud, file.baud);
}

TEST_P(RealDropFile, WriteBackKeepsEveryLineItDoesNotRebuild)
{
    const RealFile &file = GetParam();
    ASSERT_TRUE(wk::dropfile_read_primary());
    wk::dropfile_write_back(false);
    const std::string written = read_bytes(path(file.name));
    if (file.type == WK_DROP_DORINFO) {
        EXPECT_EQ(written, original_) << "DORINFO files are not written back";
        return;
    }
    const std::vector<std::string> before = raw_lines(original_);
    const std::vector<std::string> after = raw_lines(written);
    // Fatal on a mismatch, since the loop indexes both vectors with the same i.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (!file.interpreted.count(static_cast<int>(i + 1))) {
            EXPECT_EQ(after[i], before[i]) << "line " << i + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Refdata, RealDropFile, ::testing::ValuesIn(REAL_FILES),
                         [](const ::testing::TestParamInfo<RealFile> &info) {
                             // Test names may hold just letters, digits and underscores:
                             // DOOR_space-ace.SYS becomes DOOR_space_ace_SYS. The source is used
                             // because names such as DOOR.SYS repeat, and test names must differ.
                             std::string name = info.param.source;
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Values a sysop reads beyond the caller and the line.
TEST_F(DropDir, RealDoorSysKeepsTheFullFormFields)
{
    const std::string original =
        read_bytes(std::string(REFDATA_DIR) + "/dropfiles/DOOR_cycon-odyssey.SYS");
    if (original.empty())
        GTEST_SKIP() << "no reference file";
    ASSERT_EQ(wk::read_door_sys(put("DOOR.SYS", original)), wk::ReadResult::ok);
    EXPECT_EQ(wk_control.node, 2);
    EXPECT_STREQ(wk_control.user_location, "Media, PA");
    EXPECT_EQ(wk_control.user_security, 255);
    EXPECT_STREQ(wk_control.sysop_name, "Corporal Clegg");
    EXPECT_STREQ(wk_control.login_time, "4:59 ");
    EXPECT_STREQ(wk_control.user_comment, "Helluva Guy.");
    EXPECT_EQ(wk_control.user_messages, 10);
    EXPECT_EQ(wk_control.user_ansi, 1);
}

}  // namespace
