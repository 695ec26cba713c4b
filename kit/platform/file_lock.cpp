/*
 * file_lock.cpp - marker files held by an open-file-description lock.
 *
 * The maker's steps: create exclusively, write, lock, and check that the
 * name still refers to the file it locked.  The reaper's steps: open, lock
 * (which fails while the maker holds it), check that the name still refers
 * to that file, remove it, unlock.  A maker caught between creating and
 * locking by a reaper loses its file and reports it as taken by someone
 * else; it never ends up believing it holds a marker that is gone.
 */
#include "file_lock.h"
#include "write_whole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

namespace {

// Locks the whole file for this open file description; false when another
// description (in any process) holds a lock on it.
bool lock_description(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The name still refers to the file open on fd.
bool name_refers_to(const char *path, int fd)
{
    struct stat by_name {};
    struct stat by_fd {};
    return stat(path, &by_name) == 0 && fstat(fd, &by_fd) == 0 &&
           by_name.st_dev == by_fd.st_dev && by_name.st_ino == by_fd.st_ino;
}

}  // namespace

MarkerResult create_marker(const char *path, const char *content, size_t length, int *fd)
{
    const int made = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (made < 0)
        return errno == EEXIST ? MarkerResult::exists : MarkerResult::failed;
    if (!lock_description(made, F_WRLCK) || !name_refers_to(path, made)) {
        close(made);  // a reaper took it for a dead node's file
        return MarkerResult::exists;
    }
    if (!write_whole(made, content, length)) {
        unlink(path);
        close(made);
        return MarkerResult::failed;
    }
    *fd = made;
    return MarkerResult::held;
}

void release_marker(int fd)
{
    if (fd >= 0)
        close(fd);
}

bool marker_alive_or_reap(const char *path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT;  // present but unreadable: assume a live holder
    bool alive = !lock_description(fd, F_RDLCK);
    if (!alive) {
        if (name_refers_to(path, fd))
            unlink(path);
        else
            alive = access(path, F_OK) == 0;  // replaced meanwhile by a new marker
    }
    close(fd);
    return alive;
}

}  // namespace plat
