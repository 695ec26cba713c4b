/*
 * door32_test.cpp - DOOR32.SYS as the Linux hosts write it: the fields
 * read, the search that prefers it, the file left alone at exit, and the
 * caller's line each host's form leads to.
 */
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "comm/line_plan.h"
#include "dropfile_fixture.h"
#include "dropfiles/dropfile.h"
#include "jambkit.h"
#include "platform/clock.h"

namespace {

using droptest::lines_text;
using Door32 = droptest::ScratchDir;

// A DOOR32.SYS with the given comm type, handle and minutes line.
std::vector<std::string> door32_lines(const std::string &type, const std::string &handle,
                                      const std::string &minutes = "45")
{
    return {type, handle, "115200", "Linux BBS 3.1", "17", "Ann Writer", "Quill", "50",
            minutes, "1", "4"};
}

TEST_F(Door32, FieldsOfATelnetCaller)
{
    ASSERT_EQ(wk::read_door32_sys(put("DOOR32.SYS", lines_text(door32_lines("2", "7")))),
              wk::ReadResult::ok);
    const wk_control_t &c = wk_control;
    EXPECT_EQ(c.drop_file_type, WK_DROP_DOOR32);
    EXPECT_EQ(c.port_handle, 7u);
    EXPECT_EQ(c.open_port, 0);
    EXPECT_EQ(c.baud, 115200u);
    EXPECT_STREQ(c.system_name, "Linux BBS 3.1");
    EXPECT_EQ(c.user_record, 17);
    EXPECT_STREQ(c.user_name, "Quill") << "the caller goes by the alias of line 7";
    EXPECT_STREQ(c.user_handle, "Quill");
    EXPECT_EQ(c.user_security, 50);
    EXPECT_EQ(c.user_timelimit, 45);
    EXPECT_EQ(c.user_ansi, 1);
    EXPECT_EQ(c.user_avatar, 0);
    EXPECT_EQ(c.node, 4);
}

struct VariantCase {
    const char *what;
    std::string text;
    int16_t minutes;
    // Works only because the test puts 0xFFFF into wk_control.node before reading; a reader that
    // finds no node line leaves that value standing.
    uint16_t node;     // 0xFFFF: the node is not in the file
    uint8_t ansi, avatar, rip;
};

void PrintTo(const VariantCase &c, std::ostream *os) { *os << c.what; }

class Door32Variants : public droptest::ScratchDir,
                       public testing::WithParamInterface<VariantCase> {};

TEST_P(Door32Variants, AreReadTolerantly)
{
    const VariantCase &c = GetParam();
    wk_control.node = 0xFFFF;
    ASSERT_EQ(wk::read_door32_sys(put("door32.sys", c.text)), wk::ReadResult::ok);
    // The expected minutes are those left after this clamp; the line "-3", for example, has to end
    // as 0.
    wk::clamp_time_left();
    EXPECT_EQ(wk_control.user_timelimit, c.minutes);
    EXPECT_EQ(wk_control.node, c.node);
    EXPECT_EQ(wk_control.user_ansi, c.ansi);
    EXPECT_EQ(wk_control.user_avatar, c.avatar);
    EXPECT_EQ(wk_control.user_rip, c.rip);
}

INSTANTIATE_TEST_SUITE_P(
    Door32, Door32Variants,
    testing::Values(
        VariantCase{"LF ends", lines_text(door32_lines("2", "5"), "\n"), 45, 4, 1, 0, 0},
        VariantCase{"more than a day's minutes are seconds", lines_text(door32_lines("0", "5", "3600")), 60, 4, 1, 0, 0},
        VariantCase{"a fixed 546 minutes", lines_text(door32_lines("2", "-1", "546")), 546, 4, 1, 0, 0},
        VariantCase{"a negative time", lines_text(door32_lines("2", "5", "-3")), 0, 4, 1, 0, 0},
        VariantCase{"no final line, no final end",
                    "2\n5\n0\nBBS\n1\nA B\nA\n10\n30\n2", 30, 0xFFFF, 1, 1, 0},
        VariantCase{"nine lines only", "2\r\n5\r\n0\r\nBBS\r\n1\r\nA B\r\nA\r\n10\r\n30\r\n", 30,
                    0xFFFF, 0, 0, 0},
        VariantCase{"blanks and a word for the emulation",
                    "  2 \n 5\n 0\n BBS \n 1\n A B \n A\n 10 \n 30 \n RIP \n 3 \n", 30, 3, 1, 0, 1},
        VariantCase{"ASCII", "2\n5\n0\nBBS\n1\nA B\nA\n10\n30\n0\n1\n", 30, 1, 0, 0, 0}));

TEST_F(Door32, MissingRequiredLineFails)
{
    // Eight lines end just before the time, the last line that a file must have; the nine-line
    // variant above succeeds. A file that does not exist gives the same result.
    EXPECT_EQ(wk::read_door32_sys(put("DOOR32.SYS", "2\n5\n0\nBBS\n1\nA B\nA\n10\n")),
              wk::ReadResult::failed);
    EXPECT_EQ(wk::read_door32_sys(path("nothing-here")), wk::ReadResult::failed);
}

TEST_F(Door32, CallersGoByTheirAliasUnlessRealNamesAreAsked)
{
    std::vector<std::string> lines = door32_lines("2", "5");
    ASSERT_EQ(wk::read_door32_sys(put("DOOR32.SYS", lines_text(lines))), wk::ReadResult::ok);
    EXPECT_STREQ(wk_control.user_name, "Quill");
    // The switch is consulted while reading, so the unchanged file has to be read again for
    // user_name to change.
    wk_control.line_real_names = 1;
    ASSERT_EQ(wk::read_door32_sys(path("DOOR32.SYS")), wk::ReadResult::ok);
    EXPECT_STREQ(wk_control.user_name, "Ann Writer");
    EXPECT_STREQ(wk_control.user_handle, "Quill") << "the alias is kept either way";
    wk_control.line_real_names = 0;
    lines[6] = "  ";
    ASSERT_EQ(wk::read_door32_sys(put("DOOR32.SYS", lines_text(lines))), wk::ReadResult::ok);
    EXPECT_STREQ(wk_control.user_name, "Ann Writer") << "a blank alias falls back to the name";
}

// Line 9 as each host writes it, read through the table of hosts.
struct TimeCase {
    const char *software;
    const char *line9;
    // Stands for the caller's switch that forces seconds, needed for a host whose name does not
    // settle the unit.
    bool seconds_switch;
    int16_t minutes;
};

class Door32Time : public droptest::ScratchDir, public testing::WithParamInterface<TimeCase> {};

TEST_P(Door32Time, IsReadInTheHostsUnit)
{
    const TimeCase &t = GetParam();
    // Comm type 0 with handle -1 is a local session; the time must be converted there just as for
    // a remote caller.
    std::vector<std::string> lines = door32_lines("0", "-1", t.line9);
    lines[3] = t.software;
    wk_control.line_seconds = t.seconds_switch;
    ASSERT_EQ(wk::read_door32_sys(put("DOOR32.SYS", lines_text(lines, "\n"))), wk::ReadResult::ok);
    wk::clamp_time_left();
    EXPECT_EQ(wk_control.user_timelimit, t.minutes) << t.software << " " << t.line9;
}

// WWIV writes seconds: 1440 / 60 = 24, and 59 rounds down to 0. By size alone 1440 would pass for
// minutes, so this case shows that the name decides. Hosts without an entry of their own keep
// minutes (25 stays 25) unless the switch is on, when 1500 / 60 = 25. The 24-digit number fits no
// integer type; it must end at the day's limit of 1440 in either unit instead of wrapping to a
// small or negative time.
INSTANTIATE_TEST_SUITE_P(
    Door32, Door32Time,
    testing::Values(TimeCase{"WWIV 5.9.0", "1440", false, 24},
                    TimeCase{"WWIV 5.9.0", "59", false, 0},
                    TimeCase{"Synchronet BBS for Linux  Version 3.22a", "25", false, 25},
                    TimeCase{"Envy 0.1", "25", false, 25},
                    TimeCase{"Envy 0.1", "1500", true, 25},
                    TimeCase{"Any BBS", "100000000000000000000000", false, 1440},
                    TimeCase{"WWIV 5.9.0", "100000000000000000000000", false, 1440}));

// Of 60 characters each, 39 remain of the system name and 35 of the user name. Comparing whole
// strings also shows that the cut text is properly ended.
TEST_F(Door32, LongNamesAreCutToTheirFields)
{
    std::vector<std::string> lines = door32_lines("2", "5");
    lines[3] = std::string(60, 's');
    lines[6] = std::string(60, 'n');
    ASSERT_EQ(wk::read_door32_sys(put("DOOR32.SYS", lines_text(lines))), wk::ReadResult::ok);
    EXPECT_EQ(std::string(wk_control.system_name), std::string(39, 's'));
    EXPECT_EQ(std::string(wk_control.user_name), std::string(35, 'n'));
}

TEST_F(Door32, WinsOverANewerDoorSysInAnyLetterCase)
{
    // DOOR.SYS gets the later date, so a search by date alone would choose it; DOOR32.SYS has to
    // win by its kind.
    droptest::set_mtime(put("door32.sys", lines_text(door32_lines("2", "5"))), 1000000);
    droptest::set_mtime(put("DOOR.SYS", "x\n"), 2000000);
    snprintf(wk_control.bbs_dir, sizeof wk_control.bbs_dir, "%s", dir().c_str());
    const wk::FoundDropFile found = wk::find_drop_file();
    EXPECT_EQ(found.kind, wk::KIND_DOOR32);
    EXPECT_EQ(found.path, path("door32.sys"));
    // bbs_dir may hold the path of a file instead of a directory, and the search must then take
    // the kind from the file's name.
    snprintf(wk_control.bbs_dir, sizeof wk_control.bbs_dir, "%s", path("door32.sys").c_str());
    EXPECT_EQ(wk::find_drop_file().kind, wk::KIND_DOOR32) << "named by its path";
}

TEST_F(Door32, IsLeftAsItWasAtExit)
{
    const std::string text = lines_text(door32_lines("0", "-1"), "\n");
    // Mixed letter case and LF ends give a rewrite more to disturb: a writer using its own name or
    // CRLF would show in the final comparison.
    const std::string file = put("Door32.Sys", text);
    snprintf(wk_control.bbs_dir, sizeof wk_control.bbs_dir, "%s", dir().c_str());
    plat::test_clock_enable(true);
    wk_init();
    // Makes wk_exit come back to the test instead of ending the process, so the file can be
    // examined afterwards.
    wk_control.no_exit = 1;
    EXPECT_EQ(wk_control.drop_file_type, WK_DROP_DOOR32);
    EXPECT_EQ(wk_control.baud, 0u) << "comm type 0 with no handle is a local session";
    wk_control.user_timelimit = 5;
    wk_exit(0, 0);
    EXPECT_EQ(droptest::read_bytes(file), text);
}

// The caller's line each host's DOOR32.SYS leads to.
class Door32Line : public droptest::ScratchDir {
protected:
    // A connected pair supplies real socket descriptors, which the plan needs: with comm type 0 it
    // treats a handle that is a socket differently from one that is not.
    void SetUp() override
    {
        droptest::ScratchDir::SetUp();
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets_), 0);
    }
    void TearDown() override
    {
        close(sockets_[0]);
        close(sockets_[1]);
        droptest::ScratchDir::TearDown();
    }
    // Writes the file, reads it into wk_control and plans from there. Switches set in wk_control
    // before the call stay in force, which is how the tests combine them with a file. EXPECT is
    // used since gtest's ASSERT macros cannot leave a function that returns a value.
    wk::LinePlan plan_for(const std::string &type, const std::string &handle)
    {
        EXPECT_EQ(wk::read_door32_sys(put("DOOR32.SYS", lines_text(door32_lines(type, handle)))),
                  wk::ReadResult::ok);
        return wk::plan_caller_line();
    }
    std::string socket_fd() const { return std::to_string(sockets_[0]); }

    // The -1 matters if SetUp fails: gtest still runs TearDown, and close(-1) merely returns an
    // error instead of closing a descriptor that belongs to something else.
    int sockets_[2] = {-1, -1};
};

