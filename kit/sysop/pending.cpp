/*
 * pending.cpp - the sysop entry points of the kit core until the status
 * line personalities and the sysop chat are built: no status line.
 */
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/sysop.h"

namespace wk {

void status_start() {}
void status_refresh() {}
void status_hotkey_notice() {}
bool chat_hook_running() { return false; }
void start_sysop_chat() {}

}  // namespace wk

extern "C" WK_API void wk_set_statusline(int page)
{
    WK_CONTROL.statusline_current = static_cast<uint8_t>(page);
}
