/*
 * video.cpp - the video thread and the screen's start-up and shutdown.
 *
 * At most ten times a second the thread draws the rows marked dirty and
 * places the cursor.  While nothing changes it sleeps until the screen notes
 * a change, so an idle door costs no wake-ups; a change after a quiet spell
 * is drawn at once, later ones wait for the rest of the 100 ms.  Headless
 * (standard input or output not a terminal) nothing is drawn, and the
 * thread runs only to hand the image to the console served on a socket.
 */
#include "screen/video.h"

#include <memory>
#include <thread>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/thread.h"
#include "screen/local_screen.h"
#include "sysop/console_server.h"

namespace wk {
namespace {

constexpr uint32_t REFRESH_MS = 100;
constexpr uint32_t THREAD_FAILURE_PAUSE_MS = 5000;

std::unique_ptr<plat::TerminalVideo> renderer;
// Never destroyed: a session that ends with the process may leave it running.
std::thread &video_thread = *new std::thread;

void write_to_terminal(const std::string &bytes)
{
    if (!bytes.empty())
        plat::console_write(bytes.data(), bytes.size());
}

// One refresh for the terminal (when there is one) and the served console.
void draw_changes()
{
    if (renderer) {
        write_to_terminal(video_frame(*renderer));
    } else {
        bool rows[SCREEN_ROWS];
        screen_take_dirty(rows);
        screen_take_cursor_moved();
    }
    console_server_publish();
}

void video_loop()
{
    plat::WaitAny shutdown_or_change;
    shutdown_or_change.add(&events().shutdown, 0);
    shutdown_or_change.add(&screen_change_event(), 1);
    uint64_t last_draw = 0;
    for (;;) {
        bool stop = shutdown_or_change.wait() == 0;
        const uint64_t due = last_draw + REFRESH_MS;
        const uint64_t now = plat::now_ms();
        if (!stop && now < due)
            stop = events().shutdown.wait(static_cast<uint32_t>(due - now));
        if (stop) {
            if (renderer)
                console_message("\nVideo thread terminating...");
            return;
        }
        draw_changes();
        last_draw = plat::now_ms();
    }
}

}  // namespace

std::string video_frame(plat::TerminalVideo &video)
{
    bool rows[SCREEN_ROWS];
    if (!screen_take_dirty(rows)) {
        console_message("\n\aError:  Can't claim dirty video semaphore!");
        return std::string();
    }
    std::string out;
    const uint8_t *image = screen_console_image();
    bool drawn = false;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        if (rows[row]) {
            video.row(out, row, image + row * SCREEN_ROW_BYTES);
            drawn = true;
        }
    }
    if (screen_take_cursor_moved() || drawn) {
        int column, row;
        bool visible;
        screen_cursor(&column, &row, &visible);
        video.cursor(out, column, row, visible);
    }
    return out;
}

bool video_start()
{
    screen_start();
    if (plat::console_is_terminal()) {
        renderer.reset(new plat::TerminalVideo(plat::locale_is_utf8()));
        std::string clear;
        renderer->clear(clear);
        write_to_terminal(clear);
    } else if (!console_server_running()) {
        return true;
    }
    if (!plat::start_thread(video_thread, video_loop)) {
        console_message("\nCannot create video output thread!");
        plat::sleep_ms(THREAD_FAILURE_PAUSE_MS);
        renderer.reset();
        return false;
    }
    return true;
}

void video_shutdown()
{
    if (!renderer && !video_thread.joinable())
        return;
    events().shutdown.post();
    plat::join_thread(video_thread);
    if (!renderer)
        return;
    // The whole image once more, so the terminal ends showing all of it.
    screen_mark_rows(0, SCREEN_ROWS - 1);
    std::string last = video_frame(*renderer);
    renderer->finish(last);
    write_to_terminal(last);
    renderer.reset();
}

void video_draw_now()
{
    if (!events().shutdown.posted())
        return;
    plat::join_thread(video_thread);
    if (renderer)
        write_to_terminal(video_frame(*renderer));
    console_server_publish();
}

}  // namespace wk