TEST_F(Door32Line, TelnetSocketOfCommTypeTwo)
{
    const wk::LinePlan plan = plan_for("2", socket_fd());
    EXPECT_EQ(plan.kind, wk::CallerLine::descriptor);
    EXPECT_EQ(plan.input_fd, sockets_[0]);
    EXPECT_TRUE(plan.telnet);
}

// The comm type alone would say local. A handle that is a live socket outweighs it, and the line
// speaks telnet as it does for type 2.
TEST_F(Door32Line, CommTypeZeroWithASocketIsStillTheCaller)
{
    const wk::LinePlan plan = plan_for("0", socket_fd());
    EXPECT_EQ(plan.kind, wk::CallerLine::descriptor);
    EXPECT_EQ(plan.output_fd, sockets_[0]);
    EXPECT_TRUE(plan.telnet);
}

TEST_F(Door32Line, EachHostsSocketSpeaksWhatTheHostSpeaks)
{
    struct {
        const char *software, *type;
        bool telnet;
    } const hosts[] = {
        {"Synchronet BBS for Linux  Version 3.22a", "2", false},  // its relay took telnet off
        {"WWIV 5.9.0", "0", true},                                 // the caller's own socket
        {"Mystic BBS 1.12", "2", true},
    };
    for (const auto &host : hosts) {
        std::vector<std::string> lines = door32_lines(host.type, socket_fd());
        lines[3] = host.software;
        ASSERT_EQ(wk::read_door32_sys(put("DOOR32.SYS", lines_text(lines, "\n"))),
                  wk::ReadResult::ok);
        wk::LinePlan plan = wk::plan_caller_line();
        EXPECT_EQ(plan.kind, wk::CallerLine::descriptor) << host.software;
        EXPECT_EQ(plan.input_fd, sockets_[0]) << host.software;
        EXPECT_EQ(plan.telnet, host.telnet) << host.software;
        // Planning works from wk_control each time, so the switch takes effect without reading the
        // file again. It must override the host's own setting in both directions.
        wk_control.line_telnet = 1;
        EXPECT_TRUE(wk::plan_caller_line().telnet) << "-TELNET: " << host.software;
        // Cleared before the raw switch is set, so that each one is tested alone; the raw switch
        // is cleared in turn before the next host.
        wk_control.line_telnet = 0;
        wk_control.line_raw = 1;
        EXPECT_FALSE(wk::plan_caller_line().telnet) << "-RAW: " << host.software;
        wk_control.line_raw = 0;
    }
}

