/*
 * serial_threads.cpp - the serial input and output threads.
 *
 * Input: waits up to 2 s for the caller's bytes (the shutdown wakes the
 * wait at once), runs them through the line's filters and files each key
 * in the input queue with the caller as its source, noting stop keys.
 * While the program's thread waits for a key it watches the line as well
 * and reads what comes itself (serial_read_waiting_bytes), so that a key
 * and its echo cost no hand-over between threads; whichever thread comes
 * first reads, one at a time.
 *
 * Output: sleeps on its doorbell until bytes are queued (while streaming,
 * it also lets them gather for a moment); it then takes everything queued
 * in one go, which collects the bytes queued while a
 * write was under way into the next write, and waits in poll while the
 * line is full.  A caller who stops reading holds up only this thread: it
 * notes when the line stopped taking bytes (the senders end the session
 * once that has lasted too long) and retries every 250 ms.  At the
 * shutdown it sends what is still queued (for at most FINAL_DRAIN_MS) and
 * ends.
 *
 * Either thread that sees the other side go asks for the end of the
 * session as a lost carrier.
 */
#include <atomic>
#include <cstdio>
#include <string>

#include "comm/serial.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace wk {
namespace {

constexpr int READ_WAIT_MS = 2000;
constexpr size_t READ_CHUNK = 4096;
constexpr uint32_t FINAL_DRAIN_MS = 1000;
// The output thread sleeps until bytes are queued; it also looks for the
// shutdown this often in case nothing rang.
constexpr uint32_t OUTPUT_IDLE_LOOK_MS = 250;
constexpr uint32_t PRIORITY_ERROR_PAUSE_MS = 2500;
constexpr uint32_t SEND_FAILURE_PAUSE_MS = 3000;

// Off while the sysop has turned the caller's keyboard off: the caller's
// keys are then dropped as they arrive and only the sysop's reach the door.
std::atomic<bool> caller_keyboard_on{true};

void deliver_keys(const std::string &keys)
{
    if (keys.empty())
        return;
    serial_port().key_arrived = true;
    note_keystroke();
    if (!caller_keyboard_on.load(std::memory_order_relaxed))
        return;
    for (const char byte : keys) {
        const unsigned char key = static_cast<unsigned char>(byte);
        add_key(key, 1);
        check_stop_key(key);
    }
}

// Reading the caller's line and delivering what it gave, by one thread at
// a time (the input thread, or the program's thread while it waits for a
// key), so that the keys reach the queue in the order they came.
plat::TimedMutex reader_mutex;
// Set while the program's thread waits for a key watching the line: the
// input thread then leaves the reading to it for a moment, so that the key
// goes straight to the thread that echoes it.
std::atomic<bool> program_watching{false};
// The input thread's moment of leaving the bytes to the program's thread:
// a wait on the real clock that nothing rings (a ring would cost the echo a
// system call), so it always lasts LEAVE_TO_PROGRAM_US.
plat::Doorbell leave_to_program;
constexpr uint64_t LEAVE_TO_PROGRAM_US = 2000;

// Reads what the line holds now, runs it through the filters and delivers
// it; the count read, or -1 when the line has gone.  A reader that finds
// the bytes taken by the other one reads none.
long read_and_deliver()
{
    static unsigned char buffer[READ_CHUNK];
    static std::string keys;
    static std::string to_peer;
    SerialPort &port = serial_port();
    if (!reader_mutex.lock_for(READ_WAIT_MS))
        return 0;
    const long n = port.line.read(buffer, sizeof buffer, 0);
    if (n > 0) {
        keys.clear();
        to_peer.clear();
        filter_input(port.filters, buffer, static_cast<size_t>(n), keys, to_peer);
        serial_queue_to_peer(to_peer);
        deliver_keys(keys);
    }
    reader_mutex.unlock();
    return n;
}

void input_thread_body()
{
    set_kit_thread_priority("\n\aError!  Unrecognized priority requested by serial input thread!",
                            PRIORITY_ERROR_PAUSE_MS,
                            "\nError %d setting serial input thread priority!");
    SerialPort &port = serial_port();
    while (!events().shutdown.posted()) {
        if (!port.line.wait_readable(READ_WAIT_MS))
            continue;
        if (program_watching.load()) {
            // The program's thread has woken for these bytes too; if it has
            // not taken them in a moment (it left its wait), they are read
            // here.
            leave_to_program.wait_us(LEAVE_TO_PROGRAM_US);
            if (program_watching.load() || !port.line.wait_readable(0))
                continue;
        }
        if (read_and_deliver() < 0) {
            if (!events().shutdown.posted())
                serial_line_gone();
            break;
        }
    }
    events().serial_in_ended.post();
    console_message("\nSerial input thread terminating.");
    events().exit_request.post();
}

// What the output thread takes from the queue in one go.
struct Batch {
    std::string to_peer;
    std::string bytes;
    uint64_t purges = 0;
};

bool take_batch(SerialPort &port, Batch *batch)
{
    if (!port.transmit_mutex.lock_for(TRANSMIT_LOCK_LIMIT_MS))
        return false;  // looks again at the next wake
    batch->to_peer.swap(port.to_peer);
    port.to_peer.clear();
    batch->bytes.assign(port.queue, port.count);
    port.count = 0;
    batch->purges = port.purges;
    port.writing = true;
    port.transmit_mutex.unlock();
    port.room_bell.ring();
    return true;
}

void batch_done(SerialPort &port)
{
    if (!port.transmit_mutex.lock_for(TRANSMIT_LOCK_LIMIT_MS))
        return;  // the senders keep to the queue
    port.writing = false;
    port.transmit_mutex.unlock();
}

bool purged_since(SerialPort &port, uint64_t purges)
{
    if (!port.transmit_mutex.lock_for(TRANSMIT_LOCK_LIMIT_MS))
        return false;
    const bool purged = port.purges != purges;
    port.transmit_mutex.unlock();
    return purged;
}

enum class SendResult { sent, dropped, failed };

// Writes one batch's line bytes; a purge or the end of the final drain
// drops what is left.
SendResult send_wire(SerialPort &port, const std::string &wire, uint64_t purges, bool keep_on_purge)
{
    const uint64_t drain_end = plat::now_ms() + FINAL_DRAIN_MS;
    size_t done = 0;
    while (done < wire.size()) {
        const long n = port.line.write(reinterpret_cast<const unsigned char *>(wire.data()) + done,
                                       wire.size() - done, static_cast<int>(TRANSMIT_RETRY_MS));
        if (n == -1) {
            serial_line_gone();
            return SendResult::dropped;
        }
        if (n < 0)
            return SendResult::failed;
        serial_note_progress(n);
        if (n > 0) {
            done += static_cast<size_t>(n);
            ++port.stats.writes;
            port.stats.bytes += static_cast<uint64_t>(n);
            continue;
        }
        if (!keep_on_purge && purged_since(port, purges))
            return SendResult::dropped;
        if (events().shutdown.posted() && plat::now_ms() >= drain_end)
            return SendResult::dropped;
    }
    return SendResult::sent;
}

void send_failed()
{
    console_message("\n\rCritical Error:  Unable to send data!");
    plat::sleep_ms(SEND_FAILURE_PAUSE_MS);
    post_exit_request(thread_failure_level(), EXIT_REASON_NONE);
}

void output_thread_body()
{
    set_kit_thread_priority("\n\aError!  Unrecognized priority requested by serial output thread!",
                            PRIORITY_ERROR_PAUSE_MS,
                            "\nError %d setting serial output thread priority!");
    SerialPort &port = serial_port();
    Batch batch;
    std::string wire;
    for (;;) {
        port.transmit_bell.wait(OUTPUT_IDLE_LOOK_MS);
        if (serial_steady_us() < port.last_write_us + STREAMING_US && port.count < GATHER_BYTES)
            port.gather_bell.wait_us(GATHER_WAIT_US);
        const bool last_pass = events().shutdown.posted();
        if (!take_batch(port, &batch))
            continue;
        wire = batch.to_peer;
        filter_output(port.filters, reinterpret_cast<const unsigned char *>(batch.bytes.data()),
                      batch.bytes.size(), wire);
        const SendResult result = port.line.gone() ? SendResult::dropped
                                                   : send_wire(port, wire, batch.purges, false);
        batch_done(port);
        if (result == SendResult::failed && !events().exit_request.posted()) {
            send_failed();
            break;
        }
        if (last_pass)
            break;
    }
    port.output_running = false;
    port.room_bell.ring();  // a sender waiting for room gives up
    events().serial_out_ended.post();
    console_message("\nSerial output thread terminating.");
    events().exit_request.post();
}

}  // namespace

