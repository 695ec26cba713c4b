/*
 * locks_test.cpp - lock-file names and content, waiting for a lock, clearing
 * a node's stale locks, and two processes contending for one lock.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "game_dir_fixture.h"
#include "kit/platform/clock.h"
#include "locks.h"

namespace {

using doortest::CallerView;
using doortest::ClockDriver;
using doortest::GameDir;
using doortest::GameDirTest;

// These tests plant marker files for various nodes in a temporary game directory, call the lock
// functions as one node and check both the result code and the files left behind. GameDirTest
// makes the session node 1, so its own files end in .L1 unless a test changes the node number. A
// marker held by a running process counts as live, while a file merely written with the same bytes
// counts as abandoned. Waiting is tested against a driven clock, and the later tests fork real
// processes to check that a lock dies with its holder and keeps two nodes apart.
struct NodeName {
    unsigned node;
    const char *file;
};

class LockNames : public GameDirTest, public ::testing::WithParamInterface<NodeName> {};

TEST_P(LockNames, FileIsNamedInBase36AndHoldsTheMarker)
{
    // The node number must be set before locking, because the file's suffix is made from it.
    wk_control.node = static_cast<uint16_t>(GetParam().node);
    ASSERT_EQ(lock_file("USERS", false), LOCK_TAKEN);
    EXPECT_EQ(game.read(GetParam().file), "FILE IN USE");
    unlock_file("USERS");
    EXPECT_FALSE(game.exists(GetParam().file));
}

// The values sit where the suffix changes shape: 10 is the first letter, 35 the last single digit,
// 36 is 1*36+0 and so "10", and 1295 is 35*36+35 and so "zz".
INSTANTIATE_TEST_SUITE_P(Nodes, LockNames,
                         ::testing::Values(NodeName{0, "USERS.L0"}, NodeName{10, "USERS.La"},
                                           NodeName{35, "USERS.Lz"}, NodeName{36, "USERS.L10"},
                                           NodeName{1295, "USERS.Lzz"}),
                         [](const ::testing::TestParamInfo<NodeName> &info) {
                             return "Node" + std::to_string(info.param.node);
                         });

TEST_F(LockNames, AnyLiveNodesFileMakesTheResourceBusy)
{
    game.hold_lock("INDEX.L7");
    EXPECT_EQ(lock_file("INDEX", false), LOCK_BUSY);
    // A refused attempt must leave no marker of its own behind.
    EXPECT_FALSE(game.exists("INDEX.L1"));
    // Locks of other resources whose names merely begin alike do not count.
    game.hold_lock("STY12.L2");
    EXPECT_EQ(lock_file("STY1", false), LOCK_TAKEN);
    // This process's own hold counts like any other: no second taking.
    EXPECT_EQ(lock_file("STY1", false), LOCK_BUSY);
}

TEST_F(LockNames, FileNobodyHoldsIsLeftByADeadNodeAndRemoved)
{
    // write() makes the file without taking a file lock on it, which is what tells it from the
    // markers hold_lock() makes.
    game.write("INDEX.L7", "FILE IN USE");
    game.write("USERS.L1", "FILE IN USE");  // this node's own, from an earlier run
    EXPECT_EQ(lock_file("INDEX", false), LOCK_TAKEN);
    EXPECT_EQ(lock_file("USERS", false), LOCK_TAKEN);
    EXPECT_FALSE(game.exists("INDEX.L7"));
    EXPECT_EQ(game.read("USERS.L1"), "FILE IN USE");
}

TEST_F(LockNames, UnwritableDirectoryFails)
{
    // The marker cannot be created in a missing directory, and the caller must be able to tell
    // that from a busy lock. GameDir keeps its own copy of the path, so cleaning up still works.
    snprintf(game_dir, sizeof game_dir, "%s", (game.dir() + "missing/").c_str());
    EXPECT_EQ(lock_file("USERS", false), LOCK_FAILED);
}

TEST_F(LockNames, WaitGivesUpAfterTwentySeconds)
{
    game.hold_lock("INDEX.L2");
    CallerView view;
    const time_t start = plat::calendar_now();
    int result;
    {
        // The block ends the driver thread before the time is measured. The clock may still tick
        // between the return of lock_file and that point, hence the allowance up to 23 seconds.
        ClockDriver clock;
        result = lock_file("INDEX", true);
    }
    const time_t waited = plat::calendar_now() - start;
    EXPECT_EQ(result, LOCK_BUSY);
    EXPECT_GT(waited, 20);
    EXPECT_LE(waited, 23);
    EXPECT_TRUE(view.shows("Lock Wait."));
    EXPECT_TRUE(view.shows("Unable to lock file!!!"));
    EXPECT_FALSE(game.exists("INDEX.L1"));
}

TEST_F(LockNames, WaitEndsWhenTheOtherNodeLetsGo)
{
    game.hold_lock("INDEX.L2");
    const std::string other = game.path("INDEX.L2");
    int result;
    {
        // The callback runs before the clock moves, so the file goes after four driven seconds,
        // well inside the twenty-second limit.
        ClockDriver clock([&](int second) {
            if (second == 5)
                unlink(other.c_str());
        });
        result = lock_file("INDEX", true);
    }
    EXPECT_EQ(result, LOCK_TAKEN);
    EXPECT_TRUE(game.exists("INDEX.L1"));
}

TEST_F(LockNames, ReleaseNodeLocksClearsOnlyThisNodesFiles)
{
    wk_control.node = 10;
    const std::vector<std::string> own = {"STY3.La", "STY255.La", "USERS.La", "INDEX.La"};
    // These names are near misses: STY3.Laa starts like node 10's suffix but belongs to node
    // 10*36+10 = 370, and STYX.La has the right suffix but no story number.
    const std::vector<std::string> others = {"STY3.L1", "STY3.Laa", "INDEX.Lb", "STYX.La",
                                             "STYINDEX.DAT", "STY3.DAT"};
    for (const std::string &name : own)
        game.write(name, "FILE IN USE");
    for (const std::string &name : others)
        game.hold_lock(name);
    release_node_locks();
    for (const std::string &name : own)
        EXPECT_FALSE(game.exists(name)) << name;
    for (const std::string &name : others)
        EXPECT_TRUE(game.exists(name)) << name;
    EXPECT_EQ(lock_file("STY3", false), LOCK_BUSY);  // node 1's lock still stands
}

// --- a holder killed with its lock ---------------------------------------

// Takes the lock as node 5, says so through the pipe and waits to be killed.
[[noreturn]] void hold_until_killed(const char *resource, int ready)
{
    // This runs in the forked child, so the change stays in its copy of wk_control and the parent
    // remains node 1.
    wk_control.node = 5;
    const char taken = lock_file(resource, false) == LOCK_TAKEN ? 'y' : 'n';
    if (write(ready, &taken, 1) != 1)
        _exit(1);
    for (;;)
        pause();
}

class KilledHolder : public GameDirTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(KilledHolder, LockIsFreeOnceTheHolderIsGone)
{
    const std::string resource = GetParam();
    const std::string theirs = resource + ".L5";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        hold_until_killed(resource.c_str(), ready[1]);
    char taken = 0;
    // Reading blocks until the child has reported, so the parent does not test the lock before it
    // is taken.
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    ASSERT_EQ(taken, 'y');
    // Alive, the holder keeps every other node out, and its file stays.
    EXPECT_EQ(lock_file(resource.c_str(), false), LOCK_BUSY);
    EXPECT_TRUE(game.exists(theirs));
    // SIGKILL cannot be caught, so the child gets no chance to remove its file. Waiting for it
    // makes sure the process has ended, and its file lock with it, before the next attempt.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    // Dead, its file is still there (same name, same content) until a node
    // looks, and that node takes the lock at once.
    EXPECT_EQ(game.read(theirs), "FILE IN USE");
    EXPECT_EQ(lock_file(resource.c_str(), false), LOCK_TAKEN);
    EXPECT_FALSE(game.exists(theirs));
    EXPECT_TRUE(game.exists(resource + ".L1"));
    unlock_file(resource.c_str());
}

INSTANTIATE_TEST_SUITE_P(EachKind, KilledHolder, ::testing::Values("USERS", "INDEX", "STY1"));

TEST_F(LockNames, ReapedStoryLocksAreReportedOnce)
{
    game.write("STY4.L7", "FILE IN USE");
    game.write("STY200.L2", "FILE IN USE");
    game.hold_lock("STY9.L3");
    reap_dead_story_locks();
    EXPECT_FALSE(game.exists("STY4.L7"));
    EXPECT_TRUE(game.exists("STY9.L3"));
    // Stories come back in numeric order, although "STY200" sorts before "STY4" as text. Taking
    // the list also empties it.
    EXPECT_EQ(take_reaped_stories(), (std::vector<int>{4, 200}));
    EXPECT_TRUE(take_reaped_stories().empty());
}

// --- the queue's order ----------------------------------------------------

// Another node's place in a queue as its door writes it: the ticket and the
// second it last asked, held live like the door holds it.
std::string place_text(unsigned long long ticket, long long asked)
{
    char text[64];
    snprintf(text, sizeof text, "QUEUE %020llu %020lld", ticket, asked);
    return text;
}

class QueueOrder : public GameDirTest {
protected:
    void TearDown() override
    {
        release_node_locks();  // this node's places too
        for (const int fd : held_)
            plat::release_marker(fd);
        GameDirTest::TearDown();
    }
    void hold_marker(const std::string &name, const std::string &content)
    {
        int fd = -1;
        ASSERT_EQ(plat::create_marker(game.path(name).c_str(), content.data(), content.size(), &fd),
                  plat::MarkerResult::held);
        held_.push_back(fd);
    }
    // A place whose file time is `age` seconds in the past, whatever its
    // ticket says.
    void hold_place(const std::string &name, unsigned long long ticket, time_t age = 0)
    {
        hold_marker(name, place_text(ticket, plat::calendar_now()));
        timespec times[2] = {};
        times[0].tv_sec = times[1].tv_sec = time(nullptr) - age;
        ASSERT_EQ(utimensat(AT_FDCWD, game.path(name).c_str(), times, 0), 0);
    }
    // The ticket in this node's (node 1's) place.
    unsigned long long own_ticket(const std::string &name)
    {
        unsigned long long ticket = 0;
        long long asked = 0;
        return sscanf(game.read(name).c_str(), "QUEUE %llu %lld", &ticket, &asked) == 2 ? ticket
                                                                                        : 0;
    }
    void let_go(const std::string &name) { unlink(game.path(name).c_str()); }

private:
    std::vector<int> held_;
};

// Places are served by ticket, never by file time: here the file times tie
// or run backwards against the tickets.
TEST_F(QueueOrder, TicketsNotFileTimesDecideTheTurn)
{
    game.hold_lock("STY1.L9");
    ASSERT_EQ(lock_file_in_turn("STY1"), LOCK_BUSY);  // node 1 is refused first: ticket 1
    EXPECT_EQ(own_ticket("STY1.W1"), 1u);
    hold_place("STY1.W3", 2, 0);   // refused after node 1, its file the newest
    hold_place("STY1.W2", 3, 60);  // refused last, its file a minute older
    hold_place("STY1.W4", 4, 60);  // the same file time as node 2's
    let_go("STY1.L9");
    ASSERT_EQ(lock_file_in_turn("STY1"), LOCK_TAKEN);
    EXPECT_FALSE(game.exists("STY1.W1"));
    unlock_file("STY1");
    // Node 1 asks again at once: the three refused before it go first, and
    // it queues after the last of them.
    EXPECT_EQ(lock_file_in_turn("STY1"), LOCK_BUSY);
    EXPECT_EQ(own_ticket("STY1.W1"), 5u);
    let_go("STY1.W3");
    let_go("STY1.W2");
    EXPECT_EQ(lock_file_in_turn("STY1"), LOCK_BUSY) << "node 4's ticket is still ahead";
    let_go("STY1.W4");
    EXPECT_EQ(lock_file_in_turn("STY1"), LOCK_TAKEN);
    unlock_file("STY1");
}

// The turn of a refused node that does not come back when the lock is free
// waits TURN_GRACE_SECONDS (2 s); then others may pass it by, and it keeps
// its place for the turn after.
TEST_F(QueueOrder, AFreeLockWaitsAWhileForTheNodeWhoseTurnItIs)
{
    hold_place("STY1.W2", 1);
    EXPECT_EQ(lock_file_in_turn("STY1"), LOCK_BUSY);  // node 2's turn, first seen now
    plat::test_clock_advance(1000);
    EXPECT_EQ(lock_file_in_turn("STY1"), LOCK_BUSY) << "still node 2's turn";
    plat::test_clock_advance(1000);
    EXPECT_EQ(lock_file_in_turn("STY1"), LOCK_TAKEN) << "two seconds free, and node 2 not back";
    unlock_file("STY1");
    EXPECT_EQ(lock_file_in_turn("STY1"), LOCK_BUSY) << "node 2 kept its place";
}

// A live marker whose content is no place of the queue holds nobody up and
// gives no ticket; only a well-formed, current place does.
struct MarkerCase {
    const char *what;
    const char *content;  // nullptr: a place with ticket 7 that asked `age` seconds ago
    time_t age;
    bool holds_up;
};

class QueueMarkers : public QueueOrder, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(QueueMarkers, OnlyACurrentPlaceHoldsOthersUp)
{
    const MarkerCase &marker = GetParam();
    hold_marker("INDEX.W5", marker.content ? std::string(marker.content, strlen(marker.content))
                                           : place_text(7, plat::calendar_now() - marker.age));
    EXPECT_EQ(lock_file("INDEX", false), marker.holds_up ? LOCK_BUSY : LOCK_TAKEN);
    unlock_file("INDEX");
    game.hold_lock("INDEX.L9");
    ASSERT_EQ(lock_file_in_turn("INDEX"), LOCK_BUSY);
    EXPECT_EQ(own_ticket("INDEX.W1"), marker.holds_up ? 8u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, QueueMarkers,
    ::testing::Values(
        MarkerCase{"Place", nullptr, 0, true},
        MarkerCase{"PlaceAskedTwentySecondsAgo", nullptr, 20, true},
        MarkerCase{"PlaceLapsed", nullptr, 21, false},
        MarkerCase{"LockFileContent", "FILE IN USE", 0, false},
        MarkerCase{"Empty", "", 0, false},
        MarkerCase{"Short", "QUEUE 00000000000000000007 0000000000000000", 0, false},
        MarkerCase{"TrailingLineEnd", "QUEUE 00000000000000000007 00000000000000000001\n", 0,
                   false},
        MarkerCase{"TicketZero", "QUEUE 00000000000000000000 00000000000000000001", 0, false},
        MarkerCase{"TicketOf20Nines", "QUEUE 99999999999999999999 00000000000000000001", 0, false},
        MarkerCase{"SignInTheSecond", "QUEUE 00000000000000000007 -0000000000000000001", 0, false},
        MarkerCase{"ControlBytes", "QUEUE \x1b[2J00000000000000007 00000000000000000001", 0,
                   false}),
    [](const ::testing::TestParamInfo<MarkerCase> &info) { return std::string(info.param.what); });

// A node refused and never back holds the story for PLACE_SECONDS at most;
// one that comes back after that queues again at the end.
TEST_F(QueueOrder, ARefusedNodeThatStopsAskingLosesItsPlace)
{
    game.hold_lock("STY2.L9");
    ASSERT_EQ(lock_file_in_turn("STY2"), LOCK_BUSY);  // ticket 1
    hold_place("STY2.W3", 2);
    let_go("STY2.L9");
    plat::test_clock_advance(21000);  // node 1 and node 3 are away
    hold_place("STY2.W4", 3);         // node 4 asks now
    EXPECT_EQ(lock_file_in_turn("STY2"), LOCK_BUSY) << "node 4 asked last and goes first";
    EXPECT_EQ(own_ticket("STY2.W1"), 4u);
}

// --- two processes on one game directory --------------------------------

struct Hold {
    long pid;
    long long start_ns;
    long long end_ns;
};

long long monotonic_ns()
{
    // The monotonic clock is shared by the processes of one machine and is not set back, so times
    // noted by two children can be compared.
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// One node's process: takes and releases the lock many times, noting each
// hold and checking that nobody else entered the shared file meanwhile.
[[noreturn]] void contend(unsigned node, int rounds, const std::string &dir)
{
    wk_control.node = static_cast<uint16_t>(node);
    // Seeding by node gives the two processes different but repeatable pauses.
    std::mt19937 random(node * 7919u);
    const std::string holder = dir + "holder";
    const std::string holds = dir + "holds." + std::to_string(node);
    std::ofstream out(holds);
    int overlaps = 0;
    for (int i = 0; i < rounds; ++i) {
        while (lock_file("STY1", false) != LOCK_TAKEN)
            usleep(random() % 200);
        // The start is noted after taking the lock and the end before releasing it, so the noted
        // span lies inside the real hold and overlapping spans prove overlapping holds.
        const long long start = monotonic_ns();
        // The temporary stream closes at the end of the statement, so the process id is in the
        // file before the pause. Another holder entering during the pause would replace it.
        std::ofstream(holder, std::ios::trunc) << getpid();
        usleep(random() % 100);
        std::ifstream in(holder);
        long seen = 0;
        in >> seen;
        if (seen != getpid())
            ++overlaps;
        const long long end = monotonic_ns();
        unlock_file("STY1");
        out << getpid() << ' ' << start << ' ' << end << '\n';
    }
    // _exit runs no destructors, so the stream must be closed by hand to flush it. Skipping
    // destructors also keeps the child from deleting the directory it shares through its copy of
    // GameDir.
    out.close();
    _exit(overlaps == 0 ? 0 : 1);
}

std::vector<Hold> read_holds(const std::string &path)
{
    std::vector<Hold> holds;
    std::ifstream in(path);
    Hold hold{};
    while (in >> hold.pid >> hold.start_ns >> hold.end_ns)
        holds.push_back(hold);
    return holds;
}

TEST(LockBetweenProcesses, TwoNodesNeverHoldTheLockTogether)
{
    GameDir game;
    constexpr int rounds = 300;
    std::vector<pid_t> children;
    for (unsigned node : {1u, 2u}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            contend(node, rounds, game.dir());
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a holder saw the other inside";
    }
    std::vector<Hold> holds = read_holds(game.path("holds.1"));
    const std::vector<Hold> second = read_holds(game.path("holds.2"));
    // Reading stops at the first line that does not parse, so the counts show that no hold was
    // lost before the spans are compared.
    ASSERT_EQ(holds.size(), static_cast<size_t>(rounds));
    ASSERT_EQ(second.size(), static_cast<size_t>(rounds));
    holds.insert(holds.end(), second.begin(), second.end());
    std::sort(holds.begin(), holds.end(),
              [](const Hold &a, const Hold &b) { return a.start_ns < b.start_ns; });
    // With the holds sorted by start, comparing neighbours is enough: if each starts no earlier
    // than the previous one ended, no two overlap.
    for (size_t i = 1; i < holds.size(); ++i)
        ASSERT_GE(holds[i].start_ns, holds[i - 1].end_ns) << "holds " << i - 1 << " and " << i;
    EXPECT_FALSE(game.exists("STY1.L1"));
    EXPECT_FALSE(game.exists("STY1.L2"));
}

// How many turns each node's process takes.
constexpr int TURNS = 60;

// How a node asks for the lock: waiting for it, or asking again and again
// without waiting, as a caller told the story is in use does.
struct Asking {
    const char *what;
    const char *resource;
    bool waits;
};

// One turn's lock: false when the node was refused for good.
bool take_turn_lock(const Asking &asking)
{
    if (asking.waits)
        return lock_file(asking.resource, true) == LOCK_TAKEN;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (lock_file_in_turn(asking.resource) != LOCK_TAKEN)
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        else
            usleep(200);
    return true;
}

// One node's process: ready, then at the word go takes the lock, holds it
// a moment, lets go and asks again at once (as a node does between a save
// and its menu), TURNS times.  Each turn appends the node's number to the
// turn log while the lock is held, so the log is the order of the turns.
[[noreturn]] void take_turns(unsigned node, const Asking &asking, const std::string &dir,
                             int ready, int go)
{
    kittest::start_local_session();  // the wait shows "Lock Wait." and serves the session
    plat::test_clock_enable(false);
    wk_control.node = static_cast<uint16_t>(node);
    char byte = 0;
    if (write(ready, &byte, 1) != 1 || read(go, &byte, 1) != 1)
        _exit(3);
    for (int turn = 0; turn < TURNS; ++turn) {
        if (!take_turn_lock(asking))
            _exit(2);
        std::ofstream(dir + "turns.log", std::ios::app) << node << "\n";
        usleep(500);
        unlock_file(asking.resource);
    }
    release_node_locks();
    _exit(0);
}

// The turn log up to the first node's last turn.
std::vector<unsigned> read_turns(const std::string &path, unsigned nodes)
{
    std::ifstream log(path);
    std::vector<unsigned> order;
    std::vector<int> turns(nodes + 1, 0);
    unsigned node = 0;
    while (log >> node && node >= 1 && node <= nodes) {
        order.push_back(node);
        if (++turns[node] == TURNS)
            break;
    }
    return order;
}

class TakingTurns : public ::testing::TestWithParam<Asking> {};

// Turns are counted, not timed: all nodes start asking together.  Until
// every node has asked once, the first may take turns on its own; from the
// moment every node is in the queue, each node's turn comes once in every
// round, so when the first has had all its turns no node is more than a
// turn or two behind it (without the queue a node that lets go and asks
// again at once takes turn after turn while the others wait: 60 against 0).
TEST_P(TakingTurns, EveryNodeThatKeepsAskingGetsItsTurnInOrder)
{
    GameDir game;
    constexpr unsigned nodes = 6;
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (unsigned node = 1; node <= nodes; ++node) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            take_turns(node, GetParam(), game.dir(), ready[1], go[0]);
        children.push_back(pid);
    }
    char byte = 0;
    for (unsigned i = 0; i < nodes; ++i)
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
    for (unsigned i = 0; i < nodes; ++i)
        ASSERT_EQ(write(go[1], &byte, 1), 1);
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        close(fd);
    const std::vector<unsigned> order = read_turns(game.path("turns.log"), nodes);
    // The turns from the one after which every node has had one.
    std::vector<int> seen(nodes + 1, 0);
    size_t all_in = 0;
    while (all_in < order.size() &&
           std::count(seen.begin() + 1, seen.end(), 0) > 0)
        ++seen[order[all_in++]];
    std::vector<int> turns(nodes + 1, 0);
    for (size_t i = all_in; i < order.size(); ++i)
        ++turns[order[i]];
    const auto [fewest, most] = std::minmax_element(turns.begin() + 1, turns.end());
    EXPECT_LT(all_in, order.size()) << "some node never had a turn";
    EXPECT_GE(*most, TURNS - nodes * 2) << "the first node took most of its turns alone";
    EXPECT_LE(*most - *fewest, 2) << "once all were asking, one node had " << *most
                                  << " turns and another " << *fewest;
    for (const std::string &name : kittest::files_in(game.dir()))
        EXPECT_EQ(name.find(".W"), std::string::npos) << "a waiting marker is left: " << name;
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, TakingTurns,
    ::testing::Values(Asking{"Waiting", "INDEX", true}, Asking{"RefusedAndAskingAgain", "STY1", false}),
    [](const ::testing::TestParamInfo<Asking> &info) { return std::string(info.param.what); });

}  // namespace
