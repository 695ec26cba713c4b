/*
 * node_keys.h - hot keys that a subsystem above comm runs in place of
 * handing them out as keys (internal).
 *
 * The messaging subsystem registers its Ctrl-T, Ctrl-O and Ctrl-E here at
 * wk_init; the input queue offers it every key it is about to hand out
 * and calls it while wk_get_key waits, so comm needs nothing of messaging.
 */
#ifndef JAMBKIT_COMM_NODE_KEYS_H
#define JAMBKIT_COMM_NODE_KEYS_H

namespace wk {

struct NodeKeyHandler {
    // The key is one of its hot keys now (messaging is on).
    bool (*takes)(unsigned char key);
    // Something of its own is on screen and closes first (a node message
    // waiting for message_key).
    bool (*busy)();
    // Runs the hot key's screen; it reads keys itself.
    void (*run)(unsigned char key);
    // wk_get_key waits for a key: what came in meanwhile is shown.
    void (*idle)();
};

// Registers the handler, or none with null.
void input_set_node_keys(const NodeKeyHandler *handler);

}  // namespace wk

#endif
