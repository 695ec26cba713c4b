/*
 * jambkit-console -w against a real door process: a page from a node is
 * printed as it happens.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/kit_test.h"

namespace {

std::string scratch_dir()
{
    char pattern[] = "/tmp/console-watch-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

TEST(ConsoleWatch, PrintsEachPageAsItHappens)
{
    const std::string dir = scratch_dir();
    ASSERT_FALSE(dir.empty());
    const std::string runtime = dir + "/run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string printed = dir + "/watch.txt";
    const std::string console = std::string(TEST_BINARY_DIR) + "/tools/jambkit-console/jambkit-console";

    const pid_t watcher = fork();
    ASSERT_GE(watcher, 0);
    if (watcher == 0) {
        const int out = open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        execl(console.c_str(), console.c_str(), "-w", static_cast<char *>(nullptr));
        _exit(127);
    }
    // The door serves its console (no terminal) and pages after 3 s, by
    // when the watch, which looks for new nodes every 2 s, has found it.
    const kittest::RunResult door = kittest::run_program(
        std::string(TEST_BINARY_DIR) + "/tests/c_page_sysop", "",
        "cd " + dir + " && JAMBKIT_CONSOLE=on");
    EXPECT_EQ(door.status, 0) << door.output;
    usleep(300 * 1000);
    kill(watcher, SIGTERM);
    waitpid(watcher, nullptr, 0);

    std::ifstream in(printed);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("node 1: Ann Reader pages the sysop: needs a hand\n"), std::string::npos)
        << text.str();
    const std::string remove = "rm -rf " + dir;
    (void)!system(remove.c_str());
}

}  // namespace
