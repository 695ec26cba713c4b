/*
 * Doors written in C against the shared library, run as separate
 * processes: presets before wk_init, exit statuses, the fatal no-drop-file
 * path, and a signal ending a door that waits for a key.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/kit_test.h"

namespace {

std::string program(const char *name)
{
    return std::string(TEST_BINARY_DIR) + "/tests/c_" + name;
}

// The directories the tests made, removed with what the programs left in
// them when the test program ends.
struct ScratchDirectories {
    std::vector<std::string> paths;
    ~ScratchDirectories()
    {
        for (const std::string &path : paths) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};
ScratchDirectories scratch_directories;

// An empty directory to run in, so no drop file is in reach.
std::string empty_directory()
{
    char templ[] = "/tmp/jambkit-test-XXXXXX";
    const char *dir = mkdtemp(templ);
    if (dir == nullptr)
        return "/tmp";
    scratch_directories.paths.push_back(dir);
    return dir;
}

std::string in_empty_dir(const std::string &path)
{
    return "cd " + empty_directory() + " && env -u TASK -u RA -u QUICK -u PCB -u BBS " + path;
}

TEST(CDoor, PresetFieldsAreKeptOrReplacedAsDocumentedAndExitStatusIsTheLevel)
{
    const kittest::RunResult r = kittest::run_program(in_empty_dir(program("preset_fields")));
    EXPECT_EQ(r.status, 7) << r.output;
    EXPECT_NE(r.output.find("0 failures"), std::string::npos) << r.output;
}

TEST(CDoor, NoDropFileIsFatalWithTheCriticalLevel)
{
    struct Case {
        const char *args;
        int status;
        bool fatal;
    } cases[] = {
        {"", 0, true},
        {"level", 9, true},
        {"hook", 4, false},  // the hook made the session local
        {"usage", 2, false}, // the hook ended the door itself
    };
    for (const Case &c : cases) {
        const kittest::RunResult r =
            kittest::run_program(in_empty_dir(program("no_dropfile")), c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.output;
        const bool said = r.output.find(
            "Critical Error [Wicket]: Unable to read door information (drop) file.\n") != std::string::npos;
        EXPECT_EQ(said, c.fatal) << c.args << ": " << r.output;
        const bool usage = std::string(c.args) == "usage";
        EXPECT_EQ(r.output.find("usage: no_dropfile") != std::string::npos, usage) << r.output;
        if (!c.fatal && !usage) {
            EXPECT_NE(r.output.find("session for Sysop"), std::string::npos) << r.output;
        }
    }
}

// Starts a program with its output on a pipe and waits for a line.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string seen;

    bool start(const std::string &command)
    {
        kittest::node_socket_dir();  // the program's node socket stays out of other tests' way
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            execl("/bin/sh", "sh", "-c", command.c_str(), (char *)nullptr);
            _exit(127);
        }
        close(fds[1]);
        out = fds[0];
        return pid > 0;
    }

    bool wait_for(const std::string &text)
    {
        char buffer[512];
        while (seen.find(text) == std::string::npos) {
            const ssize_t n = read(out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            seen.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    int finish()
    {
        wait_for("\x01never");  // read to the end
        int status = 0;
        waitpid(pid, &status, 0);
        close(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

TEST(CDoor, HangUpAndTerminateSignalsEndAWaitingDoorThroughWkExit)
{
    struct Case {
        int signal_number;
        const char *args;
        int status;
    } cases[] = {
        {SIGTERM, "", 1},             // carrier-lost level by default
        {SIGHUP, "", 1},
        {SIGTERM, "errorlevels", 42}, // the door's own table
    };
    for (const Case &c : cases) {
        Child child;
        ASSERT_TRUE(child.start("exec " + program("wait_for_key") + " " + c.args + " </dev/null"));
        ASSERT_TRUE(child.wait_for("waiting for a key\n"));
        kill(child.pid, c.signal_number);
        const int status = child.finish();
        EXPECT_EQ(status, c.status) << child.seen;
        EXPECT_NE(child.seen.find("before_exit_hook ran"), std::string::npos) << child.seen;
        EXPECT_NE(child.seen.find("after_exit_hook ran"), std::string::npos) << child.seen;
        EXPECT_EQ(child.seen.find("a key came"), std::string::npos) << child.seen;
    }
}

// Runs a program with a pseudo-terminal as its console; returns what it drew.
kittest::RunResult run_in_terminal(const std::string &path)
{
    kittest::RunResult result;
    kittest::node_socket_dir();  // the program's node socket stays out of other tests' way
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return result;
    const std::string slave_name = ptsname(master);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR);  // the controlling terminal
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(master);
        execl(path.c_str(), path.c_str(), (char *)nullptr);
        _exit(127);
    }
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(master, buffer, sizeof buffer)) > 0)  // EIO once the child is gone
        result.output.append(buffer, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

TEST(CDoor, HangUpInALocalSessionStillShowsTheTerminatingCallNotice)
{
    const kittest::RunResult r = run_in_terminal(program("hang_up_local"));
    EXPECT_EQ(r.status, 6);
    // "Terminating Call" is 16 characters: the notice is 20 wide, its text
    // at row 12, column 42 - 20 / 2 = 32, in light blue on blue.
    const size_t row = r.output.find("\033[12;1H");
    ASSERT_NE(row, std::string::npos) << r.output;
    const size_t text = r.output.find("Terminating Call", row);
    ASSERT_NE(text, std::string::npos) << r.output;
    // Count the columns drawn before the text: characters outside the
    // colour sequences (one per UTF-8 lead byte).
    const std::string before = r.output.substr(row + 7, text - row - 7);
    int columns = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == '\033') {
            while (i < before.size() && !isalpha(static_cast<unsigned char>(before[i])))
                ++i;
            continue;
        }
        columns += (static_cast<unsigned char>(before[i]) & 0xC0) != 0x80;
    }
    EXPECT_EQ(columns, 31) << "29 blanks, the frame at column 30, a blank: " << before;
    EXPECT_NE(before.find("34;44m"), std::string::npos) << "light blue on blue: " << before;
}

TEST(CDoor, DoorAndExampleLinkAgainstTheSharedLibrary)
{
    for (const char *name : {"hello-door", "quilmoot"}) {
        const kittest::RunResult ldd =
            kittest::run_program("ldd " + std::string(TEST_BINARY_DIR) + "/" + name);
        EXPECT_NE(ldd.output.find("libjambkit.so"), std::string::npos) << name << ": " << ldd.output;
    }
}

}  // namespace
