/*
 * Paging the sysop and the sysop chat, seen on the caller's stream and on
 * the local screen.  The test clock moves on 5 ms with each kernel run and
 * each real millisecond, so the rings of a page pass quickly.
 */
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/kit_state.h"
#include "platform/clock.h"
#include "sysop/sysop_fixture.h"

namespace {

constexpr int ALT_C = 0x2E00;

int count_of(const std::string &s, const std::string &part)
{
    int n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1))
        ++n;
    return n;
}

void caller_types(const std::string &keys)
{
    for (char k : keys)
        wk::add_key(static_cast<unsigned char>(k), 1);
}

void clock_moves()
{
    plat::test_clock_advance(5);
}

// Presses the chat key once the rings have begun, and Escape once the
// chat has begun (its second kernel run).
bool chat_key_sent = false;
bool escape_sent = false;
int runs_in_chat = 0;
void sysop_answers_the_page()
{
    clock_moves();
    if (wk_control.user_num_pages > 0 && !chat_key_sent) {
        chat_key_sent = true;
        wk::add_hotkey(ALT_C);
    }
    if (wk_control.in_chat && ++runs_in_chat == 2 && !escape_sent) {
        escape_sent = true;
        wk::add_hotkey(27);
    }
}

// Ends the chat with Escape once every typed key has been read.
void sysop_ends_when_keys_are_read()
{
    if (wk_control.in_chat && !wk_keys_in_buffer() && !escape_sent) {
        escape_sent = true;
        wk::add_hotkey(27);
    }
}

class PageTest : public SysopTest {
protected:
    // The rings sleep a second of the kit clock between them; the ticker
    // passes it in about twenty real milliseconds.
    kittest::ClockTicker ticker{50};
    void SetUp() override
    {
        SysopTest::SetUp();
        capture_caller_stream();
        wk_control.kernel_hook = clock_moves;
        chat_key_sent = escape_sent = false;
        runs_in_chat = 0;
    }
    static int now_minutes()
    {
        const struct tm now = plat::local_time(plat::calendar_now());
        return now.tm_hour * 60 + now.tm_min;
    }
};

// The kit's defaults (paging by the hours, 1440 to 1440) page out of the
// box, and the status line agrees with the page.
TEST_F(PageTest, DefaultPagingHoursRingAndTheStatusLineSaysOn)
{
    wk_control.page_mode = 2;  // what wk_init set before the fixture's caller
    EXPECT_EQ(wk_control.paging_start, 1440);
    EXPECT_EQ(wk_control.paging_end, 1440);
    ASSERT_TRUE(wk_set_personality("REMOTEACCESS"));
    EXPECT_EQ(screen_text(24, 60, 69), "(PAGE ON) ");
    caller_types("why\r\r");
    wk_page();
    EXPECT_EQ(count_of(sent, ".\a"), 15);
    EXPECT_EQ(sent.find(wk_control.txt_sysop_not_available), std::string::npos);
}

// A ring lasts a second, so page_duration counts seconds.
TEST_F(PageTest, EachRingLastsASecond)
{
    wk_control.page_duration = 4;
    caller_types("why\r\r");
    const uint64_t start = plat::now_ms();
    wk_page();
    const uint64_t elapsed = plat::now_ms() - start;
    EXPECT_GE(elapsed, 4000u);
    EXPECT_LT(elapsed, 4500u);
}

TEST_F(PageTest, AlwaysAvailableRingsOutsideTheHoursAndGetsNoResponse)
{
    wk_control.page_mode = 1;
    wk_control.paging_start = static_cast<int16_t>(now_minutes() + 10);
    wk_control.paging_end = static_cast<int16_t>(now_minutes() + 20);
    caller_types("help\r\r");
    wk_page();
    EXPECT_STREQ(wk_control.page_reason, "help");
    EXPECT_EQ(wk_control.user_wants_chat, 1);
    EXPECT_EQ(wk_control.user_num_pages, 1);
    EXPECT_EQ(count_of(sent, ".\a"), 15);
    EXPECT_NE(sent.find(wk_control.txt_no_response), std::string::npos);
    // The reason is asked inside a line of box characters for ANSI callers.
    EXPECT_NE(sent.find("[" + std::string(77, '\xC4') + "]\n\r "), std::string::npos);
}

