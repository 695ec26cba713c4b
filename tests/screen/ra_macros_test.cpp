// RemoteAccess-style codes: Ctrl-F and Ctrl-K macros replaced by the
// caller's and the system's data, Ctrl-A, and no_ra_codes.
#include "emu_fixture.h"

#include <cstring>

using namespace std::string_literals;
using emutest::EmuTest;

namespace {

// Feeds byte strings to the emulator and checks three records: text handed to the host for
// showing, bytes sent to the caller, and the local grid. RaTest fills the control block with known
// values, and the macro table pairs codes with the text those values must give, so a value changed
// in one place needs its row changed too. The table runs twice, once for both sides and once for
// local use alone. The strncpy in set_text zero-fills after a short text but adds no terminator to
// one that fills the field.
template <size_t N>
void set_text(char (&field)[N], const char *text)
{
    strncpy(field, text, N);
}

class RaTest : public EmuTest {
protected:
    RaTest()
    {
        control.no_ra_codes = 0;
        control.user_attribute = 0x40 | 0x04;
        control.user_attribute2 = 0x01 | 0x04;
        set_text(control.user_handle, "Ace");
        set_text(control.user_first_call, "01-02-93");
        set_text(control.user_birthday, "03-04-70");
        set_text(control.user_sub_date, "12-31-99");
        control.user_uploads = 12;
        control.user_downloads = 34;
        control.user_upload_k = 560;
        control.user_download_k = 780;
        set_text(control.user_name, "John Q Smith");
        set_text(control.user_location, "Leeds");
        set_text(control.user_password, "SECRET");
        set_text(control.user_data_phone, "555-0100");
        set_text(control.user_home_phone, "555-0199");
        set_text(control.user_last_date, "06-07-95");
        set_text(control.user_last_time, "21:15");
        // One byte for each of Ctrl-F H to K. A set bit prints X and a clear one a dash, so 0x80,
        // with only bit 7 set, gives seven dashes and then X.
        const uint8_t flags[4] = {0x01, 0x80, 0xFF, 0x00};
        memcpy(control.user_flags, flags, sizeof flags);
        // Larger than a signed 32-bit number can hold, so the expected "4000000000" also shows
        // that the credit is printed as unsigned. The 65535 below does the same for 16 bits.
        control.user_credit = 4000000000u;
        control.user_messages = 65535;
        control.user_last_read = 123456;
        control.user_security = 100;
        control.user_num_calls = 77;
        control.user_time_used = 45;
        control.user_screen_length = 24;
        control.user_ansi = 1;
        control.system_calls = 98765;
        set_text(control.system_last_caller, "Jane Doe");
        control.user_timelimit = 30;
        set_text(control.event_start_time, "02:30");
    }
};

struct MacroCase {
    std::string code;  // the control byte and its selector
    const char *text;
};

// Control byte and selector are separate literals because a hex escape takes in every hex digit
// after it: "\x06A" would be the single byte 0x6A.
const MacroCase MACRO_CASES[] = {
    {"\x06" "0", "ON"}, {"\x06" "1", "OFF"}, {"\x06" "2", "ON"},
    {"\x06" "3", "Ace"}, {"\x06" "4", "01-02-93"}, {"\x06" "5", "03-04-70"},
    {"\x06" "6", "12-31-99"}, {"\x06" "7", ""}, {"\x06" "8", "OFF"},
    {"\x06" "9", "12:34"}, {"\x06" ":", "560:780"}, {"\x06" ";", "ON"},
    {"\x06" "A", "John Q Smith"}, {"\x06" "B", "Leeds"}, {"\x06" "C", "SECRET"},
    {"\x06" "D", "555-0100"}, {"\x06" "E", "555-0199"}, {"\x06" "F", "06-07-95"},
    {"\x06" "G", "21:15"},
    {"\x06" "H", "X-------"}, {"\x06" "I", "-------X"},     // bit 0 first
    {"\x06" "J", "XXXXXXXX"}, {"\x06" "K", "--------"},
    {"\x06" "L", "4000000000"}, {"\x06" "M", "65535"}, {"\x06" "N", "123456"},
    {"\x06" "O", "100"}, {"\x06" "P", "77"}, {"\x06" "Q", "12"}, {"\x06" "R", "560"},
    {"\x06" "S", "34"}, {"\x06" "T", "780"}, {"\x06" "U", "45"}, {"\x06" "V", "24"},
    {"\x06" "W", "John"}, {"\x06" "X", "ON"}, {"\x06" "Y", "ON"}, {"\x06" "Z", "OFF"},
    {"\x06" "a", ""}, {"\x06\x16", ""},                    // not macros: nothing
    {"\x0b" "A", "98765"}, {"\x0b" "B", "Jane Doe"}, {"\x0b" "M", "45"},
    {"\x0b" "N", "00"}, {"\x0b" "O", "30"}, {"\x0b" "Q", "0"}, {"\x0b" "R", "0"},
    {"\x0b" "C", ""}, {"\x0b\x1b", ""},
};

class RaMacro : public RaTest, public ::testing::WithParamInterface<MacroCase> {};

TEST_P(RaMacro, ReplacesTheCodeOnBothSides)
{
    // The full stop proves that the code ended after its selector: it must come through as
    // ordinary text even when the macro gives nothing.
    feed(GetParam().code + ".");
    EXPECT_EQ(host.shown, GetParam().text);
    EXPECT_EQ(host.sent, ".") << "the control bytes reach neither side";
    // The macro's text went to the host's record and not through the grid, so the full stop is
    // alone on the row.
    EXPECT_EQ(grid.row_trimmed(1), ".");
}

TEST_P(RaMacro, LocalOnlyInterpretationShowsItLocally)
{
    // With false, the macro's text is drawn on the grid itself and the host gets neither text nor
    // bytes.
    feed(GetParam().code + ".", false);
    EXPECT_EQ(host.shown, "");
    EXPECT_EQ(host.sent, "");
    EXPECT_EQ(grid.row_trimmed(1), std::string(GetParam().text) + ".");
}

INSTANTIATE_TEST_SUITE_P(Table, RaMacro, ::testing::ValuesIn(MACRO_CASES));

TEST_F(RaTest, EventTimeIsForTheSysopOnly)
{
    // Fed for both sides, yet the time goes to the local grid alone, unlike the table's macros.
    feed("\x0bV");
    EXPECT_EQ(host.shown, "");
    EXPECT_EQ(host.sent, "");
    EXPECT_EQ(grid.row_trimmed(1), "02:30");
}

TEST_F(RaTest, TimeLeftBelowZeroShowsItsSign)
{
    control.user_timelimit = -5;
    feed("\x0bO");
    EXPECT_EQ(host.shown, "-5");
}

TEST_F(RaTest, CtrlKXEndsTheSession)
{
    feed("\x0bX");
    EXPECT_EQ(host.session_ends, 1);
    EXPECT_EQ(host.sent, "");
}

TEST_F(RaTest, CtrlAWaitsForEnter)
{
    // The wait happens in the middle of one call, and the "!" after it must still be handled.
    feed("Press Enter\x01!");
    EXPECT_EQ(host.enter_waits, 1);
    EXPECT_EQ(host.sent, "Press Enter!");
    EXPECT_EQ(grid.row_trimmed(1), "Press Enter!");
}

TEST_F(RaTest, FieldWithoutTerminatorStopsAtItsSize)
{
    // Fills the whole array, leaving no zero byte to stop at, so the reader has to go by the
    // field's size.
    memset(control.user_name, 'N', sizeof control.user_name);
    feed("\x06" "A");
    EXPECT_EQ(host.shown, std::string(sizeof control.user_name, 'N'));
    feed("\x06" "W");
    // The host's record adds up over both feeds. Ctrl-F W stops at the first blank, and as there
    // is none here it gives the whole field again, hence twice the size.
    EXPECT_EQ(host.shown, std::string(2 * sizeof control.user_name, 'N'));
}

TEST_F(RaTest, WithNoRaCodesTheBytesAreOrdinary)
{
    control.no_ra_codes = 1;
    const std::string input = "\x01\x06" "A\x0b" "X";
    feed(input);
    EXPECT_EQ(host.shown, "");
    EXPECT_EQ(host.enter_waits, 0);
    EXPECT_EQ(host.session_ends, 0);
    EXPECT_EQ(host.sent, input);
    EXPECT_EQ(grid.row_trimmed(1), input);
}

// The argument 0x06 is the same byte as Ctrl-F. If macros were looked for before a pending AVATAR
// command took its arguments, the "A" would become the user's name.
TEST_F(RaTest, ControlBytesInsideAvatarArgumentsAreNotMacros)
{
    feed("\x16\x01\x06" "A");  // attribute 0x06, then a plain 'A'
    EXPECT_EQ(grid.attrib(), 0x06);
    EXPECT_EQ(host.shown, "");
    EXPECT_EQ(grid.row_trimmed(1), "A");
}

}  // namespace
