/*
 * The registry, installing personalities by name, the status-line switch
 * and the sysop keys each personality brings.
 */
#include <vector>

#include "core/kit_state.h"
#include "sysop/sysop_fixture.h"

namespace {

std::vector<std::pair<char, int>> calls;

void first_custom(int code) { calls.push_back({'1', code}); }
void second_custom(int code) { calls.push_back({'2', code}); }

TEST_F(SysopTest, RemoteAccessIsInstalledOnceByName)
{
    ASSERT_TRUE(wk_set_personality("remoteaccess"));
    EXPECT_EQ(wk_control.key_statusline[1], 0x3C00u);  // F2 shows page 1
    EXPECT_EQ(wk_control.page_statusline, 5);
    EXPECT_EQ(screen_text(24, 70, 74), "(Node");

    // Asking again installs nothing: the personality would reset these.
    wk_control.page_statusline = 3;
    wk_control.key_statusline[1] = 0;
    EXPECT_TRUE(wk_set_personality("REMOTEACCESS"));
    EXPECT_EQ(wk_control.page_statusline, 3);
    EXPECT_EQ(wk_control.key_statusline[1], 0u);
}

TEST_F(SysopTest, UnknownAndEmptyNamesChangeNothing)
{
    EXPECT_FALSE(wk_set_personality("NOSUCH"));
    EXPECT_FALSE(wk_set_personality(""));
    EXPECT_EQ(wk_control.key_hangup, 0x2300u);  // still STANDARD
}

TEST_F(SysopTest, SeventhAddedPersonalityFillsTheRegistry)
{
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(wk_add_personality(("extra" + std::to_string(i)).c_str(), 1, 23, first_custom));
    wk_control.error = 0;
    EXPECT_FALSE(wk_add_personality("thirteenth", 1, 23, first_custom));
    EXPECT_EQ(wk_control.error, WK_ERR_TABLE_FULL);
}

TEST_F(SysopTest, SwitchingCallsRemoveThenInstallAndSetsTheOutputRows)
{
    calls.clear();
    ASSERT_TRUE(wk_add_personality("one", 1, 23, first_custom));
    ASSERT_TRUE(wk_add_personality("Two", 3, 22, second_custom));
    ASSERT_TRUE(wk_set_personality("ONE"));
    calls.clear();
    ASSERT_TRUE(wk_set_personality("two"));
    const std::vector<std::pair<char, int>> want = {{'1', 22}, {'2', 20}, {'2', 0}};
    EXPECT_EQ(calls, want);
    wk_text_info info;
    phys_gettextinfo(&info);
    EXPECT_EQ(info.wintop, 3);
    EXPECT_EQ(info.winbottom, 22);
    EXPECT_EQ(wk_control.page_statusline, -1);
}

TEST_F(SysopTest, StandardStatusKeys)
{
    for (int key = 0x3C00; key <= 0x4200; key += 0x100) {  // F2 to F8
        press(key);
        EXPECT_EQ(wk_control.statusline_current, 0) << std::hex << key;
    }
    press(0x4300);  // F9: help
    EXPECT_EQ(wk_control.statusline_current, 7);
    EXPECT_EQ(screen_text(24, 1, 20), std::string(wk_control.txt_help_keys).substr(0, 20));
    press(0x4400);  // F10: no status line, the door gets all 25 rows
    EXPECT_EQ(wk_control.statusline_current, 8);
    StatusRows cleared(7);
    expect_rows(cleared);
    wk_text_info info;
    phys_gettextinfo(&info);
    EXPECT_EQ(info.winbottom, 25);
}

TEST_F(SysopTest, LineComingBackMovesTheDoorsTextAboveIt)
{
    press(0x4400);  // F10
    phys_gotoxy(1, 25);
    phys_cputs("bottom line");
    press(0x3B00);  // F1
    EXPECT_EQ(screen_text(23, 1, 11), "bottom line");
    EXPECT_EQ(screen_text(24, 70, 75), "[Node:");
    EXPECT_EQ(wk_wherey(), 23);
    EXPECT_EQ(wk_wherex(), 12);
}

TEST_F(SysopTest, SysopKeysRedrawTheLineAtOnce)
{
    press(0x3100);  // Alt-N: sysop next
    EXPECT_EQ(screen_text(25, 35, 39), "[SN] ");
    press(0x5000);  // Down: a minute less
    EXPECT_EQ(screen_text(25, 24, 33), "44 mins   ");
}

std::vector<int> hook_pages;
void record_page(int page) { hook_pages.push_back(page); }

TEST_F(SysopTest, StatuslineHookDrawsInsteadOfThePersonality)
{
    show(0);
    const std::string before = screen_text(24, 1, 80);
    wk_control.statusline_hook = record_page;
    wk_set_statusline(7);
    wk_set_statusline(42);  // out of range means page 0
    wk_control.statusline_hook = nullptr;
    EXPECT_EQ(hook_pages, (std::vector<int>{7, 0}));
    EXPECT_EQ(wk_control.statusline_current, 0);
    EXPECT_EQ(screen_text(24, 1, 80), before);
}

struct TimeCase {
    const char *personality;
    int key;
    int before;
    int after;
};

void PrintTo(const TimeCase &t, std::ostream *os)
{
    *os << t.personality << " key " << std::hex << t.key << std::dec << " at " << t.before;
}

class TimeKeyTest : public SysopTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimeKeyTest, ChangesTheTimeLeft)
{
    const TimeCase &t = GetParam();
    ASSERT_TRUE(wk_set_personality(t.personality));
    wk_control.user_timelimit = static_cast<int16_t>(t.before);
    press(t.key);
    EXPECT_EQ(wk_control.user_timelimit, t.after);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TimeKeyTest,
    ::testing::Values(TimeCase{"WILDCAT", 0x4800, 1435, 1440},  // Up at the limit
                      TimeCase{"WILDCAT", 0x4800, 1436, 1436},  // Up above it
                      TimeCase{"WILDCAT", 0x5000, 30, 25},      // Down
                      TimeCase{"PCBOARD", 0x6800, 3, 2},        // Alt-F1 near the end
                      TimeCase{"PCBOARD", 0x6800, 1, 1},        // Alt-F1 below 2
                      TimeCase{"PCBOARD", 0x6800, 30, 25},      // Alt-F1
                      TimeCase{"PCBOARD", 0x6900, 3, 4},        // Alt-F2 with little left
                      TimeCase{"PCBOARD", 0x6900, 1436, 1436},  // Alt-F2 above the limit
                      TimeCase{"PCBOARD", 0x6900, 30, 35}));    // Alt-F2

