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
 * is held for milliseconds, so the waits are that long too.
 *
 * Waiters queue: each makes a marker <resource>.W<node> (held like a lock
 * file, so a dead waiter's is removed by whoever finds it) holding its place:
 * a ticket, one more than the highest ticket among the places it finds, and
 * the second it last asked.  The lock goes to the place with the lowest
 * ticket (the marker's name decides between equal tickets, which only two
 * nodes arriving at the same moment draw).  The ticket is read from the
 * marker's content, so every node sees the same order, whatever the clock
 * ticks of the files' times.  A node that just let go and asks again, or one
 * that asks for the first time, queues behind those already waiting, so
 * every node that keeps waiting gets its turn.
 *
 * A node refused a lock it does not wait for (a story another node writes
 * in) keeps its place too (lock_file_in_turn): when the holder lets go, the
 * node refused longest ago takes the lock at its next try, and the others,
 * the holder included, are refused until it has, or until the lock has been
 * free for TURN_GRACE_SECONDS without it coming: then they may pass it by,
 * and it keeps its place for the turn after.  A place whose node has not
 * asked for PLACE_SECONDS counts for nothing, so a node that gave up holds
 * nobody up for longer than that; one that comes back later queues at the
 * end.  Content that does not read as a place (a marker being written, or
 * one of another make) counts for nothing either; such a marker is never
 * taken for a dead node's (one left by a node that died is removed when
 * that node queues again).
 */
#include "locks.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
// How long a place in a queue counts after its node last asked.
constexpr time_t PLACE_SECONDS = LOCK_WAIT_SECONDS;
// How long a free lock waits for the refused node whose turn it is.
constexpr time_t TURN_GRACE_SECONDS = 2;
// A place's marker: "QUEUE ", the ticket, a blank and the second, each
// number in 20 digits.
constexpr size_t PLACE_CONTENT_SIZE = 47;
// The largest ticket or second a place may hold (far beyond any real one,
// and small enough that reading 20 digits never overflows).
constexpr uint64_t PLACE_NUMBER_MAX = 1000000000000000000ULL;

enum class Attempt { taken, busy, failed };

// This process's lock files (name without directory) and their descriptors.
std::map<std::string, int> held_locks;
// This node's place in a resource's queue: its marker (name and descriptor),
// its ticket and the second its node last asked.
struct QueuePlace {
    std::string name;
    int fd = -1;
    uint64_t ticket = 0;
    time_t asked = 0;
};
// The places this node keeps in the queues of locks it was refused.
std::map<std::string, QueuePlace> kept_places;
// A free lock whose turn belongs to another node's place (its marker name
// and ticket), and the second this node first saw it so.
struct FreeTurn {
    std::string owner;
    time_t seen_free = 0;
};
std::map<std::string, FreeTurn> free_turns;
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

// The queue's file-name prefix of a resource: "STY1.W" begins every
// waiter's marker.
std::string queue_prefix(const char *resource)
{
    return std::string(resource) + ".W";
}

// A place's marker content: "QUEUE <ticket> <second last asked>", both
// fixed-width so that renewing it rewrites it in place, never shorter.
std::string place_content(uint64_t ticket, time_t asked)
{
    char text[PLACE_CONTENT_SIZE + 1];
    snprintf(text, sizeof text, "QUEUE %020llu %020lld", static_cast<unsigned long long>(ticket),
             static_cast<long long>(asked));
    return text;
}

// Reads `digits` decimal digits at text; false when any is not one or the
// number passes PLACE_NUMBER_MAX.
bool read_decimal(const char *text, size_t digits, uint64_t *value)
{
    *value = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        *value = *value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (*value > PLACE_NUMBER_MAX)
            return false;
    }
    return true;
}

// Reads a place's marker content: its ticket and the second its node last
// asked; false when the bytes are not a place's.
bool parse_place(const char *text, size_t length, uint64_t *ticket, time_t *asked)
{
    constexpr size_t ticket_at = 6, asked_at = 27, digits = 20;
    uint64_t second = 0;
    if (length != PLACE_CONTENT_SIZE || strncmp(text, "QUEUE ", ticket_at) != 0 ||
        text[asked_at - 1] != ' ' || !read_decimal(text + ticket_at, digits, ticket) ||
        !read_decimal(text + asked_at, digits, &second) || *ticket == 0)
        return false;
    *asked = static_cast<time_t>(second);
    return true;
}

// Another node's place in a resource's queue.
struct Waiter {
    std::string name;
    uint64_t ticket;
};

// The place a marker holds; false when it is gone or reads as no place.
bool read_place(const std::string &name, Waiter *waiter)
{
    char text[PLACE_CONTENT_SIZE + 1];
    std::FILE *file = std::fopen(game_path(name.c_str()), "rb");
    if (file == nullptr)
        return false;
    const size_t length = std::fread(text, 1, sizeof text, file);
    std::fclose(file);
    time_t asked = 0;
    if (!parse_place(text, length, &waiter->ticket, &asked))
        return false;
    waiter->name = name;
    const time_t now = wk_calendar_now();
    return now - asked <= PLACE_SECONDS;  // a node that stopped asking holds nobody up
}

// This node's marker in the resource's queue.
std::string own_place_name(const char *resource)
{
    return queue_prefix(resource) + node_base36(wk_control.node);
}

