/*
 * The per-user socket directory: made private, and refused when anyone else
 * could enter it or when it is not a directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime_dir.h"

namespace {

// Each test gets its own mkdtemp base and points XDG_RUNTIME_DIR at a child path that does not
// exist yet. The test body then decides what plat::runtime_dir finds there: nothing, a directory
// or a file. TearDown has to cope with each outcome, so it tries both unlink and rmdir on the
// child before removing the base, which must be empty by then.
class RuntimeDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/jk-rundir-XXXXXX";
        base_ = mkdtemp(pattern);
        dir_ = base_ + "/run";
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        unlink(dir_.c_str());
        rmdir(dir_.c_str());
        rmdir(base_.c_str());
    }
    std::string base_, dir_;
};

TEST_F(RuntimeDir, IsCreatedPrivate)
{
    std::string path;
    ASSERT_TRUE(plat::runtime_dir(&path));
    EXPECT_EQ(path, dir_);
    struct stat st {};
    ASSERT_EQ(stat(dir_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RuntimeDir, RefusesADirectoryOthersCanEnterAndAPlainFile)
{
    std::string path, why;
    ASSERT_EQ(mkdir(dir_.c_str(), 0755), 0);
    // mkdir's mode is reduced by the umask, so under 077 the directory would come out as 0700;
    // chmod sets 0755 whatever the umask is.
    chmod(dir_.c_str(), 0755);
    EXPECT_FALSE(plat::runtime_dir(&path, &why));
    EXPECT_NE(why.find("other users"), std::string::npos);
    rmdir(dir_.c_str());
    FILE *f = fopen(dir_.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_FALSE(plat::runtime_dir(&path, &why));
    EXPECT_NE(why.find("not a directory"), std::string::npos);
}

}  // namespace
