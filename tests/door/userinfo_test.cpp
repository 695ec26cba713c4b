/*
 * userinfo_test.cpp - the USERINFO.DAT cross-check and its write-back.
 */
#include <utime.h>

#include "door_session.h"
#include "hooks.h"
#include "userinfo.h"

namespace {

using doortest::GameDirTest;

// The 18 lines every USERINFO.DAT has, with the caller's name first.
std::string eighteen_lines(const std::string &name, int minutes)
{
    return name + "\r\n38400\r\n1\r\nCOM1\r\nY\r\n555-1234\r\n555-9876\r\n" +
           std::to_string(minutes) + "\r\nY\r\n10\r\n20\r\n01/02/95\r\n30\r\n40\r\n" +
           "Sysop Name\r\nN\r\n50\r\n60\r\n";
}

class UserInfoFile : public GameDirTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the paths below are built from its game directory.
        GameDirTest::SetUp();
        wk_control.disable = 0;
        wk_control.exitinfo_read = 0;
        // Must equal the minutes in the file, or check_userinfo() takes the file for another
        // call's.
        wk_control.user_timelimit = 45;
        // The drop file's name matters as well: USERINFO.DAT is used only when this path names
        // DOOR.SYS.
        snprintf(IPATH, sizeof IPATH, "%sDOOR.SYS", game.dir().c_str());
        snprintf(EXITPATH, sizeof EXITPATH, "%s", game.dir().c_str());
        door_start_time = plat::calendar_now();
    }
};

TEST_F(UserInfoFile, NameInOtherCaseIsAcceptedAndWrittenBackWithNineteenLines)
{
    game.write("USERINFO.DAT", eighteen_lines("ADA WRITER", 45));
    check_userinfo();
    ASSERT_TRUE(user_info.loaded);
    EXPECT_EQ(user_info.line_count, 18);
    wk_control.user_timelimit = 30;
    plat::test_clock_advance(10 * 60 * 1000);
    write_userinfo();
    EXPECT_EQ(game.read("USERINFO.DAT"),
              "ADA WRITER\r\n38400\r\n1\r\nCOM1\r\nY\r\n555-1234\r\n555-9876\r\n40\r\nY\r\n10\r\n"
              "20\r\n01/02/95\r\n30\r\n40\r\nSysop Name\r\nN\r\n50\r\n60\r\n\r\n");
}

TEST_F(UserInfoFile, FilesThatDoNotBelongToThisCallAreLeftAlone)
{
    struct Case {
        const char *what;
        std::string text;
    };
    const Case cases[] = {
        {"another caller", eighteen_lines("Bo Other", 45)},
        {"other time left", eighteen_lines("Ada Writer", 44)},
        {"seventeen lines", eighteen_lines("Ada Writer", 45).substr(0, eighteen_lines("Ada Writer", 45).rfind("60\r\n"))},
    };
    for (const Case &c : cases) {
        game.write("USERINFO.DAT", c.text);
        doortest::ClockDriver clock;  // the notices pause on the sysop's screen
        check_userinfo();
        EXPECT_FALSE(user_info.loaded) << c.what;
        // Without a loaded file the write-back must do nothing, so the text is compared byte for
        // byte.
        write_userinfo();
        EXPECT_EQ(game.read("USERINFO.DAT"), c.text) << c.what;
    }
}

TEST_F(UserInfoFile, OnlyAFileWrittenForThisCall)
{
    const std::string text = eighteen_lines("Ada Writer", 45);
    game.write("USERINFO.DAT", text);
    const std::string path = game.path("USERINFO.DAT");
    struct Case {
        int age;  // seconds before now
        bool used;
    };
    // The limit is inclusive: a file 120 seconds old is used, one of 121 is not. An age of -30
    // dates the file into the future, which is accepted.
    for (const Case c : {Case{600, false}, Case{121, false}, Case{120, true}, Case{-30, true}}) {
        // Taken from the platform clock, the same source as door_start_time, so the ages do not
        // depend on another clock.
        const time_t when = plat::calendar_now() - c.age;
        const struct utimbuf times = {when, when};
        ASSERT_EQ(utime(path.c_str(), &times), 0);
        check_userinfo();
        EXPECT_EQ(user_info.loaded, c.used) << c.age;
    }
}

TEST_F(UserInfoFile, OnlyBesideADoorSysDropFile)
{
    game.write("USERINFO.DAT", eighteen_lines("Ada Writer", 45));
    // The file itself would pass, as in the first test; only the drop file's name now differs.
    snprintf(IPATH, sizeof IPATH, "%sDORINFO1.DEF", game.dir().c_str());
    check_userinfo();
    EXPECT_FALSE(user_info.loaded);
}

TEST(UserInfoText, NineteenthLineAndLongLinesAreKept)
{
    UserInfo info{};
    const std::string text = "A Name That Is Far Too Long For Its Field\n38400\n1\nCOM1\nY\n1\n2\n"
                             "9\nN\n1\n2\nx\n3\n4\ny\nY\n5\n6\nlast line\n";
    ASSERT_TRUE(parse_userinfo(text, &info));
    EXPECT_STREQ(info.name, "A Name That Is Far Too Lo");  // cut to 25 characters
    EXPECT_EQ(info.minutes_left, 9);
    EXPECT_FALSE(info.flag9);
    EXPECT_TRUE(info.flag16);
    EXPECT_STREQ(info.text19, "last line");
    // The minutes written come from the argument, 12, not from the 9 that was parsed. The search
    // also shows that the bare "\n" line ends are kept.
    const std::string out = format_userinfo(info, 12);
    EXPECT_NE(out.find("\n12\nN\n"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 10), "last line\n");
}

}  // namespace
