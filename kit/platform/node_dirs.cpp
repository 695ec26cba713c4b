/*
 * node_dirs.cpp - the socket directories of groups of nodes.
 */
#include "platform/node_dirs.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/runtime_dir.h"

namespace plat {
namespace {

// The same bound serves name_group and node_groups_in, so both read the group file under one
// limit.
constexpr size_t GROUP_FILE_LIMIT = 4096;

// FNV-1a: a short, stable name for a path.
uint64_t path_hash(const std::string &text)
{
    // The result ends up in a directory name on disk, so changing the constants or the steps would
    // give each game directory a new group, apart from nodes still using the old one.
    uint64_t hash = 0xcbf29ce484222325ULL;
    // Unsigned bytes keep a character above 127 from being sign-extended and flipping the upper
    // bits of the hash.
    for (unsigned char ch : text) {
        hash ^= ch;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// A directory only this user can enter, and no symbolic link.
bool is_own_private_dir(const std::string &dir, std::string *why)
{
    struct stat st {};
    // lstat looks at a link itself, not its target, so a link to a good directory still fails the
    // S_ISDIR test below.
    if (lstat(dir.c_str(), &st) != 0) {
        *why = dir + ": " + strerror(errno);
        return false;
    }
    // The mask 077 covers all group and other bits: mode 0700 leaves 0 and passes, 0750 leaves 050
    // and is refused.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        *why = dir + ": not a private directory of this user";
        return false;
    }
    return true;
}

// Writes the group's file when it does not already name the directory.
void name_group(const std::string &dir, const std::string &game_dir)
{
    const std::string file = dir + "/" + NODE_GROUP_FILE;
    std::string named;
    // The newline is part of the comparison because it is part of what gets written; a matching
    // file is left untouched.
    if (read_file(file, &named, GROUP_FILE_LIMIT) && named == game_dir + "\n")
        return;
    replace_file(file, game_dir + "\n");
}

}  // namespace

std::string node_group_path(const std::string &game_dir)
{
    char resolved[PATH_MAX];
    // Resolving first makes different spellings of one directory hash alike. When realpath fails
    // the text is used as given, so two spellings then count as two groups.
    std::string path = realpath(game_dir.c_str(), resolved) ? std::string(resolved) : game_dir;
    // Needed for the unresolved case: "/doors/game//" becomes "/doors/game", while a lone "/" is
    // kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string node_group_name(const std::string &game_dir)
{
    // Sixteen digits and the terminating NUL; the zero padding below keeps the width fixed even
    // for a small hash.
    char hex[17];
    snprintf(hex, sizeof hex, "%016llx",
             static_cast<unsigned long long>(path_hash(node_group_path(game_dir))));
    return std::string(NODE_GROUP_PREFIX) + hex;
}

bool node_group_dir(const std::string &game_dir, std::string *path, std::string *why)
{
    std::string runtime, reason;
    if (!runtime_dir(&runtime, &reason)) {
        if (why)
            *why = reason;
        return false;
    }
    const std::string dir = runtime + "/" + node_group_name(game_dir);
    // EEXIST is the normal case for every node after the first, and for two nodes starting
    // together.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        if (why)
            *why = dir + ": " + strerror(errno);
        return false;
    }
    // Has to follow mkdir: EEXIST does not tell who owns the entry, what its mode is, or even that
    // it is a directory.
    if (!is_own_private_dir(dir, &reason)) {
        if (why)
            *why = reason;
        return false;
    }
    name_group(dir, node_group_path(game_dir));
    *path = dir;
    return true;
}

std::string program_directory()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the returned count.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::string();
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    // "/opt/kit/door" gives "/opt/kit"; for "/door" the slash is at 0 and one character is kept,
    // giving "/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::vector<std::string> runtime_dir_candidates()
{
    const std::string uid = std::to_string(static_cast<unsigned long>(getuid()));
    std::vector<std::string> places;
    // A relative value is passed over, since it would depend on the current directory.
    if (const char *xdg = getenv("XDG_RUNTIME_DIR"))
        if (*xdg == '/')
            places.emplace_back(xdg);
    places.push_back("/run/user/" + uid);
    places.push_back("/tmp/jambkit-" + uid);
    std::vector<std::string> found, seen;
    for (const std::string &place : places) {
        std::string why;
        const std::string real = node_group_path(place);
        // Duplicates are found by real path, but privacy is checked on the path as spelled. A
        // rejected spelling is not put in seen, so a later spelling of the same directory can
        // still be accepted.
        if (std::find(seen.begin(), seen.end(), real) != seen.end() ||
            !is_own_private_dir(place, &why))
            continue;
        seen.push_back(real);
        found.push_back(place);
    }
    return found;
}

std::vector<NodeGroup> node_groups_in(const std::string &runtime)
{
    std::vector<NodeGroup> groups;
    // A directory that cannot be opened gives an empty list, the same as one without groups.
    DIR *dir = opendir(runtime.c_str());
    if (dir == nullptr)
        return groups;
    const size_t prefix = strlen(NODE_GROUP_PREFIX);
    while (const dirent *entry = readdir(dir)) {
        if (strncmp(entry->d_name, NODE_GROUP_PREFIX, prefix) != 0)
            continue;
        NodeGroup group;
        group.sockets = runtime + "/" + entry->d_name;
        std::string why;
        // The prefix alone proves nothing: plain files, links and other users' directories of that
        // name are skipped here.
        if (!is_own_private_dir(group.sockets, &why))
            continue;
        // Takes off the newline that name_group appends, so game_dir compares equal to a
        // node_group_path result.
        if (read_file(group.sockets + "/" + NODE_GROUP_FILE, &group.game_dir, GROUP_FILE_LIMIT) &&
            !group.game_dir.empty() && group.game_dir.back() == '\n')
            group.game_dir.pop_back();
        groups.push_back(group);
    }
    closedir(dir);
    // readdir promises no order; sorting gives a steady list, with unnamed groups first.
    std::sort(groups.begin(), groups.end(),
              [](const NodeGroup &a, const NodeGroup &b) { return a.game_dir < b.game_dir; });
    return groups;
}

}  // namespace plat
