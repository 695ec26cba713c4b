/*
 * input_queue.cpp - the input queue, the sysop hot-key queue and
 * wk_get_key.
 *
 * Data model: two rings of N slots (input_buffer_size, 256 when 0), each
 * with a read and a write index; equal indices mean empty and one slot
 * always stays free, so a ring holds N - 1 entries.  The input ring holds
 * a key byte and its source (0 local keyboard, 1 caller or program); the
 * hot-key ring holds 16-bit sysop key codes for the kernel.  The mutex
 * hmtxInBufSem guards both rings and the snapshot of the input ring that
 * is kept while a re-entrant key hook runs.
 *
 * Producers: the keyboard thread, the serial input thread, the program
 * (wk_stuff_keyboard).  Consumers: the program thread (wk_get_key) and the
 * kernel (get_hotkey).  The mutex is released around the key hook and the
 * multinode hot-key functions, which read keys themselves.
 */
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

#include "comm/keyboard.h"
#include "comm/node_keys.h"
#include "core/kit_state.h"
#include "core/session_wait.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/output.h"
#include "jambkit/session.h"
#include "platform/clock.h"
#include "platform/sync.h"

namespace wk {
namespace {

constexpr uint32_t LOCK_LIMIT_MS = 60000;
constexpr uint32_t QUERY_LOCK_LIMIT_MS = 5000;

// A fixed ring with one free slot; a ring of no slots holds nothing.
template <typename T>
class KeyRing {
public:
    void create(uint32_t slots)
    {
        slots_.assign(slots, T{});
        clear();
    }
    void clear() { read_ = write_ = 0; }
    bool empty() const { return read_ == write_; }
    // False (the entry is dropped) when the ring is full.
    bool push(const T &entry)
    {
        if (slots_.empty() || step(write_, 1) == read_)
            return false;
        slots_[write_] = entry;
        write_ = step(write_, 1);
        return true;
    }
    T &front() { return slots_[read_]; }
    void pop() { read_ = step(read_, 1); }
    // Puts an entry before the oldest one; a full ring loses its newest.
    void push_front(const T &entry)
    {
        if (slots_.empty())
            return;
        const uint32_t before = step(read_, -1);
        if (before == write_)
            write_ = step(write_, -1);
        slots_[before] = entry;
        read_ = before;
    }

private:
    uint32_t step(uint32_t index, int by) const
    {
        const uint32_t n = static_cast<uint32_t>(slots_.size());
        return by > 0 ? (index + 1) % n : (index + n - 1) % n;
    }
    std::vector<T> slots_;
    uint32_t read_ = 0;
    uint32_t write_ = 0;
};

struct InputSlot {
    unsigned char key;
    unsigned char source;
};

plat::TimedMutex hmtxInBufSem;
KeyRing<InputSlot> input_ring;
KeyRing<uint16_t> hotkey_ring;
KeyRing<InputSlot> hook_snapshot;
bool snapshot_taken = false;
bool node_hotkey_running = false;
std::atomic<const NodeKeyHandler *> node_keys{nullptr};
// The last key taken was the 0 of an extended key, so the next is its scan
// code (Shift-Tab's 0x0F would otherwise read as Ctrl-O).
bool scan_code_next = false;

// --- take_key and its steps; each is entered with the mutex held and
// returns false when the mutex could not be taken back (the session has
// then been ended).

bool fail_to_relock()
{
    char text[64];
    snprintf(text, sizeof text, "\n\aError %d claiming input semaphore!", ETIMEDOUT);
    console_message(text);
    plat::sleep_ms(2000);
    wk_exit(thread_failure_level(), 0);
    return false;
}

bool relock()
{
    return hmtxInBufSem.lock_for(LOCK_LIMIT_MS) || fail_to_relock();
}

// Offers the oldest key to the program's hook; a non-zero answer removes it.
bool offer_to_key_hook()
{
    const wk_control_t &c = WK_CONTROL;
    const wk_key_hook_fn hook = c.key_hook;
    if (input_ring.empty() || hook == nullptr)
        return true;
    const bool reentrant = c.key_hook_reentrant != 0;
    const bool own_snapshot = reentrant && !snapshot_taken;
    if (own_snapshot) {
        hook_snapshot = input_ring;
        snapshot_taken = true;
    }
    const unsigned char offered = input_ring.front().key;
    hmtxInBufSem.unlock();
    const unsigned char consumed = hook(offered);
    if (!relock())
        return false;
    if (own_snapshot) {
        // Whatever the hook read or queued is undone.
        input_ring = hook_snapshot;
        snapshot_taken = false;
    }
    if (consumed && !input_ring.empty() && (reentrant || input_ring.front().key == offered))
        input_ring.pop();
    return true;
}

// The registered node hot keys (messaging's Ctrl-T, Ctrl-O and Ctrl-E) run
// instead of being read.  Hot keys queued one behind the other run one
// after the other, so none is read as a key.
bool handle_node_hotkey()
{
    const wk_control_t &c = WK_CONTROL;
    for (;;) {
        const NodeKeyHandler *handler = node_keys.load();
        if (node_hotkey_running || !handler || input_ring.empty() || scan_code_next)
            return true;
        const InputSlot slot = input_ring.front();
        if (!handler->takes(slot.key))
            return true;
        if (handler->busy()) {
            // Close the message first; the hot key acts on the next read.
            input_ring.push_front({static_cast<unsigned char>(c.message_key), slot.source});
            return true;
        }
        input_ring.pop();
        WK_CONTROL.last_key_source = slot.source;
        node_hotkey_running = true;
        hmtxInBufSem.unlock();
        handler->run(slot.key);
        node_hotkey_running = false;
        if (!relock())
            return false;
    }
}

// Takes the oldest key; false when none was taken.
bool take_key(unsigned char *key)
{
    if (!hmtxInBufSem.lock_for(LOCK_LIMIT_MS)) {
        char text[96];
        snprintf(text, sizeof text, "\n\aCritical error:  error %d claiming input semaphore.",
                 ETIMEDOUT);
        console_message(text);
        snprintf(text, sizeof text, "\nCurrent value of hmtxInBufSem is %lu.",
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&hmtxInBufSem)));
        console_message(text);
        plat::sleep_ms(2000);
        wk_exit(thread_failure_level(), 0);
        return false;
    }
    if (!offer_to_key_hook() || !handle_node_hotkey())
        return false;
    bool taken = false;
    if (input_ring.empty()) {
        events().input_available.reset();
    } else {
        const InputSlot slot = input_ring.front();
        input_ring.pop();
        WK_CONTROL.last_key_source = slot.source;
        *key = slot.key;
        taken = true;
        scan_code_next = !scan_code_next && slot.key == 0;
    }
    hmtxInBufSem.unlock();
    return taken;
}

