/*
 * locks.cpp - lock files: taking, waiting for and releasing them.
 *
 * Taking a lock is made atomic between nodes in three steps: no lock file of
 * the resource may exist; this node's file is created exclusively; then no
 * other node's file may exist beside it.  Two nodes that pass the first test
 * together both see each other's file at the third step, and both back off,
 * so two nodes never hold one resource at once.
 */
#include "locks.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "door.h"
#include "jambkit.h"
#include "kit/platform/clock.h"

namespace {

constexpr char LOCK_CONTENT[] = "FILE IN USE";
constexpr time_t LOCK_WAIT_SECONDS = 20;
constexpr uint32_t LOCK_POLL_MS = 1000;

enum class Attempt { taken, busy, failed };

// The directory part of game_path: where the lock files live.
std::string game_directory()
{
    return game_dir[0] ? std::string(game_dir) : std::string(".");
}

// Calls visit with the name of every entry of the game directory.
void for_each_game_file(const std::function<void(const char *)> &visit)
{
    DIR *dir = opendir(game_directory().c_str());
    if (dir == nullptr)
        return;
    while (const dirent *entry = readdir(dir))
        visit(entry->d_name);
    closedir(dir);
}

// The lock-name prefix of a resource: "USERS.L" matches every node's lock.
std::string lock_prefix(const char *resource)
{
    return std::string(resource) + ".L";
}

// Some node other than the one whose file is `except` holds the resource.
bool lock_held_elsewhere(const char *resource, const std::string &except)
{
    const std::string prefix = lock_prefix(resource);
    bool found = false;
    for_each_game_file([&](const char *name) {
        if (strncasecmp(name, prefix.c_str(), prefix.size()) == 0 && except != name)
            found = true;
    });
    return found;
}

// Creates this node's lock file; it must not exist already.
Attempt create_own_lock(const char *path)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return errno == EEXIST ? Attempt::busy : Attempt::failed;
    const ssize_t length = static_cast<ssize_t>(sizeof LOCK_CONTENT - 1);
    const bool written = write(fd, LOCK_CONTENT, sizeof LOCK_CONTENT - 1) == length;
    if (close(fd) != 0 || !written) {
        unlink(path);
        return Attempt::failed;
    }
    return Attempt::taken;
}

// One attempt at the lock, without waiting.
Attempt try_lock(const char *resource)
{
    if (lock_held_elsewhere(resource, std::string()))
        return Attempt::busy;
    const std::string own = lock_file_name(resource);
    const std::string path = game_path(own.c_str());
    const Attempt created = create_own_lock(path.c_str());
    if (created != Attempt::taken)
        return created;
    if (lock_held_elsewhere(resource, own)) {
        unlink(path.c_str());  // another node got there at the same moment
        return Attempt::busy;
    }
    return Attempt::taken;
}

int result_of(Attempt attempt)
{
    switch (attempt) {
    case Attempt::taken:
        return LOCK_TAKEN;
    case Attempt::busy:
        return LOCK_BUSY;
    case Attempt::failed:
        break;
    }
    return LOCK_FAILED;
}

// "STY7.L3" is a story lock of node "3": STY, digits, the node's extension.
bool is_own_story_lock(const char *name, const std::string &extension)
{
    const size_t length = strlen(name);
    if (length <= 3 + extension.size() || strncmp(name, "STY", 3) != 0)
        return false;
    const size_t digits_end = length - extension.size();
    if (strcmp(name + digits_end, extension.c_str()) != 0)
        return false;
    for (size_t i = 3; i < digits_end; ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

}  // namespace

std::string node_base36(unsigned node)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    do {
        text.insert(text.begin(), digits[node % 36]);
        node /= 36;
    } while (node != 0);
    return text;
}

std::string lock_file_name(const char *resource)
{
    return lock_prefix(resource) + node_base36(wk_control.node);
}

int lock_file(const char *resource, bool wait)
{
    const time_t start = plat::calendar_now();
    bool announced = false;
    for (;;) {
        const Attempt attempt = try_lock(resource);
        if (attempt != Attempt::busy || !wait)
            return result_of(attempt);
        if (!announced) {
            status_message("Lock Wait.");
            announced = true;
        }
        if (plat::calendar_now() - start > LOCK_WAIT_SECONDS) {
            status_message("Unable to lock file!!!");
            return LOCK_BUSY;
        }
        wk_idle(LOCK_POLL_MS);  // the sysop and the time limits still act
    }
}

void unlock_file(const char *resource)
{
    unlink(game_path(lock_file_name(resource).c_str()));
}

void release_node_locks()
{
    const std::string extension = ".L" + node_base36(wk_control.node);
    std::vector<std::string> stories;
    for_each_game_file([&](const char *name) {
        if (is_own_story_lock(name, extension))
            stories.emplace_back(name, strlen(name) - extension.size());
    });
    for (const std::string &story : stories)
        unlock_file(story.c_str());
    unlock_file("USERS");
    unlock_file("INDEX");
}
