/*
 * config_test.cpp - the configuration file: its line rules, value forms,
 * keywords and the custom drop file, parsed from text; and the settings
 * held back until initialisation has run.
 */
#include <cstring>
#include <string>
#include <vector>

#include "core/subsystems.h"
#include "dropfile_fixture.h"
#include "dropfiles/config.h"
#include "jambkit/control.h"
#include "jambkit/log.h"
#include "platform/files.h"

namespace {

using Config = droptest::ScratchDir;
// The weekday handed to the parser. With 2 it picks TuesdayPagingHours out of the paging lines.
constexpr int TUESDAY = 2;

// The hook is a plain function pointer and cannot carry a test's own data, so the lines are
// collected here. The list outlives a test, which is why its users clear it first.
std::vector<std::pair<std::string, std::string>> hooked;
// Copies both texts into strings, so nothing depends on the parser's buffers after the call.
void record_line(char *keyword, char *value)
{
    hooked.emplace_back(keyword, value);
}

// The keyword tables must be filled before the text is parsed, since the parser looks its keywords
// up there. Names a test has already put into the table are kept.
void parse(const std::string &text, int weekday = TUESDAY)
{
    wk::config_fill_keyword_tables();
    wk::config_parse_text(text, weekday);
}

// Keywords match in any case and reach the hook in capitals. Values keep their case and inner
// blanks but lose the blanks around them and everything from the semicolon on. Comment lines and
// blank lines do not reach the hook, so four lines make two calls, and a built-in keyword is
// passed on as well as acted upon.
TEST_F(Config, LineWithBlanksCaseAndAComment)
{
    hooked.clear();
    wk_control.config_line_hook = record_line;
    parse("   logfilename \t C:\\LOGS\\DOOR.LOG   \t; where the log goes\r\n"
          "; a whole-line comment\n"
          "   \n"
          "SomethingElse  kept for the door  \n");
    EXPECT_STREQ(wk_control.logfile_name, "C:\\LOGS\\DOOR.LOG");
    ASSERT_EQ(hooked.size(), 2u);
    EXPECT_EQ(hooked[0].first, "LOGFILENAME");
    EXPECT_EQ(hooked[0].second, "C:\\LOGS\\DOOR.LOG");
    EXPECT_EQ(hooked[1].first, "SOMETHINGELSE");
    EXPECT_EQ(hooked[1].second, "kept for the door");
}

TEST(ConfigValues, NumbersYesNoAndTimes)
{
    // The first run of digits counts wherever it stands, and later ones are ignored, as the 30 in
    // "45 minutes 30" is.
    EXPECT_EQ(wk::config_number("COM2"), 2);
    EXPECT_EQ(wk::config_number("no digits"), 0);
    EXPECT_EQ(wk::config_number("  45 minutes 30"), 45);
    // The first character that is not a blank decides, so whole words and single letters work
    // alike. An empty value means no.
    for (const char *yes : {"1", "Yes", "true", "  G", "y"})
        EXPECT_TRUE(wk::config_yes(yes)) << yes;
    for (const char *no : {"0", "No", "false", "", "x"})
        EXPECT_FALSE(wk::config_yes(no)) << no;
    long t[3];
    // The result is the number of fields found, with a colon or a dot between them. The sums below
    // pack the fields into one number: 1, 30 and 45 become 13045.
    EXPECT_EQ(wk::config_time("1:30:45", t, nullptr), 3);
    EXPECT_EQ(t[0] * 10000 + t[1] * 100 + t[2], 13045);
    EXPECT_EQ(wk::config_time("8.15", t, nullptr), 2);
    EXPECT_EQ(t[0] * 100 + t[1], 815);
    EXPECT_EQ(wk::config_time("90", t, nullptr), 1);
    // Fields that were not given are set to 0, so a caller may use them without looking at the
    // count.
    EXPECT_EQ(t[1], 0);
    const char *end = nullptr;
    // The end pointer stops right behind the first time, which lets a second one be read from
    // there, as a line of paging hours needs.
    EXPECT_EQ(wk::config_time("08:00 22:30", t, &end), 2);
    EXPECT_STREQ(end, " 22:30");
}

// Keywords such as NoFossil switch something on by standing there without a value. PortAddress is
// read as hexadecimal, the other numbers as decimal.
TEST_F(Config, MainKeywordsTakeTheirValues)
{
    parse("Node 4\nBBSDir /bbs/node4\nDisableLogging\nMaximumDoorTime 30\n"
          "SwappingDir /tmp/swap\nPortAddress 3F8\nPortIRQ 4\nReceiveBuffer 2048\n"
          "TransmitBuffer 1024\nNoFossil\nNoFIFO\nFIFOTriggerSize 14\nLockedBPS 38400\n"
          "Personality Wildcat\nLocalMode\n");
    const wk_control_t &c = wk_control;
    EXPECT_EQ(_NODE_NUMBER, 4);
    EXPECT_STREQ(c.bbs_dir, "/bbs/node4");
    EXPECT_EQ(c.disable_logging, 1);
    EXPECT_EQ(c.maximum_door_time, 30);
    EXPECT_STREQ(c.swap_path, "/tmp/swap");
    EXPECT_EQ(c.port_address, 0x3F8);
    EXPECT_EQ(c.port_irq, 4);
    EXPECT_EQ(c.receive_buffer_size, 2048);
    EXPECT_EQ(c.transmit_buffer_size, 1024);
    EXPECT_EQ(c.no_fossil, 1);
    EXPECT_EQ(c.no_fifo, 1);
    EXPECT_EQ(c.fifo_trigger_size, 14);
    EXPECT_EQ(c.force_local, 1);
    const char *name = nullptr;
    // The Personality line is remembered while parsing but reported only once option_mps() has
    // been called.
    EXPECT_FALSE(wk::config_personality_requested(&name)) << "only with option_mps";
    option_mps();
    ASSERT_TRUE(wk::config_personality_requested(&name));
    EXPECT_STREQ(name, "Wildcat");
}

TEST_F(Config, EveryColourKeywordTakesAColourWord)
{
    // Pairs a keyword with a pointer to its member of wk_control_t, so one loop can clear, set and
    // check every field.
    struct Colour {
        const char *keyword;
        uint8_t wk_control_t::*field;
    };
    const Colour colours[] = {
        {"ChatUserColour", &wk_control_t::colour_chat_user},
        {"ChatSysopColour", &wk_control_t::colour_chat_sysop},
        {"FileListTitleColour", &wk_control_t::colour_list_title},
        {"FileListNameColour", &wk_control_t::colour_list_name},
        {"FileListSizeColour", &wk_control_t::colour_list_size},
        {"FileListDescriptionColour", &wk_control_t::colour_list_description},
        {"FileListOfflineColour", &wk_control_t::colour_list_offline},
        {"PagePromptColour", &wk_control_t::colour_continue_prompt},
        {"PopupMenuTitleColour", &wk_control_t::colour_popup_title},
        {"PopupMenuBorderColour", &wk_control_t::colour_popup_border},
        {"PopupMenuTextColour", &wk_control_t::colour_popup_text},
        {"PopupMenuKeyColour", &wk_control_t::colour_popup_key},
        {"PopupMenuHighlightColour", &wk_control_t::colour_popup_highlight},
        {"PopupMenuHighKeyColour", &wk_control_t::colour_popup_highkey},
    };
    for (const Colour &colour : colours) {
        // Cleared first, so a colour left from before cannot pass for a parsed one.
        wk_control.*colour.field = 0;
        parse(std::string(colour.keyword) + " bright cyan on blue\n");
        // Blue background 1 in the high half, bright cyan B in the low half.
        EXPECT_EQ(wk_control.*colour.field, 0x1B) << colour.keyword;
    }
}

TEST_F(Config, HostKeywordsNameTheCallersLineAndStillReachTheHook)
{
    hooked.clear();
    wk_control.config_line_hook = record_line;
    parse("standardio\nSocketHandle 9\nRAWSOCKET\nUtf8\n");
    const wk_control_t &c = wk_control;
    EXPECT_EQ(c.line_stdio, 1);
    // A separate flag records that a handle was named, apart from its number.
    EXPECT_EQ(c.line_handle_given, 1);
    EXPECT_EQ(c.line_handle, 9);
    EXPECT_EQ(c.line_raw, 1);
    EXPECT_EQ(c.line_utf8, 1);
    EXPECT_EQ(hooked.size(), 4u) << "a door sees the keywords too";
    wk_control.config_line_hook = nullptr;
}

TEST_F(Config, DelKeySaysWhatTheCallersDelIs)
{
    const struct {
        const char *line;
        uint8_t del_key;
    } cases[] = {
        {"DelKey Backspace\n", WK_DEL_BACKSPACE},
        {"delkey DELETE\n", WK_DEL_DELETE},
        {"DelKey sideways\n", WK_DEL_BY_TERMINAL},  // not a value: the terminal decides
    };
    for (const auto &c : cases) {
        // Reset for each row; otherwise the result for the unknown word would depend on the row
        // before it.
        wk_control.line_del_key = WK_DEL_BY_TERMINAL;
        parse(c.line);
        EXPECT_EQ(wk_control.line_del_key, c.del_key) << c.line;
    }
    wk_control.line_del_key = WK_DEL_BY_TERMINAL;
}

// A shortened path would name a different file or directory, so a value that does not fit is
// dropped whole and the field stays empty. Compare SystemName, which is cut to fit.
TEST_F(Config, APathTooLongForItsFieldIsNotCutShort)
{
    parse("LogFileName " + std::string(100, 'x') + "\nBBSDir " + std::string(90, 'y') + "\n");
    EXPECT_STREQ(wk_control.logfile_name, "");
    EXPECT_STREQ(wk_control.bbs_dir, "");
}

TEST_F(Config, RenamedKeywordsReplaceTheBuiltInOnes)
{
    // The new name has to be in the table before parse() fills it. It is stored in capitals like
    // the built-in names, and the entry after it, left empty here, still gets its default.
    strcpy(wk_control.config_keywords[3], "LogPath");  // the LogFileName entry
    parse("LogFileName first.log\nlogpath second.log\n");
    EXPECT_STREQ(wk_control.logfile_name, "second.log");
    EXPECT_STREQ(wk_control.config_keywords[3], "LOGPATH");
    EXPECT_STREQ(wk_control.config_keywords[4], "DISABLELOGGING");
}

// These settings are held back while parsing because initialisation writes its own defaults into
// the same fields. The test keeps that order: parse, defaults, then config_apply_deferred().
// Applied earlier, the values would be overwritten.
TEST_F(Config, HeldBackSettingsApplyAfterInitialisation)
{
    parse("MondayPagingHours 01:00 02:00\nTuesdayPagingHours 08:00 22:30\n"
          "WednesdayPagingHours 03:00 04:00\nInactivityTimeout 90\nPageDuration 7\n"
          "SysopName Ada Lovelace\nSystemName " + std::string(50, 'S') + "\n");
    wk_control.paging_start = wk_control.paging_end = 1440;  // what init sets
    wk_control.inactivity = 200;
    wk::config_apply_deferred();
    // Minutes since midnight: 8 * 60 is 480, and 22 * 60 + 30 is 1350. The Monday and Wednesday
    // lines have no effect.
    EXPECT_EQ(wk_control.paging_start, 480);
    EXPECT_EQ(wk_control.paging_end, 1350);
    EXPECT_EQ(wk_control.inactivity, 90);
    EXPECT_EQ(wk_control.page_duration, 7);
    EXPECT_STREQ(wk_control.sysop_name, "Ada Lovelace");
    // 50 characters were given and 39 are kept.
    EXPECT_EQ(std::string(wk_control.system_name), std::string(39, 'S'));
    EXPECT_STREQ(wk::config_sysop_name(), "Ada Lovelace");
}

TEST_F(Config, InactivityTimeoutZeroOrNegativeKeepsTheDefault)
{
    for (const char *value : {"0", "-30"}) {
        // Drops what the previous round held back, so each value is judged alone.
        wk::config_reset();
        parse(std::string("InactivityTimeout ") + value + "\n");
        wk_control.inactivity = 200;
        wk::config_apply_deferred();
        EXPECT_EQ(wk_control.inactivity, 200) << value;
    }
}

// The directory is accepted with or without its closing slash, but the root must keep its only
// one. Each round ends with config_restore_directory(), since the current directory belongs to the
// whole process and the next round compares against the same start.
TEST_F(Config, DoorDirIsChangedToAndBackAgain)
{
    const std::string start = plat::current_directory();
    ASSERT_EQ(system(("mkdir '" + dir() + "/door'").c_str()), 0);
    for (const std::string &value : {dir() + "/door/", dir() + "/door", std::string("/")}) {
        wk::config_reset();
        parse("DoorDir " + value + "\n");
        wk::config_apply_deferred();
        const std::string expected = value == "/" ? "/" : dir() + "/door";
        EXPECT_EQ(plat::current_directory(), expected) << value;
        wk::config_restore_directory();
        EXPECT_EQ(plat::current_directory(), start) << value;
    }
}

struct CustomCase {
    std::vector<std::string> keywords;  // CustomFileLine values, in order
    std::string file;                   // the custom drop file
    int minutes;                        // user_timelimit afterwards
    const char *name;                   // user_name afterwards
};

// TEST_P needs a fixture that is both a test and a source of parameters. ScratchDir already is the
// test, so only the parameter interface is added.
class CustomFile : public droptest::ScratchDir,
                   public ::testing::WithParamInterface<CustomCase> {};

TEST_P(CustomFile, LinesAreTakenByTheirKeywords)
{
    const CustomCase &t = GetParam();
    // The file is written in capitals and named in small letters below, so it must be found
    // without regard to case.
    put("MYDROP.TXT", t.file);
    // The custom file is looked for in this directory while the text is being parsed, so it has to
    // be set before parse().
    snprintf(wk_control.bbs_dir, sizeof wk_control.bbs_dir, "%s", dir().c_str());
    std::string cfg = "CustomFileName mydrop.txt\n";
    for (const std::string &keyword : t.keywords)
        cfg += "CustomFileLine " + keyword + "\n";
    parse(cfg);
    EXPECT_EQ(wk_control.drop_file_type, WK_DROP_CUSTOM);
    EXPECT_EQ(wk_control.user_timelimit, t.minutes);
    EXPECT_STREQ(wk_control.user_name, t.name);
}

// SecondsLeft takes a time or plain seconds and drops the rest of a minute: 5400 / 60 is 90, and
// "20:150" is 1200 + 150 = 1350 seconds, or 22 minutes. MinutesLeft and HoursLeft add up: 1:15 is
// 75, plus 120 makes 195. "Ignore" and unknown keywords still use up a line, so MARY is reached
// third. A keyword past the end of the file changes nothing, and a file without a name gives
// "Unknown User".
INSTANTIATE_TEST_SUITE_P(
    Config, CustomFile,
    ::testing::Values(
        CustomCase{{"UserFirstName", "UserLastName"}, "JOHN\nSMITH\n", 0, "John Smith"},
        CustomCase{{"SecondsLeft"}, "1:30:45\n", 90, "Unknown User"},
        CustomCase{{"SecondsLeft"}, "5400\n", 90, "Unknown User"},
        CustomCase{{"SecondsLeft"}, "20:150\n", 22, "Unknown User"},
        CustomCase{{"MinutesLeft", "HoursLeft"}, "1:15\r\n2\r\n", 195, "Unknown User"},
        CustomCase{{"Ignore", "unknownword", "username"}, "a\nb\nMARY\n", 0, "Mary"},
        CustomCase{{"UserName", "UserName"}, "ONLY ONE LINE\n", 0, "Only One Line"}));

TEST_F(Config, CustomLinesFillTheCaller)
{
    put("CUSTOM.DAT", "COM3\n19200\nN\nY\n40\nNO\nsmall town\n255\nADA\nLOVELACE\nMy BBS\nTRUE\n");
    snprintf(wk_control.bbs_dir, sizeof wk_control.bbs_dir, "%s", dir().c_str());
    parse("CustomFileName CUSTOM.DAT\n"
          "CustomFileLine ComPort\nCustomFileLine ModemBPS\nCustomFileLine LocalMode\n"
          "CustomFileLine AVATAR\nCustomFileLine ScreenLength\nCustomFileLine ScreenClearing\n"
          "CustomFileLine City\nCustomFileLine Security\nCustomFileLine SysopFirstName\n"
          "CustomFileLine SysopLastName\nCustomFileLine SystemName\nCustomFileLine RIP\n");
    const wk_control_t &c = wk_control;
    // COM ports are stored counting from 0, so COM3 becomes 2.
    EXPECT_EQ(c.port, 2);
    EXPECT_EQ(c.baud, 19200u);
    EXPECT_EQ(c.user_avatar, 1);
    EXPECT_EQ(c.user_screen_length, 40);
    // Answering NO to ScreenClearing clears this bit of the attribute.
    EXPECT_EQ(c.user_attribute & 0x02, 0);
    EXPECT_STREQ(c.user_location, "Small Town");
    EXPECT_EQ(c.user_security, 255);
    // First and last name come from separate lines and are joined with their capitals corrected.
    // The system name keeps its letters as written.
    EXPECT_STREQ(c.sysop_name, "Ada Lovelace");
    EXPECT_STREQ(c.system_name, "My BBS");
    EXPECT_EQ(c.user_rip, 1);
    // No line in this configuration names ANSI, yet it ends up on for a caller with AVATAR and
    // RIP.
    EXPECT_EQ(c.user_ansi, 1);
}

TEST_F(Config, CustomLinesForPortAliasFlagsAndNode)
{
    put("CUSTOM.DAT", "4\nthe wIZARD\nno\nno\n7\n");
    snprintf(wk_control.bbs_dir, sizeof wk_control.bbs_dir, "%s", dir().c_str());
    parse("CustomFileName CUSTOM.DAT\n"
          "CustomFileLine FossilPort\nCustomFileLine Alias\nCustomFileLine PagePausing\n"
          "CustomFileLine ANSI\nCustomFileLine Node\n");
    const wk_control_t &c = wk_control;
    EXPECT_EQ(c.port, 4) << "a FOSSIL port counts from 0";
    EXPECT_STREQ(c.user_handle, "The Wizard");
    EXPECT_EQ(c.user_page_pausing, 0);
    EXPECT_EQ(c.user_ansi, 0);
    EXPECT_EQ(_NODE_NUMBER, 7);
}

// Two ways for the custom file to be passed over: local mode set on an earlier line, and a file
// that is not there. The name stays empty rather than becoming "Unknown User", which shows that
// not even the defaults of a custom file were applied.
TEST_F(Config, CustomFileNameAfterLocalModeOrMissingDoesNothing)
{
    put("CUSTOM.DAT", "JOHN\n");
    snprintf(wk_control.bbs_dir, sizeof wk_control.bbs_dir, "%s", dir().c_str());
    parse("LocalMode\nCustomFileName CUSTOM.DAT\nCustomFileLine UserName\n");
    EXPECT_NE(wk_control.drop_file_type, WK_DROP_CUSTOM);
    EXPECT_STREQ(wk_control.user_name, "");
    // Local mode is taken back so that the second parse can fail only because of the missing file.
    wk_control.force_local = 0;
    parse("CustomFileName NOSUCH.DAT\nCustomFileLine UserName\n");
    EXPECT_NE(wk_control.drop_file_type, WK_DROP_CUSTOM);
    EXPECT_STREQ(wk_control.user_name, "");
}

}  // namespace
