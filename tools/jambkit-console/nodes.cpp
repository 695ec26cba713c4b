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
#include "platform/node_dirs.h"
#include "sysop/console_protocol.h"

namespace console {
namespace {

// How long a node gets to answer the list's question.
constexpr int INFO_WAIT_MS = 1000;
// How often the watch looks for nodes that started since.
constexpr int RESCAN_MS = 2000;


// Asks one node for its details; false when no session answers.
bool ask_node(const std::string &path, wk::ConsoleInfo *info)
{
    Connection connection;
    std::string why;
    if (!connection.open(path, wk::MODE_INFO, &why))
        return false;
    wk::ConsoleFrame frame;
    for (;;) {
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

// Connects to nodes not watched yet, keyed by their socket.
void watch_new_nodes(std::map<std::string, Connection> &watched,
                     std::map<std::string, unsigned> &nodes)
{
    std::vector<NodeSocket> sockets;
    std::string why;
    if (!find_node_sockets(&sockets, &why))
        return;
    for (const NodeSocket &socket : sockets) {
        if (watched.count(socket.path))
            continue;
        if (watched[socket.path].open(socket.path, wk::MODE_WATCH, &why))
            nodes[socket.path] = socket.node;
        else
            watched.erase(socket.path);
    }
}

bool node_sockets_or_say(std::vector<NodeSocket> *found)
{
    std::string why;
    if (find_node_sockets(found, &why))
        return true;
    fprintf(stderr, "jambkit-console: %s\n", why.c_str());
    return false;
}

bool same_directory(const std::string &a, const std::string &b)
{
    return plat::node_group_path(a) == plat::node_group_path(b);
}

// Prints the pages a node sent; false when it has gone.
bool report_pages(unsigned node, Connection &connection)
{
    const Connection::Result state = connection.receive();
    wk::ConsoleFrame frame;
    Connection::Result got;
    while ((got = connection.next(&frame)) == Connection::FRAME) {
        std::string caller, reason;
        if (frame.type == wk::FRAME_PAGE && wk::decode_page(frame.payload, &caller, &reason)) {
            print_time_stamp();
            printf("node %u: %s pages the sysop: %s\n", node, caller.c_str(), reason.c_str());
            fflush(stdout);
        }
        if (frame.type == wk::FRAME_END)
            return false;
    }
    return got != Connection::BAD && state != Connection::CLOSED;
}

}  // namespace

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
    for (const std::string &name : plat::names_with_prefix(dir, prefix)) {
        unsigned node;
        if (parse_node(name.substr(prefix.size()), &node))
            nodes.push_back(node);
    }
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

bool find_node_sockets(std::vector<NodeSocket> *found, std::string *why)
{
    const std::vector<std::string> runtimes = plat::runtime_dir_candidates();
    if (runtimes.empty()) {
        *why = "no private runtime directory of this user ($XDG_RUNTIME_DIR, /run/user/<uid>"
               " or /tmp/jambkit-<uid>)";
        return false;
    }
    found->clear();
    for (const std::string &runtime : runtimes) {
        std::vector<plat::NodeGroup> groups = plat::node_groups_in(runtime);
        groups.push_back(plat::NodeGroup{runtime, ""});  // sessions of kits before the groups
        for (const plat::NodeGroup &group : groups)
            for (unsigned node : socket_nodes(group.sockets))
                found->push_back(NodeSocket{
                    node, group.sockets + "/" + wk::console_socket_name(node), group.game_dir});
    }
    std::stable_sort(found->begin(), found->end(), [](const NodeSocket &a, const NodeSocket &b) {
        return a.game_dir != b.game_dir ? a.game_dir < b.game_dir : a.node < b.node;
    });
    return true;
}

bool find_node_socket(unsigned node, std::string *path, std::string *why,
                      const std::string &game_dir)
{
    std::vector<NodeSocket> sockets, running;
    if (!find_node_sockets(&sockets, why))
        return false;
    for (const NodeSocket &socket : sockets)
        if (socket.node == node && (game_dir.empty() || same_directory(socket.game_dir, game_dir)))
            running.push_back(socket);
    if (running.size() > 1) {
        // Of several socket files, those of sessions still running (asked
        // as the node list asks, so no viewer is counted for it).
        std::vector<NodeSocket> answering;
        wk::ConsoleInfo info;
        for (const NodeSocket &socket : running)
            if (ask_node(socket.path, &info))
                answering.push_back(socket);
        running = answering;
    }
    if (running.size() > 1) {
        // The one in the runtime directory this shell names wins over
        // those of sessions started with another.
        const std::vector<std::string> places = plat::runtime_dir_candidates();
        const std::string own = places.empty() ? std::string() : places[0] + "/";
        std::vector<NodeSocket> here;
        for (const NodeSocket &socket : running)
            if (!own.empty() && socket.path.compare(0, own.size(), own) == 0)
                here.push_back(socket);
        if (here.size() == 1)
            running = here;
    }
    if (running.size() == 1) {
        *path = running[0].path;
        return true;
    }
    if (running.empty()) {
        *why = "no session serves it" + (game_dir.empty() ? std::string() : " in " + game_dir);
        return false;
    }
    *why = "it runs in more than one game directory:";
    for (const NodeSocket &socket : running)
        *why += "\n  " + (socket.game_dir.empty() ? std::string("(unknown)") : socket.game_dir);
    *why += "\nName one after the node: jambkit-console " + std::to_string(node) + " <directory>";
    return false;
}

int list_nodes()
{
    std::vector<NodeSocket> sockets;
    if (!node_sockets_or_say(&sockets))
        return 1;
    int shown = 0;
    std::string group = "\n";  // no group yet
    for (const NodeSocket &socket : sockets) {
        wk::ConsoleInfo info;
        if (!ask_node(socket.path, &info))
            continue;  // a socket left by a session that is gone
        if (socket.game_dir != group) {
            group = socket.game_dir;
            printf("%s%s\n", shown ? "\n" : "",
                   group.empty() ? "Game directory unknown (an older kit)" : group.c_str());
            printf("  %-5s %-20s %-24s %5s  %s\n", "Node", "Program", "Caller", "Left", "Doing");
        }
        ++shown;
        printf("  %-5u %-20.20s %-24.24s %5d  %s\n", info.node, info.program.c_str(),
               info.caller.c_str(), info.minutes_left, info.activity.c_str());
    }
    if (shown == 0)
        printf("No node is running.\n");
    return 0;
}

int watch_pages()
{
    std::vector<NodeSocket> sockets;
    if (!node_sockets_or_say(&sockets))
        return 1;
    std::map<std::string, Connection> watched;
    std::map<std::string, unsigned> nodes;
    for (;;) {
        watch_new_nodes(watched, nodes);
        plat::Poller poller;
        std::vector<std::string> order;
        for (auto &entry : watched) {
            poller.add(entry.second.fd(), true, false);
            order.push_back(entry.first);
        }
        poller.wait(RESCAN_MS);
        for (size_t i = 0; i < order.size(); ++i)
            if (poller.readable(i) && !report_pages(nodes[order[i]], watched[order[i]])) {
                watched.erase(order[i]);
                nodes.erase(order[i]);
            }
    }
}

}  // namespace console
