/*
 * nodes.h - jambkit-console without a node: the list of running nodes, and
 * the watch for pages.
 */
#ifndef JAMBKIT_CONSOLE_NODES_H
#define JAMBKIT_CONSOLE_NODES_H

#include <string>
#include <vector>

namespace console {

// A node number as typed: 1 to 5 digits, at most 65535.
bool parse_node(const std::string &digits, unsigned *node);

// Node numbers whose console socket files lie in the runtime directory,
// in order (running sessions, and stale files of sessions that are gone).
std::vector<unsigned> socket_nodes(const std::string &dir);

// A node's console socket as found.
struct NodeSocket {
    unsigned node;
    std::string path;
};

// Every node console socket this user's sessions may serve, in node order
// (stale files of sessions that are gone included: connecting tells).
// False, with the reason, when there is nowhere to look.
bool find_node_sockets(std::vector<NodeSocket> *found, std::string *why);
// The socket of one node; false with the reason when there is none.
bool find_node_socket(unsigned node, std::string *path, std::string *why);

// Prints the running nodes; the program's exit status.
int list_nodes();
// Prints each page from any node as it happens, until stopped.
int watch_pages();

}  // namespace console

#endif
