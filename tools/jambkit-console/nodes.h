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

// Node numbers whose console socket files lie in a directory, in order
// (running sessions, and stale files of sessions that are gone).
std::vector<unsigned> socket_nodes(const std::string &dir);

// A node's console socket as found.
struct NodeSocket {
    unsigned node = 0;
    std::string path;      // the socket's path
    std::string game_dir;  // the game directory (board) it serves; "" unknown
};
// Every console socket this user's sessions may have made, whatever
// XDG_RUNTIME_DIR they ran with: each private runtime directory
// ($XDG_RUNTIME_DIR, /run/user/<uid>, /tmp/jambkit-<uid>) and each game
// directory's group in it; in order of game directory, then node.  Stale
// sockets of sessions that are gone are among them (connecting tells).
// False, with the reason, when there is nowhere to look.
bool find_node_sockets(std::vector<NodeSocket> *found, std::string *why);
// The console socket of a running session on `node`, of the game
// directory `game_dir` when that is not ""; of several, the only one in
// the runtime directory the environment names.  False (with why) when
// none answers, or more than one and none is that one.
bool find_node_socket(unsigned node, std::string *path, std::string *why,
                      const std::string &game_dir = "");

// Prints the running nodes; the program's exit status.
int list_nodes();
// Prints each page from any node as it happens, until stopped.
int watch_pages();

}  // namespace console

#endif
