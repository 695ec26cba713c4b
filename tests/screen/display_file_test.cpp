/*
 * Display files: which version is sent, what the caller receives and the
 * sysop sees, page pausing, the stop, pause and hot keys, and the terminal
 * probes of wk_autodetect.
 */
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "core/kit_state.h"
#include "screen/hotkey_menu.h"
#include "core/subsystems.h"
#include "jambkit/input.h"
#include "screen/emulator.h"
#include "screen/local_screen.h"
#include "screen/windows_fixture.h"

namespace {

const std::string RIP_DEFAULTS = "\r!|w0000270M12|v0000HR9P|Y00000100\r";

class DisplayFile : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        char pattern[] = "/tmp/jambkit-display-XXXXXX";
        dir = mkdtemp(pattern);
        wk_control.user_screen_length = 24;
        wk_control.user_page_pausing = 1;
    }
    void TearDown() override
    {
        wk::hotkey_menu_keys = nullptr;
        std::system(("rm -rf " + dir).c_str());
        WindowsTest::TearDown();
    }
    void write(const std::string &name, const std::string &contents)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << contents;
    }
    std::string path(const std::string &name) { return dir + "/" + name; }
    static std::string lines(int count)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        return text;
    }
    static int count_of(const std::string &text, const std::string &part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    std::string dir;
};

struct ChoiceCase {
    std::vector<const char *> files;
    int ansi, avatar;
    const char *expected;  // the file whose text the caller gets, or null
};

TEST_F(DisplayFile, PicksTheRichestVersionTheCallerCanShow)
{
    const ChoiceCase cases[] = {
        {{"MENU.ANS", "MENU.ASC"}, 1, 0, "MENU.ANS"},
        {{"menu.asc"}, 1, 0, "menu.asc"},  // found whatever its letter case
        {{"MENU.AVT", "MENU.ANS", "MENU.ASC"}, 1, 1, "MENU.AVT"},
        {{"MENU.AVT", "MENU.ANS", "MENU.ASC"}, 1, 0, "MENU.ANS"},
        {{"MENU.AVT", "MENU.ANS", "MENU.ASC"}, 0, 0, "MENU.ASC"},
        {{"MENU.RIP", "MENU.ANS"}, 0, 0, nullptr},
    };
    for (const ChoiceCase &c : cases) {
        std::system(("rm -f " + dir + "/*").c_str());
        for (const char *f : c.files)
            write(f, std::string("text of ") + f);
        wk_control.user_ansi = static_cast<uint8_t>(c.ansi);
        wk_control.user_avatar = static_cast<uint8_t>(c.avatar);
        take();
        wk_control.error = 0;
        const int result = wk_send_file(path("MENU").c_str());
        if (c.expected == nullptr) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(wk_control.error, WK_ERR_FILE);
            EXPECT_EQ(take(), "");
            continue;
        }
        EXPECT_EQ(result, 1) << c.expected;
        EXPECT_EQ(take(), std::string("text of ") + c.expected);
    }
    EXPECT_EQ(wk_send_file(nullptr), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_PARAMETER);
}

TEST_F(DisplayFile, AnExplicitExtensionOpensThatFile)
{
    write("NEWS.TXT", "news\r\n");
    EXPECT_EQ(wk_send_file(path("news.txt").c_str()), 1);
    EXPECT_EQ(take(), "news\r\n");
    EXPECT_EQ(row_text(1, 1, 4), "news");
    EXPECT_EQ(wk_send_file(path("gone.txt").c_str()), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_FILE);
}

TEST_F(DisplayFile, ArtEndsAtCtrlZSoSauceIsNotShown)
{
    write("ART.ANS", "\x1b[1;33mart\x1a" "SAUCE00 title and author");
    EXPECT_EQ(wk_send_file(path("ART").c_str()), 1);
    EXPECT_EQ(take(), "\x1b[1;33mart");
    EXPECT_EQ(row_text(1, 1, 10), "art       ");
    EXPECT_EQ(attr_at(1, 1), 0x0E);
}

TEST_F(DisplayFile, AFileLargerThanOneReadArrivesWholeUpToItsEndMark)
{
    // Lines of all lengths, some longer than a sent line, across several
    // pieces read from disk; the end mark falls far into the file.
    std::string text;
    for (int i = 0; text.size() < 200000; ++i)
        text += std::string(static_cast<size_t>(i * 37 % 600), static_cast<char>('a' + i % 26)) + "\r\n";
    write("BIG.ASC", text + "\x1a" + "SAUCE00 behind the mark");
    wk_control.user_page_pausing = 0;
    wk_control.user_ansi = 0;
    EXPECT_EQ(wk_send_file(path("BIG").c_str()), 1);
    const std::string got = take();
    EXPECT_EQ(got.size(), text.size());
    EXPECT_TRUE(got == text) << "the text differs";
}

