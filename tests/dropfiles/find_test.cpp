/*
 * find_test.cpp - which drop file the search picks, and the node and
 * paths it sets on the way.
 */
#include <cstdlib>

#include "dropfile_fixture.h"
#include "dropfiles/dropfile.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"

namespace {

using DropFind = droptest::ScratchDir;

// Holds enough lines to be read in full, which one test below does. Tests that only look at which
// file the search picks make do with "x" for the other kinds.
const char DORINFO[] = "BBS\r\nSYS\r\nOP\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nA\r\nB\r\nC\r\n1\r\n10\r\n30\r\n";

// The path may name a directory to search or a single drop file; the tests use both forms.
void point_bbs_dir_at(const std::string &path)
{
    snprintf(wk_control.bbs_dir, sizeof wk_control.bbs_dir, "%s", path.c_str());
}

// One character has to carry the node: 0 to 9 are digits and 10 to 35 are letters, so 12 is the
// third letter, C, and 35 is Z. From 36 on no character is left, and the name falls back to
// DORINFO1.DEF.
TEST(DorinfoName, FollowsTheNodeNumber)
{
    EXPECT_EQ(wk::dorinfo_name(0), "DORINFO0.DEF");
    EXPECT_EQ(wk::dorinfo_name(7), "DORINFO7.DEF");
    EXPECT_EQ(wk::dorinfo_name(10), "DORINFOA.DEF");
    EXPECT_EQ(wk::dorinfo_name(12), "DORINFOC.DEF");
    EXPECT_EQ(wk::dorinfo_name(35), "DORINFOZ.DEF");
    EXPECT_EQ(wk::dorinfo_name(36), "DORINFO1.DEF");
}

TEST_F(DropFind, TheNewerOfTwoCandidatesWins)
{
    droptest::set_mtime(put("DOOR.SYS", "x\n"), 2000000);
    droptest::set_mtime(put("DORINFO1.DEF", DORINFO), 1000000);
    point_bbs_dir_at(dir());
    // With node 1, DORINFO1.DEF is the node's own file and is reported as KIND_NODE_DORINFO, not
    // as KIND_DORINFO1.
    wk_control.node = 1;
    EXPECT_EQ(wk::find_drop_file().kind, wk::KIND_DOORSYS);
    droptest::set_mtime(path("DORINFO1.DEF"), 3000000);
    EXPECT_EQ(wk::find_drop_file().kind, wk::KIND_NODE_DORINFO);
}

// CHAIN.TXT is written last, so neither creation order nor date can explain its win; on a tie the
// order of the kinds decides.
TEST_F(DropFind, EqualTimesGoToTheEarlierKind)
{
    droptest::set_mtime(put("CALLINFO.BBS", "x\n"), 1000000);
    droptest::set_mtime(put("SFDOORS.DAT", "x\n"), 1000000);
    droptest::set_mtime(put("CHAIN.TXT", "x\n"), 1000000);
    point_bbs_dir_at(dir());
    EXPECT_EQ(wk::find_drop_file().kind, wk::KIND_CHAIN);
}

TEST_F(DropFind, NodeTwelveTriesItsOwnDorinfoFirst)
{
    // Dated later than the node's own file, which is added further down. Among DORINFO files the
    // node comes before the date, unlike between different kinds.
    droptest::set_mtime(put("DORINFO1.DEF", DORINFO), 3000000);
    point_bbs_dir_at(dir());
    wk_control.node = 12;
    wk::FoundDropFile found = wk::find_drop_file();
    EXPECT_EQ(found.kind, wk::KIND_DORINFO1);
    EXPECT_EQ(found.path, path("DORINFO1.DEF"));
    // The node's own file wins even when DORINFO1.DEF is newer.
    droptest::set_mtime(put("dorinfoc.def", DORINFO), 1000000);
    found = wk::find_drop_file();
    EXPECT_EQ(found.kind, wk::KIND_NODE_DORINFO);
    EXPECT_EQ(found.path, path("dorinfoc.def"));
}

TEST_F(DropFind, ANodeDirectoryWithAnotherNodesDorinfoGivesThatNode)
{
    put("DORINFO2.DEF", DORINFO);
    point_bbs_dir_at(dir());
    wk_control.node = 1;
    wk::FoundDropFile found = wk::find_drop_file();
    EXPECT_EQ(found.kind, wk::KIND_NODE_DORINFO);
    EXPECT_EQ(found.path, path("DORINFO2.DEF"));
    // The search itself changes wk_control.node when it settles on another node's file, so callers
    // must expect a new node number afterwards.
    EXPECT_EQ(wk_control.node, 2);
    // A newer DOOR.SYS beside it wins, and the node stays as it was.
    droptest::set_mtime(path("DORINFO2.DEF"), 1000000);
    droptest::set_mtime(put("DOOR.SYS", "COM0:\r\n"), 2000000);
    // Put back to 1 because the first search left it at 2; otherwise the check below could not
    // show that the node is left alone.
    wk_control.node = 1;
    EXPECT_EQ(wk::find_drop_file().kind, wk::KIND_DOORSYS);
    EXPECT_EQ(wk_control.node, 1);
    // A node fixed by -N or TASK never takes another node's file.
    remove(path("DOOR.SYS").c_str());
    wk::session_marks().node_fixed = true;
    EXPECT_EQ(wk::find_drop_file().kind, wk::KIND_NONE);
    wk::session_marks().node_fixed = false;
}

TEST_F(DropFind, BbsDirNamingADorinfoFileGivesItsNode)
{
    put("DORINFO3.DEF", DORINFO);
    point_bbs_dir_at(path("DORINFO3.DEF"));
    wk_control.node = 1;
    // Goes beyond the search: the file is read as well, and IPATH receives its full path while
    // EXITPATH receives its directory with a closing slash.
    ASSERT_TRUE(wk::dropfile_read_primary());
    EXPECT_EQ(wk_control.node, 3);
    EXPECT_EQ(std::string(IPATH), path("DORINFO3.DEF"));
    EXPECT_EQ(std::string(EXITPATH), dir() + "/");
}

TEST_F(DropFind, AFixedNodeIsNotTakenFromTheFileName)
{
    put("DORINFOB.DEF", DORINFO);
    // B stands for node 11. The result is still the node's own kind, although the fixed node is 7.
    point_bbs_dir_at(path("dorinfob.def"));  // found whatever the letter case
    wk_control.node = 7;
    wk::session_marks().node_fixed = true;
    ASSERT_EQ(wk::find_drop_file().kind, wk::KIND_NODE_DORINFO);
    EXPECT_EQ(wk_control.node, 7);
    wk::session_marks().node_fixed = false;
    // Called for its effect on the node alone: with the mark lifted, the same path now changes 7
    // to 11.
    wk::find_drop_file();
    EXPECT_EQ(wk_control.node, 11);
}

TEST_F(DropFind, BbsDirNamingAnyKnownFileGivesItsKind)
{
    const struct {
        const char *name;
        int kind;
    } cases[] = {{"chain.txt", wk::KIND_CHAIN}, {"SFDOORS.DAT", wk::KIND_SFDOORS},
                 {"Door.Sys", wk::KIND_DOORSYS}, {"CALLINFO.BBS", wk::KIND_CALLINFO}};
    // Files from earlier rounds stay in the directory, so from the second round on the named path
    // has to decide, not a search among neighbours.
    for (const auto &c : cases) {
        put(c.name, "x\n");
        point_bbs_dir_at(path(c.name));
        const wk::FoundDropFile found = wk::find_drop_file();
        EXPECT_EQ(found.kind, c.kind) << c.name;
        EXPECT_EQ(found.exit_dir, dir() + "/") << c.name;
    }
}

TEST_F(DropFind, TheBbsVariablesAreSearchedInOrder)
{
    const std::string quick = dir() + "/quick", pcb = dir() + "/pcb";
    // The subdirectories must exist before put writes into them.
    ASSERT_EQ(system(("mkdir -p '" + quick + "' '" + pcb + "'").c_str()), 0);
    put("pcb/DOOR.SYS", "x\n");
    put("quick/CHAIN.TXT", "x\n");
    // Names a directory that does not exist; the search has to pass over it and go on to the next
    // variable.
    setenv("RA", (dir() + "/missing").c_str(), 1);
    setenv("QUICK", quick.c_str(), 1);
    setenv("PCB", pcb.c_str(), 1);
    wk::FoundDropFile found = wk::find_drop_file();
    EXPECT_EQ(found.path, quick + "/CHAIN.TXT");
    // Here exit_dir is the variable's value as given, without the slash that it gets when bbs_dir
    // names a file.
    EXPECT_EQ(found.exit_dir, quick);
    // Removing one variable at a time uncovers the next in order. At the end only the missing
    // directory is left, and nothing is found.
    unsetenv("QUICK");
    EXPECT_EQ(wk::find_drop_file().path, pcb + "/DOOR.SYS");
    unsetenv("PCB");
    EXPECT_EQ(wk::find_drop_file().kind, wk::KIND_NONE);
}

}  // namespace