TEST_F(SysopTest, WildcatTimeStepShowsAtOnce)
{
    ASSERT_TRUE(wk_set_personality("WILDCAT"));
    wk_control.user_timelimit = 1435;
    press(0x4800);
    EXPECT_EQ(screen_text(25, 74, 77), "1440");
}

TEST_F(SysopTest, WildcatPagingToggleAndHangUpKeys)
{
    ASSERT_TRUE(wk_set_personality("WILDCAT"));
    wk_control.page_mode = 2;
    press(0x3F00);  // F5
    EXPECT_EQ(wk_control.page_mode, 1);
    EXPECT_EQ(screen_text(24, 56, 65), "Page Bell ");
    press(0x3E00);  // F4
    EXPECT_EQ(wk_control.page_mode, 0);
    press(0x7A00);  // Alt-3
    EXPECT_EQ(wk::last_exit_level(), 2);
}

void door_key_function() {}

TEST_F(SysopTest, ExtraHotKeysLeaveTheDoorsOwnInPlace)
{
    wk_control.hotkeys[0] = 'Z';
    wk_control.hotkey_functions[0] = door_key_function;
    wk_control.hotkey_count = 1;
    ASSERT_TRUE(wk_set_personality("WILDCAT"));
    EXPECT_EQ(wk_control.hotkey_count, 15);
    ASSERT_TRUE(wk_set_personality("PCBOARD"));
    EXPECT_EQ(wk_control.hotkey_count, 3);
    ASSERT_TRUE(wk_set_personality("STANDARD"));
    ASSERT_EQ(wk_control.hotkey_count, 1);
    EXPECT_EQ(wk_control.hotkeys[0], static_cast<uint32_t>('Z'));
    EXPECT_EQ(wk_control.hotkey_functions[0], door_key_function);
}

}  // namespace

namespace {

// A page chosen before the kernel's first run stays: that run has nothing
// to switch, since init turned the line on and drew it itself.
TEST(StatusLineStart, FirstKernelRunKeepsThePageShown)
{
    wk::status_set_dropfile_page(2);  // as an extended EXITINFO.BBS names it
    wk_control.default_personality = pdef_ra;
    kittest::start_local_session();
    EXPECT_EQ(wk_control.statusline_current, 2);
    wk::add_hotkey(0x3E00);  // F4: page 3, pressed before the first run
    wk_kernel();
    EXPECT_EQ(wk_control.statusline_current, 3);
    wk_exit(0, 0);
}

// While statusline_on is off the line stays as it was and the sysop's page
// keys do nothing; switched on again, page 0 is drawn afresh.
TEST_F(SysopTest, LineSwitchedOffAndOnAgain)
{
    show(0);
    wk_control.statusline_on = 0;
    wk_kernel();
    strcpy(wk_control.user_name, "Bo Lind");
    press(0x4300);  // F9
    EXPECT_EQ(wk_control.statusline_current, 0);
    EXPECT_EQ(screen_text(24, 1, 9), "Ann Smith");
    wk_control.statusline_on = 1;
    wk_kernel();
    EXPECT_EQ(screen_text(24, 1, 30), "Bo Lind of Oslo at 2400 BPS   ");
    press(0x4300);
    EXPECT_EQ(wk_control.statusline_current, 7);
}

}  // namespace
