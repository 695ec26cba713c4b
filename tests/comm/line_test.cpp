/*
 * The caller's line on real descriptors: how an inherited descriptor's kind
 * is told, raw mode and its undoing on a pseudo-terminal, the other side
 * going away, the shutdown wake, a caller who stops reading, DTR and the
 * flushes.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/line.h"

namespace {

using plat::Line;
using plat::LineKind;

// Holds both ends of a test connection and closes them when the test scope ends. The tests build a
// Pair with one of the three makers, let a Line adopt the door end, and play the caller on the
// other descriptor with plain system calls. Declaring the Pair before the Line matters: locals are
// destroyed in reverse order, so the descriptors are still open while the Line goes away. A value
// of -1 marks an end that is not open or was closed by the test itself.
struct Pair {
    int door = -1;    // the end the door adopts
    int caller = -1;  // the caller's end
    ~Pair()
    {
        if (door >= 0)
            close(door);
        if (caller >= 0)
            close(caller);
    }
};

// An ASSERT failure here returns from the helper alone; the calling test carries on with
// descriptors still at -1. The same holds for the other makers.
void unix_pair(Pair &p)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    p.door = fds[0];
    p.caller = fds[1];
}

// One thread can play both sides because the kernel completes the connection from the listen
// backlog, so connect returns before accept is called.
void tcp_pair(Pair &p)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still zero, so the system picks a free one and getsockname below reads it back
    // for connect.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    p.caller = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(p.caller, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    p.door = accept(listener, nullptr, nullptr);
    close(listener);
    ASSERT_GE(p.door, 0);
}

// A pseudo-terminal in the line mode hosts leave it in: the door gets the slave.
void pty_pair(Pair &p)
{
    // openpty returns the master first, which becomes the caller's end.
    ASSERT_EQ(openpty(&p.caller, &p.door, nullptr, nullptr, nullptr), 0);
    termios t{};
    ASSERT_EQ(tcgetattr(p.door, &t), 0);
    // The modes are switched on explicitly so that the raw-mode test has something to clear,
    // whatever the system's defaults are.
    t.c_lflag |= ICANON | ECHO | ISIG;
    t.c_iflag |= ICRNL | IXON;
    t.c_oflag |= OPOST | ONLCR;
    ASSERT_EQ(tcsetattr(p.door, TCSANOW, &t), 0);
}

// Gathers bytes until want have arrived, the time is up or the line is gone. It may return fewer,
// and the caller's comparison then fails. A last chunk may also bring more than want, so surplus
// bytes show up too.
std::string read_all(Line &line, size_t want, int wait_ms = 2000)
{
    std::string got;
    unsigned char buffer[4096];
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (got.size() < want && std::chrono::steady_clock::now() < give_up) {
        // Waits in slices of 100 ms. A result of 0 is a time-out and the loop tries again; a
        // negative one ends it early.
        const long n = line.read(buffer, sizeof buffer, 100);
        if (n < 0)
            break;
        got.append(reinterpret_cast<char *>(buffer), static_cast<size_t>(n));
    }
    return got;
}

// The TCP case and the Unix case share LineKind::Socket, so is_tcp is what tells them apart.
TEST(LineAdopt, TellsTheKindOfWhatTheBbsHandsOver)
{
    struct Case {
        void (*make)(Pair &);
        LineKind kind;
        bool tcp;
    } cases[] = {{unix_pair, LineKind::Socket, false},
                 {tcp_pair, LineKind::Socket, true},
                 {pty_pair, LineKind::PseudoTerminal, false}};
    for (const Case &c : cases) {
        Pair p;
        c.make(p);
        Line line;
        ASSERT_EQ(line.adopt(p.door), 0);
        EXPECT_EQ(line.kind(), c.kind) << plat::line_kind_name(c.kind);
        EXPECT_EQ(line.is_tcp(), c.tcp) << plat::line_kind_name(c.kind);
    }
}

TEST(LineAdopt, RefusesWhatIsNoLine)
{
    Line line;
    EXPECT_EQ(line.adopt(-1), EBADF);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    // Opening and closing a pipe end yields a number known to be unused, which a made-up number
    // could not guarantee.
    const int closed = pipe_fds[0];
    close(closed);
    EXPECT_EQ(line.adopt(closed), EBADF);
    EXPECT_EQ(line.adopt_pair(pipe_fds[1], closed), EBADF) << "the output side is checked too";
    close(pipe_fds[1]);
    char name[] = "/tmp/line-test-XXXXXX";
    const int regular = mkstemp(name);
    // Unlinking removes the name at once while the descriptor stays usable, so no file is left
    // behind.
    unlink(name);
    EXPECT_EQ(line.adopt(regular), ENOTTY);
    close(regular);
    const int datagram = socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_EQ(line.adopt(datagram), ENOTTY);
    close(datagram);
    // A character device like a terminal, yet not one: being a device is not enough to be adopted.
    const int file = open("/dev/null", O_RDWR);
    EXPECT_EQ(line.adopt(file), ENOTTY);
    close(file);
}

TEST(LineRaw, PseudoTerminalGoesRawAndIsPutBackWithItsBlockingModeUntouched)
{
    Pair p;
    pty_pair(p);
    termios before{};
    ASSERT_EQ(tcgetattr(p.door, &before), 0);
    // The blocking flag belongs to the open file description, which other holders of the terminal
    // share, so a change here would reach them as well.
    const int flags_before = fcntl(p.door, F_GETFL);
    Line line;
    ASSERT_EQ(line.adopt(p.door), 0);
    ASSERT_EQ(line.make_raw(), 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(p.door, &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(cfgetospeed(&raw), cfgetospeed(&before));

    // Bytes pass unchanged both ways: CR stays CR, LF gets no CR, no echo,
    // and Ctrl-S / Ctrl-Q / Ctrl-C are keys, not flow control or signals.
    ASSERT_EQ(write(p.caller, "a\r\x13\x11\x03" "b", 6), 6);
    // The literal is split before b because a hex escape takes every hex digit that follows: \x03b
    // would be the single character 0x3B.
    EXPECT_EQ(read_all(line, 6), "a\r\x13\x11\x03" "b");
    const unsigned char out[] = {'x', '\n', 'y'};
    EXPECT_EQ(line.write(out, sizeof out, 1000), 3);
    char got[8] = {};
    // Three bytes prove that output processing is off; with ONLCR in force the newline would
    // arrive as CR LF and make four.
    EXPECT_EQ(read(p.caller, got, sizeof got), 3);
    EXPECT_EQ(std::string(got, 3), "x\ny");
    EXPECT_EQ(fcntl(p.door, F_GETFL), flags_before);

    ASSERT_EQ(line.restore(), 0);
    termios after{};
    ASSERT_EQ(tcgetattr(p.door, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    line.close();
    // F_GETFD fails on a closed descriptor, so a result of 0 or more shows that close left it
    // open.
    EXPECT_EQ(fcntl(p.door, F_GETFD) >= 0, true) << "an adopted descriptor stays open for the BBS";
}

// Standard I/O on two pipes: read one, write the other; the writer's end
// of the input pipe closing is the hang-up.
TEST(LinePipes, ReadOneWriteTheOtherAndSeeTheEnd)
{
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const int in_flags = fcntl(in[0], F_GETFL), out_flags = fcntl(out[1], F_GETFL);
    Line line;
    ASSERT_EQ(line.adopt_pair(in[0], out[1]), 0);
    EXPECT_EQ(line.kind(), LineKind::Pipe);
    ASSERT_EQ(line.make_raw(), 0);
    ASSERT_EQ(write(in[1], "key", 3), 3);
    EXPECT_EQ(read_all(line, 3), "key");
    const std::string big(200000, 'x');  // more than a pipe holds: a partial write, no block
    long written = 0;
    // Nobody reads out[0], so the pipe fills up. Up to three tries of 50 ms each may add to the
    // count, and a try that writes nothing is allowed.
    for (int i = 0; i < 3 && written < static_cast<long>(big.size()); ++i) {
        const long n = line.write(reinterpret_cast<const unsigned char *>(big.data()) + written,
                                  big.size() - static_cast<size_t>(written), 50);
        ASSERT_GE(n, 0);
        written += n;
    }
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<long>(big.size()));
    EXPECT_EQ(fcntl(in[0], F_GETFL), in_flags);
    EXPECT_EQ(fcntl(out[1], F_GETFL), out_flags);
    // With its last writer closed, the input pipe reports end of file, which read must return as
    // -1 rather than as the 0 of a time-out.
    close(in[1]);
    unsigned char buffer[8];
    EXPECT_EQ(line.read(buffer, sizeof buffer, 2000), -1);
    EXPECT_FALSE(line.connected());
    line.close();
    // These pipes have no Pair to close them; in[1] is already closed above.
    close(in[0]);
    close(out[0]);
    close(out[1]);
}

TEST(LineRaw, SocketKeepsItsBlockingMode)
{
    Pair p;
    tcp_pair(p);
    const int flags_before = fcntl(p.door, F_GETFL);
    Line line;
    ASSERT_EQ(line.adopt(p.door), 0);
    ASSERT_EQ(line.make_raw(), 0);
    unsigned char buffer[4];
    // The 0 here is told apart from the -1 of a lost line, although the socket itself is in
    // blocking mode.
    EXPECT_EQ(line.read(buffer, sizeof buffer, 10), 0) << "nothing came: a time-out, not a hang";
    EXPECT_EQ(fcntl(p.door, F_GETFL), flags_before);
}

// Every way the other side can go marks the line gone: a read says so
// and carrier is lost.
class LineGone : public ::testing::TestWithParam<int> {};

TEST_P(LineGone, ReadAndCarrierSeeIt)
{
    Pair p;
    const int kind = GetParam();
    if (kind == 0)
        unix_pair(p);
    else if (kind == 1)
        tcp_pair(p);
    else
        pty_pair(p);
    Line line;
    ASSERT_EQ(line.adopt(p.door), 0);
    ASSERT_EQ(line.make_raw(), 0);
    EXPECT_TRUE(line.connected());
    if (kind == 1) {
        // Lingering for zero seconds makes close send a reset, so the TCP case covers an abrupt
        // loss.
        linger reset{1, 0};  // a reset rather than an orderly close
        setsockopt(p.caller, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    close(p.caller);
    // Keeps the destructor from closing the number a second time, when it might already belong to
    // another descriptor.
    p.caller = -1;
    // Carrier is looked at now and then (the reads see a hang-up at once).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // Polls for at most a second, as connected may lag behind the close. The check after the loop
    // decides.
    while (line.connected() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(line.connected());
    unsigned char buffer[16];
    EXPECT_EQ(line.read(buffer, sizeof buffer, 2000), -1);
    EXPECT_TRUE(line.gone());
    const unsigned char byte = 'x';
    // An unhandled SIGPIPE would end the whole test process, so getting a result at all is part of
    // the check.
    EXPECT_EQ(line.write(&byte, 1, 100), -1) << "a write to a gone caller fails, without SIGPIPE";
}

// The values follow the branches above: 0 is the Unix pair, 1 TCP and 2 the pseudo-terminal.
INSTANTIATE_TEST_SUITE_P(UnixTcpPty, LineGone, ::testing::Values(0, 1, 2));

TEST(LineWake, EndsAPendingReadAndEveryLaterOne)
{
    Pair p;
    unix_pair(p);
    Line line;
    ASSERT_EQ(line.adopt(p.door), 0);
    // Starts at a value the test does not expect, so the 0 checked later must come from the read.
    // It is looked at only after join, when the thread has finished writing it.
    long result = 1;
    std::thread reader([&] {
        unsigned char buffer[4];
        result = line.read(buffer, sizeof buffer, 60000);
    });
    // Gives the reader time to be waiting inside read, so that wake has a pending call to end.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    line.wake();
    reader.join();  // the test would hang for a minute without the wake
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(line.woken());
    unsigned char buffer[4];
    // The wake stays in force: this read has a minute to wait and returns 0 without using it.
    EXPECT_EQ(line.read(buffer, sizeof buffer, 60000), 0);
}

TEST(LineWrite, ACallerWhoStopsReadingTimesOutInsteadOfBlocking)
{
    Pair p;
    unix_pair(p);
    Line line;
    ASSERT_EQ(line.adopt(p.door), 0);
    const std::string block(65536, 'x');
    long total = 0;
    // Bounded so that a line that never fills ends the test: 1000 blocks of 65536 bytes are
    // 65,536,000, and the total must stay below that.
    for (int i = 0; i < 1000; ++i) {
        const long n = line.write(reinterpret_cast<const unsigned char *>(block.data()), block.size(), 50);
        ASSERT_GE(n, 0);
        // A partial write counts and the loop goes on; 0 means that no byte went out within 50 ms.
        if (n == 0)
            break;
        total += n;
    }
    EXPECT_GT(total, 0);
    EXPECT_LT(total, 1000L * 65536) << "the buffer filled and write gave up after its time";
    EXPECT_TRUE(line.connected()) << "a full buffer is not a lost carrier";
}

TEST(LineDtr, DroppingItHangsUpASocket)
{
    Pair p;
    tcp_pair(p);
    Line line;
    ASSERT_EQ(line.adopt(p.door), 0);
    line.set_dtr(false);
    char byte = 0;
    // The Pair still holds the door's descriptor open, so the end of stream seen here comes from
    // set_dtr and not from a close.
    EXPECT_EQ(read(p.caller, &byte, 1), 0) << "the caller sees the end of the connection";
}

TEST(LineFlush, InputFlushDropsWhatWaits)
{
    Pair s;
    unix_pair(s);
    Pair t;
    pty_pair(t);
    for (Pair *p : {&s, &t}) {
        Line line;
        ASSERT_EQ(line.adopt(p->door), 0);
        ASSERT_EQ(line.make_raw(), 0);
        ASSERT_EQ(write(p->caller, "old", 3), 3);
        // Lets "old" reach the door's side before the flush; arriving later, it would be read
        // together with "new".
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        line.flush_input();
        ASSERT_EQ(write(p->caller, "new", 3), 3);
        // Leftover bytes would come first and make the text differ, so equality shows that "old"
        // was dropped and "new" was kept.
        EXPECT_EQ(read_all(line, 3), "new");
        line.restore();
    }
}

}  // namespace
