/*
 * startup_test.cpp - the door's command line, the game directory taken
 * from the program path, the local login's name field, the control
 * record's fields around wk_init and the exit hook.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "command_line.h"
#include "config.h"
#include "game_dir_fixture.h"
#include "hooks.h"
#include "locks.h"
#include "rip/rip.h"
#include "startup.h"

namespace {

// Puts a program path in front because parse_arguments() takes an argv-style array whose element 0
// is the program. That path is not taken for a drop-file directory. The vector is passed by value,
// so the insertion touches only this copy.
CommandLine parse(std::vector<const char *> args)
{
    args.insert(args.begin(), "/bbs/doors/quilmoot");
    return parse_arguments(static_cast<int>(args.size()), args.data());
}

// One argument and the fields it should leave behind. The node number has no column because every
// row expects the same 0xFFFF.
struct SwitchCase {
    const char *arg;
    bool sysop_mode;
    bool open_port;
    int thread_priority;
    bool local_mode;
};

// GoogleTest finds this overload through the type's namespace and prints the argument itself when
// a row fails, in place of the raw bytes of the struct.
void PrintTo(const SwitchCase &c, std::ostream *os) { *os << '"' << c.arg << '"'; }

class SwitchForms : public testing::TestWithParam<SwitchCase> {};

// Every field is compared for each row, so a switch that also changes a field belonging to another
// switch fails here.
TEST_P(SwitchForms, SetOnlyWhatTheyName)
{
    const SwitchCase &c = GetParam();
    const CommandLine line = parse({c.arg});
    EXPECT_EQ(line.sysop_mode, c.sysop_mode) << c.arg;
    EXPECT_EQ(line.open_port, c.open_port) << c.arg;
    EXPECT_EQ(line.thread_priority, c.thread_priority) << c.arg;
    EXPECT_EQ(line.local_mode, c.local_mode) << c.arg;
    // 0xFFFF is the value when no node switch was given. It differs from the 0 that "-N:" without
    // digits yields.
    EXPECT_EQ(line.node_number, 0xFFFF) << c.arg;
}

// EDIT, PORT, Nice and nasty are shown with either a dash or a slash, and EDIT must match as a
// whole word: "-EDITOR" sets nothing. The local switch is stricter about letters. It works all in
// lower case or all in capitals, with or without the dash, while "-Local" and "Local" leave local
// mode off.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, SwitchForms,
    testing::Values(SwitchCase{"-EDIT", true, false, 0, false},
                    SwitchCase{"-edit", true, false, 0, false},
                    SwitchCase{"/Edit", true, false, 0, false},
                    SwitchCase{"-EDITOR", false, false, 0, false},
                    SwitchCase{"-port", false, true, 0, false},
                    SwitchCase{"/PORT", false, true, 0, false},
                    SwitchCase{"-Nice", false, false, -1, false},
                    SwitchCase{"/nasty", false, false, 1, false},
                    SwitchCase{"-LRIP", false, false, 0, false},
                    SwitchCase{"-local", false, false, 0, true},
                    SwitchCase{"-LOCAL", false, false, 0, true},
                    SwitchCase{"/local", false, false, 0, true},
                    SwitchCase{"local", false, false, 0, true},
                    SwitchCase{"LOCAL", false, false, 0, true},
                    SwitchCase{"-Local", false, false, 0, false},
                    SwitchCase{"Local", false, false, 0, false}));

TEST(CommandLine, HostSwitchesInAnyLetterCase)
{
    const CommandLine none = parse({"/bbs/node1"});
    EXPECT_FALSE(none.stdio || none.raw_socket || none.utf8 || none.help);
    // -1 means that no handle was given, which leaves 0 free as a real handle, as "-H:0" shows
    // below.
    EXPECT_EQ(none.handle, -1);
    const CommandLine all = parse({"-stdio", "-Raw", "-utf8", "-h:12", "/bbs/node1"});
    EXPECT_TRUE(all.stdio && all.raw_socket && all.utf8);
    EXPECT_EQ(all.handle, 12);
    EXPECT_EQ(all.drop_dir, "/bbs/node1") << "the directory is still the directory";
    EXPECT_EQ(parse({"-H:0"}).handle, 0);
    EXPECT_EQ(parse({"-H:x"}).handle, -1) << "no number, no handle";
    EXPECT_FALSE(parse({"/STDIO"}).stdio) << "a slash begins a path";
    EXPECT_TRUE(parse({"-?"}).help);
    EXPECT_TRUE(parse({"-help"}).help);
    // Without the switch, or with nothing after its colon, the choice stays WK_DEL_BY_TERMINAL.
    EXPECT_EQ(none.del_key, WK_DEL_BY_TERMINAL);
    EXPECT_EQ(parse({"-del:backspace"}).del_key, WK_DEL_BACKSPACE);
    EXPECT_EQ(parse({"-DEL:Delete"}).del_key, WK_DEL_DELETE);
    EXPECT_EQ(parse({"-DEL:"}).del_key, WK_DEL_BY_TERMINAL);
}

// The door's help names every exit code it can end with, and so does the
// guide; neither is a drop-file directory.
TEST(CommandLine, HelpAndTheGuideListEveryExitCode)
{
    // The help forms must not fall through to the rule that other arguments are paths, above all
    // "/?", which begins like one.
    for (const char *form : {"-?", "/?", "-h", "--help"}) {
        const CommandLine line = parse({form});
        EXPECT_TRUE(line.help) << form;
        EXPECT_EQ(line.drop_dir, "") << form;
    }
    EXPECT_FALSE(parse({"-EDIT"}).help);
    for (const char *form : {"-V", "--version"})
        EXPECT_TRUE(parse({form}).version) << form;

    // Runs the built program rather than the parser, so that the exit status and the printed text
    // are those a user gets. The text must equal usage_text() exactly, which leaves no room for
    // additional output.
    const kittest::RunResult run =
        kittest::run_program(std::string(TEST_BINARY_DIR) + "/quilmoot", "-?");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, usage_text());
    std::ifstream in(std::string(SOURCE_DIR) + "/demo/QUILMOOT.DOC", std::ios::binary);
    // The file is read whole. The extra parentheses around the first iterator keep the compiler
    // from reading this line as a function declaration.
    const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char *code : {"10", "5", "3", "2", "1", "0", "255"}) {
        // A code counts as listed when it begins a line, after optional blanks, and is followed by
        // at least two blanks and a lower-case letter. The two blanks keep "1" from matching the
        // line for "10", and the newline in front keeps "5" from matching inside "255".
        const std::regex listed(std::string("\n *") + code + "  +[a-z]");
        EXPECT_TRUE(std::regex_search(run.output, listed)) << "-? lacks " << code;
        EXPECT_TRUE(std::regex_search(guide, listed)) << "QUILMOOT.DOC lacks " << code;
    }
}

// The number starts at the first digit after the colon and ends at the next character that is not
// a digit, so "node5x9" gives 5. No digits at all give 0, and a number too large for 32 bits stops
// at INT32_MAX instead of wrapping.
TEST(CommandLine, NodeNumberFromTheFirstDigitOn)
{
    EXPECT_EQ(parse({"-N:3"}).node_number, 3);
    EXPECT_EQ(parse({"-n:12"}).node_number, 12);
    EXPECT_EQ(parse({"/N:7"}).node_number, 7);
    EXPECT_EQ(parse({"-N:node5x9"}).node_number, 5);
    EXPECT_EQ(parse({"-N:"}).node_number, 0);
    EXPECT_EQ(parse({"-N:99999999999999"}).node_number, INT32_MAX);
}

TEST(CommandLine, NodeSwitchIsCaseExactInItsLetter)
{
    // "-x:3" names no node; the argument is a switch that is ignored.
    const CommandLine line = parse({"-x:3"});
    EXPECT_EQ(line.node_number, 0xFFFF);
    EXPECT_EQ(line.drop_dir, "");
}

TEST(CommandLine, EveryOtherArgumentIsTheDropFileDirectory)
{
    EXPECT_EQ(parse({"/bbs/node1/"}).drop_dir, "/bbs/node1/");
    // On Linux a "-" inside a path does not make it a switch.
    EXPECT_EQ(parse({"/bbs/node-1"}).drop_dir, "/bbs/node-1");
    EXPECT_EQ(parse({"node1"}).drop_dir, "node1");
    // A slash form that is not one of the switches is a path.
    EXPECT_EQ(parse({"/Local"}).drop_dir, "/Local");
    // The last one wins, and the switches around it stay in force.
    const CommandLine line = parse({"/a/", "-EDIT", "/b/", "-N:2"});
    // With "/a/" and "/b/" both given, the later one replaces the earlier, while -EDIT between
    // them and -N:2 after them still count.
    EXPECT_EQ(line.drop_dir, "/b/");
    EXPECT_TRUE(line.sysop_mode);
    EXPECT_EQ(line.node_number, 2);
}

// The bare word has two effects: it turns local mode on and is also kept as the directory. With a
// dash, as in the next test, it leaves the directory empty.
TEST(CommandLine, BareLocalIsAlsoTheDropFileDirectory)
{
    const CommandLine line = parse({"local"});
    EXPECT_TRUE(line.local_mode);
    EXPECT_EQ(line.drop_dir, "local");
}

TEST(CommandLine, SwitchesAloneLeaveTheDropFileDirectoryUnnamed)
{
    EXPECT_EQ(parse({"-EDIT", "-local", "/N:1"}).drop_dir, "");
}

// A program path with the expected result. The directory is compared only when the status is ok,
// so the empty strings in the failing rows are mere fillers.
struct GameDirCase {
    const char *program;
    GameDirStatus status;
    const char *dir;
};

void PrintTo(const GameDirCase &c, std::ostream *os) { *os << '"' << c.program << '"'; }

class GameDirs : public testing::TestWithParam<GameDirCase> {};

TEST_P(GameDirs, FromTheLastProgramNameInThePath)
{
    const GameDirCase &c = GetParam();
    // The second argument is the directory used when the program path has none of its own, as for
    // a plain "quilmoot".
    const GameDir dir = find_game_dir(c.program, "/home/sysop/");
    EXPECT_EQ(dir.status, c.status) << c.program;
    if (c.status == GameDirStatus::ok) {
        EXPECT_EQ(dir.path, c.dir) << c.program;
    }
}

// The program name is looked for without regard to case, and its last occurrence ends the
// directory. In "/games/quilmoot-data/quilmoot" the first occurrence would give "/games/", which
// is wrong. A path without the name, or an empty one, is reported as no_program_name and does not
// fall back to the current directory.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, GameDirs,
    testing::Values(GameDirCase{"/bbs/doors/quilmoot", GameDirStatus::ok, "/bbs/doors/"},
                    GameDirCase{"./quilmoot", GameDirStatus::ok, "./"},
                    GameDirCase{"quilmoot", GameDirStatus::ok, "/home/sysop/"},
                    GameDirCase{"QUILMOOT", GameDirStatus::ok, "/home/sysop/"},
                    // the letters of the directory stay as given
                    GameDirCase{"/BBS/Quilmoot/QuilMoot", GameDirStatus::ok, "/BBS/Quilmoot/"},
                    GameDirCase{"/games/quilmoot-data/quilmoot", GameDirStatus::ok,
                                "/games/quilmoot-data/"},
                    GameDirCase{"/bbs/doors/storydoor", GameDirStatus::no_program_name, ""},
                    GameDirCase{"", GameDirStatus::no_program_name, ""}));

// The slashes count: 1 + 98 + 1 is exactly 100 and passes, 1 + 99 + 1 is 101 and does not. The
// last check holds the fallback directory to the same limit.
TEST(CommandLine, GameDirOfAtMostOneHundredCharacters)
{
    const std::string fits = "/" + std::string(98, 'd') + "/";
    EXPECT_EQ(find_game_dir(fits + "quilmoot", "/").status, GameDirStatus::ok);
    const std::string too_long = "/" + std::string(99, 'd') + "/";
    EXPECT_EQ(find_game_dir(too_long + "quilmoot", "/").status, GameDirStatus::too_long);
    EXPECT_EQ(find_game_dir("quilmoot", too_long).status, GameDirStatus::too_long);
}

struct NameTyping {
    const char *keys;
    const char *name;  // what the field holds after them
};

class LocalName : public ::testing::TestWithParam<NameTyping> {};

// Keys go in one at a time, as at the login, because what a key becomes depends on the characters
// already in the field. Enter reports done even when the field is empty or blank; whether the name
// will do is decided separately by local_name_usable().
TEST_P(LocalName, TakesLettersBlanksApostrophesAndHyphens)
{
    // The buffer has one byte more than the longest name, for the terminating zero, and must start
    // as an empty string because name_field_key() appends to it.
    char name[LOCAL_NAME_MAX + 1] = "";
    for (const char *key = GetParam().keys; *key; ++key)
        name_field_key(name, static_cast<unsigned char>(*key));
    EXPECT_STREQ(name, GetParam().name);
    EXPECT_EQ(name_field_key(name, '\r'), NameKey::done);
}

// A letter is made a capital at the start and after a blank, an apostrophe or a hyphen, and small
// elsewhere. In "ann 2nd" the 2 is dropped, so the n comes right after the blank and turns into N,
// which gives "Ann Nd".
INSTANTIATE_TEST_SUITE_P(
    LocalLogin, LocalName,
    ::testing::Values(NameTyping{"jOHN smith", "John Smith"},
                      NameTyping{"o'brien", "O'Brien"},
                      NameTyping{"smith-jones", "Smith-Jones"},
                      NameTyping{"12!._", ""},            // digits and other marks are not
                      NameTyping{"ann 2nd", "Ann Nd"},    // names
                      NameTyping{"   ", "   "}));         // blanks are typed; the login trims

TEST(LocalLogin, OnlyThirtyFiveCharacters)
{
    char name[LOCAL_NAME_MAX + 1] = "";
    // Escape and a character outside ASCII are refused even while there is room.
    for (int key : {27, 0xE9})
        EXPECT_EQ(name_field_key(name, key), NameKey::ignored);
    // Of 40 typed letters the first 35 stay, one capital and 34 small ones; the rest are ignored
    // without disturbing the name.
    for (int i = 0; i < 40; ++i)
        name_field_key(name, 'a');
    EXPECT_EQ(std::string(name), "A" + std::string(34, 'a'));
    EXPECT_EQ(name_field_key(name, 'b'), NameKey::ignored);
}

// local_name_usable() trims the buffer in place, also when it refuses the name: " - ' " comes back
// as "- '". Blanks inside the name stay.
TEST(LocalLogin, ANameNeedsALetterAndIsTrimmed)
{
    const struct {
        const char *typed;
        bool usable;
        const char *kept;
    } cases[] = {{"   ", false, ""},      {" - ' ", false, "- '"},
                 {"  Ann Smith ", true, "Ann Smith"}, {"O'Brien", true, "O'Brien"}};
    for (const auto &c : cases) {
        char name[LOCAL_NAME_MAX + 1];
        copy_text(name, sizeof name, c.typed);
        EXPECT_EQ(local_name_usable(name), c.usable) << c.typed;
        EXPECT_STREQ(name, c.kept) << c.typed;
    }
}

TEST(LocalLogin, BackspaceRemovesTheLastCharacter)
{
    char name[LOCAL_NAME_MAX + 1] = "";
    // There is nothing to remove from an empty field, so the key is reported as ignored and not as
    // removed.
    EXPECT_EQ(name_field_key(name, 8), NameKey::ignored);
    for (char key : std::string("ann x"))
        name_field_key(name, key);
    // Codes 127 and 8 both delete. Here the first takes the x and the second the blank, leaving
    // "Ann".
    EXPECT_EQ(name_field_key(name, 127), NameKey::removed);
    EXPECT_EQ(name_field_key(name, 8), NameKey::removed);
    // The blank is gone, so the next letter continues the word.
    name_field_key(name, 'E');
    EXPECT_STREQ(name, "Anne");
}

TEST(Welcome, DaysCountByDayNumberNotByHours)
{
    // The start of day 20000, counted in seconds. Two times 86389 seconds apart within that day
    // give 0, while a single second across midnight gives 1.
    const time_t midnight = 20000L * 86400;
    EXPECT_EQ(days_since(midnight + 10, midnight + 86399), 0);
    EXPECT_EQ(days_since(midnight - 1, midnight), 1);
    EXPECT_EQ(days_since(midnight + 86399, midnight + 86400), 1);
    EXPECT_EQ(days_since(midnight, midnight + 31 * 86400), 31);
}

// The 32-bit setting is clamped to 0..32767 rather than cut to 16 bits. Cutting would turn 32768
// into -32768. Negative settings become 0.
TEST(Timeout, InactivityLimitFitsTheKitsSixteenBits)
{
    struct {
        int32_t timeout;
        int16_t limit;
    } const cases[] = {{300, 300}, {0, 0}, {32767, 32767}, {32768, 32767},
                       {100000, 32767}, {-5, 0}, {INT32_MIN, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(inactivity_limit(c.timeout), c.limit) << c.timeout;
}

class ControlRecord : public doortest::GameDirTest {};

// Follows the order of a real start: fill_before_init() sets what the kit needs while starting,
// fill_after_init() the rest. The inactivity limit is checked after both.
TEST_F(ControlRecord, FieldsBeforeAndAfterTheKitStarts)
{
    door_config.cfg_timeout = 120;
    fill_before_init();
    // A reference, not a copy, so the checks below see what the later calls change.
    const wk_control_t &c = wk_control;
    EXPECT_STREQ(c.program_name, "Quilmoot");
    EXPECT_EQ(c.no_blanking, 1);
    EXPECT_EQ(c.input_buffer_size, 2048u);
    EXPECT_EQ(c.video_save_hook, &rip_save_area);
    EXPECT_EQ(c.video_restore_hook, &rip_restore_area);
    EXPECT_EQ(c.inactivity, 120);

    // Stands in for a length the kit read for the caller. fill_after_init() must keep this 40 in
    // saved_screen_length before it puts in its own 23, or the exit hook could not restore it.
    wk_control.user_screen_length = 40;
    fill_after_init();  // a remote caller (the fixture's 38400 bps)
    EXPECT_EQ(std::string(c.logfile_name), game.path("STRY1.LOG"));
    // The log line can only land in this file if the log name is set before the line is written.
    EXPECT_NE(game.read("STRY1.LOG").find("Ada Writer entering door"), std::string::npos);
    EXPECT_EQ(c.force_clear, 1);
    EXPECT_EQ(c.chat_start_hook, &door_chat_start);
    EXPECT_EQ(c.chat_end_hook, &door_chat_end);
    EXPECT_EQ(c.colour_delimiter, 0x87);
    EXPECT_EQ(c.attrib_prefix_char, 0x88);
    EXPECT_EQ(c.colour_continue_prompt, 14);
    EXPECT_EQ(c.inactivity, 120);
    EXPECT_EQ(saved_screen_length, 40);
    EXPECT_EQ(c.user_screen_length, 23);
    EXPECT_EQ(c.user_page_pausing, 1);
    EXPECT_EQ(c.clear_on_exit, 1);
    ASSERT_NE(c.txt_banner, nullptr);
    const std::string banner = c.txt_banner;
    // 79 characters fill a row of 80 columns up to its last one.
    EXPECT_EQ(banner.size(), 79u);
    EXPECT_NE(banner.find("QuilMoot"), std::string::npos);
    EXPECT_NE(banner.find("1.00"), std::string::npos);
    EXPECT_STREQ(c.txt_continue, "Pause - (C)ontinue, (S)top, (N)onstop");
    EXPECT_EQ(c.continue_yes, 'c');
    EXPECT_EQ(c.continue_no, 's');
    EXPECT_EQ(c.continue_nonstop, 'n');
    EXPECT_EQ(c.before_exit_hook, &door_before_exit);
    EXPECT_EQ(c.key_less_time, 0x4200u);
    EXPECT_EQ(c.key_more_time, 0x4100u);
    EXPECT_EQ(c.key_hook, &door_key_hook);
    EXPECT_EQ(c.key_hook_reentrant, 0);

    // A local run has no inactivity limit, whatever TIMEOUT says.
    wk_control.baud = 0;
    fill_after_init();
    EXPECT_EQ(c.inactivity, 0);
}

TEST_F(ControlRecord, ExitHookPutsBackWhatTheKitReadAndFreesThisNodesLocks)
{
    // Each saved value differs from the one put into wk_control below, so a field the hook forgets
    // to restore shows up.
    saved_ansi = 0;
    saved_avatar = 1;
    saved_rip = 0;
    saved_screen_length = 40;
    wk_control.user_ansi = 1;  // as the terminal check left it
    wk_control.user_avatar = 0;
    wk_control.user_rip = 1;
    wk_control.user_screen_length = 23;
    // Taking the locks through lock_file() creates this node's .L1 files, which the hook has to
    // remove without being told their names.
    ASSERT_EQ(lock_file("USERS", false), LOCK_TAKEN);
    ASSERT_EQ(lock_file("INDEX", false), LOCK_TAKEN);
    ASSERT_EQ(lock_file("STY4", false), LOCK_TAKEN);
    game.hold_lock("STY9.L2");
    door_before_exit();
    EXPECT_EQ(wk_control.user_ansi, 0);
    EXPECT_EQ(wk_control.user_avatar, 1);
    EXPECT_EQ(wk_control.user_rip, 0);
    EXPECT_EQ(wk_control.user_screen_length, 40);
    for (const char *name : {"USERS.L1", "INDEX.L1", "STY4.L1"})
        EXPECT_FALSE(game.exists(name)) << name;
    EXPECT_TRUE(game.exists("STY9.L2"));  // another node's lock stays
}

TEST_F(ControlRecord, HelpersGamePathLogLineAndPressAKey)
{
    EXPECT_EQ(std::string(game_path("USERS.IDX")), game.path("USERS.IDX"));
    // game_dir is a global array that is emptied for the next check, so its text is copied first
    // and put back afterwards.
    const std::string saved_dir = game_dir;
    game_dir[0] = '\0';
    // With no game directory the bare file name comes back, without a slash in front.
    EXPECT_STREQ(game_path("USERS.IDX"), "USERS.IDX");
    snprintf(game_dir, sizeof game_dir, "%s", saved_dir.c_str());

    // A log line is cut to 127 characters.
    snprintf(wk_control.logfile_name, sizeof wk_control.logfile_name, "%s",
             game.path("STRY1.LOG").c_str());
    // The text formats to 201 characters. The checks below want a run of exactly 127 followed by
    // the line end, and no run of 128.
    log_line("%s!", std::string(200, 'x').c_str());
    const std::string log = game.read("STRY1.LOG");
    EXPECT_NE(log.find("  " + std::string(127, 'x') + "\r\n"), std::string::npos);
    EXPECT_EQ(log.find(std::string(128, 'x')), std::string::npos);

    // The key prompt is yellow on the current background, passes over
    // Ctrl-S and Ctrl-Q, and puts the attribute back.
    wk_control.user_ansi = 1;
    wk_control.user_avatar = 0;
    wk_set_attrib(0x17);
    doortest::CallerView view;
    // Only the x may answer the prompt. The empty buffer at the end shows that the two control
    // keys were taken out as well and not left for the next reader.
    for (char key : {'\x13', '\x11', 'x'})
        wk_stuff_keyboard(key);
    press_a_key();
    // Bright yellow over the blue that stays from 0x17.
    EXPECT_TRUE(std::regex_search(view.text(), std::regex("\x1b\\[([0-9;]*;)?1;33(;44)?m< Press a Key >")))
        << view.text();
    EXPECT_EQ(wk_keys_in_buffer(), 0);
    EXPECT_EQ(wk_get_attrib(), 0x17);
}

}  // namespace
