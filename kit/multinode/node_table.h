/*
 * node_table.h - who is on the other nodes, and who of them is in the
 * group chat.
 *
 * Data model: two name tables of max_nodes + 1 entries (node 0 ...
 * max_nodes), each entry a 36-byte zero-terminated name; an empty entry
 * means nobody is known there.  The node table lives from start-up to the
 * end of the door; the chat table only while the local caller is in the
 * group chat.  Both change only through received messages and failed
 * sends, under the node mutex (5 s for an update, 60 s for a copy); every
 * other reader works on a copy.
 */
#ifndef JAMBKIT_MULTINODE_NODE_TABLE_H
#define JAMBKIT_MULTINODE_NODE_TABLE_H

#include <array>
#include <vector>

#include "multinode/node_message.h"

namespace wk {

using NodeName = std::array<char, NODE_NAME_BYTES>;

struct NodeTable {
    std::vector<NodeName> names;  // index: node number
    bool has(int node) const
    {
        return node >= 0 && node < static_cast<int>(names.size()) && names[node][0] != '\0';
    }
};

// Makes the node table of max_nodes + 1 empty entries; false without memory.
bool node_table_create(int max_nodes);
// Sets or empties one entry of the node table (nodes outside it are ignored).
void node_table_set(int node, const char *name);
void node_table_clear(int node);
// What a received record does to the node table: a leaving message
// empties the sender's entry, any other sets it to the sender's name.
void node_table_apply(const NodeMessage &message);

// A copy of the node table, or null (after its message) when none can be
// made; free it with freeNodeTable.
NodeTable *copy_nodelist();
void freeNodeTable(NodeTable *table);
// The entries that are not empty, the own node left out.
int countOthers(const NodeTable *table);

// The chat table: made when the caller enters the group chat, freed when
// they leave.  While none exists, its updates do nothing.
bool chat_table_create();
void chat_table_free();
void chat_table_set(int node, const char *name);
void chat_table_clear(int node);
// Nodes with a chat-table entry, by node number (empty when none exists).
std::vector<bool> chat_table_members();

}  // namespace wk

#endif