TEST_F(PageTest, EmptyReasonRingsNothing)
{
    caller_types("\r");
    wk_page();
    EXPECT_EQ(sent.find('\a'), std::string::npos);
    EXPECT_EQ(wk_control.user_wants_chat, 0);
    EXPECT_EQ(wk_control.user_num_pages, 0);
    EXPECT_STREQ(wk_control.page_reason, "");
}

TEST_F(PageTest, ChatDuringTheRingsEndsThePage)
{
    wk_control.kernel_hook = sysop_answers_the_page;
    caller_types("hello\r");
    wk_page();
    EXPECT_TRUE(escape_sent);
    EXPECT_NE(sent.find(wk_control.txt_chat_ended), std::string::npos);
    EXPECT_EQ(sent.find(wk_control.txt_no_response), std::string::npos);
    EXPECT_LT(count_of(sent, ".\a"), 15);
    EXPECT_EQ(wk_control.user_wants_chat, 0);  // the chat answered the wish
}

TEST_F(PageTest, PageAndChatAreLogged)
{
    char path[] = "/tmp/sysop-log-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    strcpy(wk_control.logfile_name, path);
    ASSERT_EQ(wk_log_open(), 1);
    wk_control.kernel_hook = sysop_answers_the_page;
    caller_types("hello\r");
    wk_page();
    std::ifstream file(path);
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    unlink(path);
    const size_t page = log.find(wk_control.log_messages[8]);
    const size_t reason = log.find("hello");
    const size_t begins = log.find(wk_control.log_messages[9]);
    const size_t ends = log.find(wk_control.log_messages[10]);
    ASSERT_NE(ends, std::string::npos) << log;
    EXPECT_TRUE(page < reason && reason < begins && begins < ends) << log;
}

struct PagingHours {
    int start_offset;  // minutes from now
    int end_offset;
    bool rings;
};

void PrintTo(const PagingHours &h, std::ostream *os)
{
    *os << "start now" << std::showpos << h.start_offset << " end now" << h.end_offset;
}

class PagingHoursTest : public PageTest, public ::testing::WithParamInterface<PagingHours> {};

TEST_P(PagingHoursTest, RingsOnlyInsideTheHours)
{
    const PagingHours &h = GetParam();
    wk_control.page_mode = 2;
    wk_control.paging_start = static_cast<int16_t>(now_minutes() + h.start_offset);
    wk_control.paging_end = static_cast<int16_t>(now_minutes() + h.end_offset);
    caller_types("why\r\r");
    wk_page();
    EXPECT_EQ(sent.find('\a') != std::string::npos, h.rings);
}

INSTANTIATE_TEST_SUITE_P(Hours, PagingHoursTest,
                         ::testing::Values(PagingHours{-10, 10, true},    // inside
                                           PagingHours{0, 0, true},       // equal: all day
                                           PagingHours{30, 30, true},
                                           PagingHours{10, 20, false},    // before
                                           PagingHours{-20, -10, false},  // after
                                           PagingHours{-5, -10, true},    // past midnight, evening
                                           PagingHours{10, 5, true},      // past midnight, morning
                                           PagingHours{10, -10, false})); // past midnight, outside

class ChatTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        wk_control.kernel_hook = sysop_ends_when_keys_are_read;
    }
    // What the chat sent after the caller's last key, up to its end text.
    std::string typed_part() const
    {
        const size_t begin = sent.find(wk_control.txt_chat_begins);
        const size_t end = sent.rfind(wk_control.txt_chat_ended);
        if (begin == std::string::npos || end == std::string::npos)
            return std::string();
        const size_t from = begin + strlen(wk_control.txt_chat_begins);
        return sent.substr(from, end - from);
    }
};

// 70 characters of ten-letter words, then "wxyzv": 75 on the line.
const std::string full_line = [] {
    std::string s;
    for (int i = 0; i < 7; ++i)
        s += "abcdefghi ";
    return s + "wxyzv";
}();

