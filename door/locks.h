/*
 * locks.h - the lock files through which the door's nodes share their files.
 *
 * A node holds the lock on a resource ("USERS", "INDEX", "STY7", ...) while
 * the file <resource>.L<node> exists in the game directory, the node number
 * written in base 36 (0-9, a-z).  The file holds the eleven characters
 * "FILE IN USE".  A resource is free when no live node has such a file: the
 * holder keeps a file lock on its lock file, and a lock file without one was
 * left by a node that died and is removed by whoever finds it.  Nodes that
 * wait for a lock, or were refused one, queue through markers
 * <resource>.W<node> beside the lock files (locks.cpp tells their order).
 */
#ifndef QUILMOOT_LOCKS_H
#define QUILMOOT_LOCKS_H

#include <string>
#include <vector>

// Results of lock_file.
enum LockResult {
    LOCK_TAKEN = 0,    // this node now holds the lock
    LOCK_BUSY = 1,     // another holder, or the 20-second wait ran out
    LOCK_FAILED = 255  // the lock file could not be written
};

// Takes the lock on a resource; with wait, tries for up to 20 seconds.
int lock_file(const char *resource, bool wait);
// Takes the lock without waiting, like lock_file(resource, false); a node
// refused keeps its place in the resource's queue, so that of the nodes that
// keep asking, the one refused longest ago has the lock next.
int lock_file_in_turn(const char *resource);
// Removes this node's lock file of the resource; a missing file is no error.
void unlock_file(const char *resource);
// Removes every lock file of this node: its story locks, USERS and INDEX.
void release_node_locks();
// This process holds the lock on the resource.
bool lock_held_here(const char *resource);
// Removes every story lock file whose holder is gone.
void reap_dead_story_locks();
// The stories whose lock files were found left by a dead holder (here, or at
// start-up from this node's earlier run) since the last call; the list is
// emptied.
std::vector<int> take_reaped_stories();

// The node number as the lock file names write it (0 "0", 10 "a", 36 "10").
std::string node_base36(unsigned node);
// File name (without directory) of this node's lock on a resource.
std::string lock_file_name(const char *resource);

#endif
