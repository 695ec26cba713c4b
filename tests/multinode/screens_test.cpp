/*
 * The caller's side of node messages on the local screen: the message box,
 * the node list, a private message and the group chat, with fake nodes
 * that take and send records as other doors would.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit.h"
#include "multinode/node_fixture.h"
#include "multinode/node_message.h"
#include "multinode/node_table.h"
#include "multinode/pipes.h"
#include "platform/clock.h"
#include "platform/seqpacket.h"
#include "support/kit_test.h"

namespace {

using namespace nodetest;

std::string row_text(int row, int first = 1, int last = 80)
{
    // Rows and columns count from 1, and the last column is included: 25 to 55 gives 31
    // characters.
    return kittest::screen_row_text(row, first, last);
}

uint8_t attribute_at(int row, int column)
{
    uint8_t cell[2];
    // Reads a rectangle of one cell, column before row. The cell comes back as two bytes, the
    // character and then its attribute.
    phys_gettext(column, row, column, row, cell);
    return cell[1];
}

std::string screen_text()
{
    std::string all;
    // Each row takes 81 characters, 80 cells and a newline, so row r starts at (r - 1) * 81. The
    // node list test cuts rows out by this rule.
    for (int row = 1; row <= 25; ++row)
        all += row_text(row) + "\n";
    return all;
}

bool on_screen(const std::string &text)
{
    // The newline between rows means a text that wraps on the screen is not found; look for a part
    // that fits on one row.
    return screen_text().find(text) != std::string::npos;
}

void type_keys(const std::string &keys)
{
    // Goes by the string's length, so a zero byte inside it is queued too; function keys need
    // that.
    for (char k : keys)
        wk::add_key(static_cast<unsigned char>(k), 1);
}

// A node that takes every record sent to it on its own thread.
class FakeNode {
public:
    explicit FakeNode(int node) : node_(node)
    {
        EXPECT_EQ(plat::seqpacket_listen(pipe_path(node), &fd_), 0);
    }
    ~FakeNode()
    {
        plat::seqpacket_close(fd_);
        plat::seqpacket_remove(pipe_path(node_));
    }
    // The records received so far, taking any that wait.
    const std::vector<NodeMessage> &received()
    {
        int c = -1;
        // A wait of 0 takes just the connections already there and returns at once, which suits
        // polling from within(). This runs on the calling thread and nothing locks records_, so
        // two threads must not call it at the same time.
        while (plat::seqpacket_accept(fd_, 0, &c) == 0) {
            uint8_t bytes[wk::NODE_MESSAGE_BYTES];
            size_t length = 0;
            NodeMessage m;
            std::string why;
            // Records that fail to arrive or to decode are skipped silently.
            if (plat::seqpacket_receive(c, bytes, sizeof bytes, 500, &length) == 0 &&
                wk::decode_node_message(bytes, length, MAX_NODES, &m, &why))
                records_.push_back(m);
            plat::seqpacket_close(c);
        }
        return records_;
    }
    bool got(int type, const std::string &text = "")
    {
        // Searches everything received since the node opened, not just what is new. An empty text
        // matches any text, so got() cannot ask for a record whose text is empty.
        for (const NodeMessage &m : received())
            if (m.type == type && (text.empty() || text == m.text))
                return true;
        return false;
    }

private:
    int node_;
    int fd_ = -1;
    std::vector<NodeMessage> records_;
};

// A caller at the keyboard: types keys once a text is on the screen and
// keeps the screen as it was at each step.  It runs on the program's own
// thread, from the kernel hook, so it reads the screen image only between
// the program's writes; a clock ticker keeps the waits waking.  A step that
// never comes ends the session, so the screen under test returns.
class Caller {
public:
    // An ASSERT can leave a test early; this makes sure the hook does not go on using a Caller
    // that no longer exists.
    ~Caller() { finish(); }
    // look runs when the text is shown, before the keys go in.
    void when_shown(const std::string &text, const std::string &keys,
                    std::function<void()> look = nullptr)
    {
        steps_.push_back({text, keys, std::move(look)});
    }
    void start()
    {
        // The hook is a plain function without captures, so it finds its object through this
        // static pointer. One Caller can be active at a time.
        active_ = this;
        // One time limit for all steps together, not for each.
        give_up_ms_ = plat::now_ms() + GIVE_UP_MS;
        wk_control.kernel_hook = [] { active_->step(); };
    }
    // The first text that never appeared, or empty.
    std::string finish()
    {
        // Makes a second call harmless: tests call finish() to read the result and the destructor
        // calls it again.
        if (active_ == this) {
            wk_control.kernel_hook = nullptr;
            active_ = nullptr;
        }
        // next_ counts completed steps, so it is also the index of the first one that was never
        // reached.
        return next_ < steps_.size() ? steps_[next_].text : "";
    }
    // One picture for each completed step, in step order: screens[0] belongs to the first
    // when_shown().
    std::vector<std::string> screens;

private:
    static constexpr uint64_t GIVE_UP_MS = 60000;  // of the kit clock
    struct Step {
        std::string text;
        std::string keys;
        std::function<void()> look;
    };
    // Completes at most one step per call, so the program can react to the keys before the next
    // text is looked for.
    void step()
    {
        if (next_ >= steps_.size())
            return;
        // A reference into steps_: look must not call when_shown(), since a growing vector would
        // leave it dangling.
        const Step &s = steps_[next_];
        if (!on_screen(s.text)) {
            // An exit request gets the program out of its wait, so the test ends with the missing
            // text named by finish() instead of hanging.
            if (plat::now_ms() > give_up_ms_)
                wk::post_exit_request(0, wk::EXIT_REASON_NONE);
            return;
        }
        // Taken before look and the keys, so it shows the screen that the step waited for.
        screens.push_back(screen_text());
        if (s.look)
            s.look();
        type_keys(s.keys);
        ++next_;
    }
    static Caller *active_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    uint64_t give_up_ms_ = 0;
    kittest::ClockTicker ticker_{20};
};

Caller *Caller::active_ = nullptr;

class NodeScreens : public ::testing::Test {
protected:
    // The session starts before a test opens its fake nodes, so they do not see the start-up
    // announcement.
    void SetUp() override
    {
        kittest::node_socket_dir();
        wk_control.node = OWN_NODE;
        wk_control.max_nodes = MAX_NODES;
        strcpy(wk_control.user_name, "Ann Smith");
        strcpy(wk_control.program_name, "Test Door");
        kittest::start_local_session();
        wk_control.user_ansi = 1;
    }
    void TearDown() override
    {
        if (wk::initialised())
            wk_exit(0, 0);
    }
    // Node `node` becomes known (it answers our announcement).
    static void meet(int node, const char *name)
    {
        // An answer is enough to make a node known and needs no pipe at the other end: the node
        // list test meets node 3 without a fake node listening.
        ASSERT_TRUE(send_record(OWN_NODE, node, name, wk::MSG_ANSWER, 0, ""));
        ASSERT_TRUE(within(2000, [node] {
            wk::NodeTable *t = wk::copy_nodelist();
            const bool has = t && t->has(node);
            wk::freeNodeTable(t);
            return has;
        }));
        NodeMessage m;
        // Empties the queue, so nothing left from the meeting appears on the screen under test.
        while (wk::takeMessage(&m)) {
        }
    }
};

TEST_F(NodeScreens, APersonalMessageIsBoxedUntilTheMessageKeyAndTheScreenComesBack)
{
    const NodeMessage m = wk::make_node_message(2, "Bo Two", 0, 1, "Hello there");
    // Kept for the last check: showing a box must leave the delimiter as it was.
    const uint8_t delimiter = wk_control.colour_delimiter;
    // Width: the name's 6 + 29 = 35; left column (78 - 35) / 2 + 2 = 23.
    std::string seen_row19, seen_row21, seen_row22, corners;
    uint8_t text_attribute = 0;
    Caller caller;
    // The box covers rows 18 to 23 and columns 23 to 58 (23 + 35), with its text from column 25.
    // Typing x first proves that other keys do not close it.
    caller.when_shown("to continue.", "x\x1b", [&] {  // x is not the message key
        seen_row19 = row_text(19, 25, 55);
        seen_row21 = row_text(21, 25, 35);
        seen_row22 = row_text(22, 25, 49);
        // Read while the box is up, in the order top left, top right, bottom left, bottom right,
        // to match the order of box_chars below.
        corners = row_text(18, 23, 23) + row_text(18, 58, 58) + row_text(23, 23, 23) +
                  row_text(23, 58, 58);
        text_attribute = attribute_at(21, 25);
    });
    caller.start();
    wk_show_message(&m);
    ASSERT_EQ(caller.finish(), "");
    const uint8_t *b = wk_control.box_chars;
    EXPECT_EQ(seen_row19, "Received from Bo Two on node 2:");
    EXPECT_EQ(seen_row21, "Hello there");
    EXPECT_EQ(seen_row22, "Hit 'Escape' to continue.");
    EXPECT_EQ(corners, std::string({char(b[0]), char(b[2]), char(b[4]), char(b[5])}));
    // Bright white (15) on blue (1).
    EXPECT_EQ(text_attribute, 0x1F);
    // Columns 23 to 58 are 36 cells, blank again once the box has closed.
    EXPECT_EQ(row_text(18, 23, 58), std::string(36, ' '));
    EXPECT_EQ(wk_control.colour_delimiter, delimiter);
}

TEST_F(NodeScreens, KeysTypedUnderQueuedNoticesAreReadAfterTheyClose)
{
    for (const char *text : {"first notice", "second notice"}) {
        uint8_t bytes[wk::NODE_MESSAGE_BYTES];
        wk::encode_node_message(wk::make_node_message(2, "Bo Two", 0, 0, text), bytes);
        // Puts the records straight into the queue without the pipe, so both wait in a known order
        // before the first is shown.
        ASSERT_TRUE(wk::file_received_record(bytes, sizeof bytes));
    }
    Caller caller;
    caller.when_shown("first notice", "ab\x1b");
    // The explicit length 3 is needed because the zero byte would otherwise end the string after
    // the c.
    caller.when_shown("second notice", std::string("c\0;", 3) + "\x1b");  // c and F1
    caller.start();
    wk::show_pending_messages();
    ASSERT_EQ(caller.finish(), "");
    std::string after;
    // Five bytes were typed besides the two Escapes: a, b, c and the two of F1. The sixth read
    // finds nothing and gives 0, which shows that the Escapes were used up by the notices.
    for (int i = 0; i < 6; ++i)
        after += static_cast<char>(wk_get_key(0));
    EXPECT_EQ(after, std::string("abc\0;\0", 6));
}

TEST_F(NodeScreens, ATextTooWideForABoxIsShownLineAfterLine)
{
    // 120 characters cannot fit on an 80-column row, let alone in a box.
    const std::string text(120, 'w');
    const NodeMessage m = wk::make_node_message(2, "Bo Two", 0, 0, text.c_str());
    Caller caller;
    caller.when_shown("Hit 'Escape' to continue.", "\x1b");
    caller.start();
    wk_show_message(&m);
    ASSERT_EQ(caller.finish(), "");
    const std::string shown = caller.screens[0];
    // Rows are separated by newlines in this text, so 80 in a row means one completely filled
    // screen row.
    EXPECT_NE(shown.find(std::string(80, 'w')), std::string::npos);
    EXPECT_EQ(shown.find(static_cast<char>(wk_control.box_chars[0])), std::string::npos);
}

TEST_F(NodeScreens, AnEmptyTextOrAChatLineShowsNothingButStillUpdatesTheTable)
{
    // The sender is taken into the table although there is nothing to display.
    const NodeMessage leaving = wk::make_node_message(3, "Cy", wk::MSG_CHAT_LINE, 1, "");
    const std::string before = screen_text();
    EXPECT_EQ(wk_show_message(&leaving), 0);
    EXPECT_EQ(screen_text(), before);
    wk::NodeTable *t = wk::copy_nodelist();
    EXPECT_TRUE(t->has(3));
    wk::freeNodeTable(t);
}

TEST_F(NodeScreens, NodeListShowsTheOthersAndNeverTheOwnNode)
{
    meet(3, "Cy Three");
    Caller caller;
    caller.when_shown("< Press a Key >", " ");
    caller.start();
    wk_list_nodes();
    ASSERT_EQ(caller.finish(), "");
    const std::string list = caller.screens[0];
    EXPECT_EQ(list.substr(0, 28), "Node Number      Player Name");
    // Offset 2 * 81 is the start of row 3, the first entry; the blank row 4 after it shows that
    // there is no second one.
    EXPECT_EQ(list.substr(2 * 81, 26), "    3             Cy Three");
    EXPECT_EQ(list.substr(3 * 81, 80), std::string(80, ' '));
    EXPECT_EQ(list.substr(0, 23 * 81).find("Ann Smith"), std::string::npos) << "rows 1 to 23";
}

TEST_F(NodeScreens, APrivateMessageGoesToTheChosenNodeAsTyped)
{
    // Opened before the message is entered, so that there is a pipe to receive it.
    FakeNode three(3);
    meet(3, "Cy Three");
    Caller caller;
    caller.when_shown("to abort:", "3\r");
    // SendMessage takes a printf format, so typed text passed as the format itself would be
    // garbled by these percent signs.
    caller.when_shown("Type message now.", "50% off %s\r");
    // No keys: this step just confirms that the text appeared.
    caller.when_shown("Message Sent!", "");
    caller.start();
    wk_enter_message();
    EXPECT_EQ(caller.finish(), "");
    ASSERT_TRUE(within(2000, [&] { return three.got(wk::MSG_NOTICE); }));
    // The reference points into the fake node's list and holds until received() is called again.
    const NodeMessage &m = three.received().back();
    EXPECT_STREQ(m.text, "50% off %s");
    EXPECT_EQ(m.personal, 1);
    EXPECT_STREQ(m.sender_name, "Ann Smith");
}

TEST_F(NodeScreens, APrivateMessageToANodeNobodyIsOnSendsNothing)
{
    // Node 2 has a working pipe but no table entry. Nothing arriving there shows that the choice
    // was refused, not that the send failed.
    FakeNode two(2);
    meet(3, "Cy Three");
    Caller caller;
    caller.when_shown("to abort:", "2\r");
    caller.start();
    wk_enter_message();
    EXPECT_EQ(caller.finish(), "");
    EXPECT_FALSE(on_screen("Type message now."));
    EXPECT_FALSE(two.got(wk::MSG_NOTICE));
}

TEST_F(NodeScreens, AloneInChatALineShowsTheBannerAgainAndGoesNowhere)
{
    FakeNode three(3);
    meet(3, "Cy Three");
    Caller caller;
    caller.when_shown("Ann Smith: ", "hello?\r");
    // Sees the line typed in the step before on the screen, then leaves.
    caller.when_shown("hello?", "/quit\r");
    caller.start();
    wk_multichat();
    EXPECT_EQ(caller.finish(), "");
    // The leaving record is the last one sent, so once it is here the checks below cover the whole
    // chat.
    ASSERT_TRUE(within(2000, [&] { return three.got(wk::MSG_CHAT_LEFT, "Ann Smith has left chat."); }));
    EXPECT_TRUE(three.got(wk::MSG_CHAT_ENTERED, "Ann Smith has entered chat.  Hit Ctrl-T to join!"));
    // Node 3 is known but never entered the chat, so it hears of the coming and going but not the
    // lines.
    EXPECT_FALSE(three.got(wk::MSG_CHAT_LINE));
    EXPECT_EQ(wk_control.show_message_function, wk_show_message);
}

TEST_F(NodeScreens, ChatLinesGoToTheNodesInChatAndTheirsAreShown)
{
    FakeNode three(3), four(4);
    meet(3, "Cy Three");
    meet(4, "Di Four");
    std::thread other_nodes([&] {
        // Node 3 joins once we are in; node 4 sends a private message.
        if (!within(3000, [&] { return three.got(wk::MSG_CHAT_ENTERED); }))
            return;
        send_record(OWN_NODE, 3, "Cy Three", wk::MSG_CHAT_ENTERED, 0, "Cy Three has entered chat.  Hit Ctrl-T to join!");
        // Waits until our session has taken in the joining, so the chat line that follows comes
        // from a node already counted as in chat.
        if (!within(3000, [&] { return three.got(wk::MSG_CHAT_ALSO_IN); }))
            return;
        send_record(OWN_NODE, 3, "Cy Three", wk::MSG_CHAT_LINE, 1, "hi Ann");
        send_record(OWN_NODE, 4, "Di Four", wk::MSG_NOTICE, 1, "psst");
    });
    Caller caller;
    caller.when_shown("Cy Three has joined you in chat.", "");
    caller.when_shown("Cy Three: hi Ann", "");
    // The private message from node 4 appears inside the chat, and typing goes on after it.
    caller.when_shown("Message received from Di Four on node 4:", "hello Cy\r");
    // Commands work in any mix of case: /WHO and /Quit here, /quit in the test above.
    caller.when_shown("Ann Smith: hello Cy", "/WHO\r");
    // The list marks node 3 as in chat and node 4 as known but not in it.
    caller.when_shown("Cy Three                             Yes", "");
    caller.when_shown("Di Four                              No", "/Quit\r");
    caller.start();
    wk_multichat();
    // Ends the other thread before the main thread reads the fake nodes' records.
    other_nodes.join();
    EXPECT_EQ(caller.finish(), "");
    EXPECT_TRUE(three.got(wk::MSG_CHAT_ALSO_IN, "Ann Smith is also in chat."));
    EXPECT_TRUE(three.got(wk::MSG_CHAT_LINE, "hello Cy"));
    // Node 4 is outside the chat, so the typed line passes it by, yet as a known node it is told
    // when we leave.
    EXPECT_FALSE(four.got(wk::MSG_CHAT_LINE));
    EXPECT_TRUE(four.got(wk::MSG_CHAT_LEFT));
}

}  // namespace
