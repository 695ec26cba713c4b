/*
 * line_input.cpp - a line of text, a choice of keys, and a menu from a
 * display file that can be answered while it is still being sent.
 *
 * All of them read keys through the kit's key reader (comm/caller_keys.h),
 * so that a key sequence is one key and none of its bytes is typed, and
 * echo through the output core,
 * so the caller and the local screen see the same.  Each stops when the
 * session has ended under it (wk_exit returned because no_exit is set).
 */
#include <cstring>

#include "comm/caller_keys.h"
#include "screen/hotkey_menu.h"
#include "jambkit/display.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/output.h"

namespace wk {

const char *hotkey_menu_keys = nullptr;
unsigned char hotkey_menu_pressed = 0;

namespace {

constexpr unsigned char BACKSPACE = 8;
constexpr unsigned char ENTER = 13;

unsigned char ascii_lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace
}  // namespace wk

using namespace wk;

extern "C" WK_API void wk_input_str(char *buffer, int max, unsigned char low, unsigned char high)
{
    ensure_init();
    if (buffer == nullptr) {
        WK_CONTROL.error = WK_ERR_PARAMETER;
        return;
    }
    int length = 0;
    for (;;) {
        const int key = read_key();
        if (!initialised() || key == ENTER)
            break;
        if (key == BACKSPACE && length > 0) {
            wk_disp_str("\b \b");
            --length;
        } else if (key != 0 && key >= low && key <= high && key <= 127 && length < max) {
            const char echo[2] = {static_cast<char>(key), '\0'};
            wk_disp_str(echo);
            buffer[length++] = static_cast<char>(key);
        }
    }
    buffer[length] = '\0';
    wk_disp_str("\n\r");
}

extern "C" WK_API char wk_get_answer(const char *choices)
{
    ensure_init();
    if (choices == nullptr || *choices == '\0') {
        // Nothing could ever match: report it rather than wait for ever.
        WK_CONTROL.error = WK_ERR_PARAMETER;
        return 0;
    }
    for (;;) {
        const int read = read_key();
        if (!initialised())
            return 0;
        if (read > 0xFF)
            continue;  // a named key answers nothing
        const unsigned char key = ascii_lower(static_cast<unsigned char>(read));
        for (const char *c = choices; *c; ++c)
            if (ascii_lower(static_cast<unsigned char>(*c)) == key)
                return *c;
    }
}

extern "C" WK_API char wk_hotkey_menu(const char *file, const char *keys, unsigned char wait)
{
    ensure_init();
    if (keys == nullptr) {
        WK_CONTROL.error = WK_ERR_PARAMETER;
        return 0;
    }
    hotkey_menu_keys = keys;
    hotkey_menu_pressed = 0;
    const int sent = wk_send_file(file);
    hotkey_menu_keys = nullptr;
    if (hotkey_menu_pressed != 0)
        return static_cast<char>(hotkey_menu_pressed);
    if (!sent || !wait)
        return 0;
    const char key = wk_get_answer(keys);
    if (WK_CONTROL.baud != 0)
        com_purge_output();  // the rest of the menu is no longer wanted
    return key;
}
