/*
 * scratch_dir.h - a directory for the files a fuzz target writes, in memory
 * when the system has /dev/shm, removed when the process ends.
 */
#ifndef FUZZ_SCRATCH_DIR_H
#define FUZZ_SCRATCH_DIR_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace fuzzing {

inline std::string &scratch_dir_path()
{
    static std::string path;
    return path;
}

inline void remove_scratch_dir()
{
    const std::string command = "rm -rf '" + scratch_dir_path() + "'";
    if (system(command.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", scratch_dir_path().c_str());
}

// The directory, made on the first call; writes skip the flush to disk.
inline const std::string &scratch_dir()
{
    std::string &path = scratch_dir_path();
    if (path.empty()) {
        char shm[] = "/dev/shm/jambkit-fuzz-XXXXXX";
        char tmp[] = "/tmp/jambkit-fuzz-XXXXXX";
        const char *made = mkdtemp(shm) ? shm : mkdtemp(tmp);
        if (made == nullptr)
            abort();
        path = made;
        atexit(remove_scratch_dir);
        plat::files_set_sync(false);
    }
    return path;
}

}  // namespace fuzzing

#endif
