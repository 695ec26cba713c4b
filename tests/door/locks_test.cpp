/*
 * locks_test.cpp - lock-file names and content, waiting for a lock, clearing
 * a node's stale locks, and two processes contending for one lock.
 */
#include <signal.h>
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

struct NodeName {
    unsigned node;
    const char *file;
};

class LockNames : public GameDirTest, public ::testing::WithParamInterface<NodeName> {};

TEST_P(LockNames, FileIsNamedInBase36AndHoldsTheMarker)
{
    wk_control.node = static_cast<uint16_t>(GetParam().node);
    ASSERT_EQ(lock_file("USERS", false), LOCK_TAKEN);
    EXPECT_EQ(game.read(GetParam().file), "FILE IN USE");
    unlock_file("USERS");
    EXPECT_FALSE(game.exists(GetParam().file));
}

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
    EXPECT_FALSE(game.exists("INDEX.L1"));
    // Locks of other resources whose names merely begin alike do not count.
    game.hold_lock("STY12.L2");
    EXPECT_EQ(lock_file("STY1", false), LOCK_TAKEN);
    // This process's own hold counts like any other: no second taking.
    EXPECT_EQ(lock_file("STY1", false), LOCK_BUSY);
}

TEST_F(LockNames, FileNobodyHoldsIsLeftByADeadNodeAndRemoved)
{
    game.write("INDEX.L7", "FILE IN USE");
    game.write("USERS.L1", "FILE IN USE");  // this node's own, from an earlier run
    EXPECT_EQ(lock_file("INDEX", false), LOCK_TAKEN);
    EXPECT_EQ(lock_file("USERS", false), LOCK_TAKEN);
    EXPECT_FALSE(game.exists("INDEX.L7"));
    EXPECT_EQ(game.read("USERS.L1"), "FILE IN USE");
}

TEST_F(LockNames, UnwritableDirectoryFails)
{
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
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    ASSERT_EQ(taken, 'y');
    // Alive, the holder keeps every other node out, and its file stays.
    EXPECT_EQ(lock_file(resource.c_str(), false), LOCK_BUSY);
    EXPECT_TRUE(game.exists(theirs));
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
    EXPECT_EQ(take_reaped_stories(), (std::vector<int>{4, 200}));
    EXPECT_TRUE(take_reaped_stories().empty());
}

// --- two processes on one game directory --------------------------------

struct Hold {
    long pid;
    long long start_ns;
    long long end_ns;
};

long long monotonic_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// One node's process: takes and releases the lock many times, noting each
// hold and checking that nobody else entered the shared file meanwhile.
[[noreturn]] void contend(unsigned node, int rounds, const std::string &dir)
{
    wk_control.node = static_cast<uint16_t>(node);
    std::mt19937 random(node * 7919u);
    const std::string holder = dir + "holder";
    const std::string holds = dir + "holds." + std::to_string(node);
    std::ofstream out(holds);
    int overlaps = 0;
    for (int i = 0; i < rounds; ++i) {
        while (lock_file("STY1", false) != LOCK_TAKEN)
            usleep(random() % 200);
        const long long start = monotonic_ns();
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
    ASSERT_EQ(holds.size(), static_cast<size_t>(rounds));
    ASSERT_EQ(second.size(), static_cast<size_t>(rounds));
    holds.insert(holds.end(), second.begin(), second.end());
    std::sort(holds.begin(), holds.end(),
              [](const Hold &a, const Hold &b) { return a.start_ns < b.start_ns; });
    for (size_t i = 1; i < holds.size(); ++i)
        ASSERT_GE(holds[i].start_ns, holds[i - 1].end_ns) << "holds " << i - 1 << " and " << i;
    EXPECT_FALSE(game.exists("STY1.L1"));
    EXPECT_FALSE(game.exists("STY1.L2"));
}

// How many turns each node's process takes.
constexpr int TURNS = 60;

// One node's process: ready, then at the word go waits for INDEX, holds it
// a moment, lets go and asks again at once (as a node does between a save
// and its menu), TURNS times.  Each turn appends the node's number to the
// turn log while the lock is held, so the log is the order of the turns.
[[noreturn]] void take_turns(unsigned node, const std::string &dir, int ready, int go)
{
    kittest::start_local_session();  // the wait shows "Lock Wait." and serves the session
    plat::test_clock_enable(false);
    wk_control.node = static_cast<uint16_t>(node);
    char byte = 0;
    if (write(ready, &byte, 1) != 1 || read(go, &byte, 1) != 1)
        _exit(3);
    for (int turn = 0; turn < TURNS; ++turn) {
        if (lock_file("INDEX", true) != LOCK_TAKEN)
            _exit(2);
        std::ofstream(dir + "turns.log", std::ios::app) << node << "\n";
        usleep(500);
        unlock_file("INDEX");
    }
    _exit(0);
}

// Turns are counted, not timed: all nodes start asking together, and by
// the time the first has had all its turns every other has had turns too
// (without the queue a node that lets go and asks again at once takes turn
// after turn while the others wait: 60 against 0).  How even the turns are
// depends on the machine's load; the writers' benchmark measures that.
TEST(LockBetweenProcesses, EveryNodeThatKeepsWaitingGetsItsTurn)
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
            take_turns(node, game.dir(), ready[1], go[0]);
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
    std::ifstream log(game.path("turns.log"));
    std::vector<int> turns(nodes + 1, 0);
    unsigned node = 0;
    while (log >> node && node >= 1 && node <= nodes)
        if (++turns[node] == TURNS)
            break;  // the first node is done: the others' counts so far tell
    const auto [fewest, most] = std::minmax_element(turns.begin() + 1, turns.end());
    EXPECT_EQ(*most, TURNS) << "the turn log is short";
    EXPECT_GE(*fewest, 1) << "when one node had " << *most << " turns, another had none";
    for (const std::string &name : kittest::files_in(game.dir()))
        EXPECT_EQ(name.find(".W"), std::string::npos) << "a waiting marker is left: " << name;
}

}  // namespace