int serial_watch_line()
{
    const SerialPort &port = serial_port();
    if (WK_CONTROL.baud == 0 || !port.open || !port.output_running || events().shutdown.posted())
        return -1;
    const int fd = port.line.shared_read_fd();
    program_watching = fd >= 0;
    return fd;
}

void serial_end_watch(bool readable)
{
    if (readable && read_and_deliver() < 0 && !events().shutdown.posted())
        serial_line_gone();
    program_watching = false;
}

void serial_set_caller_keyboard(bool on)
{
    caller_keyboard_on.store(on, std::memory_order_relaxed);
}

bool serial_threads_start()
{
    SerialPort &port = serial_port();
    port.output_running = true;
    if (!plat::start_thread(port.input_thread, input_thread_body)) {
        port.output_running = false;
        console_message("\n\aCannot create serial input thread!");
        plat::sleep_ms(5000);
        return false;
    }
    if (!plat::start_thread(port.output_thread, output_thread_body)) {
        port.output_running = false;
        console_message("\n\aCannot create serial output thread!");
        plat::sleep_ms(5000);
        events().shutdown.post();
        port.line.wake();
        plat::join_thread(port.input_thread);
        events().shutdown.reset();
        return false;
    }
    return true;
}

void serial_threads_join()
{
    SerialPort &port = serial_port();
    plat::join_thread(port.input_thread);
    plat::join_thread(port.output_thread);
}

}  // namespace wk
