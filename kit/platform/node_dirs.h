/*
 * node_dirs.h - where one group of nodes keeps its sockets.
 *
 * The nodes of one door's game directory talk to each other through their
 * message pipes, and the sysop's console reaches each node through its
 * console socket.  Another board, a test copy or another door run by the
 * same user on the same node numbers must never meet them, so each game
 * directory has a directory of its own inside the private runtime
 * directory (runtime_dir.h): "nodes-" and a hash of the game directory's
 * path, mode 0700, with a file "directory" that names the game directory
 * for the console's node list.
 */
#ifndef JAMBKIT_PLATFORM_NODE_DIRS_H
#define JAMBKIT_PLATFORM_NODE_DIRS_H

#include <string>
#include <vector>

namespace plat {

constexpr const char NODE_GROUP_PREFIX[] = "nodes-";
constexpr const char NODE_GROUP_FILE[] = "directory";

// The game directory as the groups know it: its real path, without a
// trailing "/" (the path as given when it does not exist).
std::string node_group_path(const std::string &game_dir);
// The name of the group's directory: NODE_GROUP_PREFIX and 16 hex digits.
std::string node_group_name(const std::string &game_dir);
// The group's socket directory, made when missing; false (with why) when
// there is no private runtime directory or the group's directory is not
// this user's own.
bool node_group_dir(const std::string &game_dir, std::string *path, std::string *why);
// The directory of the running program ("" when it cannot be told).
std::string program_directory();

// Every private runtime directory a session of this user may have used:
// $XDG_RUNTIME_DIR, /run/user/<uid> and /tmp/jambkit-<uid>, those that
// exist and are private, each once.
std::vector<std::string> runtime_dir_candidates();
// The group directories inside one runtime directory, with the game
// directory each names ("" when its file is missing).
struct NodeGroup {
    std::string sockets;   // the directory holding the sockets
    std::string game_dir;  // what its NODE_GROUP_FILE says
};
std::vector<NodeGroup> node_groups_in(const std::string &runtime);

}  // namespace plat

#endif
