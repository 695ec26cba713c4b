/*
 * runtime_dir.cpp - finding and checking the per-user socket directory.
 */
#include "platform/runtime_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// A relative or empty XDG_RUNTIME_DIR is passed over, so the result never depends on the working
// directory; uid 1000 then gets /tmp/jambkit-1000.
std::string runtime_dir_path()
{
    const char *xdg = getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg == '/')
        return xdg;
    return "/tmp/jambkit-" + std::to_string(static_cast<unsigned long>(getuid()));
}

bool fail(std::string *why, const std::string &text)
{
    if (why)
        *why = text;
    return false;
}

}  // namespace

bool runtime_dir(std::string *path, std::string *why)
{
    const std::string dir = runtime_dir_path();
    // EEXIST is no failure here: a directory that was already there goes through the same type,
    // owner and mode checks as a new one.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(why, dir + ": " + strerror(errno));
    struct stat st {};
    // lstat: a symbolic link planted in /tmp by someone else is refused.
    if (lstat(dir.c_str(), &st) != 0)
        return fail(why, dir + ": " + strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return fail(why, dir + ": not a directory");
    if (st.st_uid != getuid())
        return fail(why, dir + ": owned by another user");
    // 077 covers all group and other bits, so 0700 passes while 0750 (leaving 050) is refused.
    // *path is written only after this last check.
    if ((st.st_mode & 077) != 0)
        return fail(why, dir + ": open to other users");
    *path = dir;
    return true;
}

}  // namespace plat