// The live places of other nodes in the resource's queue.
std::vector<Waiter> queue_of(const char *resource)
{
    const std::string prefix = queue_prefix(resource);
    const std::string own = own_place_name(resource);
    std::vector<std::string> names;
    for_each_game_file([&](const char *name) {
        if (strncasecmp(name, prefix.c_str(), prefix.size()) == 0 && own != name)
            names.emplace_back(name);
    });
    std::vector<Waiter> waiters;
    for (const std::string &name : names) {
        Waiter waiter;
        // The content first: a marker is held before its content is written,
        // so one that reads as a place is never one still being made, which
        // the test for a live holder would take for a dead node's.
        if (read_place(name, &waiter) && wk_marker_alive(game_path(name.c_str())))
            waiters.push_back(waiter);
    }
    return waiters;
}

// The queue's order: the lower ticket first, the marker's name between
// equal ones.
bool goes_before(uint64_t ticket, const std::string &name, uint64_t other_ticket,
                 const std::string &other_name)
{
    return ticket < other_ticket || (ticket == other_ticket && name < other_name);
}

bool ahead_of(const Waiter &waiter, const QueuePlace &place)
{
    return place.fd < 0 || goes_before(waiter.ticket, waiter.name, place.ticket, place.name);
}

// The first of the live nodes waiting for the resource ahead of `place`
// (ahead of everybody when this node is not waiting), other than the one
// whose marker is named `passed`; false when there is none.
bool first_ahead(const char *resource, const QueuePlace &place, const std::string &passed,
                 Waiter *first)
{
    bool found = false;
    for (const Waiter &waiter : queue_of(resource)) {
        if (waiter.name == passed || !ahead_of(waiter, place))
            continue;
        if (!found || goes_before(waiter.ticket, waiter.name, first->ticket, first->name))
            *first = waiter;
        found = true;
    }
    return found;
}

bool waiter_ahead(const char *resource, const QueuePlace &place, const std::string &passed)
{
    Waiter first;
    return first_ahead(resource, place, passed, &first);
}

// The ticket after every one in the resource's queue.
uint64_t next_ticket(const char *resource)
{
    uint64_t highest = 0;
    for (const Waiter &waiter : queue_of(resource))
        highest = std::max(highest, waiter.ticket);
    return std::min(highest + 1, PLACE_NUMBER_MAX);
}

// Joins the end of the queue of the resource's waiters; without a marker
// (it cannot be made) the node is not queued, and tries again later.
QueuePlace join_queue(const char *resource)
{
    QueuePlace place;
    place.name = own_place_name(resource);
    place.ticket = next_ticket(resource);
    place.asked = wk_calendar_now();
    wk_marker_alive(game_path(place.name.c_str()));  // removes one this node left when it died
    const std::string content = place_content(place.ticket, place.asked);
    if (wk_marker_create(game_path(place.name.c_str()), content.data(), content.size(),
                         &place.fd) != WK_MARKER_HELD)
        place.fd = -1;
    return place;
}

// Says in the place's marker that its node still asks (once a second at
// most: the marker tells whole seconds).
void renew_place(QueuePlace &place)
{
    const time_t now = wk_calendar_now();
    if (place.fd < 0 || now == place.asked)
        return;
    const std::string content = place_content(place.ticket, now);
    if (pwrite(place.fd, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size()))
        place.asked = now;
}

// The place's node has not asked for so long that others no longer count it.
bool place_lapsed(const QueuePlace &place)
{
    return wk_calendar_now() - place.asked > PLACE_SECONDS;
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

// One attempt at the lock, without waiting; the place named `passed` may be
// passed by.
Attempt try_lock(const char *resource, const QueuePlace &place, const std::string &passed = "")
{
    if (waiter_ahead(resource, place, passed) || lock_held_elsewhere(resource, std::string()))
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

// The marker of the first place ahead of this node's when the lock is free
// and that place's node has not come for it for TURN_GRACE_SECONDS since
// this node first saw it so: this node may pass it by (it keeps its place,
// and has the next turn when it comes back).  Empty when there is none.
std::string passed_by(const char *resource, const QueuePlace &place)
{
    FreeTurn &turn = free_turns[resource];
    Waiter first;
    if (lock_held_elsewhere(resource, std::string()) ||
        !first_ahead(resource, place, std::string(), &first)) {
        turn = FreeTurn{};
        return std::string();
    }
    const std::string owner = first.name + " " + std::to_string(first.ticket);
    const time_t now = wk_calendar_now();
    if (turn.owner != owner) {
        turn = FreeTurn{owner, now};
        return std::string();
    }
    return now - turn.seen_free >= TURN_GRACE_SECONDS ? first.name : std::string();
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
        }
        if (place.fd < 0)
            place = join_queue(resource);
        else
            renew_place(place);
        if (wk_calendar_now() - start > LOCK_WAIT_SECONDS) {
            leave_queue(place);
            status_message("Unable to lock file!!!");
            return LOCK_BUSY;
        }
        wk_idle(static_cast<int>(jittered(pause)));  // the sysop and the time limits still act
        pause = std::min(pause * 2, LOCK_POLL_MAX_MS);
    }
}

int lock_file_in_turn(const char *resource)
{
    QueuePlace &place = kept_places[resource];
    if (place_lapsed(place))
        leave_queue(place);  // away too long: back to the end of the queue
    const Attempt attempt = try_lock(resource, place, passed_by(resource, place));
    if (attempt != Attempt::busy) {
        leave_queue(place);
        kept_places.erase(resource);
        free_turns.erase(resource);  // a turn passed by waits afresh after this one
    } else if (place.fd < 0) {
        place = join_queue(resource);
    } else {
        renew_place(place);
    }
    return result_of(attempt);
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
    for (auto &kept : kept_places)
        leave_queue(kept.second);
    kept_places.clear();
}
