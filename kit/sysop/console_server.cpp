/*
 * console_server.cpp - the console thread: accepts viewers on the node's
 * console socket and moves frames between them and the session.
 *
 * Other threads never touch a socket: they leave the newest image, beeps
 * and pages in a small shared record and wake the thread.  The thread
 * sleeps in one poll over the waker, the listening socket and the viewers.
 * Viewers are checked at the door: only the session's own user may attach
 * (the runtime directory already keeps others out; the peer's user id is
 * checked as well).
 */
#include "sysop/console_server.h"

#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "comm/keyboard.h"
#include "core/subsystems.h"
#include "core/unlocked_copy.h"
#include "dropfiles/config.h"
#include "dropfiles/log.h"
#include "jambkit/control.h"
#include "jambkit/sysop.h"
#include "platform/console.h"
#include "platform/console_socket.h"
#include "platform/runtime_dir.h"
#include "platform/thread.h"
#include "screen/local_screen.h"
#include "screen/screen_sink.h"
#include "sysop/console_hub.h"

namespace wk {
namespace {

ConsoleWish configured = ConsoleWish::Default;

// Longest time the last frames get to reach the viewers at shutdown.
constexpr int FAREWELL_MS = 200;
constexpr size_t RECEIVE_CHUNK = 512;
// More viewers than any sysop team needs; each holds a copy of the image
// and a bounded backlog, so this bounds what the console can cost.
constexpr size_t MAX_VIEWERS = 32;

struct Pending {
    std::mutex lock;
    uint8_t image[ConsoleHub::IMAGE_BYTES];
    int cursor[3] = {0, 0, 1};
    bool image_new = false;
    int beeps = 0;
    std::vector<std::pair<std::string, std::string>> pages;
    std::string activity;
    bool stop = false;
};

// Never destroyed, like the thread that uses them: a session that ends
// with the process may leave the thread running past static destruction.
Pending &pending = *new Pending;
plat::Waker *waker = nullptr;
// Never destroyed: a session that ends with the process may leave it running.
std::thread &console_thread = *new std::thread;
plat::Listener listener;
std::string socket_path;
std::atomic<bool> serving{false};

std::string field_text(const char *field, size_t size)
{
    std::vector<char> copy(size + 1, '\0');
    copy_unlocked(copy.data(), field, size);
    return std::string(copy.data());
}

__attribute__((no_sanitize("thread"))) ConsoleInfo session_info(const std::string &activity)
{
    const wk_control_t &c = WK_CONTROL;
    ConsoleInfo info;
    info.node = *static_cast<const volatile uint16_t *>(&c.node);
    info.minutes_left = *static_cast<const volatile int16_t *>(&c.user_timelimit);
    info.program = field_text(c.program_name, sizeof c.program_name);
    info.caller = field_text(c.user_name, sizeof c.user_name);
    info.activity = activity;
    return info;
}


// Takes what the other threads left; true when the session is ending.
bool take_pending(ConsoleHub &hub)
{
    std::string activity;
    std::vector<std::pair<std::string, std::string>> pages;
    int beeps;
    bool stop;
    {
        std::lock_guard<std::mutex> hold(pending.lock);
        if (pending.image_new)
            hub.set_image(pending.image, pending.cursor[0], pending.cursor[1], pending.cursor[2] != 0);
        pending.image_new = false;
        pages.swap(pending.pages);
        beeps = pending.beeps;
        pending.beeps = 0;
        activity = pending.activity;
        stop = pending.stop;
    }
    hub.set_info(session_info(activity));
    for (auto &page : pages)
        hub.page(page.first, page.second);
    for (int i = 0; i < beeps; ++i)
        hub.beep();
    return stop;
}

void accept_viewers(ConsoleHub &hub, std::vector<int> &viewers)
{
    for (;;) {
        const int fd = plat::console_accept(listener.fd);
        if (fd < 0)
            return;
        unsigned uid;
        if (viewers.size() >= MAX_VIEWERS || !plat::console_peer_uid(fd, &uid) ||
            uid != plat::console_own_uid()) {
            plat::console_close(fd);
            continue;
        }
        hub.attach(fd);
        viewers.push_back(fd);
    }
}

// Receives what a viewer sent; false when it left or broke the protocol.
bool read_viewer(ConsoleHub &hub, int fd)
{
    char buffer[RECEIVE_CHUNK];
    for (;;) {
        const long got = plat::console_receive(fd, buffer, sizeof buffer);
        if (got == plat::IO_WOULD_BLOCK)
            return true;
        if (got == plat::IO_CLOSED || !hub.receive(fd, buffer, static_cast<size_t>(got)))
            return false;
    }
}

// Sends what the socket takes; false when the viewer is gone or done.
bool write_viewer(ConsoleHub &hub, int fd)
{
    for (;;) {
        std::string &out = hub.output(fd);
        if (out.empty())
            return !hub.finished(fd);
        const long sent = plat::console_send(fd, out.data(), out.size());
        if (sent == plat::IO_CLOSED)
            return false;
        if (sent == plat::IO_WOULD_BLOCK)
            return true;
        out.erase(0, static_cast<size_t>(sent));
    }
}

void drop_viewer(ConsoleHub &hub, std::vector<int> &viewers, size_t index)
{
    hub.detach(viewers[index]);
    plat::console_close(viewers[index]);
    viewers.erase(viewers.begin() + static_cast<long>(index));
}

void say_farewell(ConsoleHub &hub, std::vector<int> &viewers)
{
    hub.end();
    plat::Poller poller;
    for (int waited = 0; !viewers.empty() && waited < FAREWELL_MS; waited += 20) {
        for (size_t i = viewers.size(); i-- > 0;)
            if (!write_viewer(hub, viewers[i]))
                drop_viewer(hub, viewers, i);
        poller.clear();
        for (int fd : viewers)
            poller.add(fd, false, true);
        if (!viewers.empty())
            poller.wait(20);
    }
    while (!viewers.empty())
        drop_viewer(hub, viewers, viewers.size() - 1);
}

void console_loop()
{
    ConsoleHub hub(keyboard_key);
    std::vector<int> viewers;
    plat::Poller poller;
    for (;;) {
        poller.clear();
        const size_t wake_at = poller.add(waker->fd(), true, false);
        const size_t listen_at = poller.add(listener.fd, true, false);
        for (int fd : viewers)
            poller.add(fd, true, !hub.output(fd).empty());
        poller.wait(-1);
        if (poller.readable(wake_at))
            waker->drain();
        if (take_pending(hub)) {
            say_farewell(hub, viewers);
            return;
        }
        for (size_t i = viewers.size(); i-- > 0;)
            if (poller.readable(listen_at + 1 + i) && !read_viewer(hub, viewers[i]))
                drop_viewer(hub, viewers, i);
        if (poller.readable(listen_at))
            accept_viewers(hub, viewers);
        for (size_t i = viewers.size(); i-- > 0;)
            if (!write_viewer(hub, viewers[i]))
                drop_viewer(hub, viewers, i);
    }
}

// The local screen hands its images and bells over while the thread serves.
const ScreenSink screen_sink{console_server_publish, console_server_beep};

void wake_thread()
{
    if (serving)
        waker->wake();
}

}  // namespace

ConsoleWish console_wish(const char *value)
{
    if (!value)
        return ConsoleWish::Default;
    for (const char *yes : {"yes", "on", "1"})
        if (strcasecmp(value, yes) == 0)
            return ConsoleWish::Always;
    for (const char *no : {"no", "off", "0"})
        if (strcasecmp(value, no) == 0)
            return ConsoleWish::Never;
    return ConsoleWish::Default;
}

bool console_wanted(ConsoleWish environment, ConsoleWish keyword, bool has_terminal)
{
    for (ConsoleWish wish : {environment, keyword})
        if (wish != ConsoleWish::Default)
            return wish == ConsoleWish::Always;
    return !has_terminal;
}

void console_server_configure(const char *value)
{
    configured = console_wish(value);
}

void console_server_add_keyword()
{
    // Beside the renamable table of keywords, which is full.
    static const ConfigKeyword row{"SysopConsole", ConfigKeyword::Kind::action, 0, 0,
                                   console_server_configure};
    config_add_keywords(&row, 1);
}

bool console_server_running()
{
    return serving;
}

bool console_server_start()
{
    console_server_stop();  // a session before this one in the same process
    if (!console_wanted(console_wish(getenv("JAMBKIT_CONSOLE")), configured,
                        plat::console_is_terminal()))
        return false;
    std::string dir;
    std::string why;
    if (!plat::runtime_dir(&dir, &why)) {
        // No private place for it: the session runs unwatched.
        log_note("The sysop console is off for this session: " + why);
        return false;
    }
    socket_path = dir + "/" + console_socket_name(WK_CONTROL.node);
    listener = plat::console_listen(socket_path, &why);
    if (listener.fd < 0)
        return false;  // another session of this node number serves it
    if (!waker)
        waker = new plat::Waker;
    {
        std::lock_guard<std::mutex> hold(pending.lock);
        copy_unlocked(pending.image, screen_console_image(), ConsoleHub::IMAGE_BYTES);
        pending.image_new = true;
        pending.beeps = 0;
        pending.pages.clear();
        pending.stop = false;
    }
    serving = true;
    screen_set_sink(&screen_sink);
    if (!plat::start_thread(console_thread, console_loop)) {
        screen_set_sink(nullptr);
        serving = false;
        plat::console_unlisten(listener, socket_path);
        listener = plat::Listener();
        return false;
    }
    return true;
}

void console_server_stop()
{
    if (!serving)
        return;
    console_server_publish();  // the image the session ends with
    {
        std::lock_guard<std::mutex> hold(pending.lock);
        pending.stop = true;
    }
    waker->wake();
    plat::join_thread(console_thread);
    screen_set_sink(nullptr);
    serving = false;
    plat::console_unlisten(listener, socket_path);
    listener = plat::Listener();
}

void console_server_publish()
{
    if (!serving)
        return;
    int column, row;
    bool visible;
    screen_cursor(&column, &row, &visible);
    {
        std::lock_guard<std::mutex> hold(pending.lock);
        copy_unlocked(pending.image, screen_console_image(), ConsoleHub::IMAGE_BYTES);
        pending.cursor[0] = column;
        pending.cursor[1] = row;
        pending.cursor[2] = visible ? 1 : 0;
        pending.image_new = true;
    }
    waker->wake();
}

void console_server_beep()
{
    if (!serving)
        return;
    {
        std::lock_guard<std::mutex> hold(pending.lock);
        ++pending.beeps;
    }
    wake_thread();
}

void console_server_page(const char *caller, const char *reason)
{
    if (!serving)
        return;
    {
        std::lock_guard<std::mutex> hold(pending.lock);
        pending.pages.emplace_back(caller, reason);
    }
    wake_thread();
}

void console_server_activity(const char *text)
{
    std::lock_guard<std::mutex> hold(pending.lock);
    pending.activity = text ? std::string(text).substr(0, TEXT_LIMIT) : std::string();
}

}  // namespace wk

extern "C" WK_API void wk_set_activity(const char *text)
{
    wk::console_server_activity(text);
}