TEST_F(Door32Line, AHandleThatCannotBeTheCallersLineIsRefused)
{
    // 4294967305 is 2^32 + 9 and would become descriptor 9 if cut to 32 bits, so it must be
    // refused as a whole. 1 and 2 are the process's standard output and error, which cannot be the
    // caller's socket.
    for (const std::string handle : {"4294967305", "1", "2"}) {
        const wk::LinePlan plan = plan_for("2", handle);
        EXPECT_EQ(plan.kind, wk::CallerLine::local) << handle;
        // The refusal has to quote the handle as the file gave it; for the large number that means
        // all ten digits and not the remainder 9.
        EXPECT_NE(plan.refused.find("handle " + handle), std::string::npos) << plan.refused;
    }
    // A handle from the switch passes the same test as one from the file: 2 is refused, while the
    // second socket of the pair is accepted.
    wk_control.line_handle_given = 1;
    wk_control.line_handle = 2;
    EXPECT_FALSE(plan_for("0", "-1").refused.empty()) << "-H:2 is the door's own error output";
    wk_control.line_handle = sockets_[1];
    EXPECT_TRUE(plan_for("0", "-1").refused.empty());
}

TEST_F(Door32Line, CommTypeZeroWithANonSocketHandleIsLocal)
{
    // Handle 0 is a valid descriptor number, so it takes more than a sign check to keep this
    // session local.
    EXPECT_EQ(plan_for("0", "0").kind, wk::CallerLine::local);
    EXPECT_EQ(plan_for("0", "-1").kind, wk::CallerLine::local);
}

