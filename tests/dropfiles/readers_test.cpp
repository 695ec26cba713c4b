/*
 * readers_test.cpp - the text drop-file readers: the values they take,
 * the forms they tell apart and the files they refuse.
 */
#include <chrono>
#include <future>

#include "dropfile_fixture.h"
#include "dropfiles/dropfile.h"
#include "dropfiles/text_lines.h"
#include "core/kit_state.h"
#include "jambkit/control.h"
#include "platform/clock.h"
#include "sample_files.h"

namespace {

using droptest::lines_text;
using Reader = droptest::ScratchDir;

// Letters after the first of a word go to lower case, and an apostrophe does not begin a new word.
// Leading and doubled blanks stay as they are, while the line end is dropped.
TEST(NameCase, RaisesTheFirstLetterOfEachWord)
{
    EXPECT_EQ(wk::name_case("JOHN o'SMITH"), "John O'smith");
    EXPECT_EQ(wk::name_case("  mary  ann\n"), "  Mary  Ann");
    EXPECT_EQ(wk::name_case(""), "");
}

// Reading stops at the first character that is not a digit, so "2259.58" loses its fraction. A
// minus sign is not a digit either: "-1" gives 0, the same answer as text without a number.
TEST(LeadingNumber, ReadsDigitsAfterBlanksOnly)
{
    EXPECT_EQ(wk::leading_number("   2259.58"), 2259u);
    EXPECT_EQ(wk::leading_number("38400 BAUD,N,8,1"), 38400u);
    EXPECT_EQ(wk::leading_number("-1"), 0u);
    EXPECT_EQ(wk::leading_number("N"), 0u);
}

TEST(TextReader, TakesLfAndCrLfAndStopsAtCtrlZ)
{
    // The literal is split after \x1A because the "f" of "four" is a hex digit and would otherwise
    // become part of the escape.
    wk::TextReader reader("one\r\ntwo\nthree\x1A" "four\n");
    std::string text;
    wk::LineEnd end;
    ASSERT_TRUE(reader.next(&text, &end));
    EXPECT_EQ(text, "one");
    EXPECT_EQ(end, wk::LineEnd::crlf);
    ASSERT_TRUE(reader.next(&text, &end));
    EXPECT_EQ(text, "two");
    EXPECT_EQ(end, wk::LineEnd::lf);
    // "three" has no line end of its own but still counts as a line. The next call gives false
    // although "four" follows in the data.
    ASSERT_TRUE(reader.next(&text, &end));
    EXPECT_EQ(text, "three");
    EXPECT_EQ(end, wk::LineEnd::none);
    EXPECT_FALSE(reader.next(&text, &end));
}

// Ports count from 0 in wk_control, so the sample's COM2 is port 1, while port_handle holds 2.
TEST_F(Reader, DoorSysStandardFormFields)
{
    ASSERT_EQ(wk::read_door_sys(put("DOOR.SYS", lines_text(droptest::door_sys_lines()))),
              wk::ReadResult::ok);
    const wk_control_t &c = wk_control;
    EXPECT_EQ(c.drop_file_type, WK_DROP_DOORSYS_52);
    EXPECT_EQ(c.port, 1);
    EXPECT_EQ(c.port_handle, 2u);
    EXPECT_EQ(c.node, 3);
    EXPECT_EQ(c.baud, 14400u);
    EXPECT_STREQ(c.user_name, "John O'smith");
    EXPECT_STREQ(c.user_location, "Springfield, IL");
    EXPECT_STREQ(c.user_password, "SECRET");
    EXPECT_EQ(c.user_timelimit, 45);
    EXPECT_EQ(c.user_screen_length, 24);
    EXPECT_STREQ(wk::line_buffer(9), "1,2,3\n");
    EXPECT_STREQ(c.user_sub_date, "12-31-99");
    EXPECT_EQ(c.user_record, 42);
    EXPECT_STREQ(c.user_birthday, "01-02-70");
    EXPECT_STREQ(c.sysop_name, "Ada Lovelace");
    EXPECT_STREQ(c.user_handle, "Johnny");
    EXPECT_STREQ(c.event_start_time, "02:00");
    EXPECT_EQ(c.error_free_connect, 1);
    EXPECT_STREQ(c.login_time, "13:45");
    EXPECT_EQ(c.user_download_k, 2048u);
    EXPECT_STREQ(c.user_comment, "Pays on time");
    EXPECT_EQ(c.user_messages, 3);
}

TEST_F(Reader, DoorSysLineFiveAndThePortDecideTheSpeed)
{
    const struct {
        const char *port_line, *line5;
        uint32_t baud;
        int form;
    } cases[] = {
        {"COM2:", "Y", 19200, 2},       {"COM2:", "n", 14400, 1},
        {"COM2:", "57600", 57600, 0},   {"COM0:", "57600", 0, 0},
        {"COM0:", "Y", 0, 2},           {"COM12:", "2400", 2400, 0},
    };
    for (const auto &t : cases) {
        std::vector<std::string> lines = droptest::door_sys_lines();
        lines[0] = t.port_line;
        lines[4] = t.line5;
        ASSERT_EQ(wk::read_door_sys(put("DOOR.SYS", lines_text(lines))), wk::ReadResult::ok);
        EXPECT_EQ(wk_control.baud, t.baud) << t.port_line << " " << t.line5;
        EXPECT_EQ(wk::drop_state().doorsys_line5_form, t.form) << t.line5;
    }
}

TEST_F(Reader, DoorSysGraphicsLine)
{
    const struct {
        const char *line;
        int ansi, rip;
    } cases[] = {{"RIP", 1, 1}, {"gr", 1, 0}, {"NG", 0, 0}, {"", 0, 0}};
    for (const auto &t : cases) {
        std::vector<std::string> lines = droptest::door_sys_lines();
        lines[19] = t.line;
        ASSERT_EQ(wk::read_door_sys(put("DOOR.SYS", lines_text(lines))), wk::ReadResult::ok);
        EXPECT_EQ(wk_control.user_ansi, t.ansi) << t.line;
        EXPECT_EQ(wk_control.user_rip, t.rip) << t.line;
    }
}

// The cases lie on both sides of each limit: 52 lines against 51 for the long form, and 31 against
// 30 for the shortest file that can be read.
TEST_F(Reader, DoorSysLengthDecidesTheForm)
{
    const std::vector<std::string> all = droptest::door_sys_lines();
    const struct {
        size_t lines;
        wk::ReadResult result;
        uint8_t type;
    } cases[] = {{52, wk::ReadResult::ok, WK_DROP_DOORSYS_52},
                 {51, wk::ReadResult::ok, WK_DROP_DOORSYS},
                 {36, wk::ReadResult::ok, WK_DROP_DOORSYS},
                 {35, wk::ReadResult::ok, WK_DROP_DOORSYS},
                 {31, wk::ReadResult::ok, WK_DROP_DOORSYS},
                 {30, wk::ReadResult::failed, WK_DROP_DOORSYS}};
    for (const auto &t : cases) {
        std::vector<std::string> lines(all.begin(), all.begin() + static_cast<long>(t.lines));
        EXPECT_EQ(wk::read_door_sys(put("DOOR.SYS", lines_text(lines, "\n"))), t.result)
            << t.lines << " lines";
        EXPECT_EQ(wk_control.drop_file_type, t.type) << t.lines << " lines";
    }
    // Lines 32 to 35 without line 36 give no sysop name; with it they do.
    for (size_t n : {35u, 36u}) {
        // wk_control outlives each read, and the longer reads above stored the name already.
        // Without this reset the 35-line case could find that old name.
        wk_control.sysop_name[0] = '\0';
        std::vector<std::string> lines(all.begin(), all.begin() + static_cast<long>(n));
        ASSERT_EQ(wk::read_door_sys(put("DOOR.SYS", lines_text(lines))), wk::ReadResult::ok);
        EXPECT_STREQ(wk_control.sysop_name, n == 36 ? "Ada Lovelace" : "") << n << " lines";
    }
}

TEST_F(Reader, DoorSysConferenceListContinuesOnLinesWithCommas)
{
    std::vector<std::string> lines = droptest::door_sys_lines();
    lines.insert(lines.begin() + 23, {"4,5,6", "7,8"});
    ASSERT_EQ(wk::read_door_sys(put("DOOR.SYS", lines_text(lines))), wk::ReadResult::ok);
    EXPECT_STREQ(wk::line_buffer(10), "2\n");
    EXPECT_STREQ(wk_control.user_sub_date, "12-31-99");
    EXPECT_EQ(wk_control.drop_file_type, WK_DROP_DOORSYS_52);
}

TEST_F(Reader, DoorSysLongConferenceListEndsItsBuffer)
{
    std::vector<std::string> lines = droptest::door_sys_lines();
    // The buffer keeps 79 characters and a line end, 80 in total. The other 41 digits are dropped,
    // and the text still ends in "\n".
    lines[22] = std::string(120, '7');
    ASSERT_EQ(wk::read_door_sys(put("DOOR.SYS", lines_text(lines))), wk::ReadResult::ok);
    EXPECT_EQ(std::string(wk::line_buffer(9)), std::string(79, '7') + "\n");
}

// The short form has five lines: name, port, speed, minutes and graphics. Its port counts from 1,
// so "2" becomes port 1; "0" and "-1" become -1, and the speed is then 0 although the file says
// 9600. A last line without a line end still counts.
TEST_F(Reader, ShortDoorSys)
{
    const struct {
        const char *text;
        int port;
        uint32_t baud;
        int ansi;
    } cases[] = {{"MARY JONES\r\n2\r\n9600\r\n33\r\nG\r\n", 1, 9600, 1},
                 {"MARY JONES\n0\n9600\n33\nM\n", -1, 0, 0},
                 {"MARY JONES\n-1\n9600\n33\nG", -1, 0, 1},
                 // 2^31: n - 1 must not overflow on the way to the port byte.
                 {"MARY JONES\n2147483648\n9600\n33\nG\n", -1, 0, 1}};
    for (const auto &t : cases) {
        ASSERT_EQ(wk::read_door_sys(put("DOOR.SYS", t.text)), wk::ReadResult::ok);
        EXPECT_EQ(wk_control.drop_file_type, WK_DROP_DOORSYS_SHORT);
        EXPECT_STREQ(wk_control.user_name, "Mary Jones");
        EXPECT_EQ(wk_control.port, t.port);
        EXPECT_EQ(wk_control.baud, t.baud);
        EXPECT_EQ(wk_control.user_timelimit, 33);
        EXPECT_EQ(wk_control.user_ansi, t.ansi);
    }
    // Without the graphics line the read fails rather than assuming a plain caller.
    EXPECT_EQ(wk::read_door_sys(put("DOOR.SYS", "MARY JONES\n2\n9600\n33\n")),
              wk::ReadResult::failed);
}

// The first name is cut to 17 characters before the join, so "BARTHOLOMEW-ALEXANDER" becomes
// "Bartholomew-alexa"; the last name has exactly 17 and stays whole. The system name is cut to 39
// characters and keeps its capitals. The location is cut to 25, which drops " ST".
TEST_F(Reader, DorinfoJoinsNamesAndCutsThem)
{
    const std::string text =
        "A VERY LONG BBS NAME THAT GOES ON AND ON FOR EVER\r\nSYSOP\r\n\r\nCOM3\r\n"
        "9600 BAUD,N,8,1\r\n0\r\nBARTHOLOMEW-ALEXANDER\r\nVANDERBILT-SMYTHE\r\n"
        "SOME VERY LONG CITY NAME, ST\r\n0\r\n20\r\n15\r\n";
    ASSERT_EQ(wk::read_dorinfo(put("DORINFO1.DEF", text)), wk::ReadResult::ok);
    const wk_control_t &c = wk_control;
    EXPECT_EQ(std::string(c.system_name), "A VERY LONG BBS NAME THAT GOES ON AND O");
    EXPECT_STREQ(c.sysop_name, "Sysop");
    EXPECT_STREQ(c.user_name, "Bartholomew-alexa Vanderbilt-smythe");
    EXPECT_STREQ(c.user_location, "Some Very Long City Name,");
    EXPECT_EQ(c.port, 2);
    EXPECT_EQ(c.baud, 9600u);
    EXPECT_EQ(c.user_ansi, 0);
    EXPECT_EQ(c.user_security, 20);
    EXPECT_EQ(c.user_timelimit, 15);
    EXPECT_STREQ(wk::line_buffer(0), "9600 BAUD,N,8,1\n");
}

// An empty file and one with Ctrl-Z before any text both lack a first line. A file that ends
// later, or cannot be opened, gives the plain failure.
TEST_F(Reader, MissingFirstLineIsAnInvalidFormatOtherLinesAFailure)
{
    EXPECT_EQ(wk::read_dorinfo(put("DORINFO1.DEF", "")), wk::ReadResult::invalid_format);
    EXPECT_EQ(wk::read_chain_txt(put("CHAIN.TXT", "\x1A" "17\n")),
              wk::ReadResult::invalid_format);
    EXPECT_EQ(wk::read_dorinfo(put("DORINFO1.DEF", "BBS\nA\nB\nCOM1\n")),
              wk::ReadResult::failed);
    EXPECT_EQ(wk::read_dorinfo(path("MISSING.DEF")), wk::ReadResult::failed);
    EXPECT_EQ(wk::read_sfdoors_dat(put("SFDOORS.DAT", "12\nJANE\n")), wk::ReadResult::failed);
    EXPECT_EQ(wk::read_callinfo_bbs(put("CALLINFO.BBS", "JANE\n")), wk::ReadResult::failed);
}

TEST_F(Reader, ChainTxtFields)
{
    std::vector<std::string> lines = droptest::chain_txt_lines();
    ASSERT_EQ(wk::read_chain_txt(put("CHAIN.TXT", lines_text(lines))), wk::ReadResult::ok);
    const wk_control_t &c = wk_control;
    EXPECT_EQ(c.user_record, 17);
    EXPECT_STREQ(c.user_handle, "The Wanderer");
    EXPECT_STREQ(c.user_name, "Mary Jones");
    EXPECT_STREQ(c.user_callsign, "Kb9xyz");
    EXPECT_EQ(c.user_sex, 'F');
    EXPECT_EQ(c.user_timelimit, 30);
    EXPECT_EQ(c.baud, 9600u);
    EXPECT_EQ(c.port, 1);
    EXPECT_STREQ(c.user_password, "Bob Smith");
    lines[19] = "KB";
    ASSERT_EQ(wk::read_chain_txt(put("CHAIN.TXT", lines_text(lines))), wk::ReadResult::ok);
    EXPECT_EQ(wk_control.baud, 0u);
}

// The two last lines may be missing: 32 lines still read, 31 do not. The flags in drop_state()
// tell which optional lines the file had.
TEST_F(Reader, SfdoorsOptionalLines)
{
    std::vector<std::string> lines = droptest::sfdoors_lines();
    ASSERT_EQ(wk::read_sfdoors_dat(put("SFDOORS.DAT", lines_text(lines))), wk::ReadResult::ok);
    const wk_control_t &c = wk_control;
    EXPECT_STREQ(c.user_name, "Jane Doe");
    EXPECT_STREQ(c.user_password, "Swordfish");
    EXPECT_EQ(c.port, 0);
    EXPECT_EQ(c.user_timelimit, 40);
    EXPECT_EQ(c.user_ansi, 1);
    EXPECT_STREQ(c.login_time, "12:34");
    EXPECT_EQ(c.user_time_seconds, 1234);
    EXPECT_EQ(c.error_free_connect, 1);
    EXPECT_EQ(c.node, 4);
    EXPECT_STREQ(c.user_location, "Small Town");
    EXPECT_EQ(c.user_rip, 1);
    EXPECT_TRUE(wk::drop_state().sfdoors_rip_line);

    lines.resize(32);
    ASSERT_EQ(wk::read_sfdoors_dat(put("SFDOORS.DAT", lines_text(lines))), wk::ReadResult::ok);
    // The first read set user_rip to 1, so 0 here shows that a file without the optional lines
    // clears it rather than leaving the earlier value.
    EXPECT_EQ(wk_control.user_rip, 0);
    EXPECT_FALSE(wk::drop_state().sfdoors_line33);
    EXPECT_FALSE(wk::drop_state().sfdoors_rip_line);
    lines.resize(31);
    EXPECT_EQ(wk::read_sfdoors_dat(put("SFDOORS.DAT", lines_text(lines))),
              wk::ReadResult::failed);
}

TEST_F(Reader, CallinfoCountsItsPortFromZero)
{
    std::vector<std::string> lines(31, "x");
    lines[0] = "JANE DOE";
    lines[2] = "SMALL TOWN";
    lines[3] = "30";
    lines[4] = "25";
    lines[5] = "MONO";
    lines[6] = "PASSWORD";
    lines[16] = "555-1234";
    lines[22] = "24";
    lines[28] = "COM1";
    lines[30] = "2400";
    ASSERT_EQ(wk::read_callinfo_bbs(put("CALLINFO.BBS", lines_text(lines))), wk::ReadResult::ok);
    const wk_control_t &c = wk_control;
    EXPECT_EQ(c.drop_file_type, WK_DROP_CALLINFO);
    EXPECT_STREQ(c.user_name, "Jane Doe");
    EXPECT_EQ(c.user_security, 30);
    EXPECT_EQ(c.user_timelimit, 25);
    EXPECT_EQ(c.user_ansi, 0);
    EXPECT_EQ(c.user_screen_length, 24);
    // COM1 gives port 1 here, whereas COM3 in DORINFO1.DEF gives 2. The handle is still one more
    // than the port.
    EXPECT_EQ(c.port, 1);
    EXPECT_EQ(c.port_handle, 2u);
    EXPECT_EQ(c.baud, 2400u);
}

TEST_F(Reader, SysinfoReadCompletely)
{
    ASSERT_TRUE(wk::read_sysinfo_dat(put("SYSINFO.DAT", lines_text(droptest::sysinfo_lines()))));
    const wk_control_t &c = wk_control;
    EXPECT_EQ(c.sysinfo_read, 2);
    EXPECT_STREQ(c.system_name, "Night Owl BBS");
    EXPECT_EQ(c.baud, 9600u);
    EXPECT_EQ(c.user_ansi, 1);
    EXPECT_EQ(c.error_free_connect, 1);
    EXPECT_EQ(c.user_timelimit, 40);
    EXPECT_EQ(c.sysinfo_line7, 600);
    EXPECT_EQ(c.user_msg_area, 5);
    EXPECT_EQ(c.sysinfo_line13, 13);
}

// Reads SYSINFO.DAT on the test clock, moving it past the reader's pause.
bool read_sysinfo_without_waiting(const std::string &path)
{
    plat::test_clock_enable(true);
    // The reader blocks in its pause, so it needs a thread of its own while this one moves the
    // clock. std::launch::async matters: a deferred task would not start before get(), wait_for
    // would never answer ready, and the loop would not end.
    auto reading = std::async(std::launch::async, [&] { return wk::read_sysinfo_dat(path); });
    while (reading.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        plat::test_clock_advance(500);
    return reading.get();
}

TEST_F(Reader, SysinfoFormatErrorsKeepWhatWasRead)
{
    std::vector<std::string> lines = droptest::sysinfo_lines();
    lines[3] = "X";
    wk_control.sysinfo_read = 0;
    EXPECT_FALSE(read_sysinfo_without_waiting(put("SYSINFO.DAT", lines_text(lines))));
    EXPECT_EQ(wk_control.sysinfo_read, 0);
    EXPECT_EQ(wk_control.baud, 9600u);
    lines = droptest::sysinfo_lines();
    lines.resize(18);
    EXPECT_FALSE(read_sysinfo_without_waiting(put("SYSINFO.DAT", lines_text(lines))));
    EXPECT_EQ(wk_control.sysinfo_read, 0);
    EXPECT_EQ(wk_control.sysinfo_line13, 13);
}

// A time field far past anything real: every format gives a day, none a
// wrapped number that ends the session at once, and none a negative one.
TEST_F(Reader, EveryFormatClampsTheTimeLeftToADay)
{
    // This is too large for a 64-bit integer, so a reader that lets its digits overflow would end
    // with some unrelated number.
    const std::string huge = "100000000000000000000000";
    struct Format {
        const char *file;
        std::vector<std::string> lines;
        size_t time_line;
        wk::ReadResult (*read)(const std::string &);
    };
    std::vector<std::string> dorinfo = {"BBS", "SYS", "OP", "COM1", "2400 BAUD,N,8,1", "0",
                                        "A", "B", "C", "1", "10", "30"};
    std::vector<std::string> callinfo(31, "x");
    callinfo[3] = "30";
    const Format formats[] = {
        {"DORINFO1.DEF", dorinfo, 11, wk::read_dorinfo},
        {"DOOR.SYS", droptest::door_sys_lines(), 18, wk::read_door_sys},
        {"CHAIN.TXT", droptest::chain_txt_lines(), 15, wk::read_chain_txt},
        {"SFDOORS.DAT", droptest::sfdoors_lines(), 6, wk::read_sfdoors_dat},
        {"CALLINFO.BBS", callinfo, 4, wk::read_callinfo_bbs},
        {"DOOR32.SYS", {"2", "5", "0", "BBS", "1", "A B", "A", "10", "30"}, 8, wk::read_door32_sys},
    };
    for (const Format &f : formats) {
        std::vector<std::string> lines = f.lines;
        // "7000000" fits in 32 bits, so it tries the clamp without any overflow in reading the
        // digits.
        for (const char *value : {huge.c_str(), "7000000"}) {
            lines[f.time_line] = value;
            ASSERT_EQ(f.read(put(f.file, lines_text(lines))), wk::ReadResult::ok) << f.file;
            // The limit is 24 x 60 = 1440 minutes. A reader that wrapped the value to a negative
            // number would get 0 here, and one that wrapped it to a small number would keep that,
            // so both mistakes show.
            wk::clamp_time_left();
            EXPECT_EQ(wk_control.user_timelimit, 1440) << f.file << " " << value;
        }
    }
    wk_control.user_timelimit = -5;
    wk::clamp_time_left();
    EXPECT_EQ(wk_control.user_timelimit, 0);
}

}  // namespace
