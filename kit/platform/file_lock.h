/*
 * file_lock.h - marker files whose holder can be told alive or dead.
 *
 * A marker file (a door's lock file, for instance) is created exclusively
 * and, for as long as its maker holds it, carries an open-file-description
 * lock.  The kernel drops that lock when the maker's process ends however it
 * ends, so a marker file whose lock can be taken by someone else has been
 * left behind by a process that is gone, and may be removed.
 */
#ifndef JAMBKIT_PLATFORM_FILE_LOCK_H
#define JAMBKIT_PLATFORM_FILE_LOCK_H

#include <cstddef>

namespace plat {

enum class MarkerResult {
    held,    // the marker is ours; its descriptor is returned
    exists,  // a file of that name is there already (or was just reaped under us)
    failed   // the file could not be created or written
};

// Creates `path` exclusively holding `content` and locks it; on `held` the
// descriptor stays open (and locked) until release_marker.
MarkerResult create_marker(const char *path, const char *content, size_t length, int *fd);
// Closes a marker's descriptor, which drops its lock; the caller removes
// the file first.
void release_marker(int fd);
// True when `path` exists and some live process holds its lock.  A marker
// nobody holds is removed; the result is then false.
bool marker_alive_or_reap(const char *path);

}  // namespace plat

#endif