TEST_F(ChatTest, SeventySixthCharacterInAWordTakesTheWordAlong)
{
    caller_types(full_line + "Q");
    wk_chat();
    const std::string want = full_line + "Q" + std::string(6, '\b') + std::string(6, ' ') +
                             "\n\r" + "wxyzvQ";
    EXPECT_NE(typed_part().find(want), std::string::npos);
}

TEST_F(ChatTest, SeventySixthSpaceJustStartsANewLine)
{
    caller_types(full_line + " n");
    wk_chat();
    EXPECT_NE(typed_part().find(full_line + " \n\rn"), std::string::npos);
}

TEST_F(ChatTest, BackspaceAndEnter)
{
    caller_types("ab\bc\r");
    wk_chat();
    EXPECT_NE(typed_part().find("ab\b \bc\n\r"), std::string::npos);
}

TEST_F(ChatTest, EachSideTypesInItsOwnColour)
{
    wk::add_key('a', 1);
    wk::add_key('b', 1);
    wk::add_key('c', 0);
    wk::add_key('d', 1);
    wk_chat();
    int row = 0;
    for (int r = 1; r <= 23 && row == 0; ++r)
        if (screen_text(r, 1, 4) == "abcd")
            row = r;
    ASSERT_NE(row, 0);
    uint8_t cells[8];
    phys_gettext(1, row, 4, row, cells);
    EXPECT_EQ(cells[1], wk_control.colour_chat_user);
    EXPECT_EQ(cells[3], wk_control.colour_chat_user);
    EXPECT_EQ(cells[5], wk_control.colour_chat_sysop);
    EXPECT_EQ(cells[7], wk_control.colour_chat_user);
    // The colour is sent to the caller only when the side changes.
    const std::string part = typed_part();
    const size_t a = part.find('a'), b = part.find('b'), c = part.find('c'), d = part.find('d');
    ASSERT_TRUE(a < b && b < c && c < d && d != std::string::npos) << part;
    EXPECT_NE(part.substr(0, a).find("\x1b["), std::string::npos);
    EXPECT_EQ(b, a + 1);
    EXPECT_NE(part.substr(b, c - b).find("\x1b["), std::string::npos);
    EXPECT_NE(part.substr(c, d - c).find("\x1b["), std::string::npos);
}

bool key_pressed_in_hook = false;
void start_hook_presses_the_chat_key()
{
    key_pressed_in_hook = true;
    wk::add_hotkey(ALT_C);
    wk_kernel();  // the kernel holds the key until the hook returns
    EXPECT_EQ(wk_control.in_chat, 1);
}

TEST_F(ChatTest, ChatKeyDuringTheStartHookEndsTheChatAfterIt)
{
    wk_control.kernel_hook = clock_moves;
    wk_control.chat_start_hook = start_hook_presses_the_chat_key;
    wk_chat();
    EXPECT_TRUE(key_pressed_in_hook);
    EXPECT_EQ(wk_control.in_chat, 0);
    EXPECT_NE(sent.find(wk_control.txt_chat_ended), std::string::npos);
}

}  // namespace

namespace {

// The page shows the personality's paging page while it rings.
TEST_F(PageTest, PageShowsThePersonalitysPagingPage)
{
    ASSERT_TRUE(wk_set_personality("REMOTEACCESS"));
    caller_types("need help\r\r");
    wk_page();
    EXPECT_EQ(wk_control.statusline_current, 5);
    EXPECT_EQ(screen_text(25, 1, 27), "Chat (Ann Smith): need help");
}

// The minute countdown starts over when a chat ends: the time spent in
// the chat is not taken from the caller.
TEST_F(ChatTest, NextMinuteIsCountedFromTheChatsEnd)
{
    wk_control.kernel_hook = nullptr;
    kittest::advance_seconds(50);
    wk_control.kernel_hook = sysop_ends_when_keys_are_read;
    wk_chat();
    wk_control.kernel_hook = nullptr;
    kittest::advance_seconds(20);  // past the minute the session started with
    wk_kernel();
    EXPECT_EQ(wk_control.user_timelimit, 45);
    kittest::advance_seconds(45);
    wk_kernel();
    EXPECT_EQ(wk_control.user_timelimit, 44);
}

}  // namespace
