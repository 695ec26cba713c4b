/*
 * keyboard_pending.cpp - the comm entry points of the kit core until the keyboard
 * thread and the input queue are built: a plain queue of stuffed keys.
 */
#include <deque>
#include <mutex>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/session.h"

namespace wk {
namespace {
// Guards both deques, and is held while input_available is posted or reset, so the event changes
// in step with them.
std::mutex queue_mutex;
std::deque<unsigned char> queue;
std::deque<int> hotkeys;
}  // namespace

bool keyboard_start(uint32_t) { return true; }
void keyboard_shutdown() {}

bool get_hotkey(int *code)
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    if (hotkeys.empty())
        return false;
    *code = hotkeys.front();
    hotkeys.pop_front();
    return true;
}

// The source byte is ignored, so local and stuffed keys are queued alike.
void add_key(unsigned char key, unsigned char)
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    queue.push_back(key);
    events().input_available.post();
}

void add_hotkey(int code)
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    hotkeys.push_back(code);
    events().input_available.post();
}

}  // namespace wk
using namespace wk;

static bool take_key(unsigned char *key)
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    if (queue.empty()) {
        // Reset under the lock that add_key posts under: a key arriving after the empty test waits
        // for the lock and posts afterwards, so its wake-up is not erased.
        events().input_available.reset();
        return false;
    }
    *key = queue.front();
    queue.pop_front();
    return true;
}

extern "C" WK_API unsigned char wk_get_key(int wait)
{
    for (;;) {
        wk_kernel();
        unsigned char key = 0;
        if (take_key(&key))
            return key;
        if (!wait)
            return 0;
        // The result is not used: after a wake-up or the time limit the loop runs wk_kernel and
        // tries the queue again.
        events().wait_any.wait(30000);
    }
}

extern "C" WK_API void wk_stuff_keyboard(char key)
{
    init_if_needed();
    add_key(static_cast<unsigned char>(key), 1);
}
