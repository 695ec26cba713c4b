/*
 * viewer.cpp - attaching to a node: one poll over the sysop's keyboard and
 * the node's socket; the screen follows the door, the keys go to it.
 */
#include "viewer.h"

#include <atomic>
#include <cstdio>

#include "connection.h"
#include "nodes.h"
#include "platform/console.h"
#include "platform/console_socket.h"
#include "platform/signals.h"
#include "comm/key_decoder.h"

namespace console {
namespace {

// After an ESC, how long the next byte may take to count as a sequence.
constexpr int ESCAPE_WAIT_MS = 50;
constexpr int STANDARD_INPUT = 0;

enum class Outcome { Detached, Ended, Lost, Broken, Stopped };

// Signals reach the view through the kit's signal watcher thread: a flag
// and a wake of the poll.
plat::Waker *signal_waker = nullptr;
std::atomic<bool> stop_signalled{false};
std::atomic<bool> resize_signalled{false};

void on_stop_signal(int)
{
    stop_signalled = true;
    signal_waker->wake();
}

void on_resize()
{
    resize_signalled = true;
    signal_waker->wake();
}

struct Attached {
    Connection &door;
    Screen &screen;
    wk::KeyDecoder keys;
    std::string typed;  // key codes not sent yet, two bytes each
};

void show(const std::string &bytes)
{
    if (!bytes.empty())
        plat::console_write(bytes.data(), bytes.size());
}

// Handles one key of the sysop's; false when it detaches.
bool sysop_key(Attached &a, uint16_t code, std::string &out)
{
    if (code == KEY_DETACH)
        return false;
    a.screen.clear_page(out);
    if (code == KEY_REDRAW) {
        a.screen.redraw(out);
    } else if (code == KEY_TAKE) {
        a.door.send(wk::FRAME_TAKE);
    } else if (code == KEY_RELEASE) {
        a.door.send(wk::FRAME_RELEASE);
    } else {
        wk::put_u16(a.typed, code);
        if (a.typed.size() >= wk::MAX_KEYS_PER_FRAME * 2) {
            a.door.send(wk::FRAME_KEYS, a.typed);
            a.typed.clear();
        }
    }
    return true;
}

// Reads the sysop's keyboard; false when the sysop detaches or it closed.
bool read_keyboard(Attached &a, bool timed_out)
{
    uint16_t codes[wk::KeyDecoder::MAX_KEYS];
    std::string out;
    bool attached = true;
    int count = 0;
    unsigned char byte;
    if (timed_out) {
        count = a.keys.flush(codes);
    } else {
        const int got = plat::console_read_byte(&byte, 0);
        if (got < 0)
            return false;
        if (got > 0)
            count = a.keys.feed(byte, codes);
    }
    for (int i = 0; i < count && attached; ++i)
        attached = sysop_key(a, codes[i], out);
    if (!a.typed.empty()) {
        a.door.send(wk::FRAME_KEYS, a.typed);
        a.typed.clear();
    }
    show(out);
    return attached;
}

// Applies what the door sent; Lost, Ended or Broken end the view.
bool read_door(Attached &a, Outcome *outcome)
{
    const Connection::Result state = a.door.receive();
    wk::ConsoleFrame frame;
    std::string out;
    Connection::Result got;
    bool ended = false;
    while (!ended && (got = a.door.next(&frame)) == Connection::FRAME) {
        if (!a.screen.apply(frame, out, &ended)) {
            got = Connection::BAD;
            break;
        }
    }
    show(out);
    if (ended)
        *outcome = Outcome::Ended;
    else if (got == Connection::BAD)
        *outcome = Outcome::Broken;
    else if (state == Connection::CLOSED)
        *outcome = Outcome::Lost;
    else
        return true;
    return false;
}

Outcome run(Attached &a)
{
    Outcome outcome = Outcome::Detached;
    for (;;) {
        plat::Poller poller;
        const size_t keyboard_at = poller.add(STANDARD_INPUT, true, false);
        const size_t door_at = poller.add(a.door.fd(), true, false);
        const size_t signal_at = poller.add(signal_waker->fd(), true, false);
        const bool ready = poller.wait(a.keys.pending() ? ESCAPE_WAIT_MS : -1);
        if (poller.readable(signal_at)) {
            signal_waker->drain();
            if (stop_signalled)
                return Outcome::Stopped;  // the terminal is put back on the way out
            if (resize_signalled.exchange(false)) {
                std::string out;
                a.screen.redraw(out);
                show(out);
            }
        }
        if (poller.readable(door_at) && !read_door(a, &outcome))
            return outcome;
        if ((poller.readable(keyboard_at) || (!ready && a.keys.pending())) &&
            !read_keyboard(a, !ready))
            return Outcome::Detached;
    }
}

// What the sysop reads once the view has ended, by outcome.
const char *const FAREWELL[] = {
    "Detached from node %u; the session runs on.\n",
    "The session on node %u has ended.\n",
    "Node %u closed the connection.\n",
    "Node %u sent something that is not its console.\n",
    "Stopped; node %u runs on.\n",
};

}  // namespace

int view_node(unsigned node)
{
    std::string path, why;
    if (!find_node_socket(node, &path, &why)) {
        fprintf(stderr, "jambkit-console: node %u: %s\n", node, why.c_str());
        return 1;
    }
    if (!plat::console_is_terminal()) {
        fprintf(stderr, "jambkit-console: attaching needs a terminal\n");
        return 1;
    }
    Connection door;
    if (!door.open(path, wk::MODE_VIEW, &why)) {
        fprintf(stderr, "jambkit-console: node %u: %s\n", node, why.c_str());
        return 1;
    }
    int columns = 80, rows = 25;
    plat::console_size(&columns, &rows);
    Screen screen(plat::locale_is_utf8(), rows > static_cast<int>(wk::CONSOLE_ROWS));
    signal_waker = new plat::Waker;  // lives as long as the signal watcher may
    plat::signals_install(on_stop_signal);
    plat::signals_on_resize(on_resize);
    plat::console_enter_raw();
    std::string out;
    screen.start(out);
    show(out);
    Attached attached{door, screen, wk::KeyDecoder(), std::string()};
    const Outcome outcome = run(attached);
    out.clear();
    screen.finish(out);
    show(out);
    plat::console_restore();
    printf(FAREWELL[static_cast<int>(outcome)], node);
    return outcome == Outcome::Broken ? 2 : 0;
}

}  // namespace console
