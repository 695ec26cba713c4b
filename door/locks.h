/*
 * locks.h - the lock files through which the door's nodes share their files.
 *
 * A node holds the lock on a resource ("USERS", "INDEX", "STY7", ...) while
 * the file <resource>.L<node> exists in the game directory, the node number
 * written in base 36 (0-9, a-z).  The file holds the eleven characters
 * "FILE IN USE".  A resource is free when no node has such a file.
 */
#ifndef QUILMOOT_LOCKS_H
#define QUILMOOT_LOCKS_H

#include <string>

// Results of lock_file.
enum LockResult {
    LOCK_TAKEN = 0,    // this node now holds the lock
    LOCK_BUSY = 1,     // another holder, or the 20-second wait ran out
    LOCK_FAILED = 255  // the lock file could not be written
};

// Takes the lock on a resource; with wait, tries for up to 20 seconds.
int lock_file(const char *resource, bool wait);
// Removes this node's lock file of the resource; a missing file is no error.
void unlock_file(const char *resource);
// Removes every lock file of this node: its story locks, USERS and INDEX.
void release_node_locks();

// The node number as the lock file names write it (0 "0", 10 "a", 36 "10").
std::string node_base36(unsigned node);
// File name (without directory) of this node's lock on a resource.
std::string lock_file_name(const char *resource);

#endif
