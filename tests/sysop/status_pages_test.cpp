/*
 * The status pages of the built-in personalities, cell by cell, for the
 * known caller of the fixture (EXITINFO long record, ANSI, node 3).
 */
#include "platform/clock.h"
#include "sysop/sysop_fixture.h"

namespace {

// Draws the sysop's status pages for the fixture's known caller and compares rows 24 and 25 of the
// local screen with expected cells, characters and attributes alike. A test changes wk_control,
// has a page drawn by show(), by wk::status_refresh() or by a sysop key, and passes a StatusRows
// table to expect_rows; the bad-date test reads just the cells it cares about. The fields must be
// set before the draw, since the page is made from them at that moment. In a StatusRows table
// later texts lie over earlier ones, so the order of the put calls can matter. The constants are
// the attributes that differ from the table's base of 0x70.
constexpr int NOTICE = 0x19;
// The same colours as NOTICE with the top bit (0x80) set, which is the blink bit of a text
// attribute.
constexpr int NOTICE_BLINK = 0x99;
constexpr int BLINK = 0xF0;
constexpr int BLUE = 0x71;

// Adding 100 before the second remainder brings negative numbers into 0..99, because % keeps the
// sign in C++. In 2024 the birth year is asked for as 24 - 30 = -6, which becomes 94.
std::string two_digits(int n)
{
    char text[8];
    snprintf(text, sizeof text, "%02d", ((n % 100) + 100) % 100);
    return text;
}

int current_two_digit_year()
{
    // tm_year counts from 1900, so 2024 is stored as 124 and the remainder gives 24.
    return plat::local_time(plat::calendar_now()).tm_year % 100;
}

std::string time_of_day()
{
    const struct tm now = plat::local_time(plat::calendar_now());
    return two_digits(now.tm_hour) + ":" + two_digits(now.tm_min);
}

// A birthday on the first of January, thirty years ago: age 30 every day.
void set_thirty_year_old()
{
    // The field holds month-day-year in eight characters. As 1 January is the first day of the
    // year, the birthday has been reached on whatever date the test runs, and the age is the plain
    // difference of the years.
    strcpy(wk_control.user_birthday, ("01-01-" + two_digits(current_two_digit_year() - 30)).c_str());
}

// Serves as the baseline for the standard personality: tests lay their own differences over the
// returned table. The minutes text is padded to ten columns, so a shorter value leaves no old
// characters behind.
StatusRows standard_page0()
{
    StatusRows rows;
    rows.put(70, 24, "[Node:")
        .put(1, 24, "Ann Smith of Oslo at 2400 BPS")
        .put(77, 24, "3]")
        .put(1, 25, "Security:")
        .put(18, 25, "Time:")
        .put(70, 25, "[F9]=Help")
        .put(11, 25, "50")
        .put(24, 25, "45 mins   ")
        .put(40, 25, "[ANSI]");
    return rows;
}

TEST_F(SysopTest, StandardLineIsDrawnByInit)
{
    // The caller's fields were filled in after the fixture's first kernel run, so the page is
    // drawn again here before it is compared.
    show(0);
    expect_rows(standard_page0());
}

TEST_F(SysopTest, StandardFlagsAndAnUnknownNode)
{
    // A node number of 1000 is shown as a single question mark, so the closing bracket stays in
    // the same column as for node 3.
    wk_control.node = 1000;
    wk_control.sysop_next = 1;
    wk_control.user_avatar = 1;
    wk_control.user_wants_chat = 1;
    // This flag works the other way round from its neighbours: the [Keyboard] label appears when
    // the field is 0.
    wk_control.user_keyboard_on = 0;
    show(0);
    StatusRows rows = standard_page0();
    rows.put(77, 24, "?]")
        .put(35, 25, "[SN] ")
        .put(47, 25, "[AVT]")
        .put(57, 25, "[Want-Chat]", BLINK)
        .put(58, 24, "[Keyboard]", BLINK);
    expect_rows(rows);
}

TEST_F(SysopTest, StandardRefreshClearsFlagsThatWentAway)
{
    wk_control.sysop_next = 1;
    wk_control.user_wants_chat = 1;
    wk_control.user_keyboard_on = 0;
    show(0);
    wk_control.sysop_next = 0;
    wk_control.user_wants_chat = 0;
    wk_control.user_keyboard_on = 1;
    wk_control.user_timelimit = 44;
    // show() has put statusline_refresh back to 0, so this is an ordinary refresh and not a forced
    // redraw. It must blank the old labels and also return their cells to 0x70, because
    // expect_rows compares the attributes of blanks too.
    wk::status_refresh();
    expect_rows(standard_page0().put(24, 25, "44 mins   "));
}

TEST_F(SysopTest, StandardHelpPage)
{
    show(7);
    StatusRows rows;
    // The expected texts are read from the same wk_control fields that the page shows, so the test
    // holds whatever wording they have. put() clips them at column 80.
    rows.put(1, 24, wk_control.txt_help_keys).put(1, 25, wk_control.txt_banner);
    expect_rows(rows);
}

class RemoteAccessTest : public SysopTest {
protected:
    void SetUp() override
    {
        // The session and the known caller must exist before the personality is chosen. A failed
        // ASSERT in SetUp makes GoogleTest skip the test body, so no page is compared under the
        // wrong personality.
        SysopTest::SetUp();
        ASSERT_TRUE(wk_set_personality("REMOTEACCESS"));
    }
};

TEST_F(RemoteAccessTest, Page0)
{
    show(0);
    StatusRows rows;
    rows.put(70, 24, "(Node")
        .put(1, 24, "Ann Smith of Oslo at 2400 BPS")
        .put(60, 24, "(PAGE ON) ", NOTICE)
        .put(76, 24, "3)")
        .put(1, 25, "Security:")
        .put(18, 25, "Time:")
        .put(70, 25, "(F9)=Help")
        .put(11, 25, "50")
        .put(24, 25, "45 mins   ")
        .put(42, 25, "(ANSI)");
    expect_rows(rows);

    // The flags, and a refresh that takes them away again.
    wk_control.user_keyboard_on = 0;
    wk_control.sysop_next = 1;
    wk_control.user_wants_chat = 1;
    wk_control.page_mode = 0;
    show(0);
    // The flags go into a copy, so that rows can still serve as the expectation after the refresh
    // below.
    StatusRows flagged = rows;
    flagged.put(49, 24, "(Keyboard)", NOTICE_BLINK)
        .put(60, 24, "(PAGE OFF)", NOTICE)
        .put(53, 25, "(SN) ")
        .put(57, 25, "(Wants Chat)", NOTICE_BLINK);
    expect_rows(flagged);
    wk_control.user_keyboard_on = 1;
    wk_control.sysop_next = 0;
    wk_control.user_wants_chat = 0;
    wk_control.page_mode = 1;
    wk::status_refresh();
    expect_rows(rows);
}

TEST_F(RemoteAccessTest, Page1PhonesDatesAndAge)
{
    set_thirty_year_old();
    show(1);
    // Dates are stored as month-day-year but shown as day-month name-year: 03-15-24 appears as
    // 15-Mar-24. The phone numbers are set right-aligned in 13 columns, hence the five leading
    // blanks.
    const std::string born = "01-Jan-" + two_digits(current_two_digit_year() - 30);
    StatusRows rows;
    rows.put(1, 24, "Voice#:")
        .put(23, 24, "Last Call")
        .put(35, 24, ":")
        .put(59, 24, "First Call:")
        .put(8, 24, "     555-1234")
        .put(37, 24, "15-Mar-24")
        .put(71, 24, "02-Jan-20")
        .put(1, 25, "Data #:")
        .put(23, 25, "Times Called:")
        .put(48, 25, "Age:")
        .put(60, 25, "Birthdate:")
        .put(8, 25, "     555-9876")
        .put(37, 25, "17")
        .put(53, 25, "30")
        .put(71, 25, born);
    expect_rows(rows);
}

TEST_F(RemoteAccessTest, BadDatesShowNothingAndAgeUnknown)
{
    strcpy(wk_control.user_last_date, "13-15-24");  // no month 13
    strcpy(wk_control.user_birthday, "07-4-80");    // seven characters
    strcpy(wk_control.user_first_call, "01-32-20"); // no day 32
    show(1);
    // Nine blanks are the full width of a date such as 15-Mar-24, so no part of a rejected date
    // may show.
    EXPECT_EQ(screen_text(24, 37, 45), "         ");
    EXPECT_EQ(screen_text(24, 71, 79), "         ");
    EXPECT_EQ(screen_text(25, 53, 53), "?");
    EXPECT_EQ(screen_text(25, 71, 79), "         ");
}

TEST_F(RemoteAccessTest, Page2TransfersAndFlags)
{
    show(2);
    StatusRows rows;
    rows.put(1, 24, "Uploads:")
        .put(25, 24, "Downloads:")
        .put(50, 24, "Tagged: 0k (0)")
        .put(10, 24, "120k (4)")
        .put(36, 24, "340k (9)")
        .put(1, 25, "Flags: (A):X-------")
        .put(22, 25, "(B):-------X")
        .put(36, 25, "(C):--------")
        .put(50, 25, "(D):XXXXXXXX");
    expect_rows(rows);
}

TEST_F(RemoteAccessTest, Page2WithoutTheRecordIsBlank)
{
    wk_control.exitinfo_read = 0;
    wk_control.drop_file_type = WK_DROP_DORINFO;
    show(2);
    // A default StatusRows is 80 blanks in 0x70 on both rows, so the labels have to be absent as
    // well as the values.
    expect_rows(StatusRows());
}

TEST_F(RemoteAccessTest, Page3SystemClockAndEvent)
{
    show(3);
    StatusRows rows;
    // The label leaves columns 73 to 78 empty, and the five characters of the time are laid into
    // 74 to 78 just before its bracket. The time has to be put after the label.
    rows.put(68, 24, "(Time      ) ")
        .put(1, 24, "Last Caller: Bob    Total System Calls: 1234")
        .put(74, 24, time_of_day())
        .put(1, 25, "(Printer OFF)")
        .put(20, 25, "(Local Screen ON )")
        .put(46, 25, "Next Event")
        .put(57, 25, "(04:30, errorlevel 7)");
    expect_rows(rows);
}

TEST_F(RemoteAccessTest, Page4MessagesCreditHandle)
{
    show(4);
    StatusRows rows;
    rows.put(1, 24, "Msgs posted")
        .put(16, 24, ":")
        .put(28, 24, "Highread :")
        .put(70, 24, "Group 1")
        .put(18, 24, "12")
        .put(39, 24, "99")
        .put(76, 24, "3")
        .put(1, 25, "Credit")
        .put(16, 25, ":")
        .put(28, 25, "Handle")
        .put(37, 25, ":")
        .put(18, 25, "20.00")
        .put(39, 25, "annie");
    expect_rows(rows);
}

TEST_F(RemoteAccessTest, Page5CommentAndChatReason)
{
    wk_control.user_wants_chat = 1;
    strcpy(wk_control.page_reason, "need help");
    show(5);
    StatusRows rows;
    rows.put(1, 24, "Nice caller").put(1, 25, "Chat (Ann Smith): need help");
    expect_rows(rows);
}

TEST_F(RemoteAccessTest, Page6IsBlankAndPage7IsHelp)
{
    show(6);
    expect_rows(StatusRows());
    show(7);
    StatusRows rows;
    rows.put(1, 24, "ALT: (C)hat (H)angup (J)Shell (L)ockOut (K)eyboard (N)extOn (D)rop To BBS")
        .put(36, 25, "\x18-Inc Time \x19-Dec Time  (F1)-(F7)=Extra Stats");
    expect_rows(rows);
}

TEST_F(SysopTest, WildcatPage0)
{
    set_thirty_year_old();
    ASSERT_TRUE(wk_set_personality("wildcat"));
    StatusRows rows;
    rows.put(37, 24, "Baud:")
        .put(1, 24, std::string(21, ' ') + "(Ann Smith), ", BLUE)
        .put(43, 24, "2400", BLUE)
        .put(56, 24, "Page Bell Kybd           ")
        .put(1, 25, "Phone:")
        .put(38, 25, "Sec:")
        .put(64, 25, "Time Left:")
        .put(8, 25, "555-1234", BLUE)
        .put(28, 25, "Age: ")
        .put(33, 25, "30", BLUE)
        .put(43, 25, "50", BLUE)
        .put(49, 25, "Since: ")
        .put(56, 25, "01/20", BLUE)
        .put(74, 25, "  45", BLUE);
    expect_rows(rows);
}

TEST_F(SysopTest, PcboardPage0AndHelpOnAltH)
{
    ASSERT_TRUE(wk_set_personality("PCBoard"));
    StatusRows rows;
    rows.put(55, 24, "ALT-H=Help")
        .put(3, 24, "(2400) ANN SMITH - OSLO")
        .put(1, 25, "G (01-02-20)")
        .put(15, 25, "Sec(0)=50  Times On=17  Up:Dn=4:9")
        .put(70, 25, "  45");
    expect_rows(rows);

    // The key is queued and one kernel run acts on it, with no call of show(). The second press
    // has to restore page 0 cell for cell, so the same key works as a toggle.
    press(0x2300);  // Alt-H: the help page
    StatusRows help;
    help.put(3, 24, "Alt-> N=Next X=DOS F1/F2=Time").put(3, 25, "2=LkOut 5=SHELL 8=HngUp 10=Chat");
    expect_rows(help);
    press(0x2300);  // and back
    expect_rows(rows);
}

}  // namespace
