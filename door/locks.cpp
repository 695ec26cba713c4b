/*
 * locks.cpp - lock files: taking, waiting for and releasing them.
 *
 * Taking a lock is made atomic between nodes in three steps: no lock file of
 * the resource may exist; this node's file is created exclusively; then no
 * other node's file may exist beside it.  Two nodes that pass the first test
 * together both see each other's file at the third step, and both back off,
 * so two nodes never hold one resource at once.
 *
 * While a node holds a lock it keeps its lock file open with a file lock on
 * it (wk_marker_create), which the kernel drops when the process ends.
 * A lock file that nobody holds that way was left by a node that was killed;
 * whoever finds it removes it, so a dead node never blocks the others.  The
 * story numbers whose locks were reaped are remembered: a node killed while
 * holding a story may have left that story's record behind its file.
 *
 * A node that waits for a lock tries again after a few milliseconds, the
 * pause doubling up to LOCK_POLL_MAX_MS and each one drawn at random around
 * its size, so that the nodes waiting together do not retry in step; a lock
 * is held for milliseconds, so the waits are that long too.  Waiters queue:
 * each makes a marker <resource>.W<node> (held like a lock file, so a dead
 * waiter's is removed by whoever finds it), and the lock goes to the waiter
 * whose marker is oldest.  A node that just let go and asks again, or one
 * that asks for the first time, queues behind those already waiting, so
 * every node that keeps waiting gets its turn.
 */
#include "locks.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "door.h"
#include "jambkit.h"

