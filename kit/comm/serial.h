/*
 * serial.h - the caller's line in the kit: the transmit queue, the serial
 * input and output threads and the line they share (internal).
 *
 * Data model: one line (platform/line.h) with its filter chain; a linear
 * transmit queue of TRANSMIT_QUEUE_SIZE bytes and its count, guarded by
 * the transmit mutex, together with the answers the input filters owe the
 * peer and a purge counter.  Producers (the program thread, through
 * com_send_buffer) append and ring transmit_bell; the output thread takes
 * everything queued at once, so bytes queued while a write is under way go
 * out together in the next one.  While a screen or file streams out, the
 * output thread lets the queue gather (a condition, rung when it holds
 * GATHER_BYTES, or a short time-out) so that the line is written in large
 * pieces.  The first short run after a key came in (its echo) is written by
 * the program thread itself, which saves waking the output thread;
 * `writing` keeps the two writers apart.  The input thread is the only
 * reader of the line.
 *
 * A caller who stops reading fills the line and then the queue.  The
 * output thread notes when its write first found no room (blocked_since);
 * a sender that has waited on a line that took nothing for
 * LINE_STALL_LIMIT_MS treats the caller as gone.  While `dropping` is set
 * (the line stalled, or a wait inside the kernel gave up) senders queue
 * what fits and drop the rest instead of waiting; the output thread clears
 * it when the line takes bytes again.
 *
 * The core's entry points (serial_start, serial_carrier, ...) are declared
 * in core/subsystems.h; what the two files of the module and the tests
 * share is declared here.
 */
#ifndef JAMBKIT_COMM_SERIAL_H
#define JAMBKIT_COMM_SERIAL_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "comm/line_filter.h"
#include "platform/doorbell.h"
#include "platform/line.h"
#include "platform/sync.h"

namespace wk {

// Large enough that a fast line is written in pieces of tens of KB.
constexpr size_t TRANSMIT_QUEUE_SIZE = 65536;
// How long a sender or the output thread waits for room before it looks
// again (and the sender runs the kernel).
constexpr uint32_t TRANSMIT_RETRY_MS = 250;
constexpr uint32_t TRANSMIT_LOCK_LIMIT_MS = 60000;
// A line that has taken no byte for this long while output waits: the
// caller is treated as gone.
constexpr uint64_t LINE_STALL_LIMIT_MS = 60000;
// A sender inside the kernel (its warnings, a sysop key's action) cannot
// run the kernel again while it waits: it gives the line this long to make
// room, then drops the rest, so that the kernel goes on to act.
constexpr uint64_t NESTED_ROOM_WAIT_MS = 1000;
// The first run after a key, up to this size, goes out from the sender.
constexpr size_t DIRECT_WRITE_MAX = 256;
// A line written within STREAMING_US is streaming: the output thread waits
// up to GATHER_WAIT_US for GATHER_BYTES to be queued before it takes them.
constexpr uint64_t STREAMING_US = 1000;
constexpr uint64_t GATHER_WAIT_US = 500;
constexpr size_t GATHER_BYTES = 32768;

// Counters of what the output side wrote, for the benchmarks.
struct SerialStats {
    std::atomic<uint64_t> queued{0};  // bytes the door handed to the queue
    std::atomic<uint64_t> writes{0};  // writes to the line
    std::atomic<uint64_t> bytes{0};   // bytes those writes took
};

struct SerialPort {
    plat::Line line;
    LineFilters filters;
    plat::TimedMutex transmit_mutex;
    char queue[TRANSMIT_QUEUE_SIZE];
    // Changed under transmit_mutex; atomic so the output thread can watch
    // it fill without the lock.
    std::atomic<size_t> count{0};
    std::string to_peer;              // guarded by transmit_mutex
    uint64_t purges = 0;              // guarded by transmit_mutex
    plat::Doorbell transmit_bell;     // bytes or answers are queued, or the shutdown
    plat::Doorbell room_bell;         // the output thread emptied the queue
    plat::Doorbell gather_bell;       // the queue has reached GATHER_BYTES
    std::atomic<bool> key_arrived{false};  // a key came in since the last direct write
    bool writing = false;             // a thread is filtering or writing line bytes (transmit_mutex)
    std::atomic<uint64_t> last_write_us{0};    // steady microseconds of the last write
    std::atomic<uint64_t> blocked_since_ms{0};  // when a write first found no room; 0 while it finds room
    std::atomic<bool> dropping{false};
    std::atomic<bool> open{false};
    std::atomic<bool> output_running{false};
    std::thread input_thread;
    std::thread output_thread;
    SerialStats stats;
};

SerialPort &serial_port();

// Starts the input and output threads; false (with the message shown)
// when one cannot be made.
bool serial_threads_start();
// Waits for both threads to end (after the shutdown).
void serial_threads_join();
// The line has gone: ask for the end of the session as a lost carrier
// (unless carrier detection is off).
void serial_line_gone();
// Writes bytes for the caller from the calling thread, giving up after
// limit_ms (the output thread has ended: late output of wk_exit's hooks).
void serial_write_now(const std::string &wire, uint32_t limit_ms);
// Queues answers for the peer (already line bytes).
void serial_queue_to_peer(const std::string &bytes);
// The output thread notes a write's progress: bytes taken, or none.
void serial_note_progress(long written);
// Steady microseconds, for the idle-line test of the direct write.
uint64_t serial_steady_us();

}  // namespace wk

#endif