// A producer could not take the mutex: the kernel ends the session.
void producer_lock_failed()
{
    console_message("\n\aUnable to Add to Keyboard Buffer!");
    plat::sleep_ms(3000);
    post_exit_request(thread_failure_level(), EXIT_REASON_NONE);
}

}  // namespace

bool input_queue_create(uint32_t slots)
{
    if (!hmtxInBufSem.lock_for(LOCK_LIMIT_MS))
        return false;
    bool made = true;
    try {
        input_ring.create(slots);
        hotkey_ring.create(slots);
        hook_snapshot.create(slots);
    } catch (const std::bad_alloc &) {
        made = false;
    }
    snapshot_taken = false;
    node_hotkey_running = false;
    scan_code_next = false;
    hmtxInBufSem.unlock();
    return made;
}

void add_key(unsigned char key, unsigned char source)
{
    if (!hmtxInBufSem.lock_for(LOCK_LIMIT_MS)) {
        producer_lock_failed();
        return;
    }
    if (input_ring.empty())
        events().input_available.post();
    input_ring.push({key, source});  // a full queue drops the key
    hmtxInBufSem.unlock();
}

void input_set_node_keys(const NodeKeyHandler *handler)
{
    node_keys.store(handler);
}

void return_keys(const std::vector<KeptKey> &keys)
{
    if (keys.empty())
        return;
    if (!hmtxInBufSem.lock_for(LOCK_LIMIT_MS)) {
        producer_lock_failed();
        return;
    }
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        input_ring.push_front({k->key, k->source});
    // The kept keys were whole keys, so the first of them starts one.
    scan_code_next = false;
    events().input_available.post();
    hmtxInBufSem.unlock();
}

