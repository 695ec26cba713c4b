/*
 * nodes.cpp - listing the running nodes and watching them for pages.
 */
#include "nodes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "connection.h"
#include "platform/console_socket.h"
#include "platform/runtime_dir.h"
#include "sysop/console_protocol.h"

namespace console {
namespace {

// How long a node gets to answer the list's question.
constexpr int INFO_WAIT_MS = 1000;
// How often the watch looks for nodes that started since.
constexpr int RESCAN_MS = 2000;


// For commands that cannot go on without the directory: the reason goes to stderr and the caller
// returns 1. Finding no sockets is still success.
bool node_sockets_or_say(std::vector<NodeSocket> *found)
{
    std::string why;
    if (find_node_sockets(found, &why))
        return true;
    fprintf(stderr, "jambkit-console: %s\n", why.c_str());
    return false;
}

// Asks one node for its details; false when no session answers.
bool ask_node(const std::string &path, wk::ConsoleInfo *info)
{
    Connection connection;
    std::string why;
    if (!connection.open(path, wk::MODE_INFO, &why))
        return false;
    wk::ConsoleFrame frame;
    for (;;) {
        // Frames of other types are skipped, and the time limit applies to each wait anew.
        // Silence, a close and a broken stream all count as no answer.
        if (connection.wait_frame(&frame, INFO_WAIT_MS) != Connection::FRAME)
            return false;
        if (frame.type == wk::FRAME_INFO)
            return wk::decode_info(frame.payload, info);
    }
}

void print_time_stamp()
{
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    printf("%02d:%02d:%02d ", local.tm_hour, local.tm_min, local.tm_sec);
}

// Connects to nodes not watched yet.
void watch_new_nodes(std::map<unsigned, Connection> &watched)
{
    std::vector<NodeSocket> sockets;
    std::string why;
    // A failed scan is passed over silently, as the watch loop scans again on its next pass.
    if (!find_node_sockets(&sockets, &why))
        return;
    for (const NodeSocket &socket : sockets) {
        if (watched.count(socket.node))
            continue;
        // Indexing creates the Connection inside the map, since it cannot be copied. A failed one
        // is erased at once, which lets the next scan retry it and keeps an unopened descriptor
        // out of the poller.
        if (!watched[socket.node].open(socket.path, wk::MODE_WATCH, &why))
            watched.erase(socket.node);
    }
}

// Prints the pages a node sent; false when it has gone.
bool report_pages(unsigned node, Connection &connection)
{
    // The result is kept until the frames are read: a door may send a page and close straight
    // away, and that page must still be printed.
    const Connection::Result state = connection.receive();
    wk::ConsoleFrame frame;
    Connection::Result got;
    while ((got = connection.next(&frame)) == Connection::FRAME) {
        std::string caller, reason;
        if (frame.type == wk::FRAME_PAGE && wk::decode_page(frame.payload, &caller, &reason)) {
            print_time_stamp();
            printf("node %u: %s pages the sysop: %s\n", node, caller.c_str(), reason.c_str());
            // Output to a pipe or file is buffered in blocks, so without this a notification
            // script would get pages late.
            fflush(stdout);
        }
        if (frame.type == wk::FRAME_END)
            return false;
    }
    return got != Connection::BAD && state != Connection::CLOSED;
}

}  // namespace

// Five digits at most keep the conversion from overflowing, and the last check then limits the
// value: "65535" passes, "65536" does not. Signs and spaces are refused, which strtoul alone would
// accept.
bool parse_node(const std::string &digits, unsigned *node)
{
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *node = static_cast<unsigned>(strtoul(digits.c_str(), nullptr, 10));
    return *node <= 0xFFFF;
}

std::vector<unsigned> socket_nodes(const std::string &dir)
{
    const std::string prefix = wk::CONSOLE_SOCKET_PREFIX;
    std::vector<unsigned> nodes;
    // Names with anything but a node number after the prefix are skipped. Sorting is by value, so
    // node 2 comes before node 10.
    for (const std::string &name : plat::names_with_prefix(dir, prefix)) {
        unsigned node;
        if (parse_node(name.substr(prefix.size()), &node))
            nodes.push_back(node);
    }
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// Lists socket names without connecting, so an entry may belong to a session that has ended; only
// opening it tells.
bool find_node_sockets(std::vector<NodeSocket> *found, std::string *why)
{
    std::string dir;
    if (!plat::runtime_dir(&dir, why))
        return false;
    found->clear();
    for (unsigned node : socket_nodes(dir))
        found->push_back({node, dir + "/" + wk::console_socket_name(node)});
    return true;
}

bool find_node_socket(unsigned node, std::string *path, std::string *why)
{
    std::vector<NodeSocket> sockets;
    if (!find_node_sockets(&sockets, why))
        return false;
    for (const NodeSocket &socket : sockets)
        if (socket.node == node) {
            *path = socket.path;
            return true;
        }
    *why = "no session serves it";
    return false;
}

int list_nodes()
{
    std::vector<NodeSocket> sockets;
    if (!node_sockets_or_say(&sockets))
        return 1;
    int shown = 0;
    for (const NodeSocket &socket : sockets) {
        wk::ConsoleInfo info;
        if (!ask_node(socket.path, &info))
            continue;  // a socket left by a session that is gone
        // The heading waits for the first node that answers, so it never stands above "No node is
        // running."
        if (shown++ == 0)
            printf("%-5s %-20s %-24s %5s  %s\n", "Node", "Program", "Caller", "Left", "Doing");
        // Program and caller are both padded and cut to their widths, which keeps the columns
        // aligned for long names.
        printf("%-5u %-20.20s %-24.24s %5d  %s\n", info.node, info.program.c_str(),
               info.caller.c_str(), info.minutes_left, info.activity.c_str());
    }
    if (shown == 0)
        printf("No node is running.\n");
    return 0;
}

int watch_pages()
{
    // This first scan only makes an unusable directory end the command with a message; its list is
    // not used, as watch_new_nodes makes its own.
    std::vector<NodeSocket> sockets;
    if (!node_sockets_or_say(&sockets))
        return 1;
    std::map<unsigned, Connection> watched;
    for (;;) {
        watch_new_nodes(watched);
        plat::Poller poller;
        // The poller knows its sockets by the order they were added, so order maps index i back to
        // a node number. Walking this copy also lets nodes be erased from the map without shifting
        // the indexes.
        std::vector<unsigned> order;
        for (auto &entry : watched) {
            poller.add(entry.second.fd(), true, false);
            order.push_back(entry.first);
        }
        // The time limit brings the loop back to scanning even when every node is quiet, so a new
        // node is looked for within about 2 seconds.
        poller.wait(RESCAN_MS);
        // Erasing a node destroys its Connection and closes the socket, and the next scan can then
        // connect to a new session under the same number.
        for (size_t i = 0; i < order.size(); ++i)
            if (poller.readable(i) && !report_pages(order[i], watched[order[i]]))
                watched.erase(order[i]);
    }
}

}  // namespace console