TEST_F(DisplayFile, RipCallerGetsTheRipFileWhileTheSysopSeesTheCompanion)
{
    wk_control.user_rip = 1;
    write("MENU.RIP", "!|c0F|L00001111\r\n!|e\r\n");
    write("MENU.ANS", "\x1b[31mlocal menu\r\n");
    EXPECT_EQ(wk_send_file(path("MENU").c_str()), 1);
    EXPECT_EQ(take(), "!|c0F|L00001111\r\n!|e\r\n" + RIP_DEFAULTS);
    EXPECT_EQ(row_text(1, 1, 10), "local menu");
    wk_control.rip_no_reset = 1;
    wk_send_file(path("MENU").c_str());
    EXPECT_EQ(take(), "!|c0F|L00001111\r\n!|e\r\n");
}

// Row 12 as it last stood with the box's side on it, noted at kernel runs.
std::string row_twelve_while_sending;
void note_row_twelve()
{
    const uint8_t *row = wk::screen_active_image() + 11 * 160;
    std::string text;
    for (int x = 0; x < 80; ++x)
        text += static_cast<char>(row[x * 2]);
    if (text.find('\xBA') != std::string::npos)
        row_twelve_while_sending = text;
}

TEST_F(DisplayFile, RipWithoutCompanionShowsTheSendingBox)
{
    wk_control.user_rip = 1;
    write("ONLY.RIP", "!|e\r\n");
    draw(1, 12, std::string(80, '#'));
    const std::vector<uint8_t> before = image();
    wk_control.kernel_hook = note_row_twelve;
    EXPECT_EQ(wk_send_file(path("ONLY").c_str()), 1);
    wk_control.kernel_hook = nullptr;
    const std::string label = path("ONLY.RIP");
    std::string upper_label;
    for (char ch : label)
        upper_label += static_cast<char>(toupper(ch));
    EXPECT_NE(row_twelve_while_sending.find("\xBA"), std::string::npos);
    EXPECT_NE(row_twelve_while_sending.find(upper_label), std::string::npos);
    EXPECT_EQ(image(), before);  // the box is gone again
    EXPECT_EQ(take(), "!|e\r\n" + RIP_DEFAULTS);
}

std::string hooked;
void rip_hook(unsigned char c) { hooked += static_cast<char>(c); }

TEST_F(DisplayFile, RipHookTakesTheRipFile)
{
    wk_control.user_rip = 1;
    wk_control.rip_output_hook = rip_hook;
    write("MENU.RIP", "!|e\r\n");
    EXPECT_EQ(wk_send_file(path("MENU").c_str()), 1);
    EXPECT_EQ(hooked, "!|e\r\n");
    EXPECT_EQ(take(), RIP_DEFAULTS);
}

TEST_F(DisplayFile, ThirtyLinesOnTwentyFourPromptOnceAfterTheTwentySecond)
{
    write("LONG.ASC", lines(30));
    queue_keys("\r");
    EXPECT_EQ(wk_send_file(path("LONG").c_str()), 1);
    const std::string out = take();
    const std::string prompt = wk_control.txt_continue;
    ASSERT_EQ(count_of(out, prompt), 1);
    const size_t at = out.find(prompt);
    EXPECT_EQ(count_of(out.substr(0, at), "line "), 22);
    std::string erase;
    for (size_t i = 0; i < prompt.size(); ++i)
        erase += "\b \b";
    // The prompt is erased before the next line goes out.
    const size_t erased = out.find(erase, at);
    ASSERT_NE(erased, std::string::npos);
    EXPECT_LT(erased, out.find("line 23"));
    EXPECT_EQ(count_of(out, "line "), 30);
}