void add_hotkey(int code)
{
    if (!hmtxInBufSem.lock_for(LOCK_LIMIT_MS)) {
        producer_lock_failed();
        return;
    }
    // Wakes a waiting wk_get_key, so that it runs the kernel.
    if (hotkey_ring.empty())
        events().input_available.post();
    hotkey_ring.push(static_cast<uint16_t>(code));
    hmtxInBufSem.unlock();
}

namespace {

// Whether a queue holds anything; a queue that cannot be locked in time
// counts as empty, so that a wait goes on instead of spinning.
template <typename Ring>
bool ring_holds_keys(const Ring &ring)
{
    if (!hmtxInBufSem.lock_for(QUERY_LOCK_LIMIT_MS))
        return false;
    const bool waiting = !ring.empty();
    hmtxInBufSem.unlock();
    return waiting;
}

}  // namespace

bool input_waiting()
{
    return ring_holds_keys(input_ring);
}

bool hotkeys_waiting()
{
    return ring_holds_keys(hotkey_ring);
}

bool get_hotkey(int *code)
{
    if (!hmtxInBufSem.lock_for(LOCK_LIMIT_MS))
        return false;
    const bool found = !hotkey_ring.empty();
    if (found) {
        *code = hotkey_ring.front();
        hotkey_ring.pop();
    }
    hmtxInBufSem.unlock();
    return found;
}

void check_stop_key(unsigned char key)
{
    switch (key) {
    case 3: case 11: case 24: case 'S': case 's':  // Ctrl-C, Ctrl-K, Ctrl-X, S
        pause_stop_key = 's';
        break;
    case 'P': case 'p':
        pause_stop_key = 'p';
        break;
    default:
        break;
    }
}

const char *key_name(unsigned char key)
{
    static char single[2];
    switch (key) {
    case 8: return "Backspace";
    case 9: return "Tab";
    case 12: case 13: return "Enter";
    case 27: return "Escape";
    default:
        single[0] = static_cast<char>(key);
        single[1] = '\0';
        return single;
    }
}

}  // namespace wk

using namespace wk;

extern "C" WK_API unsigned char wk_get_key(int wait)
{
    for (;;) {
        wk_kernel();
        if (!initialised())
            return 0;  // the session ended and wk_exit returned (no_exit)
        unsigned char key = 0;
        if (take_key(&key))
            return key;
        if (!wait || !initialised())
            return 0;
        if (const NodeKeyHandler *handler = node_keys.load())
            handler->idle();
        if (!wait_for_session_event(plat::WAIT_FOREVER) && !initialised())
            return 0;
    }
}

extern "C" WK_API void wk_clear_keybuffer(void)
{
    init_if_needed();
    if (hmtxInBufSem.lock_for(LOCK_LIMIT_MS)) {
        input_ring.clear();
        if (WK_CONTROL.baud != 0)
            com_flush_input();
        hmtxInBufSem.unlock();
    }
    wk_kernel();
}

extern "C" WK_API int wk_keys_in_buffer(void)
{
    init_if_needed();
    return input_waiting() ? 1 : 0;
}

extern "C" WK_API int wk_wait_for_key(int milliseconds)
{
    init_if_needed();
    const uint32_t timeout = milliseconds < 0 ? plat::WAIT_FOREVER : static_cast<uint32_t>(milliseconds);
    return wait_for_session_event(timeout) ? 1 : 0;
}

extern "C" WK_API void wk_stuff_keyboard(char key)
{
    init_if_needed();
    add_key(static_cast<unsigned char>(key), SOURCE_REMOTE);
}
