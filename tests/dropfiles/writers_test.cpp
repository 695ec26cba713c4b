/*
 * writers_test.cpp - the text drop files written back at the end of a
 * session, and the guarantee that a failed write leaves the BBS's file
 * as it was.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dropfile_fixture.h"
#include "core/kit_state.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "sample_files.h"

namespace {

using droptest::lines_text;
using droptest::raw_lines;
using droptest::read_bytes;
using Writer = droptest::ScratchDir;

// A test puts a file in the scratch directory, reads it with the matching reader, may change
// wk_control, calls the writer and looks at the file again. The read has to come first, since it
// fills the wk_control fields that the writer puts out. written_lines strips CR and LF so that
// texts compare without them; checks on line ends use read_bytes. files_in counts directory
// entries, which shows whether a writer left a temporary file behind.
std::vector<std::string> written_lines(const std::string &path)
{
    std::vector<std::string> lines = raw_lines(read_bytes(path));
    for (std::string &line : lines) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
    }
    return lines;
}

size_t files_in(const std::string &dir)
{
    // Stays 0 when the directory cannot be opened. Each entry other than . and .. adds the 1 of a
    // true comparison.
    size_t n = 0;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            n += strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0;
        closedir(d);
    }
    return n;
}

TEST_F(Writer, ChainTxtWritesSecondsLeftWithFourBlanks)
{
    const std::string file = put("CHAIN.TXT", lines_text(droptest::chain_txt_lines(), "\n"));
    ASSERT_EQ(wk::read_chain_txt(file), wk::ReadResult::ok);
    ASSERT_EQ(wk_control.user_timelimit, 30);
    ASSERT_TRUE(wk::write_chain_txt(file));
    const std::vector<std::string> lines = written_lines(file);
    ASSERT_EQ(lines.size(), 30u);
    // The four blanks are a fixed prefix, not padding to a width: 30 minutes give four blanks and
    // 1800.00, while 1 minute gives four blanks and 60.00. The sample has two blanks, so the line
    // was rebuilt and not copied.
    EXPECT_EQ(lines[15], "    1800.00");
    EXPECT_EQ(lines[14], "1");
    EXPECT_EQ(lines[20], "2");
    EXPECT_EQ(lines[22], "Bob Smith");
    EXPECT_EQ(read_bytes(file).find('\r'), std::string::npos) << "LF file stays LF";
}

TEST_F(Writer, SfdoorsWithoutOptionalLinesKeepsThirtyTwo)
{
    std::vector<std::string> lines = droptest::sfdoors_lines();
    lines.resize(32);
    const std::string file = put("SFDOORS.DAT", lines_text(lines));
    ASSERT_EQ(wk::read_sfdoors_dat(file), wk::ReadResult::ok);
    ASSERT_TRUE(wk::write_sfdoors_dat(file));
    const std::vector<std::string> out = written_lines(file);
    ASSERT_EQ(out.size(), 32u);
    EXPECT_EQ(out[1], "Jane Doe") << "SFDOORS.DAT keeps the name case";
    EXPECT_EQ(out[9], "TRUE");
    EXPECT_EQ(out[16], "FALSE");
    EXPECT_EQ(out[31], "Small Town");

    lines = droptest::sfdoors_lines();
    // The same name is used again, so file now refers to the 34-line version.
    ASSERT_EQ(wk::read_sfdoors_dat(put("SFDOORS.DAT", lines_text(lines))), wk::ReadResult::ok);
    wk_control.user_rip = 0;
    ASSERT_TRUE(wk::write_sfdoors_dat(file));
    const std::vector<std::string> full = written_lines(file);
    ASSERT_EQ(full.size(), 34u);
    EXPECT_EQ(full[32], "x33");
    EXPECT_EQ(full[33], "FALSE");
}

TEST_F(Writer, DoorSysWritesTheNameInCapitals)
{
    const std::string file = put("DOOR.SYS", lines_text(droptest::door_sys_lines()));
    ASSERT_EQ(wk::read_door_sys(file), wk::ReadResult::ok);
    wk_control.user_timelimit = 20;
    ASSERT_TRUE(wk::write_door_sys(file));
    const std::vector<std::string> out = written_lines(file);
    ASSERT_EQ(out.size(), 52u);
    EXPECT_EQ(out[0], "COM2:");
    EXPECT_EQ(out[4], "14400");
    EXPECT_EQ(out[9], "JOHN O'SMITH");
    EXPECT_STREQ(wk_control.user_name, "JOHN O'SMITH") << "the field itself is raised";
    EXPECT_EQ(out[17], "1200");
    EXPECT_EQ(out[18], "20");
    EXPECT_EQ(out[19], "GR");
    EXPECT_EQ(out[34], "Ada Lovelace");
    EXPECT_EQ(out[35], "JOHNNY");
    EXPECT_EQ(out[37], "Y");
    EXPECT_EQ(out[51], "3");
}

TEST_F(Writer, DoorSysPortLine)
{
    const struct {
        const char *read;
        uint8_t open_port;
        const char *written;
    } cases[] = {{"COM0:", 0, "COM0:"}, {"COM2:", 0, "COM2:"}, {"COM2:", 1, "COM2:"}};
    // The file is read again for each case, so the port comes from the case's own first line and
    // not from the one before.
    for (const auto &t : cases) {
        std::vector<std::string> lines = droptest::door_sys_lines();
        lines[0] = t.read;
        const std::string file = put("DOOR.SYS", lines_text(lines));
        ASSERT_EQ(wk::read_door_sys(file), wk::ReadResult::ok);
        wk_control.open_port = t.open_port;
        ASSERT_TRUE(wk::write_door_sys(file));
        EXPECT_EQ(written_lines(file)[0], t.written) << t.read;
    }
    // A line the BBS left open: its handle, not the port number, goes back.
    const std::string file = put("DOOR.SYS", lines_text(droptest::door_sys_lines()));
    ASSERT_EQ(wk::read_door_sys(file), wk::ReadResult::ok);
    wk_control.open_port = 0;
    // Set after the table, so that the handle cannot affect its cases. The line read was COM2:,
    // and 9 has to replace the 2.
    wk_control.port_handle = 9;
    ASSERT_TRUE(wk::write_door_sys(file));
    EXPECT_EQ(written_lines(file)[0], "COM9:");
}

TEST_F(Writer, DoorSysPutsConferenceContinuationsBack)
{
    std::vector<std::string> lines = droptest::door_sys_lines();
    // Index 22 holds 1,2,3, so the two lines go in right after it and push the 2 from index 23 to
    // 25.
    lines.insert(lines.begin() + 23, {"4,5,6", "7,8"});
    const std::string file = put("DOOR.SYS", lines_text(lines));
    ASSERT_EQ(wk::read_door_sys(file), wk::ReadResult::ok);
    ASSERT_TRUE(wk::write_door_sys(file));
    const std::vector<std::string> out = written_lines(file);
    ASSERT_EQ(out.size(), 54u);
    EXPECT_EQ(out[22], "1,2,3");
    EXPECT_EQ(out[23], "4,5,6");
    EXPECT_EQ(out[24], "7,8");
    EXPECT_EQ(out[25], "2");
}

TEST_F(Writer, ShortDoorSysOfALocalSession)
{
    // Five lines make the short form, which the same reader accepts: name, port, baud, minutes and
    // graphics.
    const std::string file = put("DOOR.SYS", "MARY JONES\r\n0\r\n9600\r\n33\r\nG\r\n");
    ASSERT_EQ(wk::read_door_sys(file), wk::ReadResult::ok);
    ASSERT_TRUE(wk::write_short_door_sys(file));
    // Port 0 was local, so the port goes out as -1 and the baud as 0 in spite of the 9600 read.
    // The name is in mixed case, where the long form has capitals.
    EXPECT_EQ(read_bytes(file), "Mary Jones\r\n-1\r\n0\r\n33\r\nG\r\n");
}

TEST_F(Writer, SysinfoGoesThroughSysinfoNew)
{
    const std::string file = put("SYSINFO.DAT", lines_text(droptest::sysinfo_lines()));
    ASSERT_TRUE(wk::read_sysinfo_dat(file));
    // 150 / 60 gives 2, and still does if the clock moves on by less than 30 seconds before the
    // write.
    wk::session_marks().start = plat::calendar_now() - 150;  // 2 whole minutes in the door
    wk_control.baud = 0;
    wk_control.user_rip = 1;
    wk_control.user_timelimit = 12;
    ASSERT_TRUE(wk::write_sysinfo_dat(file, true));
    const std::vector<std::string> out = written_lines(file);
    ASSERT_EQ(out.size(), 19u);
    EXPECT_EQ(out[1], "LOCAL");
    EXPECT_EQ(out[2], "old 3");
    EXPECT_EQ(out[3], "R");
    // The time spent in the door is added back: 12 minutes left + 2 used = 14.
    EXPECT_EQ(out[5], "14");
    EXPECT_EQ(out[9], "old 10");
    EXPECT_EQ(out[13], "Y");
    EXPECT_EQ(out[18], "old 19");
    EXPECT_EQ(files_in(dir()), 1u) << "SYSINFO.NEW is gone";
}

TEST_F(Writer, SysinfoThatRanShortIsLeftAlone)
{
    const std::string file = put("SYSINFO.DAT", lines_text(droptest::sysinfo_lines()));
    ASSERT_TRUE(wk::read_sysinfo_dat(file));
    std::vector<std::string> shorter = droptest::sysinfo_lines();
    // The reader saw 19 lines and the writer now meets 17. Its refusal shows that it depends on
    // the file as it is at write time, not just on what was read earlier.
    shorter.resize(17);
    put("SYSINFO.DAT", lines_text(shorter));
    EXPECT_FALSE(wk::write_sysinfo_dat(file, false));
    EXPECT_EQ(read_bytes(file), lines_text(shorter));
    EXPECT_EQ(files_in(dir()), 1u);
}

// A write that fails halfway, by a short write or a directory the door may
// not write in, leaves the file that was read exactly as it was.
TEST_F(Writer, AFailedWriteLeavesNoPartialFile)
{
    const std::string original = lines_text(droptest::door_sys_lines());
    const std::string file = put("DOOR.SYS", original);
    ASSERT_EQ(wk::read_door_sys(file), wk::ReadResult::ok);
    // Makes the new contents differ from the original, so that an equal file proves nothing was
    // replaced.
    wk_control.user_timelimit = 1;

    plat::files_fail_writes_after(100);
    EXPECT_FALSE(wk::write_door_sys(file));
    // Turns the forced failure off again; until then it stays in force for later writes.
    plat::files_fail_writes_after(-1);
    EXPECT_EQ(read_bytes(file), original);
    EXPECT_EQ(files_in(dir()), 1u) << "no temporary file is left";

    const std::string chain = put("CHAIN.TXT", lines_text(droptest::chain_txt_lines()));
    ASSERT_EQ(wk::read_chain_txt(chain), wk::ReadResult::ok);
    // With 0 the failure comes at the very start, while the 100 above lets some output through
    // first.
    plat::files_fail_writes_after(0);
    EXPECT_FALSE(wk::write_chain_txt(chain));
    plat::files_fail_writes_after(-1);
    EXPECT_EQ(read_bytes(chain), lines_text(droptest::chain_txt_lines()));

    if (geteuid() != 0) {  // the superuser writes anywhere
        // The file itself stays writable, but no new file can be created beside it. The writer
        // must then fail and not fall back to overwriting in place.
        ASSERT_EQ(chmod(dir().c_str(), 0555), 0);
        EXPECT_FALSE(wk::write_door_sys(file));
        // Restored so that the scratch directory can be changed again. The EXPECT above does not
        // end the test when it fails, so this line is still reached.
        ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
        EXPECT_EQ(read_bytes(file), original);
    }
    // DOOR.SYS and CHAIN.TXT, with nothing left over from the failed writes.
    EXPECT_EQ(files_in(dir()), 2u);
}

TEST_F(Writer, ReplacedFileKeepsItsPermissions)
{
    const std::string file = put("CHAIN.TXT", lines_text(droptest::chain_txt_lines()));
    // A newly created file would get its mode from the umask, so a writer that replaces the file
    // has to carry 0640 over.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(wk::read_chain_txt(file), wk::ReadResult::ok);
    ASSERT_TRUE(wk::write_chain_txt(file));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode holds as well.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A drop file that is a link to the BBS's own copy: the copy gets the new
// contents and the link stays a link.
TEST_F(Writer, ALinkedDropFileUpdatesTheFileItPointsTo)
{
    const std::string target = put("node1.chain", lines_text(droptest::chain_txt_lines()));
    const std::string link = path("CHAIN.TXT");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(wk::read_chain_txt(link), wk::ReadResult::ok);
    wk_control.user_timelimit = 1;
    ASSERT_TRUE(wk::write_chain_txt(link));
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the target. Renaming a new
    // file over the link would turn it into a plain file and leave the target old.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(written_lines(target)[15], "    60.00");
    // The target and the link, so no temporary file remains.
    EXPECT_EQ(files_in(dir()), 2u);
}

}  // namespace
