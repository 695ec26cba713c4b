/*
 * pending.cpp - the multinode entry points of the kit core until the node
 * table and message pipes are built: a node that talks to no one.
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

}  // namespace wk

extern "C" WK_API int wk_show_message(const struct NodeMessage *)
{
    return 0;
}
