/*
 * session_test.cpp - drop files and the configuration file through a real
 * wk_init and wk_exit, on the test clock.  Each case is a session of its
 * own, so CTest runs it in a process of its own.
 */
#include <unistd.h>

#include <cstdlib>

#include "dropfile_fixture.h"
#include "jambkit.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "sample_files.h"
#include "support/kit_test.h"

namespace {

using droptest::lines_text;
using droptest::raw_lines;
using droptest::read_bytes;
using Session = droptest::ScratchDir;

// Whole sessions run here: a test puts files in its scratch directory, sets wk_control, calls
// start_session, checks what wk_init took over, and calls wk_exit, in some cases reading the files
// again afterwards. What wk_init looks at, such as the directory, the configuration name, the
// hooks and TASK, must be set before start_session. That helper switches to the test clock ahead
// of wk_init and sets no_exit, so that wk_exit returns and the checks after it can run.
void start_session()
{
    kittest::node_socket_dir();
    plat::test_clock_enable(true);
    wk_init();
    wk_control.no_exit = 1;
}

void use_dir(const std::string &dir)
{
    // The copy is bounded by the size of the field; a longer path is cut off.
    snprintf(wk_control.bbs_dir, sizeof wk_control.bbs_dir, "%s", dir.c_str());
}

TEST_F(Session, DoorSysIsReadAtInitAndWrittenBackAtExit)
{
    std::vector<std::string> lines = droptest::door_sys_lines();
    // COM0: is the DOOR.SYS form for a local caller, in place of the sample's COM2:.
    lines[0] = "COM0:";
    const std::string file = put("door.sys", lines_text(lines));
    use_dir(dir());
    start_session();
    EXPECT_EQ(wk_control.drop_file_type, WK_DROP_DOORSYS_52);
    // The letter after the apostrophe is lowered as well: JOHN o'SMITH becomes John O'smith, and
    // the writer raises the whole name again at exit.
    EXPECT_STREQ(wk_control.user_name, "John O'smith");
    EXPECT_EQ(wk_control.user_timelimit, 45);
    EXPECT_EQ(wk_control.node, 3);
    wk_control.user_timelimit = 20;
    wk_exit(0, 0);
    const std::vector<std::string> out = raw_lines(read_bytes(file));
    ASSERT_EQ(out.size(), 52u);
    EXPECT_EQ(out[0], "COM0:\r\n");
    EXPECT_EQ(out[9], "JOHN O'SMITH\r\n");
    EXPECT_EQ(out[18], "20\r\n");
    EXPECT_EQ(out[22], "1,2,3\r\n");
}

TEST_F(Session, TaskFixesTheNodeOverTheDorinfoName)
{
    put("DORINFO3.DEF", "BBS\r\nSYS\r\nOP\r\nCOM0\r\n0 BAUD\r\n0\r\nA\r\nB\r\nC\r\n1\r\n10\r\n30\r\n");
    // This is the path of the file itself, not of its directory; EXITPATH still has to come out as
    // the directory with a slash.
    use_dir(path("DORINFO3.DEF"));
    // The file name says node 3 and TASK says 7, so the check can tell which one won.
    setenv("TASK", "7", 1);
    start_session();
    EXPECT_EQ(wk_control.node, 7);
    EXPECT_EQ(std::string(EXITPATH), dir() + "/");
    wk_exit(0, 0);
}

TEST_F(Session, ExitinfoBesideTheDropFileIsReadAndWrittenBack)
{
    std::vector<std::string> lines = droptest::door_sys_lines();
    lines[0] = "COM0:";
    const std::string door_sys = put("DOOR.SYS", lines_text(lines));
    // A record of 500 bytes is read as the middle form; the next test uses 2363 bytes for the
    // extended one.
    std::string record(500, '\0');
    record[373] = 77;  // security
    const std::string exitinfo = put("exitinfo.bbs", record);
    use_dir(dir());
    start_session();
    EXPECT_EQ(wk_control.drop_file_type, WK_DROP_EXITINFO_MIDDLE);
    EXPECT_EQ(wk_control.user_security, 77);
    wk_control.user_security = 78;
    wk_exit(0, 0);
    EXPECT_EQ(read_bytes(exitinfo)[373], 78);
    EXPECT_EQ(read_bytes(door_sys), lines_text(lines)) << "the primary file stays as it was";
}

// A personality that starts on the BBS's status page (REMOTEACCESS) shows
// the page an extended EXITINFO.BBS named, and puts the page back at exit.
TEST_F(Session, ExtendedExitinfoNamesTheFirstStatusPage)
{
    std::vector<std::string> lines = droptest::door_sys_lines();
    lines[0] = "COM0:";
    put("DOOR.SYS", lines_text(lines));
    std::string record(2363, '\0');
    record[2263] = 3;  // the BBS showed its third page
    const std::string exitinfo = put("EXITINFO.BBS", record);
    use_dir(dir());
    wk_control.default_personality = pdef_ra;
    start_session();
    EXPECT_EQ(wk_control.drop_file_type, WK_DROP_EXITINFO_EXTENDED);
    // The byte in the record counts pages from 1, statusline_current from 0: 3 becomes 2 here, and
    // page 4 goes back as 5 at exit.
    EXPECT_EQ(wk_control.statusline_current, 2);
    wk_control.user_timelimit = 30;  // the all-zero record left no time
    wk_kernel();
    EXPECT_EQ(wk_control.statusline_current, 2) << "the kernel's first run keeps the page";
    wk_set_statusline(4);
    wk_exit(0, 0);
    EXPECT_EQ(read_bytes(exitinfo)[2263], 5);
}

// The program's hook fills in the caller when no drop file is found; a RIP
// caller's screen is cleared at the very end, after after_init_hook drew.
class CallerFromHook : public droptest::ScratchDir,
                       public ::testing::WithParamInterface<bool> {};

// The hooks are lambdas without captures, so the test parameter reaches them through this
// variable. It must be set before wk_init runs them.
bool hook_rip = false;

TEST_P(CallerFromHook, RipCallerScreenIsClearedAfterTheInitHook)
{
    hook_rip = GetParam();
    // The directory holds no drop file, so the search fails and no_dropfile_hook gets its turn.
    use_dir(dir());
    wk_control.no_dropfile_hook = [] {
        wk_control.drop_file_type = WK_DROP_DORINFO;
        wk_control.user_rip = hook_rip ? 1 : 0;
        snprintf(wk_control.user_name, sizeof wk_control.user_name, "Hook Caller");
    };
    wk_control.after_init_hook = [] {
        phys_gotoxy(1, 1);
        phys_putch('X');
    };
    start_session();
    EXPECT_STREQ(wk_control.user_name, "Hook Caller");
    unsigned char cell[2] = {0, 0};
    phys_gettext(1, 1, 1, 1, cell);
    // cell[0] is the character and cell[1] its attribute. A blank for a RIP caller shows that the
    // clearing came after the X was drawn.
    EXPECT_EQ(cell[0], hook_rip ? ' ' : 'X');
    wk_exit(0, 0);
}

INSTANTIATE_TEST_SUITE_P(Rip, CallerFromHook, ::testing::Bool());

TEST_F(Session, ConfigurationFileRunsBeforeAndAfterInit)
{
    static const char *const DAYS[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
    // Switched on before the weekday is taken, so that the day named in the file is the one
    // wk_init sees.
    plat::test_clock_enable(true);
    const int today = plat::local_time(plat::calendar_now()).tm_wday;
    // Today's hours are the ones that must be loaded; tomorrow's are there to be ignored. DAYS
    // follows tm_wday, with Sunday as 0, and % 7 wraps Saturday round to Sunday.
    const std::string cfg = put("door.cfg", std::string("LocalMode\nInactivityTimeout 0\n") +
                                                DAYS[today] + "PagingHours 08:00 22:30\n" +
                                                DAYS[(today + 1) % 7] +
                                                "PagingHours 01:00 02:00\n"
                                                "SysopName The Sysop\nPageDuration 9\n");
    // The field takes a pointer into cfg, so the string must live until the session is over.
    wk_control.config_filename = const_cast<char *>(cfg.c_str());
    wk_control.config_function = option_config;
    start_session();
    EXPECT_EQ(wk_control.error, 0);
    // A timeout of 0 gives the same 200 as a session whose configuration file is missing.
    EXPECT_EQ(wk_control.inactivity, 200);
    // Paging times are minutes since midnight: 8 * 60 = 480, and 22 * 60 + 30 = 1350.
    EXPECT_EQ(wk_control.paging_start, 480);
    EXPECT_EQ(wk_control.paging_end, 1350);
    EXPECT_STREQ(wk_control.sysop_name, "The Sysop");
    EXPECT_STREQ(wk_control.user_name, "The Sysop") << "a local session takes the sysop's name";
    EXPECT_EQ(wk_control.page_duration, 9);
    EXPECT_EQ(wk_control.drop_file_type, WK_DROP_NONE);
    wk_exit(0, 0);
}

// With option_mps, wk_init installs the personality the file names; without
// it, the default one.
class ConfiguredPersonality : public droptest::ScratchDir,
                              public ::testing::WithParamInterface<bool> {};

TEST_P(ConfiguredPersonality, IsTakenOnlyWithOptionMps)
{
    const bool mps = GetParam();
    const std::string cfg = put("door.cfg", "LocalMode\nPersonality RemoteAccess\n");
    wk_control.config_filename = const_cast<char *>(cfg.c_str());
    wk_control.config_function = option_config;
    // Has to be called before wk_init, which is where the personality is installed.
    if (mps)
        option_mps();
    start_session();
    EXPECT_EQ(wk_control.key_statusline[1], mps ? 0x3C00u : 0u) << "F2 shows page 1";
    EXPECT_EQ(wk_control.statusline_current, 0);
    wk_exit(0, 0);
}

INSTANTIATE_TEST_SUITE_P(Mps, ConfiguredPersonality, ::testing::Bool());

TEST_F(Session, DosStyleConfigNameFallsBackToTheCurrentDirectory)
{
    put("DOOR.CFG", "LocalMode\nLogFileName night.log\n");
    const std::string start = plat::current_directory();
    ASSERT_EQ(chdir(dir().c_str()), 0);
    // The kit has to drop the drive and directories from this name, then match door.cfg to
    // DOOR.CFG in the current directory.
    wk_control.config_filename = const_cast<char *>("C:\\DOORS\\door.cfg");
    wk_control.config_function = option_config;
    start_session();
    EXPECT_EQ(wk_control.error, 0);
    EXPECT_STREQ(wk_control.logfile_name, "night.log");
    wk_exit(0, 0);
    ASSERT_EQ(chdir(start.c_str()), 0);
}

TEST_F(Session, MissingConfigurationFileSetsErrorFourAndInitGoesOn)
{
    wk_control.config_filename = const_cast<char *>("/nonexistent/door.cfg");
    wk_control.config_function = option_config;
    // The absent file cannot supply LocalMode, so the local session is asked for here.
    wk_control.force_local = 1;
    start_session();
    EXPECT_EQ(wk_control.error, WK_ERR_FILE);
    EXPECT_EQ(wk_control.inactivity, 200);
    wk_exit(0, 0);
}

TEST_F(Session, CustomDropFileMakesTheSession)
{
    put("CUSTOM.DAT", "MARY\nJONES\n0\n");
    // The CustomFileLine entries pair with the lines of CUSTOM.DAT in order: MARY, JONES, 0. The
    // configured name differs in case from the one on disk, and BBSDir does the work of use_dir.
    const std::string cfg =
        put("door.cfg", "BBSDir " + dir() + "\nCustomFileName custom.dat\n"
                        "CustomFileLine UserFirstName\nCustomFileLine UserLastName\n"
                        "CustomFileLine ComPort\nDoorDir " + dir() + "/\n");
    const std::string start = plat::current_directory();
    wk_control.config_filename = const_cast<char *>(cfg.c_str());
    wk_control.config_function = option_config;
    start_session();
    EXPECT_EQ(wk_control.drop_file_type, WK_DROP_CUSTOM);
    EXPECT_STREQ(wk_control.user_name, "Mary Jones");
    // No line of the custom file gives a time, so this is the default.
    EXPECT_EQ(wk_control.user_timelimit, 30);
    EXPECT_EQ(wk_control.baud, 0u);
    // DoorDir was given with a slash at the end, which the current directory does not show.
    EXPECT_EQ(plat::current_directory(), dir());
    wk_exit(0, 0);
    EXPECT_EQ(plat::current_directory(), start) << "wk_exit goes back";
}

}  // namespace