TEST_F(DisplayFile, PromptAnswers)
{
    write("LONG.ASC", lines(70));
    struct Case {
        std::string keys;
        int result, prompts, lines_sent;
    } cases[] = {
        {"=", 1, 1, 70},    // nonstop: no further prompts in this file
        {"zY\r\r", 1, 3, 70},  // other keys are ignored
        {"N", 0, 1, 22},
        {"\x03", 0, 1, 22},
    };
    for (const Case &c : cases) {
        queue_keys(c.keys);
        EXPECT_EQ(wk_send_file(path("LONG").c_str()), c.result) << c.keys;
        const std::string out = take();
        EXPECT_EQ(count_of(out, wk_control.txt_continue), c.prompts) << c.keys;
        EXPECT_EQ(count_of(out, "line "), c.lines_sent) << c.keys;
        wk_clear_keybuffer();
    }
    EXPECT_EQ(wk_control.user_page_pausing, 1);  // nonstop held for one file only
}

void press_stop() { wk::pause_stop_key = 's'; }

TEST_F(DisplayFile, StopKeyEndsTheListingWhenAllowed)
{
    write("LONG.ASC", lines(10));
    wk_control.before_send_file_hook = press_stop;
    EXPECT_EQ(wk_send_file(path("LONG").c_str()), 0);
    EXPECT_EQ(take(), "");
    wk_control.list_abort_keys = 0;
    EXPECT_EQ(wk_send_file(path("LONG").c_str()), 1);
    EXPECT_EQ(wk::pause_stop_key.load(), 0);
    EXPECT_EQ(count_of(take(), "line "), 10);
}

int after_calls;
void count_after() { ++after_calls; }

TEST_F(DisplayFile, HotKeyStopsTheListingAndIsRemembered)
{
    write("MENU.ASC", lines(10));
    wk::hotkey_menu_keys = "RQ";
    wk::hotkey_menu_pressed = 0;
    wk_control.after_send_file_hook = count_after;
    queue_keys("xq");
    EXPECT_EQ(wk_send_file(path("MENU").c_str()), 0);
    EXPECT_EQ(wk::hotkey_menu_pressed, 'Q');
    EXPECT_EQ(take(), "");
    EXPECT_EQ(after_calls, 1);
}

void press_r_after_the_file() { wk_stuff_keyboard('r'); }

TEST_F(DisplayFile, HotkeyMenuAnswersWhileTheMenuIsSent)
{
    write("MENU.ASC", lines(10));
    // 'q' stops the menu at once and the key is returned as written in "RQ".
    queue_keys("xq");
    EXPECT_EQ(wk_hotkey_menu(path("MENU").c_str(), "RQ", 1), 'Q');
    EXPECT_EQ(count_of(take(), "line "), 0);
    EXPECT_EQ(wk::hotkey_menu_keys, nullptr);  // the key string is forgotten

    // No key while sending: without waiting the answer is 0 ...
    EXPECT_EQ(wk_hotkey_menu(path("MENU").c_str(), "RQ", 0), 0);
    EXPECT_EQ(count_of(take(), "line "), 10);

    // ... with waiting, the next matching key read after the menu.
    wk_control.after_send_file_hook = press_r_after_the_file;
    EXPECT_EQ(wk_hotkey_menu(path("MENU").c_str(), "RQ", 1), 'R');
    wk_control.after_send_file_hook = nullptr;

    // A menu that cannot be sent gives 0 even when waiting.
    queue_keys("r");
    EXPECT_EQ(wk_hotkey_menu(path("NONE").c_str(), "RQ", 1), 0);
    EXPECT_EQ(wk_control.error, WK_ERR_FILE);
}

TEST_F(DisplayFile, HotkeyMenuKeyStopsTheMenuMidway)
{
    write("MENU.ASC", lines(10));
    // A key arrives after the third line has gone out.
    static int lines_seen;
    lines_seen = 0;
    wk::line_set_capture([this](const char *b, size_t n) {
        sent.append(b, n);
        if (std::string(b, n).find("line ") != std::string::npos && ++lines_seen == 3)
            wk_stuff_keyboard('r');
    });
    EXPECT_EQ(wk_hotkey_menu(path("MENU").c_str(), "rq", 0), 'r');
    EXPECT_EQ(count_of(take(), "line "), 3);
}

