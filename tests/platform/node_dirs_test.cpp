/*
 * Each game directory's socket directory: one per directory however it is
 * written, apart from every other, private, and found again with the
 * directory it names; the runtime directories the console looks in.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/node_dirs.h"

namespace {

// Checks that a game directory maps to one private socket directory, and that scanning the runtime
// directory finds the pair again. Setup builds a fresh temporary tree with two boards, a symbolic
// link to the first board and a runtime directory, then points XDG_RUNTIME_DIR at the last so that
// the lookups under test work there. Teardown clears the variable and deletes the tree, so nothing
// carries over between tests.
class NodeDirs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/jk-nodedirs-XXXXXX";
        base_ = mkdtemp(pattern);
        runtime_ = base_ + "/run";
        // The modes matter: the runtime directory is 0700 and accepted as private, while boardB's
        // 0755 lets a later test offer it as one that must be left out.
        ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
        ASSERT_EQ(mkdir((base_ + "/boardA").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((base_ + "/boardB").c_str(), 0755), 0);
        ASSERT_EQ(symlink((base_ + "/boardA").c_str(), (base_ + "/linkA").c_str()), 0);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        const std::string command = "rm -rf '" + base_ + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    std::string base_, runtime_;
};

TEST_F(NodeDirs, OneGameDirectoryOneSocketDirectoryApartFromTheOthers)
{
    std::string a, a_again, a_linked, b, why;
    ASSERT_TRUE(plat::node_group_dir(base_ + "/boardA", &a, &why)) << why;
    ASSERT_TRUE(plat::node_group_dir(base_ + "/boardA/", &a_again, &why)) << why;
    ASSERT_TRUE(plat::node_group_dir(base_ + "/linkA", &a_linked, &why)) << why;
    ASSERT_TRUE(plat::node_group_dir(base_ + "/boardB", &b, &why)) << why;
    EXPECT_EQ(a, a_again) << "a trailing slash is the same directory";
    EXPECT_EQ(a, a_linked) << "so is a symbolic link to it";
    EXPECT_NE(a, b);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the path begins with this prefix.
    EXPECT_EQ(a.rfind(runtime_ + "/" + plat::NODE_GROUP_PREFIX, 0), 0u) << a;
    struct stat st {};
    ASSERT_EQ(lstat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Four calls were made, but three of them named boardA, so two groups are expected, boardA's
    // first.
    const std::vector<plat::NodeGroup> groups = plat::node_groups_in(runtime_);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].game_dir, base_ + "/boardA");
    EXPECT_EQ(groups[0].sockets, a);
    EXPECT_EQ(groups[1].game_dir, base_ + "/boardB");
}

TEST_F(NodeDirs, AGroupDirectoryOthersCanEnterIsRefused)
{
    std::string a, why;
    ASSERT_TRUE(plat::node_group_dir(base_ + "/boardA", &a, &why));
    // The directory already exists from the first call; widening it to 0755 shows that its mode is
    // checked again on reuse, not just set at creation.
    ASSERT_EQ(chmod(a.c_str(), 0755), 0);
    EXPECT_FALSE(plat::node_group_dir(base_ + "/boardA", &a, &why));
    EXPECT_NE(why.find("not a private directory"), std::string::npos) << why;
    EXPECT_TRUE(plat::node_groups_in(runtime_).empty()) << "nor listed";
}

TEST_F(NodeDirs, TheConsoleLooksInEachPrivateRuntimeDirectoryOnce)
{
    const std::vector<std::string> places = plat::runtime_dir_candidates();
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places[0], runtime_);
    EXPECT_EQ(std::count(places.begin(), places.end(), runtime_), 1);
    setenv("XDG_RUNTIME_DIR", (base_ + "/boardB").c_str(), 1);  // mode 0755: not private
    const std::vector<std::string> open = plat::runtime_dir_candidates();
    // Counting this one path, not expecting an empty list, leaves room for other candidates.
    EXPECT_EQ(std::count(open.begin(), open.end(), base_ + "/boardB"), 0);
}

}  // namespace
