/*
 * Message pipes between nodes, seen from a local session on node 1 of 4
 * and from fake nodes: sockets in the test's private directory that take
 * and send records the way another door would.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "comm/line_out.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit.h"
#include "multinode/node_fixture.h"
#include "multinode/node_message.h"
#include "multinode/node_table.h"
#include "multinode/pipes.h"
#include "platform/seqpacket.h"
#include "support/kit_test.h"

namespace {

using namespace nodetest;

// Another node's pipe: it takes the records sent to it.
class FakeNode {
public:
    explicit FakeNode(int node) : node_(node)
    {
        // EXPECT, not ASSERT: a fatal assertion returns from the function, which a constructor
        // does not allow.
        EXPECT_EQ(plat::seqpacket_listen(pipe_path(node), &fd_), 0) << "node " << node;
    }
    ~FakeNode()
    {
        plat::seqpacket_close(fd_);
        if (!abandoned_)
            plat::seqpacket_remove(pipe_path(node_));
    }
    // The node ends without a word: its socket file stays behind.
    void die()
    {
        plat::seqpacket_close(fd_);
        fd_ = -1;
        // Stops the destructor from removing the path, so the socket file without a listener stays
        // for the rest of the test.
        abandoned_ = true;
    }
    // The next record sent here, or false within ms.
    bool receive(NodeMessage *m, int ms = 2000)
    {
        int c = -1;
        // Each record travels on a connection of its own, as send_raw() makes them: accept, take
        // one record, close. The limit ms applies to the accept and to the receive separately, so
        // one call can last about twice as long.
        if (plat::seqpacket_accept(fd_, ms, &c) != 0)
            return false;
        // The spare byte lets an overlong record show up with a length above NODE_MESSAGE_BYTES
        // instead of being cut to a valid size.
        uint8_t bytes[wk::NODE_MESSAGE_BYTES + 1];
        size_t length = 0;
        const int rc = plat::seqpacket_receive(c, bytes, sizeof bytes, ms, &length);
        plat::seqpacket_close(c);
        std::string why;
        return rc == 0 && wk::decode_node_message(bytes, length, MAX_NODES, m, &why);
    }
    // Every record until none comes for 300 ms.
    std::vector<NodeMessage> drain()
    {
        std::vector<NodeMessage> all;
        NodeMessage m;
        // Ends with a 300 ms silence, so every call costs at least about that long. A record that
        // does not decode also ends the loop.
        while (receive(&m, 300))
            all.push_back(m);
        return all;
    }
    // Takes records as it looks: whatever it finds is gone afterwards, so read the records a test
    // needs first.
    bool nothing_more() { return drain().empty(); }

private:
    int node_;
    int fd_ = -1;
    bool abandoned_ = false;
};

bool known(int node)
{
    // The table is a copy that has to be freed here. A null copy counts as "not known".
    wk::NodeTable *table = wk::copy_nodelist();
    const bool has = table && table->has(node);
    wk::freeNodeTable(table);
    return has;
}

// Records handed to show_message_function.
std::vector<NodeMessage> shown;
std::atomic<int> shown_count{0};
int record_shown(const NodeMessage *m)
{
    // Stores a copy of the record, so the tests can look at it after the callback has returned.
    shown.push_back(*m);
    ++shown_count;
    return 0;
}

class Pipes : public ::testing::Test {
protected:
    // Called by each test rather than from SetUp, so that a test can first open fake nodes that
    // should hear the start-up announcement, or change wk_control, as the single node test does.
    void start()
    {
        kittest::node_socket_dir();
        wk_control.node = OWN_NODE;
        wk_control.max_nodes = MAX_NODES;
        strcpy(wk_control.user_name, "Ann Smith");
        kittest::start_local_session();
    }
    void TearDown() override
    {
        wk::line_set_capture(nullptr);
        // The shutdown test has already ended its session by the time it gets here, so a second
        // wk_exit is avoided.
        if (wk::initialised())
            wk_exit(0, 0);
        // These are globals and outlive the fixture object; without the reset, records would carry
        // over into the next test.
        shown.clear();
        shown_count = 0;
    }
    // A node announces itself to us, as a starting door does, and takes the answer.
    static void make_known(FakeNode *fake, int node, const char *name)
    {
        // Drain the fake node before calling this if it was open at start-up: the announcement
        // waiting there would be taken for the answer and fail the type check. The ASSERTs leave
        // only this helper, not the calling test.
        ASSERT_TRUE(send_record(OWN_NODE, node, name, wk::MSG_ANNOUNCE, 0, ""));
        NodeMessage answer;
        ASSERT_TRUE(fake->receive(&answer));
        ASSERT_EQ(answer.type, wk::MSG_ANSWER);
        // The record is handled on the pipe thread, so the entry may appear a little later than
        // the answer.
        ASSERT_TRUE(within(2000, [node] { return known(node); }));
    }
    // Takes everything queued so far off the queue.
    static void drop_queued()
    {
        NodeMessage m;
        // Announcements are queued like other messages, so tests that wait for a particular
        // message empty the queue first.
        while (wk::takeMessage(&m)) {
        }
    }
};

TEST_F(Pipes, StartUpAnnouncesToRunningNodesAndLearnsFromTheirAnswers)
{
    // Has to listen before start(), or there would be no pipe for the announcement to reach.
    FakeNode three(3);
    start();
    NodeMessage m;
    ASSERT_TRUE(three.receive(&m));
    EXPECT_EQ(m.type, wk::MSG_ANNOUNCE);
    EXPECT_EQ(m.sender_node, OWN_NODE);
    EXPECT_STREQ(m.sender_name, "Ann Smith");
    EXPECT_STREQ(m.text, "");
    // Being sent an announcement does not make a node known; its answer, sent next, does.
    EXPECT_FALSE(known(3));

    ASSERT_TRUE(send_record(OWN_NODE, 3, "Cy Three", wk::MSG_ANSWER, 0, ""));
    EXPECT_TRUE(within(2000, [] { return known(3); }));
}

TEST_F(Pipes, AnAnnouncementIsAnsweredAndALeavingEmptiesTheEntry)
{
    FakeNode three(3);
    start();
    three.drain();
    make_known(&three, 3, "Cy Three");
    EXPECT_TRUE(wk::messagesWaiting());

    ASSERT_TRUE(send_record(OWN_NODE, 3, "Cy Three", wk::MSG_LEAVING, 0, ""));
    EXPECT_TRUE(within(2000, [] { return !known(3); }));
}

TEST_F(Pipes, TargetsReachTheNodesTheyName)
{
    FakeNode two(2), three(3);
    start();
    two.drain();
    three.drain();
    // Only node 3 becomes known. Node 2 listens but stays unknown, which is what tells target -1
    // from target -2.
    make_known(&three, 3, "Cy Three");

    // -1: known nodes only.
    EXPECT_EQ(SendMessage(-1, "Ann Smith", 0, 0, "to %s", "known"), 0);
    NodeMessage m;
    ASSERT_TRUE(three.receive(&m));
    EXPECT_STREQ(m.text, "to known");
    EXPECT_TRUE(two.nothing_more());

    // -2: every other node, known or not; never the own one.
    EXPECT_EQ(SendMessage(-2, "Ann Smith", 0, 0, "to all"), 0);
    ASSERT_TRUE(two.receive(&m));
    EXPECT_STREQ(m.text, "to all");
    ASSERT_TRUE(three.receive(&m));
    EXPECT_STREQ(m.text, "to all");
    // Clears the announcement left by make_known(). If -2 also reached the own node, a new message
    // would then turn up within the 300 ms.
    drop_queued();
    EXPECT_FALSE(within(300, [] { return wk::messagesWaiting(); }));

    // One node, and numbers that are no node.
    EXPECT_EQ(SendMessage(2, nullptr, 0, 1, "just you"), 0);
    ASSERT_TRUE(two.receive(&m));
    EXPECT_STREQ(m.text, "just you");
    // A null sender name arrives as an empty string.
    EXPECT_STREQ(m.sender_name, "");
    EXPECT_EQ(m.personal, 1);
    // With four nodes, 5 is just past the highest and -3 just below the lowest special target; 100
    // is far outside.
    for (short bad : {5, -3, 100})
        EXPECT_EQ(SendMessage(bad, "Ann Smith", 0, 0, "x"), -32767) << bad;
    EXPECT_TRUE(two.nothing_more());
    EXPECT_TRUE(three.nothing_more());
}

TEST_F(Pipes, ANodeThatIsGoneLosesItsEntryOnlyWhenItDiedWithoutLeaving)
{
    FakeNode three(3);
    start();
    three.drain();
    make_known(&three, 3, "Cy Three");
    {
        FakeNode four(4);
        make_known(&four, 4, "Di Four");
    }  // node 4 ended and removed its pipe: it is simply not there

    // The send still reports 0 and the entry stays: a missing socket file is not taken as a sign
    // that the node died.
    EXPECT_EQ(SendMessage(4, "Ann Smith", 0, 0, "anyone?"), 0);
    EXPECT_TRUE(known(4));

    three.die();  // killed: the socket file stays, nobody listens
    // Goes to the known nodes 3 and 4. Node 3's file exists but refuses the connection, so its
    // entry goes; node 4 has no file and keeps its entry.
    EXPECT_EQ(SendMessage(-1, "Ann Smith", 0, 0, "still there?"), 0);
    EXPECT_FALSE(known(3));
    EXPECT_TRUE(known(4));
}

TEST_F(Pipes, RecordsNoNodeSendsAreDroppedAndTheSessionGoesOn)
{
    start();
    drop_queued();
    const NodeMessage good = wk::make_node_message(2, "Bo Two", 0, 0, "good one");
    // One zero byte longer than a record, so the 300-byte send below stays inside the array.
    uint8_t bytes[wk::NODE_MESSAGE_BYTES + 1] = {};
    wk::encode_node_message(good, bytes);

    // A valid start, but one byte short of a record.
    EXPECT_TRUE(send_raw(OWN_NODE, bytes, 298));
    uint8_t bad[wk::NODE_MESSAGE_BYTES];
    memcpy(bad, bytes, sizeof bad);
    // The length is stored low byte first: 299 is 256 + 43, so 44 in the low byte makes 300 while
    // the high byte stays.
    bad[0] = 44;  // length field 300
    EXPECT_TRUE(send_raw(OWN_NODE, bad, sizeof bad));
    memcpy(bad, bytes, sizeof bad);
    bad[4] = 9;  // type 9
    EXPECT_TRUE(send_raw(OWN_NODE, bad, sizeof bad));
    // The whole valid record with one byte too many.
    EXPECT_TRUE(send_raw(OWN_NODE, bytes, 300));
    // The same bytes at the right length. It goes last, so the test can wait for it and then check
    // that nothing else was queued.
    EXPECT_TRUE(send_raw(OWN_NODE, bytes, 299));

    ASSERT_TRUE(within(3000, [] { return wk::messagesWaiting(); }));
    NodeMessage m;
    ASSERT_TRUE(wk::takeMessage(&m));
    EXPECT_STREQ(m.text, "good one");
    EXPECT_FALSE(wk::takeMessage(&m));
    EXPECT_TRUE(wk::initialised());
    EXPECT_FALSE(wk::events().exit_request.posted());
    // A plain notice from node 2 is enough to enter it in the table, without any announcement.
    EXPECT_TRUE(known(2));
}

TEST_F(Pipes, SilentSendersHeldOpenNeitherDelayNorFailRealOnes)
{
    start();
    drop_queued();
    std::vector<int> silent(200, -1);
    // Connected but never sending: each of these holds a connection open for the whole test.
    for (int &fd : silent)
        ASSERT_EQ(plat::seqpacket_connect(pipe_path(OWN_NODE), 1000, &fd), 0);
    for (int i = 0; i < 3; ++i) {
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(send_record(OWN_NODE, 2, "Bo Two", 0, 0, "past the silent ones"));
        ASSERT_TRUE(within(3000, [] { return wk::messagesWaiting(); }));
        // Far below the 3000 ms the wait allows, so a reader that sat out a timeout on silent
        // connections would show up here.
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(200));
        // Without this the next round's wait would end at once on the old message.
        drop_queued();
    }
    for (int fd : silent)
        plat::seqpacket_close(fd);
    EXPECT_FALSE(wk::events().exit_request.posted());
}

TEST_F(Pipes, AMessageWakesAWaitingGetKeyAndIsShownThere)
{
    start();
    drop_queued();
    // The message function types a key, so the wait ends.
    wk_control.show_message_function = [](const NodeMessage *m) {
        // The lambda has to stay without captures to fit a plain function pointer, so it records
        // into the global list.
        record_shown(m);
        wk::add_key('k', 1);
        return 0;
    };
    std::thread sender([] {
        // Sent while the program sleeps in wk_get_key.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        send_record(OWN_NODE, 2, "Bo Two", 0, 0, "Bo Two has entered the door on node 2.");
    });
    const unsigned char key = wk_get_key(1);
    // A std::thread that is still joinable when destroyed ends the process, so the join comes
    // before any ASSERT that could return.
    sender.join();
    EXPECT_EQ(key, 'k');
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0].text, "Bo Two has entered the door on node 2.");
    EXPECT_EQ(shown[0].sender_node, 2);
}

TEST_F(Pipes, SingleNodeSendsNothingAndCreatesNoPipe)
{
    FakeNode two(2);
    // Set before start(), since the pipe would be created during start-up.
    wk_control.single_node = 1;
    start();
    // In this mode a send is not an error: it returns 0 and does nothing.
    EXPECT_EQ(SendMessage(-2, "Ann Smith", 0, 0, "nobody hears this"), 0);
    EXPECT_EQ(SendMessage(2, "Ann Smith", 0, 0, "nor this"), 0);
    EXPECT_TRUE(two.nothing_more());
    EXPECT_NE(access(pipe_path(OWN_NODE).c_str(), F_OK), 0);
}

TEST_F(Pipes, ShutdownTellsKnownNodesAndRemovesTheOwnPipe)
{
    FakeNode two(2), three(3);
    start();
    two.drain();
    three.drain();
    make_known(&three, 3, "Cy Three");
    // Ends the session inside the test, so the farewell can be read while the fake nodes still
    // listen.
    wk_exit(0, 0);
    NodeMessage m;
    ASSERT_TRUE(three.receive(&m));
    EXPECT_EQ(m.type, wk::MSG_LEAVING);
    // Node 2 got the start-up announcement but never answered, so it is not known and gets no
    // farewell.
    EXPECT_TRUE(two.nothing_more());
    EXPECT_NE(access(pipe_path(OWN_NODE).c_str(), F_OK), 0);
}

}  // namespace
