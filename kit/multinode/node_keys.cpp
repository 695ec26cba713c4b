/*
 * node_keys.cpp - the messaging hot keys: Ctrl-T the group chat, Ctrl-O
 * the node list, Ctrl-E a private message, while the kit talks to other
 * nodes.  Received messages are shown while the door waits for a key.
 */
#include "comm/node_keys.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/messaging.h"

namespace wk {
namespace {

constexpr unsigned char CTRL_E = 5;
constexpr unsigned char CTRL_O = 15;
constexpr unsigned char CTRL_T = 20;

bool node_key(unsigned char key)
{
    const wk_control_t &c = WK_CONTROL;
    if (c.max_nodes < 2 || c.single_node)
        return false;
    return key == CTRL_T || key == CTRL_O || key == CTRL_E;
}

void run_node_key(unsigned char key)
{
    switch (key) {
    case CTRL_T: wk_multichat(); break;
    case CTRL_O: wk_list_nodes(); break;
    case CTRL_E: wk_enter_message(); break;
    default: break;
    }
}

const NodeKeyHandler handler{node_key, messages_on_screen, run_node_key,
                             show_pending_messages};

}  // namespace

void messaging_register_keys()
{
    input_set_node_keys(&handler);
}

}  // namespace wk