// ANSI art of every kind the interpreter knows, some lines longer than a
// sent line and the whole longer than a read from disk, so that sequences
// are cut between lines, reads and batches.  No NUL, Ctrl-A, Ctrl-K or
// Ctrl-Z: it is also fed through wk_disp_emu, and it is shown to the end.
std::string mixed_art(size_t size)
{
    const char *const parts[] = {
        "\x1b[0m", "\x1b[1;33m", "\x1b[0;30;43m", "\x1b[5;44m", "\x1b[7m", "\x1b[m",
        "\x1b[12C", "\x1b[2A", "\x1b[B", "\x1b[3D", "\x1b[s", "\x1b[u", "\x1b[10;20H",
        "\x1b[K", "\x1b[1234m", "\x1b[1;2;3;4;5;6;7;8;9;1;2m", "\x1b[?9h", "\x1bZ",
        "\x16\x01\x1e", "\x19\xdb\x07", "\x16\x07", "\x06" "A", "\b", "\a",
        "\r\n", "\r\n", "\xb0\xb1\xb2\xdb", "plain text ", "\xdc\xdf ",
    };
    const size_t count = sizeof parts / sizeof parts[0];
    std::string art = "\x1b[s";
    for (unsigned seed = 7; art.size() < size; seed = seed * 1103515245u + 12345u) {
        const size_t pick = (seed >> 16) % (count + 1);
        art += pick < count ? parts[pick] : std::string(300, 'x');  // a line longer than one sent
    }
    return art;
}

struct ScreenState {
    std::vector<uint8_t> image;
    int x, y, attribute;
    bool operator==(const ScreenState &o) const
    {
        return image == o.image && x == o.x && y == o.y && attribute == o.attribute;
    }
};

ScreenState screen_state()
{
    const uint8_t *at = wk::screen_active_image();
    return {std::vector<uint8_t>(at, at + 4000), wk_wherex(), wk_wherey(), wk_get_attrib()};
}

TEST_F(DisplayFile, ALongFileLeavesTheScreenAndStreamOfItsBytesSentOneByOne)
{
    const std::string art = mixed_art(200000);
    write("ART.ANS", art);
    strcpy(wk_control.user_name, "Ann Reader");
    wk_control.no_ra_codes = 0;
    wk_control.user_page_pausing = 0;
    ASSERT_EQ(wk_send_file(path("ART").c_str()), 1);
    const std::string whole = take();
    const ScreenState after_file = screen_state();

    // The same bytes one call each, on the same start: each sequence and
    // command taken a byte at a time.
    phys_setwindow(1, 1, 80, 25);
    phys_setattrib(7);
    phys_clrscr();
    wk_control.cur_attrib = 7;
    wk::emu_reset();
    for (char byte : art) {
        const char one[2] = {byte, '\0'};
        wk_disp_emu(one, 1);
    }
    EXPECT_TRUE(whole == take()) << "the caller's bytes differ";
    EXPECT_TRUE(after_file == screen_state()) << "the local screen differs";
    EXPECT_NE(whole.find("Ann Reader"), std::string::npos);  // the RemoteAccess code was replaced
}

TEST_F(DisplayFile, PagesOfALongFileHoldTheirLinesAcrossReadsAndBatches)
{
    // 200-byte lines: each page holds 22 of them, about 4 KB, and the file
    // is several reads from disk long.
    std::string text;
    const int total = 600;
    for (int i = 1; i <= total; ++i)
        text += "line " + std::string(193 - std::to_string(i).size(), '.') + std::to_string(i) + "\r\n";
    write("LONG.ASC", text);
    const int pages = (total - 1) / 22;
    queue_keys(std::string(static_cast<size_t>(pages), '\r'));
    EXPECT_EQ(wk_send_file(path("LONG").c_str()), 1);
    const std::string out = take();
    const std::string prompt = wk_control.txt_continue;
    ASSERT_EQ(count_of(out, prompt), pages);
    size_t from = 0;
    for (int page = 0; page < pages; ++page) {
        const size_t at = out.find(prompt, from);
        EXPECT_EQ(count_of(out.substr(from, at - from), "line "), 22) << "page " << page;
        from = at + prompt.size();
    }
    EXPECT_EQ(count_of(out, "line "), total);
}

// A key that comes in while a long file is going out: noted when the line
// is handed the file's first bytes.
struct KeyDuringFile {
    int handovers = 0;
    void (*press)() = nullptr;
};
KeyDuringFile key_during_file;

TEST_F(DisplayFile, AStopKeyOrTheSysopsHangUpEndsALongFileSoon)
{
    std::string text;
    while (text.size() < 1000000)
        text += "line " + std::string(70, '-') + "\r\n";
    write("LONG.ASC", text);
    wk_control.user_page_pausing = 0;
    wk_control.key_hangup = 0x2300;
    struct Case {
        const char *what;
        void (*press)();
        bool session_goes_on;
    } cases[] = {
        {"stop key", [] { wk::pause_stop_key = 's'; }, true},
        {"sysop's hang-up", [] { wk::add_hotkey(0x2300); }, false},
    };
    for (const Case &c : cases) {
        key_during_file = KeyDuringFile{0, c.press};
        wk::line_set_capture([this](const char *b, size_t n) {
            sent.append(b, n);
            if (key_during_file.handovers++ == 0)
                key_during_file.press();
        });
        EXPECT_EQ(wk_send_file(path("LONG").c_str()), 0) << c.what;
        const std::string out = take();
        EXPECT_GT(count_of(out, "line "), 0) << c.what;
        EXPECT_LT(out.size(), text.size() / 10) << c.what;
        EXPECT_EQ(wk::initialised(), c.session_goes_on) << c.what;
    }
}

