/*
 * The console served on a socket by a session in the test process: a
 * viewer sees the screen and types local keys, the session's end reaches
 * it, and the file system keeps other users out.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "dropfiles/config.h"
#include "jambkit.h"
#include "platform/console_socket.h"
#include "platform/clock.h"
#include "support/kit_test.h"
#include "sysop/console_protocol.h"

namespace {

uint64_t real_ms()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

// One connection to the console, with its copy of the screen.
struct Viewer {
    int fd = -1;
    wk::FrameReader reader{wk::VIEWER_PAYLOAD_LIMIT, wk::viewer_receives};
    uint8_t cells[wk::CONSOLE_ROWS * wk::CONSOLE_ROW_BYTES] = {};
    std::vector<uint8_t> types;  // of every frame received
    wk::ConsoleFrame last;       // the frame read_until stopped at

    ~Viewer() { plat::console_close(fd); }

    void send(uint8_t type, const std::string &payload)
    {
        std::string frame;
        wk::put_frame(frame, type, payload);
        ASSERT_EQ(plat::console_send(fd, frame.data(), frame.size()), static_cast<long>(frame.size()));
    }

    void send_keys(std::initializer_list<uint16_t> codes)
    {
        std::string payload;
        for (uint16_t code : codes)
            wk::put_u16(payload, code);
        send(wk::FRAME_KEYS, payload);
    }

    // Reads frames for up to two seconds until a frame of `type` came and,
    // for rows, the screen shows the text.
    bool read_until(uint8_t type, const std::string &text = std::string())
    {
        const uint64_t give_up = real_ms() + 2000;
        while (real_ms() < give_up) {
            // Frames already received first: an earlier call may have
            // stopped in the middle of what one receive brought.
            while (reader.next(&last) == wk::FrameReader::FRAME) {
                types.push_back(last.type);
                if (last.type == wk::FRAME_ROWS)
                    keep_rows(last.payload);
                if (last.type == type && (text.empty() || screen_text().find(text) != std::string::npos))
                    return true;
            }
            char buffer[8192];
            const long got = plat::console_receive(fd, buffer, sizeof buffer);
            if (got == plat::IO_CLOSED)
                return false;
            if (got > 0) {
                reader.feed(buffer, static_cast<size_t>(got));
                continue;
            }
            plat::test_clock_advance(50);  // the video thread's refresh follows it
            plat::Poller poller;
            poller.add(fd, true, false);
            poller.wait(50);
        }
        return false;
    }

    void keep_rows(const std::string &payload)
    {
        for (size_t at = 0; at + wk::ROW_ENTRY_BYTES <= payload.size(); at += wk::ROW_ENTRY_BYTES)
            memcpy(cells + static_cast<uint8_t>(payload[at]) * wk::CONSOLE_ROW_BYTES,
                   payload.data() + at + 1, wk::CONSOLE_ROW_BYTES);
    }

    std::string screen_text() const
    {
        std::string text;
        for (size_t i = 0; i < sizeof cells; i += 2)
            text += static_cast<char>(cells[i]);
        return text;
    }
};

class ServedConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/console-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("JAMBKIT_CONSOLE", "on", 1);
        kittest::start_local_session();
        std::string group;
        ASSERT_TRUE(wk::node_sockets_dir(&group));
        path = group + "/" + wk::console_socket_name(wk_control.node);
    }
    void TearDown() override
    {
        std::string command = "rm -rf " + dir;
        (void)!system(command.c_str());
    }

    void attach(Viewer &viewer, uint8_t mode = wk::MODE_VIEW)
    {
        viewer.fd = plat::console_connect(path);
        ASSERT_GE(viewer.fd, 0) << strerror(errno);
        std::string payload(1, static_cast<char>(mode));
        wk::put_text(payload, "test");
        viewer.send(wk::FRAME_HELLO, payload);
    }

    std::string dir, path;
};

TEST_F(ServedConsole, AViewerSeesTheScreenAndItsKeysAreLocalKeys)
{
    Viewer viewer;
    attach(viewer);
    phys_gotoxy(1, 5);
    phys_cputs("Main Menu of the test");
    ASSERT_TRUE(viewer.read_until(wk::FRAME_ROWS, "Main Menu of the test"));
    EXPECT_NE(viewer.screen_text().find("[Node:"), std::string::npos) << "the status line comes too";

    wk_control.last_key_source = 1;
    viewer.send_keys({'x'});
    static int key;
    key = 0;
    EXPECT_TRUE(kittest::eventually([] { return (key = wk_get_key(0)) != 0; }));
    EXPECT_EQ(key, 'x');
    EXPECT_EQ(wk_control.last_key_source, 0) << "typed on the console is typed locally";

    viewer.send_keys({0x4300});  // F9: the help page of the status line
    EXPECT_TRUE(kittest::eventually([] {
        wk_kernel();
        return wk_control.statusline_current == 7;
    }));
    EXPECT_EQ(wk_control.statusline_current, 7);
}

TEST_F(ServedConsole, TheSessionsEndReachesTheViewerAndTakesTheSocketAway)
{
    Viewer viewer;
    attach(viewer);
    ASSERT_TRUE(viewer.read_until(wk::FRAME_CURSOR));
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "the socket file gives others no rights";
    wk_exit(0, 0);  // no_exit is set: the process goes on
    EXPECT_TRUE(viewer.read_until(wk::FRAME_END));
    EXPECT_NE(lstat(path.c_str(), &st), 0) << "the socket file is removed at the end";
}

TEST_F(ServedConsole, TheSysopConsoleKeywordDecidesWhenNothingElseDoes)
{
    // A session without a terminal serves by default; the keyword, which
    // wk_init gave the configuration reader, says otherwise.
    unsetenv("JAMBKIT_CONSOLE");
    wk::config_parse_text("SysopConsole No\n", 0);
    EXPECT_FALSE(wk::console_server_start());
    wk::config_parse_text("sysopconsole yes\n", 0);
    EXPECT_TRUE(wk::console_server_start());
    wk::config_parse_text("SysopConsole Default\n", 0);
}

TEST_F(ServedConsole, AnotherUserCannotConnect)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const int fd = plat::console_connect(path);
        _exit(fd < 0 && errno == EACCES ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: connected or another error; 3: could not change user";
    Viewer viewer;
    attach(viewer);  // the session's own user still can
    EXPECT_TRUE(viewer.read_until(wk::FRAME_INFO));
}

TEST_F(ServedConsole, APageRingsOnEveryAttachedConsoleAndReachesTheWatch)
{
    Viewer viewing, watching;
    // The watch says hello first, so once the viewer has its screen the
    // console has taken both in.
    attach(watching, wk::MODE_WATCH);
    attach(viewing);
    ASSERT_TRUE(viewing.read_until(wk::FRAME_CURSOR));
    snprintf(wk_control.user_name, sizeof wk_control.user_name, "Ann Reader");
    wk_control.page_mode = 1;
    wk_control.page_duration = 2;
    for (char key : std::string("help with a story\r\r"))
        wk_stuff_keyboard(key);
    {
        kittest::ClockTicker ticker{50};  // the rings wait on the kit clock
        wk_page();
    }
    for (Viewer *viewer : {&viewing, &watching}) {
        ASSERT_TRUE(viewer->read_until(wk::FRAME_PAGE));
        std::string caller, reason;
        ASSERT_TRUE(wk::decode_page(viewer->last.payload, &caller, &reason));
        EXPECT_EQ(caller, "Ann Reader");
        EXPECT_EQ(reason, "help with a story");
    }
    ASSERT_TRUE(viewing.read_until(wk::FRAME_BEEP)) << "the rings sound on the console";
    EXPECT_EQ(std::count(watching.types.begin(), watching.types.end(), wk::FRAME_ROWS), 0)
        << "the watch gets pages, not the screen";
}

}  // namespace
