/*
 * node_screens.h - what the node list, the private message, the message box
 * and the group chat share: the 0x87 colour delimiter, the saved screen,
 * the list of other nodes and the node-table copy's failure.
 */
#ifndef JAMBKIT_MULTINODE_NODE_SCREENS_H
#define JAMBKIT_MULTINODE_NODE_SCREENS_H

#include <cstdint>

#include "multinode/node_table.h"

namespace wk {

// Sets the colour delimiter to 0x87 for the lifetime of the object.
class NodeColours {
public:
    NodeColours();
    ~NodeColours();
    NodeColours(const NodeColours &) = delete;
    NodeColours &operator=(const NodeColours &) = delete;

private:
    uint8_t saved_;
};

// Saves rows 1 to 23 (callers with ANSI or AVATAR) and clears the screen;
// puts the rows back when it ends.
class SavedNodeScreen {
public:
    SavedNodeScreen();
    ~SavedNodeScreen();
    SavedNodeScreen(const SavedNodeScreen &) = delete;
    SavedNodeScreen &operator=(const SavedNodeScreen &) = delete;

private:
    void *saved_ = nullptr;
};

// A copy of the node table; when none can be made, the door ends with
// level (wk_exit) and null comes back.
NodeTable *copy_nodes_or_exit(int level);

// The frame of the node list, the private message and the group chat: the
// 0x87 delimiter, the saved and cleared screen and a copy of the node
// table (null when it could not be made), all put back or freed at the end.
class NodeScreen {
public:
    explicit NodeScreen(int copy_failure_level)
        : table_(copy_nodes_or_exit(copy_failure_level)) {}
    ~NodeScreen() { freeNodeTable(table_); }
    NodeScreen(const NodeScreen &) = delete;
    NodeScreen &operator=(const NodeScreen &) = delete;
    const NodeTable *table() const { return table_; }
    // True (after saying so and a key) when the copy shows nobody else.
    bool nobody_else_online() const;
    // Lists the other nodes; false when there is no copy or nobody else
    // (which it has said, with a key).
    bool list_others() const;

private:
    NodeColours colours_;
    SavedNodeScreen screen_;
    NodeTable *table_;
};
// The heading and one row per other named node.
void list_other_nodes(const NodeTable &table);
// "< Press a Key >" and a key.
void press_a_key();
// The node number typed in a line of up to 3 digits, or -1 when it is
// empty, out of range or names nobody in the table.
int read_named_node(const NodeTable &table);
// What a received record does again when it is shown: an announcement is
// answered once more, and the node table takes the sender.
void reapply_received(const NodeMessage &message);

}  // namespace wk

#endif
