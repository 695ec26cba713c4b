/*
 * node_message_bench.cpp - what node messages cost: the time from
 * SendMessage on one node until the receiving node, idle in wk_get_key,
 * hands the record to its message function; and the CPU time of idle
 * nodes whose pipe threads wait for senders.
 *
 * Every node is a child process in a pseudo-terminal of its own, with a
 * local session, all of them sharing one private socket directory.
 * Goals: latency median within 5 ms; at most 0.05 % of one core per idle
 * node over 60 s.
 *
 * Run: cmake -DJAMBKIT_BENCH=ON ... && build/bench/node_message_bench
 */
#include <benchmark/benchmark.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "jambkit.h"
#include "process_cpu.h"

namespace {

constexpr int MAX_NODES = 10;
constexpr int MESSAGES = 200;
constexpr int IDLE_NODES = 8;
constexpr int WARM_UP_SECONDS = 2;
constexpr int IDLE_WINDOW_SECONDS = 60;

void use_private_socket_dir()
{
    static char dir[] = "/tmp/jambkit-bench-nodes-XXXXXX";
    static bool made = mkdtemp(dir) != nullptr;
    if (made)
        setenv("XDG_RUNTIME_DIR", dir, 1);
}

void start_node(int node)
{
    wk_control.force_local = 1;
    wk_control.node = static_cast<uint16_t>(node);
    wk_control.max_nodes = MAX_NODES;
    snprintf(wk_control.user_name, sizeof wk_control.user_name, "Bench Node %d", node);
    wk_init();
}

// A node process in a pseudo-terminal; its screen output is read and dropped.
struct NodeProcess {
    pid_t pid = -1;
    int master = -1;
};

template <typename Body>
NodeProcess fork_node(Body body)
{
    NodeProcess p;
    p.pid = forkpty(&p.master, nullptr, nullptr, nullptr);
    if (p.pid == 0) {
        body();
        _exit(0);
    }
    return p;
}

void end_node(const NodeProcess &p)
{
    kill(p.pid, SIGKILL);
    waitpid(p.pid, nullptr, 0);
    close(p.master);
}

// Reads and drops the screens of the nodes until stop is set.
class ScreenDrain {
public:
    explicit ScreenDrain(const std::vector<NodeProcess> &nodes) : thread_([this, nodes] {
        char buffer[4096];
        std::vector<pollfd> fds;
        for (const NodeProcess &n : nodes)
            fds.push_back({n.master, POLLIN, 0});
        while (!stop_) {
            if (poll(fds.data(), fds.size(), 200) <= 0)
                continue;
            for (pollfd &f : fds)
                if ((f.revents & POLLIN) && read(f.fd, buffer, sizeof buffer) <= 0)
                    f.fd = -1;
        }
    }) {}
    ~ScreenDrain()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// --- latency

int shown_fd = -1;

int tell_shown(const NodeMessage *)
{
    const char byte = 's';
    (void)!write(shown_fd, &byte, 1);
    return 0;
}

[[noreturn]] void receiving_node(int shown)
{
    shown_fd = shown;
    start_node(2);
    wk_control.show_message_function = tell_shown;
    for (;;)
        wk_get_key(1);
}

// Sends MESSAGES records to node 2 and writes each latency (microseconds) to results.
void sending_node(int shown, int results)
{
    start_node(1);
    std::this_thread::sleep_for(std::chrono::seconds(WARM_UP_SECONDS));
    char byte = 0;
    // The answer to our announcement, and its arrival notice, may be shown first.
    pollfd early{shown, POLLIN, 0};
    while (poll(&early, 1, 200) > 0)
        (void)!read(shown, &byte, 1);
    for (int i = 0; i < MESSAGES; ++i) {
        const auto sent = std::chrono::steady_clock::now();
        SendMessage(2, wk_control.user_name, 0, 0, "Message %d of the benchmark.", i);
        if (read(shown, &byte, 1) != 1)
            break;
        const long us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - sent)
                            .count();
        (void)!write(results, &us, sizeof us);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the node is idle again
    }
}

void BM_MessageToAWaitingNode(benchmark::State &state)
{
    use_private_socket_dir();
    for (auto _ : state) {
        int shown[2], results[2];
        if (pipe(shown) != 0 || pipe(results) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const NodeProcess receiver = fork_node([&] {
            close(results[0]);
            close(results[1]);
            receiving_node(shown[1]);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const NodeProcess sender = fork_node([&] {
            close(results[0]);
            sending_node(shown[0], results[1]);
        });
        close(results[1]);
        std::vector<long> latencies;
        {
            ScreenDrain drain({receiver, sender});
            long us = 0;
            while (read(results[0], &us, sizeof us) == sizeof us)
                latencies.push_back(us);
        }
        end_node(sender);
        end_node(receiver);
        close(shown[0]);
        close(shown[1]);
        close(results[0]);
        if (latencies.size() != MESSAGES) {
            state.SkipWithError("not every message was shown");
            return;
        }
        std::sort(latencies.begin(), latencies.end());
        state.counters["median_ms"] = latencies[MESSAGES / 2] / 1000.0;
        state.counters["p95_ms"] = latencies[MESSAGES * 95 / 100] / 1000.0;
        state.counters["max_ms"] = latencies.back() / 1000.0;
    }
}

BENCHMARK(BM_MessageToAWaitingNode)->Iterations(1)->Unit(benchmark::kSecond);

// --- idle nodes

void BM_EightIdleNodes(benchmark::State &state)
{
    use_private_socket_dir();
    for (auto _ : state) {
        std::vector<NodeProcess> nodes;
        for (int node = 1; node <= IDLE_NODES; ++node)
            nodes.push_back(fork_node([node] {
                start_node(node);
                for (;;)
                    wk_get_key(1);
            }));
        std::vector<unsigned long long> start, used;
        {
            ScreenDrain drain(nodes);
            std::this_thread::sleep_for(std::chrono::seconds(WARM_UP_SECONDS));
            for (const NodeProcess &n : nodes)
                start.push_back(bench::process_cpu_ns(n.pid));
            std::this_thread::sleep_for(std::chrono::seconds(IDLE_WINDOW_SECONDS));
            for (size_t i = 0; i < nodes.size(); ++i)
                used.push_back(bench::process_cpu_ns(nodes[i].pid) - start[i]);
        }
        for (const NodeProcess &n : nodes)
            end_node(n);
        unsigned long long total = 0, most = 0;
        for (unsigned long long u : used) {
            total += u;
            most = std::max(most, u);
        }
        const double window_ns = IDLE_WINDOW_SECONDS * 1e9;
        state.counters["mean_cpu_percent_per_node"] = 100.0 * total / IDLE_NODES / window_ns;
        state.counters["max_cpu_percent_of_a_node"] = 100.0 * most / window_ns;
    }
}

BENCHMARK(BM_EightIdleNodes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
