/*
 * files.cpp - file lookup, bounded reads, atomic replacement and the
 * working directory, on POSIX calls.
 */
#include "platform/files.h"
#include "platform/write_whole.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

namespace plat {
namespace {

// Bytes write_all may still put out, shared by every file the process writes through it; negative
// means no limit.
std::atomic<long long> write_budget{-1};
std::atomic<bool> sync_writes{true};

// With syncing switched off this reports success without calling fsync, so callers need no
// separate case for it.
bool flush_to_disk(int fd)
{
    return !sync_writes || fsync(fd) == 0;
}

// write() through the test fault: a budget that runs out makes a short write.
bool write_all(int fd, const char *data, size_t length)
{
    while (length > 0) {
        size_t chunk = length;
        // With a budget of 10 and 25 bytes to write, the first pass writes 10 and leaves the
        // budget at 0; the second pass then fails, so the file really holds a partial write.
        const long long budget = write_budget.load();
        if (budget >= 0) {
            if (budget == 0)
                return false;
            if (static_cast<long long>(chunk) > budget)
                chunk = static_cast<size_t>(budget);
            write_budget = budget - static_cast<long long>(chunk);
        }
        if (!write_whole(fd, data, chunk))
            return false;
        data += chunk;
        length -= chunk;
    }
    return true;
}

// The slash stays with the directory, so dir + name gives the path back: "/bbs/door.sys" splits
// into "/bbs/" and "door.sys", "door.sys" into "" and "door.sys", and "/bbs/" leaves the name
// empty.
void split_path(const std::string &path, std::string *dir, std::string *name)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir->clear();
        *name = path;
    } else {
        *dir = path.substr(0, slash + 1);
        *name = path.substr(slash + 1);
    }
}

}  // namespace

bool file_readable(const std::string &path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), R_OK) == 0;
}

bool is_directory(const std::string &path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool file_mtime(const std::string &path, time_t *seconds)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    *seconds = st.st_mtime;
    return true;
}

std::string join_path(const std::string &dir, const std::string &name)
{
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

std::string find_file_nocase(const std::string &dir, const std::string &name)
{
    const std::string exact = join_path(dir, name);
    struct stat st {};
    if (stat(exact.c_str(), &st) == 0)
        return exact;
    // An empty dir is opened as ".", but the result is joined to the empty dir, so it stays
    // "door.sys" rather than "./door.sys". When several names differ only in case, the directory's
    // own listing order decides.
    DIR *listing = opendir(dir.empty() ? "." : dir.c_str());
    if (listing == nullptr)
        return std::string();
    std::string found;
    while (dirent *entry = readdir(listing)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = join_path(dir, entry->d_name);
            break;
        }
    }
    closedir(listing);
    return found;
}

// Only the last component is matched loosely; the directories before it must be spelled exactly.
// When nothing matches, the path comes back unchanged, so the caller's own open reports the
// failure.
std::string resolve_path_nocase(const std::string &path)
{
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) == 0)
        return path;
    std::string dir, name;
    split_path(path, &dir, &name);
    if (name.empty())
        return path;
    const std::string found = find_file_nocase(dir, name);
    return found.empty() ? path : found;
}

bool read_file(const std::string &path, std::string *out, size_t max_bytes)
{
    out->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // Checked on the open descriptor, so the answer is about the very file that is read even if
    // the name changes meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    char buffer[4096];
    // A limit of 5000 asks for at most 4096 bytes, then for at most the 904 left. A longer file is
    // cut at the limit and the result is still true.
    while (out->size() < max_bytes) {
        const size_t want = std::min(sizeof buffer, max_bytes - out->size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

long long file_size(const std::string &path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long long>(st.st_size);
}

bool replace_file(const std::string &given_path, const std::string &data)
{
    // A BBS may link the node's drop file to the one it keeps elsewhere:
    // the new contents replace the file the link points to, not the link.
    std::string path = given_path;
    struct stat link {};
    // When realpath fails, as for a link whose target is missing, path stays the link's own name
    // and the rename replaces the link.
    if (lstat(given_path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char target[PATH_MAX];
        if (realpath(given_path.c_str(), target) != nullptr)
            path = target;
    }
    std::string dir, name;
    split_path(path, &dir, &name);
    // The temporary file sits in the target's directory because rename cannot cross file systems.
    std::string temp = (dir.empty() ? std::string() : dir) + "." + name + ".XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable, zero-terminated copy.
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    temp = pattern.data();
    struct stat st {};
    mode_t mode = 0644;
    if (stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    (void)fchmod(fd, mode);  // a refused change keeps mkstemp's 0600
    // The data is flushed before the rename; the other order could leave the final name on
    // incomplete contents after a crash.
    bool ok = write_all(fd, data.data(), data.size()) && flush_to_disk(fd);
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}

// Unlike replace_file, this empties the file at once, so a failed write leaves it partial.
// O_NOFOLLOW makes the open fail when the last component is a symbolic link.
bool write_file(const std::string &path, const std::string &data)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    bool ok = write_all(fd, data.data(), data.size()) && flush_to_disk(fd);
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

bool rename_file(const std::string &from, const std::string &to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool remove_file(const std::string &path)
{
    return ::unlink(path.c_str()) == 0;
}

std::string current_directory()
{
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr)
        return std::string();
    return buffer;
}

std::string absolute_path(const std::string &path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    std::string rest = path;
    // Repeated prefixes go too: "././door.cfg" becomes "door.cfg". A ".." is kept as it stands.
    while (rest.compare(0, 2, "./") == 0)
        rest.erase(0, 2);
    // Both "." and an empty path yield the working directory with a trailing slash.
    if (rest == ".")
        rest.clear();
    std::string dir = current_directory();
    // Without a known working directory the path is returned still relative.
    if (dir.empty())
        return path;
    if (dir.back() != '/')
        dir += '/';
    return dir + rest;
}

// The working directory belongs to the whole process, so this changes what relative paths mean in
// every thread.
bool change_directory(const std::string &path)
{
    return !path.empty() && ::chdir(path.c_str()) == 0;
}

void files_set_sync(bool on)
{
    sync_writes = on;
}

// The budget runs across files and is not refilled; at 0, writes of empty data still succeed.
void files_fail_writes_after(long long bytes)
{
    write_budget = bytes;
}

}  // namespace plat