namespace {

constexpr char LOCK_CONTENT[] = "FILE IN USE";
constexpr time_t LOCK_WAIT_SECONDS = 20;
constexpr uint32_t LOCK_POLL_FIRST_MS = 1;
constexpr uint32_t LOCK_POLL_MAX_MS = 16;

enum class Attempt { taken, busy, failed };

// This process's lock files (name without directory) and their descriptors.
std::map<std::string, int> held_locks;
// The waiting marker of the lock this process waits for, and its descriptor.
struct QueuePlace {
    std::string name;
    int fd = -1;
};
// Stories whose lock file was left by a dead holder and has been removed.
std::set<int> reaped_stories;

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

// The story number of a story lock file ("STY12.L3" gives 12), else 0.
int story_of_lock(const char *name)
{
    if (strncmp(name, "STY", 3) != 0)
        return 0;
    int n = 0;
    const char *p = name + 3;
    for (; *p >= '0' && *p <= '9' && n <= 255; ++p)
        n = n * 10 + (*p - '0');
    return p > name + 3 && strncmp(p, ".L", 2) == 0 ? n : 0;
}

// A lock file some live process holds; one left by a dead holder is removed
// (and its story remembered) and does not count.
bool lock_alive(const char *name)
{
    if (held_locks.count(name) != 0)
        return true;
    if (wk_marker_alive(game_path(name)))
        return true;
    if (const int n = story_of_lock(name))
        reaped_stories.insert(n);
    return false;
}

// The names of the resource's lock files other than `except`.
std::vector<std::string> lock_files_of(const char *resource, const std::string &except)
{
    const std::string prefix = lock_prefix(resource);
    std::vector<std::string> names;
    for_each_game_file([&](const char *name) {
        if (strncasecmp(name, prefix.c_str(), prefix.size()) == 0 && except != name)
            names.emplace_back(name);
    });
    return names;
}

// Some live node other than the one whose file is `except` holds the resource.
bool lock_held_elsewhere(const char *resource, const std::string &except)
{
    bool found = false;
    for (const std::string &name : lock_files_of(resource, except))
        found = lock_alive(name.c_str()) || found;
    return found;
}

// When a waiting marker was made; false when it is gone.
bool marker_made(const std::string &name, timespec *made)
{
    struct stat st {};
    if (stat(game_path(name.c_str()), &st) != 0)
        return false;
    *made = st.st_mtim;
    return true;
}

bool earlier(const timespec &a, const std::string &a_name, const timespec &b,
             const std::string &b_name)
{
    if (a.tv_sec != b.tv_sec)
        return a.tv_sec < b.tv_sec;
    if (a.tv_nsec != b.tv_nsec)
        return a.tv_nsec < b.tv_nsec;
    return a_name < b_name;
}

// Some live node waits for the resource ahead of `place` (ahead of
// everybody when this node is not waiting).
bool waiter_ahead(const char *resource, const QueuePlace &place)
{
    timespec own{};
    const bool queued = place.fd >= 0 && marker_made(place.name, &own);
    const std::string prefix = std::string(resource) + ".W";
    std::vector<std::string> names;
    for_each_game_file([&](const char *name) {
        if (strncasecmp(name, prefix.c_str(), prefix.size()) == 0 && place.name != name)
            names.emplace_back(name);
    });
    for (const std::string &name : names) {
        timespec theirs{};
        if (!wk_marker_alive(game_path(name.c_str())) || !marker_made(name, &theirs))
            continue;
        if (!queued || earlier(theirs, name, own, place.name))
            return true;
    }
    return false;
}

// Joins the queue of the resource's waiters; without a marker (it cannot be
// made) the node still waits, only unqueued.
QueuePlace join_queue(const char *resource)
{
    QueuePlace place;
    place.name = std::string(resource) + ".W" + node_base36(wk_control.node);
    if (wk_marker_create(game_path(place.name.c_str()), LOCK_CONTENT, sizeof LOCK_CONTENT - 1,
                         &place.fd) != WK_MARKER_HELD)
        place.fd = -1;
    return place;
}

void leave_queue(QueuePlace &place)
{
    if (place.fd < 0)
        return;
    unlink(game_path(place.name.c_str()));
    wk_marker_release(place.fd);
    place.fd = -1;
}

// Creates this node's lock file, which must not exist already, and keeps it
// held until unlock_file.
Attempt create_own_lock(const std::string &own)
{
    int fd = -1;
    switch (wk_marker_create(game_path(own.c_str()), LOCK_CONTENT, sizeof LOCK_CONTENT - 1,
                                &fd)) {
    case WK_MARKER_HELD:
        held_locks[own] = fd;
        return Attempt::taken;
    case WK_MARKER_EXISTS:
        return Attempt::busy;
    case WK_MARKER_FAILED:
        break;
    }
    return Attempt::failed;
}

// One attempt at the lock, without waiting.
Attempt try_lock(const char *resource, const QueuePlace &place)
{
    if (waiter_ahead(resource, place) || lock_held_elsewhere(resource, std::string()))
        return Attempt::busy;
    const std::string own = lock_file_name(resource);
    const Attempt created = create_own_lock(own);
    if (created != Attempt::taken)
        return created;
    if (lock_held_elsewhere(resource, own)) {
        unlock_file(resource);  // another node got there at the same moment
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

// The pause before the next try: `base` milliseconds, give or take half.
uint32_t jittered(uint32_t base)
{
    static std::minstd_rand random(static_cast<unsigned>(getpid()) ^
                                   static_cast<unsigned>(wk_calendar_now()));
    return base / 2 + static_cast<uint32_t>(random() % (base + 1));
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
    const time_t start = wk_calendar_now();
    uint32_t pause = LOCK_POLL_FIRST_MS;
    bool announced = false;
    QueuePlace place;
    for (;;) {
        const Attempt attempt = try_lock(resource, place);
        if (attempt != Attempt::busy || !wait) {
            leave_queue(place);
            return result_of(attempt);
        }
        if (!announced) {
            status_message("Lock Wait.");
            announced = true;
            place = join_queue(resource);
        }
        if (wk_calendar_now() - start > LOCK_WAIT_SECONDS) {
            leave_queue(place);
            status_message("Unable to lock file!!!");
            return LOCK_BUSY;
        }
        wk_idle(static_cast<int>(jittered(pause)));  // the sysop and the time limits still act
        pause = std::min(pause * 2, LOCK_POLL_MAX_MS);
    }
}

void unlock_file(const char *resource)
{
    const std::string own = lock_file_name(resource);
    unlink(game_path(own.c_str()));
    const auto held = held_locks.find(own);
    if (held != held_locks.end()) {
        wk_marker_release(held->second);
        held_locks.erase(held);
    }
}

bool lock_held_here(const char *resource)
{
    return held_locks.count(lock_file_name(resource)) != 0;
}

void reap_dead_story_locks()
{
    std::vector<std::string> names;
    for_each_game_file([&](const char *name) {
        if (story_of_lock(name) != 0)
            names.emplace_back(name);
    });
    for (const std::string &name : names)
        lock_alive(name.c_str());
}

std::vector<int> take_reaped_stories()
{
    std::vector<int> stories(reaped_stories.begin(), reaped_stories.end());
    reaped_stories.clear();
    return stories;
}

void release_node_locks()
{
    const std::string extension = ".L" + node_base36(wk_control.node);
    std::vector<std::string> stories;
    for_each_game_file([&](const char *name) {
        if (is_own_story_lock(name, extension))
            stories.emplace_back(name, strlen(name) - extension.size());
    });
    for (const std::string &story : stories) {
        // Not held by this process: an earlier run on this node left it.
        if (!lock_held_here(story.c_str()))
            if (const int n = story_of_lock((story + extension).c_str()))
                reaped_stories.insert(n);
        unlock_file(story.c_str());
    }
    unlock_file("USERS");
    unlock_file("INDEX");
}
