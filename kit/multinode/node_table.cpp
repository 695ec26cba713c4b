/*
 * node_table.cpp - the node table and the chat table under the node mutex.
 */
#include "multinode/node_table.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/kit_state.h"
#include "jambkit/control.h"
#include "jambkit/session.h"
#include "platform/clock.h"
#include "platform/sync.h"

namespace wk {
namespace {

// Keeps the names of callers on the nodes and of those in the group chat, in two tables guarded by
// one mutex. Changes go through update, which runs a small function while holding the mutex;
// set_entry drops node numbers outside the table and changes to a missing chat table. Readers get
// a private copy from copy_nodelist or a membership list from chat_table_members, so they can
// print or wait for keys without holding the mutex. node_table_create has to come before
// chat_table_create, which takes its size from the node table.
constexpr uint32_t UPDATE_LOCK_MS = 5000;
constexpr uint32_t COPY_LOCK_MS = 60000;
constexpr uint32_t FAILURE_PAUSE_MS = 5000;

plat::TimedMutex node_mutex;
NodeTable node_table;
std::unique_ptr<NodeTable> chat_table;

NodeName name_of(const char *name)
{
    // The entry starts as zeros and at most 35 characters are copied, so it stays terminated. A
    // null name gives an empty entry, the same as clearing the node.
    NodeName entry{};
    if (name)
        memcpy(entry.data(), name, strnlen(name, entry.size() - 1));
    return entry;
}

// Runs change on a table under the node mutex.  An update that cannot get
// the mutex in 5 s is dropped, with a note on the console.
template <typename Change>
void update(Change change)
{
    if (!node_mutex.lock_for(UPDATE_LOCK_MS)) {
        console_message("\nNode table busy: an update was dropped.");
        return;
    }
    // An exception leaving change would skip the unlock below, so the two create functions catch
    // bad_alloc inside their callbacks.
    change();
    node_mutex.unlock();
}

void set_entry(NodeTable *table, int node, const NodeName &name)
{
    if (table && node >= 0 && node < static_cast<int>(table->names.size()))
        table->names[node] = name;
}

}  // namespace

bool node_table_create(int max_nodes)
{
    bool made = true;
    update([&] {
        try {
            // Nodes 0 and max_nodes both count, so 10 nodes need 11 entries.
            node_table.names.assign(static_cast<size_t>(max_nodes) + 1, NodeName{});
        } catch (const std::bad_alloc &) {
            made = false;
        }
        chat_table.reset();
    });
    return made;
}

void node_table_set(int node, const char *name)
{
    // The entry is prepared before the mutex is taken, which keeps the locked part to one
    // assignment.
    const NodeName entry = name_of(name);
    update([&] { set_entry(&node_table, node, entry); });
}

void node_table_clear(int node)
{
    update([&] { set_entry(&node_table, node, NodeName{}); });
}

void node_table_apply(const NodeMessage &message)
{
    // Any type but MSG_LEAVING refreshes the name, so a node whose announcement was missed appears
    // with its next message.
    if (message.type == MSG_LEAVING)
        node_table_clear(message.sender_node);
    else
        node_table_set(message.sender_node, message.sender_name);
}

NodeTable *copy_nodelist()
{
    if (!node_mutex.lock_for(COPY_LOCK_MS)) {
        console_message("\n\aCritical Error:  copy_nodelist cannot claim Queue semaphore!");
        plat::sleep_ms(FAILURE_PAUSE_MS);
        wk_exit(0, 0);
        return nullptr;
    }
    NodeTable *copy = new (std::nothrow) NodeTable;
    // Tracked apart from copy because there are two allocations, the table and its names, each
    // with its own failure message. Those messages wait until the mutex is released.
    bool filled = copy != nullptr;
    if (copy) {
        try {
            copy->names = node_table.names;
        } catch (const std::bad_alloc &) {
            filled = false;
        }
    }
    node_mutex.unlock();
    if (!copy) {
        console_message("\n\aOut of memory creating node table!");
    } else if (!filled) {
        console_message("\n\aOut of memory initializing node data!");
        delete copy;
        copy = nullptr;
    }
    return copy;
}

void freeNodeTable(NodeTable *table)
{
    // Null is allowed, as deleting it does nothing; NodeScreen relies on this when its copy
    // failed.
    delete table;
}

int countOthers(const NodeTable *table)
{
    if (!table)
        return 0;
    int count = 0;
    for (int node = 0; node < static_cast<int>(table->names.size()); ++node)
        if (node != WK_CONTROL.node && table->has(node))
            ++count;
    return count;
}

bool chat_table_create()
{
    bool made = true;
    update([&] {
        try {
            chat_table = std::make_unique<NodeTable>();
            chat_table->names.assign(node_table.names.size(), NodeName{});
        } catch (const std::bad_alloc &) {
            // Dropping the half-made table leaves the pointer null, the state in which chat
            // updates are ignored.
            chat_table.reset();
            made = false;
        }
    });
    return made;
}

void chat_table_free()
{
    update([] { chat_table.reset(); });
}

void chat_table_set(int node, const char *name)
{
    const NodeName entry = name_of(name);
    update([&] { set_entry(chat_table.get(), node, entry); });
}

void chat_table_clear(int node)
{
    update([&] { set_entry(chat_table.get(), node, NodeName{}); });
}

std::vector<bool> chat_table_members()
{
    // The result stays empty when there is no chat table or the mutex was not obtained, so a
    // caller has to check its size before indexing by node number.
    std::vector<bool> members;
    update([&] {
        if (!chat_table)
            return;
        for (int node = 0; node < static_cast<int>(chat_table->names.size()); ++node)
            members.push_back(chat_table->has(node));
    });
    return members;
}

}  // namespace wk
