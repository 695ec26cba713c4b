/*
 * pending.cpp - the multinode entry points of the kit core until the node
 * table and message pipes are built: a node that talks to no one.
 *
 * Placeholders: no pipe thread, no messages ever queued or shown, and the
 * three node screens of the caller's hot keys do nothing yet.
 */
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/messaging.h"

namespace wk {

bool pipes_start()
{
    events().pipe_ended.post();
    return true;
}

void pipes_leave() {}

// Placeholder: no message is ever queued.
void show_pending_messages() {}

// Placeholder: no message is ever shown.
bool messages_on_screen() { return false; }

}  // namespace wk

extern "C" WK_API int wk_show_message(const struct NodeMessage *)
{
    return 0;
}

// Placeholders for the node screens.
extern "C" WK_API void wk_list_nodes(void) {}
extern "C" WK_API void wk_enter_message(void) {}
extern "C" WK_API void wk_multichat(void) {}
