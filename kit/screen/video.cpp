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

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "core/kit_state.h"
#include "core/unlocked_copy.h"
#include "core/subsystems.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/signals.h"
#include "platform/thread.h"
#include "screen/local_screen.h"
#include "screen/screen_sink.h"

namespace wk {
namespace {

constexpr uint32_t REFRESH_MS = 100;
// Headless, only the console served on a socket shows the image: it gets
// changes sooner, as a sysop watching a node expects of a live view.
constexpr uint32_t HEADLESS_REFRESH_MS = 20;
constexpr uint32_t THREAD_FAILURE_PAUSE_MS = 5000;

// Never destroyed: the video thread may outlive static destruction (above).
std::unique_ptr<plat::TerminalVideo> &renderer = *new std::unique_ptr<plat::TerminalVideo>;
// Never destroyed: a session that ends with the process may leave it running.
std::thread &video_thread = *new std::thread;
// The video thread draws on a terminal (other threads ask for redraws).
std::atomic<bool> drawing{false};
// A size change or Ctrl-L asked for the whole image again.
std::atomic<bool> redraw_wanted{false};
// The terminal was too small at the last redraw: the notice stays and
// changes are not drawn until it is large enough.
bool too_small = false;

// Drops the changes noted so far; a later redraw draws everything anyway.
void discard_changes()
{
    bool rows[SCREEN_ROWS];
    screen_take_dirty(rows);
    screen_take_cursor_moved();
}

// What one wake of the video thread writes on the terminal.
std::string next_output()
{
    if (!renderer) {
        discard_changes();  // headless: only the served console shows them
        return std::string();
    }
    if (redraw_wanted.exchange(false)) {
        int columns = SCREEN_COLUMNS, rows = SCREEN_ROWS;
        plat::console_size(&columns, &rows);
        too_small = !video_fits(columns, rows);
        return video_redraw(*renderer, columns, rows);
    }
    if (too_small) {
        discard_changes();
        return std::string();
    }
    return video_frame(*renderer);
}

void write_to_terminal(const std::string &bytes)
{
    if (!bytes.empty())
        plat::console_write(bytes.data(), bytes.size());
}

void video_loop()
{
    plat::WaitAny shutdown_or_change;
    shutdown_or_change.add(&events().shutdown, 0);
    shutdown_or_change.add(&screen_change_event(), 1);
    uint64_t last_draw = 0;
    for (;;) {
        bool stop = shutdown_or_change.wait() == 0;
        const uint64_t due = last_draw + (renderer ? REFRESH_MS : HEADLESS_REFRESH_MS);
        const uint64_t now = plat::now_ms();
        if (!stop && now < due)
            stop = events().shutdown.wait(static_cast<uint32_t>(due - now));
        if (stop) {
            if (renderer)
                console_message("\nVideo thread terminating...");
            return;
        }
        write_to_terminal(next_output());
        screen_sink_publish();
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
    uint8_t cells[SCREEN_ROW_BYTES];
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        if (rows[row]) {
            copy_unlocked(cells, image + row * SCREEN_ROW_BYTES, SCREEN_ROW_BYTES);
            video.row(out, row, cells);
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

bool video_fits(int columns, int rows)
{
    return columns >= SCREEN_COLUMNS && rows >= SCREEN_ROWS;
}

std::string video_redraw(plat::TerminalVideo &video, int columns, int rows)
{
    std::string out;
    video.clear(out);
    if (!video_fits(columns, rows)) {
        discard_changes();
        char notice[96];
        snprintf(notice, sizeof notice,
                 "The console is %d x %d; the door needs at least 80 x 25.", columns, rows);
        // One line only, however narrow the terminal: no wrap, no scroll.
        out.append(notice, std::min(strlen(notice), static_cast<size_t>(std::max(columns - 1, 0))));
        return out;
    }
    screen_mark_rows(0, SCREEN_ROWS - 1);
    return out + video_frame(video);
}

void video_request_redraw()
{
    if (!drawing)
        return;
    redraw_wanted = true;
    screen_change_event().post();
}

bool video_start()
{
    screen_start();
    if (plat::console_is_terminal()) {
        renderer.reset(new plat::TerminalVideo(plat::locale_is_utf8()));
        std::string clear;
        renderer->clear(clear);
        write_to_terminal(clear);
        // The first drawing checks the terminal's size as a redraw does.
        too_small = false;
        drawing = true;
        video_request_redraw();
        plat::signals_on_resize(video_request_redraw);
    } else if (!screen_has_sink()) {
        return true;
    }
    if (!plat::start_thread(video_thread, video_loop)) {
        drawing = false;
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
    drawing = false;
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
    screen_sink_publish();
}

}  // namespace wk
