/*
 * keyboard.cpp - the keyboard thread: reads the sysop's local terminal,
 * decodes its key sequences into PC key codes and files each key into the
 * input queue or the sysop hot-key queue.
 *
 * The terminal is in raw mode from keyboard_start to keyboard_shutdown
 * (and the platform layer restores it on a fatal exit too).  The thread
 * waits for bytes with a long poll that keyboard_shutdown cuts short, so
 * an idle kit costs nothing and still ends at once.  With no terminal
 * (headless) there is no thread; the queues work all the same.
 */
#include <atomic>
#include <cstdio>
#include <thread>

#include "comm/keyboard.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "comm/key_decoder.h"
#include "platform/thread.h"

namespace wk {
namespace {

// How long one wait for a byte lasts before the shutdown event is checked
// again; keyboard_shutdown wakes the wait at once.
constexpr int IDLE_POLL_MS = 2000;
// The bytes of one key sequence arrive together; an ESC that nothing
// follows within this time is the Escape key.
constexpr int ESCAPE_WAIT_MS = 50;
constexpr uint32_t PRIORITY_ERROR_PAUSE_MS = 2500;
// Draws the local screen again, as in most full-screen programs.
constexpr uint16_t CTRL_L = 12;

std::thread keyboard_thread;
std::atomic<bool> stop_requested{false};

// Extended keys that the program receives as input rather than as sysop
// hot keys: Shift-Tab, Home, Up, Left, Right, End, Down, Insert, Delete.
bool is_editing_key(unsigned char scan)
{
    switch (scan) {
    case 0x0F: case 0x47: case 0x48: case 0x4B: case 0x4D:
    case 0x4F: case 0x50: case 0x52: case 0x53:
        return true;
    default:
        return false;
    }
}

void set_keyboard_priority()
{
    set_kit_thread_priority("\n\aError!  Unrecognized priority in keyboard thread!",
                            PRIORITY_ERROR_PAUSE_MS,
                            "\nError %d setting keyboard input thread priority!");
}

bool shutting_down()
{
    return stop_requested || events().shutdown.posted();
}

void keyboard_thread_body()
{
    set_keyboard_priority();
    KeyDecoder decoder;
    uint16_t keys[KeyDecoder::MAX_KEYS];
    while (!shutting_down()) {
        unsigned char byte = 0;
        const int wait = decoder.pending() ? ESCAPE_WAIT_MS : IDLE_POLL_MS;
        const int got = plat::console_read_byte(&byte, wait);
        int count = 0;
        if (got > 0)
            count = decoder.feed(byte, keys);
        else if (decoder.pending())
            count = decoder.flush(keys);
        for (int i = 0; i < count; ++i)
            keyboard_key(keys[i]);
        if (got < 0)
            return;  // the terminal has gone; there is nothing more to read
    }
    console_message("\nKeyboard thread terminating...");
    events().exit_request.post();
}

}  // namespace

void keyboard_key(uint16_t code)
{
    // Key codes are 16-bit signed: scan codes of 0x80 and above read as
    // negative and are not keys the kit knows.
    if (static_cast<int16_t>(code) < 0)
        return;
    note_keystroke();
    if (code == CTRL_L) {
        video_request_redraw();  // the sysop's own key: the caller never sees it
        return;
    }
    if (code < 0x100) {
        const unsigned char key = static_cast<unsigned char>(code);
        if (key == 27)
            add_hotkey(key);  // Escape is a sysop key (chat) and input alike
        add_key(key, SOURCE_LOCAL);
        check_stop_key(key);
        return;
    }
    const unsigned char scan = static_cast<unsigned char>(code >> 8);
    if (is_editing_key(scan)) {
        add_key(0, SOURCE_LOCAL);
        add_key(scan, SOURCE_LOCAL);
    } else {
        add_hotkey(code);
    }
}

bool keyboard_start(uint32_t keys)
{
    keyboard_shutdown();  // a session before this one in the same process
    if (!input_queue_create(keys))
        return false;
    if (!plat::console_is_terminal())
        return true;  // headless: nothing to read
    plat::console_enter_raw();
    stop_requested = false;
    if (!plat::start_thread(keyboard_thread, keyboard_thread_body)) {
        plat::console_restore();
        console_message("\n\aCritical Error:  Cannot create keyboard input thread!");
        plat::sleep_ms(5000);
        return false;
    }
    return true;
}

void keyboard_shutdown()
{
    stop_requested = true;
    if (keyboard_thread.joinable())
        plat::console_wake_reader();
    plat::join_thread(keyboard_thread);
    plat::console_restore();
}

}  // namespace wk