TEST_F(Door32Line, ARemoteCallerWithoutAHandleIsOnStandardInputOutput)
{
    // Comm type 2 says that the caller is remote, so a missing handle must not lead to a local
    // session as it does with type 0.
    const wk::LinePlan plan = plan_for("2", "-1");
    EXPECT_EQ(plan.kind, wk::CallerLine::standard_io);
    EXPECT_EQ(plan.input_fd, STDIN_FILENO);
    EXPECT_EQ(plan.output_fd, STDOUT_FILENO);
    EXPECT_FALSE(plan.telnet) << "the host speaks telnet with the client";
}

TEST_F(Door32Line, SwitchesOverrideTheDropFile)
{
    // The switches are added one after another and none is taken back, so each later step shows
    // which one wins: local mode over standard input and output, and that over any socket.
    wk_control.line_handle_given = 1;
    wk_control.line_handle = sockets_[1];
    wk::LinePlan plan = plan_for("0", "-1");
    EXPECT_EQ(plan.kind, wk::CallerLine::descriptor);
    EXPECT_EQ(plan.input_fd, sockets_[1]);
    EXPECT_TRUE(plan.telnet);
    // Without the switch this same file would lead to standard input and output, as the test
    // before this one shows.
    plan = plan_for("2", "-1");
    EXPECT_EQ(plan.kind, wk::CallerLine::descriptor) << "-H beats a file that names no socket";
    EXPECT_EQ(plan.input_fd, sockets_[1]);

    wk_control.line_raw = 1;
    wk_control.line_utf8 = 1;
    plan = plan_for("2", socket_fd());
    EXPECT_FALSE(plan.telnet) << "a raw socket";
    EXPECT_TRUE(plan.utf8);

    wk_control.line_stdio = 1;
    EXPECT_EQ(plan_for("2", socket_fd()).kind, wk::CallerLine::standard_io);
    wk_control.force_local = 1;
    EXPECT_EQ(plan_for("2", socket_fd()).kind, wk::CallerLine::local) << "-LOCAL wins";
}

TEST_F(Door32Line, OlderDropFilesKeepPlainBytesOnASocket)
{
    // No file is read here; the fields are set as a DOOR.SYS reader might leave them. The speed
    // must not be 0, since that marks a local session. Telnet stays off for this kind, though the
    // same socket from a DOOR32.SYS would have it on.
    wk_control.drop_file_type = WK_DROP_DOORSYS;
    wk_control.baud = 38400;
    wk_control.port_handle = static_cast<uint32_t>(sockets_[0]);
    const wk::LinePlan plan = wk::plan_caller_line();
    EXPECT_EQ(plan.kind, wk::CallerLine::descriptor);
    EXPECT_FALSE(plan.telnet);
}

}  // namespace
