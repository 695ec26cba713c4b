/*
 * What the kit core asks of the screen: row-23 warnings, the exit notice,
 * the screen left at exit; and output from inside the kernel's hook.
 */
#include "core/subsystems.h"
#include "screen/screen_fixture.h"

namespace {

// Calls the screen services the core uses for warnings, the exit notice and the reset at exit, and
// checks what they leave on the local image. A warning reaches the caller as well, while a notice
// stays local. The last test prints from the kernel hook during an outer wk_printf.
TEST_F(ScreenTest, WarningGoesToRow23AndTheCursorComesBack)
{
    phys_gotoxy(5, 7);
    wk::screen_show_warning("Time is short");
    EXPECT_EQ(row_text(23, 1, 13), "Time is short");
    EXPECT_EQ(wk_wherex(), 5);
    EXPECT_EQ(wk_wherey(), 7);
    EXPECT_EQ(take(), "\033[23;1HTime is short\033[7;5H");
}

TEST_F(ScreenTest, ExitNoticeIsLocalAndLeavesNoTrace)
{
    phys_gotoxy(1, 12);
    phys_cputs("the door's own screen");
    // The box spans columns 37 to 43 and its text starts at column 39, which leaves one blank on
    // either side of "Bye".
    void *notice = wk::screen_open_notice("Bye", 37, 10, 43, 14, 0x19, 39, 12);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(row_text(12, 37, 43), "\xBA Bye \xBA");
    EXPECT_EQ(attr_at(40, 12), 0x19);
    EXPECT_EQ(take(), "");  // the caller sees none of it
    wk::screen_close_notice(notice);
    EXPECT_EQ(row_text(12, 1, 21), "the door's own screen");
}

TEST_F(ScreenTest, ExitResetGivesTheWholeScreenBack)
{
    phys_setattrib(0x1F);
    phys_gotoxy(9, 9);
    wk::screen_reset_for_exit(false);
    wk_text_info info;
    phys_gettextinfo(&info);
    EXPECT_EQ(info.winbottom, 25);
    EXPECT_EQ(info.attribute, 7);
    EXPECT_EQ(info.curx, 1);
    EXPECT_EQ(info.cury, 1);
    EXPECT_EQ(row_text(9, 1, 1), " ");
}

void printing_hook()
{
    wk_printf("`red`<hook>");
}

TEST_F(ScreenTest, PrintfInsideTheKernelHookKeepsTheOuterText)
{
    wk_control.kernel_hook = printing_hook;
    wk_printf("`grey`first`grey`second");
    // Removed before the checks so that later kernel runs print nothing.
    wk_control.kernel_hook = nullptr;
    const std::string out = take();
    for (const char *part : {"first", "second"})
        EXPECT_NE(out.find(part), std::string::npos) << out;
    EXPECT_EQ(COLOUR_CHECK_CHAR, 0);
}

}  // namespace