TEST_F(DisplayFile, APauseKeyInALongFileWaitsAndThenTheWholeFileArrives)
{
    std::string text;
    for (int i = 0; text.size() < 300000; ++i)
        text += "line " + std::to_string(i) + std::string(60, '-') + "\r\n";
    write("LONG.ASC", text);
    wk_control.user_page_pausing = 0;
    // The pause is noted when the line is handed the file's first bytes; a
    // caller's key, typed until the file has gone, ends the pause.
    static std::atomic<bool> paused{false};
    paused = false;
    wk::line_set_capture([this](const char *b, size_t n) {
        sent.append(b, n);
        if (!paused.exchange(true))
            wk::pause_stop_key = 'p';
    });
    std::atomic<bool> done{false};
    std::thread caller([&done] {
        while (!done) {
            if (paused)
                wk_stuff_keyboard(' ');
            usleep(2000);
        }
    });
    EXPECT_EQ(wk_send_file(path("LONG").c_str()), 1);
    done = true;
    caller.join();
    EXPECT_TRUE(paused);
    EXPECT_TRUE(take() == text) << "bytes were lost or reordered around the pause";
}

TEST_F(DisplayFile, AutodetectInALocalSessionOnlySetsAnsi)
{
    wk_control.baud = 0;
    wk_control.user_ansi = 0;
    wk_autodetect();
    EXPECT_EQ(wk_control.user_ansi, 1);
    EXPECT_EQ(wk_control.user_rip, 0);
    EXPECT_EQ(take(), "");
}

// Terminals answer the queries in the order they came, the position
// report last; on the test clock, a wait for more would show as time.
TEST_F(DisplayFile, AutodetectAsksOnceAndTheAnswerEndsTheWait)
{
    const std::string rip_query = "\r\033[!\r \b";
    const std::string position_query = "\033[6n\r    \r";
    struct {
        const char *what;
        uint8_t ansi_before, rip_before;
        std::string answer, queries;
        uint8_t ansi, rip;
    } const cases[] = {
        {"RIP terminal", 0, 0, "RIPSCRIP015400\033[12;1R", rip_query + position_query, 1, 1},
        {"ANSI terminal", 0, 0, "\033[24;80R", rip_query + position_query, 1, 0},
        {"drop file says ANSI: still the RIP question", 1, 0, "\033[1;1R",
         rip_query + position_query, 1, 0},
        {"drop file says RIP: the position only", 0, 1, "\033[3;1R", position_query, 1, 1},
        {"both known: nothing asked", 1, 1, "", "", 1, 1},
    };
    for (const auto &c : cases) {
        wk_control.user_ansi = c.ansi_before;
        wk_control.user_rip = c.rip_before;
        std::vector<std::string> writes;
        wk::line_set_capture([&](const char *b, size_t n) {
            writes.emplace_back(b, n);
            queue_keys(c.answer);
        });
        const uint64_t asked_at = plat::now_ms();
        wk_autodetect();
        EXPECT_EQ(plat::now_ms(), asked_at) << c.what << ": the answer ended the wait";
        EXPECT_EQ(wk_control.user_ansi, c.ansi) << c.what;
        EXPECT_EQ(wk_control.user_rip, c.rip) << c.what;
        EXPECT_EQ(writes, c.queries.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.queries})
            << c.what << ": the queries go out together";
        EXPECT_EQ(wk_keys_in_buffer(), 0) << c.what << ": no answer is left as keys";
    }
}

TEST_F(DisplayFile, AutodetectOfATerminalThatAnswersNothingLeavesBothOff)
{
    use_real_clock();
    wk_control.user_ansi = 0;
    wk_control.user_rip = 0;
    wk::line_set_capture([this](const char *b, size_t n) { sent.append(b, n); });
    wk_autodetect();
    EXPECT_EQ(wk_control.user_ansi, 0);
    EXPECT_EQ(wk_control.user_rip, 0);
}

}  // namespace
