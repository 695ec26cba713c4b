/*
 * node_record_fuzz.cpp - a received node message on any bytes, as the pipe
 * thread files it: the checks, the node table, the queue, and the record
 * handed on as the program would take it.  The input is cut into records
 * of 299 bytes (the last may be short), so runs of records reach a queue
 * that fills and node-table entries that change.
 *
 * Messaging stays off for sending (single_node), so an announcement's
 * answer goes nowhere; the checks use max_nodes as a running node would.
 */
#include <cstdint>
#include <cstring>

#include "jambkit/control.h"
#include "multinode/node_message.h"
#include "multinode/node_table.h"
#include "multinode/pipes.h"

namespace {

bool prepared = false;

void prepare()
{
    WK_CONTROL.max_nodes = 10;
    WK_CONTROL.single_node = 1;
    WK_CONTROL.node = 1;
    wk::node_table_create(WK_CONTROL.max_nodes);
    prepared = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!prepared)
        prepare();
    size_t at = 0;
    do {
        const size_t left = size - at;
        wk::file_received_record(data + at, left < wk::NODE_MESSAGE_BYTES ? left : wk::NODE_MESSAGE_BYTES);
        at += wk::NODE_MESSAGE_BYTES;
    } while (at < size);
    // The whole input as one record too: long ones must be refused whole.
    if (size > wk::NODE_MESSAGE_BYTES)
        wk::file_received_record(data, size);
    NodeMessage m;
    while (wk::takeMessage(&m)) {
        if (strnlen(m.sender_name, sizeof m.sender_name) == sizeof m.sender_name ||
            strnlen(m.text, sizeof m.text) == sizeof m.text || m.type < 0 || m.type > 7 ||
            m.sender_node < 0 || m.sender_node > WK_CONTROL.max_nodes)
            __builtin_trap();  // a record that passed the checks must be sound
    }
    wk::NodeTable *table = wk::copy_nodelist();
    wk::countOthers(table);
    wk::freeNodeTable(table);
    return 0;
}
