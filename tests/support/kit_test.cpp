/*
 * kit_test.cpp - local sessions on the test clock, and running programs.
 */
#include "support/kit_test.h"

#include <dirent.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/kernel.h"
#include "jambkit.h"
#include "platform/clock.h"

namespace kittest {

namespace {

std::string private_socket_dir;

std::string runtime_dir_now()
{
    const char *dir = getenv("XDG_RUNTIME_DIR");
    return dir ? dir : "";
}

// The directory the process was started with (a desktop session's, shared
// by every test process), told apart from one a test has set itself.
const std::string inherited_runtime_dir = runtime_dir_now();

void remove_private_socket_dir()
{
    for (const std::string &file : files_in(private_socket_dir))
        unlink(file.c_str());
    rmdir(private_socket_dir.c_str());
}

}  // namespace

// Test programs run side by side, each on the same node numbers: each
// process keeps its node sockets in a directory of its own.  A test that
// has set XDG_RUNTIME_DIR itself keeps its own.
std::string node_socket_dir()
{
    const std::string now = runtime_dir_now();
    if (!now.empty() && now != inherited_runtime_dir && now != private_socket_dir)
        return now;
    if (!private_socket_dir.empty())
        return private_socket_dir;
    char dir[] = "/tmp/kittest-nodes-XXXXXX";
    if (!mkdtemp(dir))
        return "";
    private_socket_dir = dir;
    setenv("XDG_RUNTIME_DIR", dir, 1);
    atexit(remove_private_socket_dir);
    return private_socket_dir;
}

void start_local_session()
{
    node_socket_dir();
    plat::test_clock_enable(true);
    // Sessions of the tests are headless; they serve no console unless a
    // test asks for one (JAMBKIT_CONSOLE=on before this).
    setenv("JAMBKIT_CONSOLE", "off", 0);
    wk_control.force_local = 1;
    wk_init();
    wk_control.no_exit = 1;
}

std::string screen_row_text(int row, int first, int last)
{
    uint8_t cells[160];
    phys_gettext(first, row, last, row, cells);
    std::string text;
    for (int i = 0; i <= last - first; ++i)
        text += static_cast<char>(cells[2 * i]);
    return text;
}

bool eventually(bool (*cond)())
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void advance_seconds(int seconds)
{
    for (int i = 0; i < seconds; ++i) {
        plat::test_clock_advance(1000);
        // The kernel thread checks every third second; when a check has
        // fallen due, wait until the thread has made it and sleeps again.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (wk::kernel_next_check_ms() <= plat::now_ms() &&
               std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

RunResult run_program(const std::string &path, const std::string &args, const std::string &env)
{
    RunResult result;
    node_socket_dir();  // the program's node sockets go there too
    const std::string command = (env.empty() ? "" : env + " ") + path + " " + args + " 2>&1 </dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.status = 128 + WTERMSIG(status);
    return result;
}

std::vector<std::string> files_in(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *entry = readdir(d))
            if (entry->d_name[0] != '.')
                names.push_back(dir + "/" + entry->d_name);
        closedir(d);
    }
    return names;
}

ClockTicker::ClockTicker(uint32_t step_ms)
    : thread_([this, step_ms] {
          while (running_) {
              plat::test_clock_advance(step_ms);
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
      })
{
}

ClockTicker::~ClockTicker()
{
    running_ = false;
    thread_.join();
}

}  // namespace kittest
