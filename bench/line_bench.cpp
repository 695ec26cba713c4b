/*
 * line_bench.cpp - the caller's line, measured from the caller's side.
 *
 * Each benchmark forks a door: a child process that runs a remote session
 * on its end of a line (a socket pair or a pseudo-terminal) while this
 * process plays the caller on the other end.  Each figure has its anchor,
 * run in the same program on the same kind of line:
 *
 *  - Echo: the caller sends a key and waits for it to come back; the door
 *    reads it with wk_get_key and sends it with wk_putch.  Reported as the
 *    median and 99th percentile round trip in ms.  The anchor is a child
 *    that echoes with plain read and write calls: the line's own floor.
 *    Both doors run at once and each iteration sends a key to each, in
 *    turns, so that a busy moment of the machine falls on both.
 *  - Send file: wk_send_file of the largest reference ANSI screen, repeated
 *    to about 2 MB (page pausing off), from the key that asks for it to the file's last byte at
 *    the caller, as bytes/s, with the line writes per second and bytes per
 *    write of the session; on a pseudo-terminal and on a socket pair.  The
 *    anchor writes the same file to the same kind of line the way cat does
 *    (open, 128 KB reads and writes, close), from a process already
 *    running: no start-up counted.
 *
 * Each file anchor runs just before its kit figure, which then reports itself
 * against it as `vs_anchor`: the echo's median round trip as a multiple of
 * the anchor's (goal: at most 1.3), a file's bytes/s as a fraction of cat's
 * (goals: at least 0.6 on a pty, 0.3 on a socket pair).
 *
 *     build/bench/line_bench
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_art.h"
#include "comm/serial.h"
#include "jambkit.h"

namespace {

using Clock = std::chrono::steady_clock;

// The anchor's figure of the pair running now (median ms, or bytes/s).
double anchor_figure = 0;

const std::string ART_SOURCE = REFDATA_DIR "/ansi/RA-ROUTE.ANS";
constexpr int ART_REPEATS = 64;
std::string ART;  // the art repeated, in a scratch file (see make_art)
constexpr char QUIT = 0x04;
constexpr char READY = 'R';
constexpr char SEND = 'g';

struct Line {
    int door = -1;
    int caller = -1;
};

Line make_line(bool pty)
{
    Line line;
    if (pty) {
        if (openpty(&line.caller, &line.door, nullptr, nullptr, nullptr) != 0)
            abort();
    } else {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
            abort();
        line.door = fds[0];
        line.caller = fds[1];
    }
    return line;
}


// The reference art repeated ART_REPEATS times: about 2 MB, so that what
// a single call costs (the key that asks, finding the file, starting)
// counts for little.
void make_art()
{
    if (ART.empty())
        ART = bench::repeated_art(ART_SOURCE, ART_REPEATS);
}

bool read_exactly(int fd, char *buffer, size_t want)
{
    size_t got = 0;
    while (got < want) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t n = read(fd, buffer + got, want - got);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

void write_all(int fd, const char *bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(3);
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

// --- the doors, in the child ---

void start_remote_session(int fd)
{
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);  // the kit's console messages
    wk_control.disable = WK_DISABLE_DROPFILE;
    wk_control.baud = 38400;
    wk_control.user_timelimit = 60;
    wk_control.open_port = 0;
    wk_control.port_handle = static_cast<uint32_t>(fd);
    wk_control.single_node = 1;  // no message pipe: nothing to measure there
    wk_init();
    wk_control.user_ansi = 1;
    wk_control.user_page_pausing = 0;
    wk_putch(READY);
}

[[noreturn]] void kit_echo_door(int fd)
{
    start_remote_session(fd);
    for (;;) {
        const unsigned char key = wk_get_key(1);
        if (key == QUIT)
            break;
        wk_putch(key);
    }
    wk_exit(0, 0);
    _exit(0);
}

[[noreturn]] void plain_echo_door(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    write_all(fd, &READY, 1);
    char key = 0;
    while (read(fd, &key, 1) == 1 && key != QUIT)
        write_all(fd, &key, 1);
    _exit(0);
}

// Sends the art on each SEND; after it, the count of line bytes it took
// and the session's write counts go to `report`.
[[noreturn]] void kit_send_file_door(int fd, int report)
{
    start_remote_session(fd);
    wk::SerialStats &stats = wk::serial_port().stats;
    for (;;) {
        const unsigned char key = wk_get_key(1);
        if (key == QUIT)
            break;
        const uint64_t before = stats.bytes;
        wk_send_file(ART.c_str());
        while (stats.bytes < stats.queued)  // until the line has taken it all
            usleep(100);
        const uint64_t figures[3] = {stats.bytes - before, stats.writes, stats.bytes};
        write_all(report, reinterpret_cast<const char *>(figures), sizeof figures);
    }
    wk_exit(0, 0);
    _exit(0);
}

[[noreturn]] void cat_door(int fd, int report)
{
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    write_all(fd, &READY, 1);
    char key = 0;
    std::vector<char> buffer(131072);
    while (read(fd, &key, 1) == 1 && key != QUIT) {
        const int file = open(ART.c_str(), O_RDONLY);
        uint64_t size = 0;
        ssize_t n = 0;
        while ((n = read(file, buffer.data(), buffer.size())) > 0) {
            write_all(fd, buffer.data(), static_cast<size_t>(n));
            size += static_cast<uint64_t>(n);
        }
        close(file);
        const uint64_t figures[3] = {size, 0, 0};
        write_all(report, reinterpret_cast<const char *>(figures), sizeof figures);
    }
    _exit(0);
}

// --- the caller, here ---

struct Door {
    pid_t pid = -1;
    Line line;
    int report = -1;  // the door's figures
};

template <typename Body>
Door fork_door(bool pty, Body body)
{
    Door door;
    door.line = make_line(pty);
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        abort();
    door.pid = fork();
    if (door.pid == 0) {
        close(door.line.caller);
        close(pipe_fds[0]);
        body(door.line.door, pipe_fds[1]);
    }
    close(pipe_fds[1]);
    door.report = pipe_fds[0];
    char ready = 0;
    if (!read_exactly(door.line.caller, &ready, 1) || ready != READY)
        abort();
    return door;
}

void end_door(Door &door)
{
    write_all(door.line.caller, &QUIT, 1);
    int status = 0;
    waitpid(door.pid, &status, 0);
    close(door.line.caller);
    close(door.line.door);
    close(door.report);
}

void report_percentiles(benchmark::State &state, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// One key's round trip to a door, in ms; negative when it did not come back.
double round_trip(const Door &door, char key)
{
    const auto start = Clock::now();
    write_all(door.line.caller, &key, 1);
    char back = 0;
    if (!read_exactly(door.line.caller, &back, 1) || back != key)
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median_of(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

// The kit's echo door and the bare echo loop run side by side: each
// iteration sends one key to each, taking turns at going first, so that
// whatever else the machine does falls on both alike.
void echo(benchmark::State &state, bool pty)
{
    Door kit = fork_door(pty, [](int fd, int) { kit_echo_door(fd); });
    Door bare = fork_door(pty, [](int fd, int) { plain_echo_door(fd); });
    std::vector<double> kit_ms, bare_ms;
    char key = 'a';
    bool kit_first = true;
    for (auto _ : state) {
        const double first = round_trip(kit_first ? kit : bare, key);
        const double second = round_trip(kit_first ? bare : kit, key);
        if (first < 0 || second < 0) {
            state.SkipWithError("the key did not come back");
            break;
        }
        kit_ms.push_back(kit_first ? first : second);
        bare_ms.push_back(kit_first ? second : first);
        state.SetIterationTime(kit_ms.back() / 1000);
        key = key == 'z' ? 'a' : static_cast<char>(key + 1);
        kit_first = !kit_first;
    }
    report_percentiles(state, kit_ms);
    const double anchor = median_of(bare_ms);
    state.counters["anchor_median_ms"] = anchor;
    if (anchor > 0)
        state.counters["vs_anchor"] = median_of(kit_ms) / anchor;
    end_door(kit);
    end_door(bare);
}

template <typename Body>
void send_file(benchmark::State &state, bool pty, bool anchor, Body body)
{
    make_art();
    if (ART.empty()) {
        state.SkipWithError("the reference art is missing (REFDATA_DIR)");
        return;
    }
    Door door = fork_door(pty, body);
    std::vector<char> sink(1 << 17);
    uint64_t total = 0;
    uint64_t writes = 0;
    uint64_t written = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        write_all(door.line.caller, &SEND, 1);
        uint64_t figures[3] = {UINT64_MAX, 0, 0};
        uint64_t got = 0;
        bool reported = false;
        while (!reported || got < figures[0]) {
            pollfd p[2] = {{door.line.caller, POLLIN, 0}, {door.report, POLLIN, 0}};
            if (poll(p, 2, 5000) <= 0) {
                state.SkipWithError("the file did not arrive");
                break;
            }
            if (p[0].revents & POLLIN) {
                const ssize_t n = read(door.line.caller, sink.data(), sink.size());
                if (n > 0)
                    got += static_cast<uint64_t>(n);
            }
            if (!reported && (p[1].revents & POLLIN))
                reported = read_exactly(door.report, reinterpret_cast<char *>(figures), sizeof figures);
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        total += got;
        writes = figures[1];
        written = figures[2];
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
    const double rate = seconds > 0 ? static_cast<double>(total) / seconds : 0;
    if (anchor)
        anchor_figure = rate;
    else if (anchor_figure > 0)
        state.counters["vs_anchor"] = rate / anchor_figure;
    if (writes > 0 && seconds > 0) {
        state.counters["writes_per_s"] = static_cast<double>(writes) / seconds;
        state.counters["bytes_per_write"] = static_cast<double>(written) / static_cast<double>(writes);
    }
    end_door(door);
}

void BM_EchoSocket(benchmark::State &state)
{
    echo(state, false);
}
void BM_EchoPty(benchmark::State &state)
{
    echo(state, true);
}
void BM_SendFilePty_Kit(benchmark::State &state)
{
    send_file(state, true, false, [](int fd, int report) { kit_send_file_door(fd, report); });
}
void BM_SendFilePty_AnchorCat(benchmark::State &state)
{
    send_file(state, true, true, [](int fd, int report) { cat_door(fd, report); });
}
void BM_SendFileSocket_Kit(benchmark::State &state)
{
    send_file(state, false, false, [](int fd, int report) { kit_send_file_door(fd, report); });
}
void BM_SendFileSocket_AnchorCat(benchmark::State &state)
{
    send_file(state, false, true, [](int fd, int report) { cat_door(fd, report); });
}

// The echoes side by side; each file anchor first, then the kit against it.
BENCHMARK(BM_EchoSocket)->UseManualTime()->Iterations(4000);
BENCHMARK(BM_EchoPty)->UseManualTime()->Iterations(4000);
BENCHMARK(BM_SendFilePty_AnchorCat)->UseManualTime()->Iterations(10);
BENCHMARK(BM_SendFilePty_Kit)->UseManualTime()->Iterations(10);
BENCHMARK(BM_SendFileSocket_AnchorCat)->UseManualTime()->Iterations(10);
BENCHMARK(BM_SendFileSocket_Kit)->UseManualTime()->Iterations(10);

}  // namespace
