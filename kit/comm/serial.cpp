/*
 * serial.cpp - opening or adopting the caller's line, the transmit queue,
 * carrier, DTR, the flushes and closing.
 *
 * In a local session (baud 0) there is no line: start posts both serial
 * ended events and every other operation does nothing.  With -PORT the
 * kit opens COM n as /dev/ttyS(n-1); otherwise port_handle is the
 * descriptor the BBS left open (or, for standard I/O, standard input and
 * output are the line).  Its terminal settings are kept, the line
 * is switched to raw bytes, and the settings go back at close; an adopted
 * descriptor stays open for the BBS.
 */
#include "comm/serial.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "comm/line_out.h"
#include "comm/line_plan.h"
#include "core/kernel.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/session.h"
#include "platform/clock.h"

namespace wk {
namespace {

constexpr uint32_t OPEN_FAILURE_PAUSE_MS = 10000;
constexpr uint32_t SETTINGS_FAILURE_PAUSE_MS = 5000;
constexpr uint32_t LOCK_FAILURE_PAUSE_MS = 5000;

SerialPort port;

void fail_with(const char *text, uint32_t pause_ms)
{
    console_message(text);
    plat::sleep_ms(pause_ms);
}

void fail_with_code(const char *format, int code, uint32_t pause_ms)
{
    char text[96];
    snprintf(text, sizeof text, format, code);
    fail_with(text, pause_ms);
}

// Opens /dev/ttyS(n-1) for COM n; false with the message shown.
bool open_by_number()
{
    wk_control_t &c = WK_CONTROL;
    char path[32];
    snprintf(path, sizeof path, "/dev/ttyS%d", static_cast<int>(c.port));
    if (c.port < 0 || port.line.open_device(path) != 0) {
        fail_with("\n\r\aCritical Error:  Cannot open port!", OPEN_FAILURE_PAUSE_MS);
        return false;
    }
    c.port_handle = static_cast<uint32_t>(port.line.handle());
    if (port.line.make_raw() != 0) {
        fail_with("\n\aCritical Error:  Cannot initialize comm device driver!",
                  OPEN_FAILURE_PAUSE_MS);
        return false;
    }
    return true;
}

// Adopts the handed-over descriptor; false with the message shown.
bool adopt_handle()
{
    // Standard I/O reads one descriptor and writes another (two pipes, say);
    // otherwise port_handle is the line both ways.
    const LinePlan &plan = line_plan();
    const uint32_t handle = WK_CONTROL.port_handle;
    const int fd = handle > 0x7FFFFFFFu ? -1 : static_cast<int>(handle);
    const int error = plan.kind == CallerLine::standard_io
                          ? port.line.adopt_pair(plan.input_fd, plan.output_fd)
                          : port.line.adopt(fd);
    if (error) {
        fail_with_code("\n\aCritical Error:  Cannot read DCB (error code:  %d)!", error,
                       SETTINGS_FAILURE_PAUSE_MS);
        return false;
    }
    if (const int error = port.line.make_raw()) {
        fail_with_code("\n\aCritical Error:  Cannot set DCB (error code:  %d)!", error,
                       SETTINGS_FAILURE_PAUSE_MS);
        return false;
    }
    return true;
}

void post_both_ended()
{
    events().serial_in_ended.post();
    events().serial_out_ended.post();
}

void lock_failed(int pass)
{
    char text[96];
    snprintf(text, sizeof text,
             pass == 0 ? "\nCritical Error:  errorcode %d controlling output buffer!"
                       : "\n\rCritical Error:  errorcode %d controlling output buffer!",
             ETIMEDOUT);
    console_message(text);
    plat::sleep_ms(LOCK_FAILURE_PAUSE_MS);
    wk_exit(thread_failure_level(), 0);
}

// The caller has taken nothing for the stall limit while output waited:
// what is queued is dropped and the session ends as a lost carrier.
bool line_stalled()
{
    const uint64_t since = port.blocked_since_ms;
    return since != 0 && plat::now_ms() >= since + LINE_STALL_LIMIT_MS;
}

void drop_queued_output()
{
    port.dropping = true;
    if (!port.transmit_mutex.lock_for(TRANSMIT_LOCK_LIMIT_MS))
        return;
    port.count = 0;
    ++port.purges;
    port.transmit_mutex.unlock();
}

void treat_caller_as_gone()
{
    if (!port.dropping)
        console_message("\nThe caller has read nothing for a minute: treated as gone.");
    drop_queued_output();
    serial_line_gone();
}

// The queue is full.  Outside the kernel the sender keeps it running (time
// limits, exit requests, sysop keys, carrier) while the output thread makes
// room; inside it, the sender only waits, and not for long.  False when the
// rest of the run is to be dropped.
bool wait_for_room(uint64_t room_seen_ms)
{
    port.room_bell.wait(TRANSMIT_RETRY_MS);
    if (line_stalled()) {
        treat_caller_as_gone();
        return false;
    }
    if (kernel_running() || events().shutdown.posted()) {
        if (plat::now_ms() < room_seen_ms + NESTED_ROOM_WAIT_MS)
            return port.output_running;
        if (port.blocked_since_ms != 0)
            port.dropping = true;  // the line takes nothing: later runs do not wait either
        return false;
    }
    wk_kernel();
    return initialised() && port.output_running && !port.dropping;
}

// The first short run after a key came in (a key's echo) goes out from here
// at once, unless the output thread has anything queued or under way.  What
// the line does not take waits in to_peer (line bytes, sent first).  Called
// with the transmit mutex held.
bool write_directly(const char *bytes, size_t length)
{
    if (length > DIRECT_WRITE_MAX || port.count != 0 || port.writing || !port.to_peer.empty() ||
        port.line.gone() || !port.key_arrived.exchange(false))
        return false;
    std::string wire;
    filter_output(port.filters, reinterpret_cast<const unsigned char *>(bytes), length, wire);
    const long n = port.line.write(reinterpret_cast<const unsigned char *>(wire.data()), wire.size(), 0);
    port.stats.queued += length;
    if (n > 0) {
        ++port.stats.writes;
        port.stats.bytes += static_cast<uint64_t>(n);
        port.last_write_us = serial_steady_us();
    }
    if (n == -1)
        serial_line_gone();
    const size_t written = n > 0 ? static_cast<size_t>(n) : 0;
    if (n >= 0 && written < wire.size()) {
        port.to_peer.append(wire, written, std::string::npos);
        port.transmit_bell.ring();
    }
    return true;
}

// Appends a run to the transmit queue in parts of what fits, so that a run
// longer than the queue never waits for ever.
void transmit(const char *bytes, size_t length)
{
    if (!port.output_running) {
        std::string wire;
        filter_output(port.filters, reinterpret_cast<const unsigned char *>(bytes), length, wire);
        serial_write_now(wire, TRANSMIT_RETRY_MS * 4);
        return;
    }
    // When this run last found room; read from the clock only once it has
    // to wait.
    uint64_t room_seen_ms = 0;
    bool found_room = true;
    while (length > 0) {
        if (!port.transmit_mutex.lock_for(TRANSMIT_LOCK_LIMIT_MS)) {
            lock_failed(length == 1 ? 0 : 1);
            return;
        }
        if (write_directly(bytes, length)) {
            port.transmit_mutex.unlock();
            return;
        }
        const size_t room = TRANSMIT_QUEUE_SIZE - port.count;
        const size_t part = room < length ? room : length;
        if (part > 0) {
            // Only the first bytes into an empty queue wake the output
            // thread; later ones go with its next take.
            const size_t before = port.count;
            memcpy(port.queue + port.count, bytes, part);
            port.count += part;
            port.stats.queued += part;
            if (before == 0)
                port.transmit_bell.ring();
            if (before < GATHER_BYTES && port.count >= GATHER_BYTES)
                port.gather_bell.ring();
            found_room = true;
        }
        port.transmit_mutex.unlock();
        bytes += part;
        length -= part;
        if (length > 0 && port.dropping) {
            // Nothing waits for the line, but the kernel still acts.
            if (!kernel_running())
                kernel_pace();
            return;
        }
        if (length > 0 && found_room) {
            room_seen_ms = plat::now_ms();
            found_room = false;
        }
        if (length > 0 && !wait_for_room(room_seen_ms))
            return;
    }
}

}  // namespace

SerialPort &serial_port()
{
    return port;
}

uint64_t serial_steady_us()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void serial_note_progress(long written)
{
    if (written > 0) {
        port.blocked_since_ms = 0;
        port.dropping = false;
        port.last_write_us = serial_steady_us();
    } else if (port.blocked_since_ms == 0) {
        port.blocked_since_ms = std::max<uint64_t>(plat::now_ms(), 1);
    }
}

void serial_line_gone()
{
    if (WK_CONTROL.disable & WK_DISABLE_CARRIER)
        return;
    post_exit_request(error_level(2, 1), EXIT_CARRIER_LOST);
}

void serial_queue_to_peer(const std::string &bytes)
{
    if (bytes.empty() || !port.transmit_mutex.lock_for(TRANSMIT_LOCK_LIMIT_MS))
        return;
    port.to_peer += bytes;
    port.transmit_bell.ring();
    port.transmit_mutex.unlock();
}

void serial_write_now(const std::string &wire, uint32_t limit_ms)
{
    const uint64_t give_up = plat::now_ms() + limit_ms;
    size_t done = 0;
    while (done < wire.size() && port.open && !port.dropping) {
        const long n = port.line.write(reinterpret_cast<const unsigned char *>(wire.data()) + done,
                                       wire.size() - done, static_cast<int>(TRANSMIT_RETRY_MS));
        if (n < 0)
            return;
        if (n > 0) {
            done += static_cast<size_t>(n);
            ++port.stats.writes;
            port.stats.bytes += static_cast<uint64_t>(n);
        } else if (plat::now_ms() >= give_up) {
            port.dropping = true;  // later runs do not wait again
            return;
        }
    }
}

bool serial_start()
{
    wk_control_t &c = WK_CONTROL;
    port.open = false;
    if (c.baud == 0) {
        post_both_ended();
        return true;
    }
    events().serial_in_ended.reset();
    events().serial_out_ended.reset();
    const bool ready = c.open_port ? open_by_number() : adopt_handle();
    if (!ready) {
        port.line.restore();
        port.line.close();
        post_both_ended();
        return false;
    }
    port.count = 0;
    port.to_peer.clear();
    port.writing = false;
    port.blocked_since_ms = 0;
    port.dropping = false;
    port.last_write_us = 0;
    port.transmit_bell.clear();
    port.room_bell.clear();
    port.gather_bell.clear();
    port.key_arrived = false;
    port.filters = choose_line_filters(port.line.kind());
    for (auto &filter : port.filters)
        filter->start(port.line.kind(), port.to_peer);
    if (!port.to_peer.empty())
        port.transmit_bell.ring();
    port.open = true;
    line_set_transmitter(transmit);
    if (!serial_threads_start()) {
        line_set_transmitter(nullptr);
        port.open = false;
        port.line.restore();
        port.line.close();
        post_both_ended();
        return false;
    }
    return true;
}

void serial_prepare_shutdown()
{
    port.line.wake();
    port.transmit_bell.ring();
}

bool serial_carrier()
{
    if (WK_CONTROL.baud == 0 || !port.open)
        return true;
    return port.line.connected();
}

void serial_set_dtr(bool on)
{
    if (port.open)
        port.line.set_dtr(on);
}

bool serial_can_hang_up()
{
    return port.open && port.line.can_hang_up();
}

bool serial_close()
{
    if (!port.open)
        return true;
    port.line.wake();
    serial_threads_join();
    line_set_transmitter(nullptr);
    port.open = false;
    const bool restored = port.line.restore() == 0;
    port.line.close();
    port.filters.clear();
    return restored;
}

void com_flush_input()
{
    if (port.open)
        port.line.flush_input();
}

void com_purge_output()
{
    if (WK_CONTROL.baud == 0 || !port.open)
        return;
    port.line.flush_output();
    if (!port.transmit_mutex.lock_for(TRANSMIT_LOCK_LIMIT_MS))
        return;
    port.count = 0;
    ++port.purges;
    port.transmit_mutex.unlock();
}

}  // namespace wk
