/*
 * group_chat.cpp - wk_multichat: a chat among every node that joins it,
 * with the commands /HELP, /PAGE, /QUIT and /WHO.
 *
 * While the chat runs, its own message function shows received records
 * between the lines the caller types, and keeps the chat table (who is
 * in the chat, by node) from the records: entered, also in and chat
 * lines add their sender, left chat and leaving remove it.
 */
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "core/kit_state.h"
#include "dropfiles/log.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/log.h"
#include "jambkit/messaging.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "jambkit/session.h"
#include "jambkit/windows.h"
#include "multinode/node_screens.h"
#include "multinode/pipes.h"
#include "platform/clock.h"

namespace wk {
namespace {

constexpr uint32_t NO_MEMORY_PAUSE_MS = 5000;
constexpr int SCREEN_WIDTH = 80;
// With the ": " after the name, a full line ends in column 79: a 10-character name leaves room for
// 67, and 10 + 2 + 67 = 79.
constexpr int LINE_ROOM = 77;

void show_banner()
{
    wk_printf("\n\r\207bright white on black\207%s Chat\207bright cyan\207: \207bright white\207/QUIT"
              "\207bright cyan\207 exits, \207bright white\207/PAGE \207bright cyan\207others, or see "
              "\207bright white\207/WHO \207bright cyan\207is online\n\r",
              WK_CONTROL.program_name);
}

// The bounds test matters because node can come straight from a received record's sender_node, a
// signed 16-bit value; a negative number or one past the end of the table counts as not in chat.
bool in_chat(const std::vector<bool> &members, int node)
{
    return node >= 0 && node < static_cast<int>(members.size()) && members[node];
}

// Level for a node-table copy that fails in /PAGE.
int page_failure_level()
{
    // errorlevel[1] counts only when errorlevel[0] is non-zero, otherwise the level is 0; /WHO
    // passes errorlevel[1] without this test.
    return WK_CONTROL.errorlevel[0] ? WK_CONTROL.errorlevel[1] : 0;
}

void who_command()
{
    NodeTable *table = copy_nodes_or_exit(WK_CONTROL.errorlevel[1]);
    if (!table)
        return;
    if (countOthers(table) != 0) {
        // One copy of the membership serves the whole listing, so its rows all reflect the same
        // moment.
        const std::vector<bool> members = chat_table_members();
        wk_printf("\207bright cyan\207Node Number      Player Name                          In Chat"
                  "\207bright white\207\n\n\r");
        for (int node = 0; node < static_cast<int>(table->names.size()); ++node)
            if (node != WK_CONTROL.node && table->has(node))
                wk_printf("    %d             %-36s %s\n\r", node, table->names[node].data(),
                          in_chat(members, node) ? "Yes" : "No");
        wk_printf("\n\r");
    } else {
        wk_printf("\n\r\207bright cyan\207No one else is online!\n\r");
    }
    freeNodeTable(table);
}

void page_command()
{
    NodeTable *table = copy_nodes_or_exit(page_failure_level());
    if (!table)
        return;
    if (countOthers(table) != 0)
        list_other_nodes(*table);
    else
        wk_printf("\n\r\207bright cyan\207No one else is online!\n\r");
    wk_printf("\n\r\207bright cyan\207Enter node to page, or '\207bright white\207Enter"
              "\207bright cyan\207' to abort\207bright white\207:");
    const int node = read_named_node(*table);
    if (node >= 0) {
        const wk_control_t &c = WK_CONTROL;
        // Membership is read only after the caller has answered the prompt, so a node that joined
        // while the prompt was waiting is still recognised.
        if (in_chat(chat_table_members(), node)) {
            wk_printf("\n\r\207bright cyan\207That person's already in chat!\n\r");
        } else {
            SendMessage(static_cast<short>(node), c.user_name, MSG_NOTICE, 0,
                        "%s wants to chat with you.  Press Ctrl-T to join chat.", c.user_name);
            wk_printf("%s has been paged.\n\r", table->names[node].data());
        }
    }
    // The table must outlive the "has been paged" line, which prints a name out of it.
    freeNodeTable(table);
}

// Sends a typed line to every other node in the chat; false when nobody is.
bool send_chat_line(const char *line)
{
    const wk_control_t &c = WK_CONTROL;
    const std::vector<bool> members = chat_table_members();
    bool anyone = false;
    // This node's own entry does not count as company; with no other member the function returns
    // false and chat_line shows the banner instead.
    for (int node = 0; node < static_cast<int>(members.size()); ++node)
        anyone = anyone || (members[node] && node != c.node);
    if (!anyone)
        return false;
    const NodeMessage message = make_node_message(c.node, c.user_name, MSG_CHAT_LINE, 1, line);
    // The loop walks the copy taken above, so clearing entries of the live table below does not
    // disturb it.
    for (int node = 0; node < static_cast<int>(members.size()); ++node) {
        if (!members[node] || node == c.node)
            continue;
        const int rc = deliver_to_node(node, message);
        // A failed delivery is reported and drops the node from the chat only, while an abandoned
        // pipe silently drops it from the node table as well. Either way the line still goes to
        // the remaining members.
        if (rc == PIPE_FAILED) {
            wk_printf("\n\rCannot send message to node %d!", node);
            chat_table_clear(node);
        } else if (rc == PIPE_ABANDONED) {
            chat_table_clear(node);
            node_table_clear(node);
        }
    }
    return true;
}

// Runs one typed line; false for /QUIT.
bool chat_line(const char *line)
{
    // An empty line acts as /HELP. Commands must match the whole line, in any case: "/quit"
    // leaves, but "/quit now" goes out as chat text.
    if (line[0] == '\0' || strcasecmp(line, "/HELP") == 0) {
        show_banner();
    } else if (strcasecmp(line, "/QUIT") == 0) {
        return false;
    } else if (strcasecmp(line, "/PAGE") == 0) {
        page_command();
    } else if (strcasecmp(line, "/WHO") == 0) {
        who_command();
    } else if (!send_chat_line(line)) {
        show_banner();
    }
    return true;
}

void chat_loop()
{
    const wk_control_t &c = WK_CONTROL;
    // The prompt shares the row with the text, so a longer name leaves less to type. The strnlen
    // bound keeps the count inside the name field, and the call below never asks for less than one
    // character.
    const int room = LINE_ROOM - static_cast<int>(strnlen(c.user_name, sizeof c.user_name));
    char line[SCREEN_WIDTH + 1];
    // The session can end while the caller is typing, so initialised() is tested after the read
    // and before the line is acted on.
    do {
        wk_printf("\207bright cyan\207%s\207bright white\207: ", c.user_name);
        line[0] = '\0';
        wk_input_str(line, room > 0 ? room : 1, 32, 127);
    } while (initialised() && chat_line(line));
}

// The half-typed line is taken off the screen before a received message and
// put back after it: cells of columns 1 to the cursor's.
struct HalfTypedLine {
    int column = 1;
    std::vector<uint8_t> cells;

    // Saves the row up to and including the cursor's cell, two bytes a cell, which covers the name
    // prompt as well as the typed text. The backspaces bring the cursor back to column 1 so that
    // the clear takes the whole row.
    void take()
    {
        column = wk_wherex();
        const int row = wk_wherey();
        cells.assign(static_cast<size_t>(column) * 2, 0);
        wk_gettext(1, row, column, row, cells.data());
        for (int i = 0; i < column; ++i)
            wk_putch(8);
        wk_clr_line();
    }
    void put_back() const
    {
        // No cell attribute can equal -1, so the first cell always sets its colour; after that a
        // colour is sent only where it changes.
        int attribute = -1;
        // The cell under the cursor is saved but not written. With the cursor at column 6, 12
        // bytes are saved and five cells are put back, which leaves the cursor at column 6 again.
        for (int i = 0; i + 1 < column; ++i) {
            const uint8_t ch = cells[2 * i];
            const uint8_t attr = cells[2 * i + 1];
            if (attr != attribute) {
                wk_set_attrib(attr);
                attribute = attr;
            }
            wk_putch(ch);
        }
    }
};

// Typed text from a chat member gets the short "name: text" form, and typed text from anyone else
// a heading with name and node. An entry record gets its own wording, because its text invites the
// reader to press Ctrl-T, which is pointless for someone already in chat.
void show_in_chat(const NodeMessage &m, bool from_chatter)
{
    if (m.personal && from_chatter)
        wk_printf("\207bright cyan\207%s\207bright white\207: %s\n\r", m.sender_name, m.text);
    else if (m.personal)
        wk_printf("\207bright cyan\207Message received from %s on node %d:\n\r"
                  "\207bright white\207%s\n\r",
                  m.sender_name, m.sender_node, m.text);
    else if (m.type == MSG_CHAT_ENTERED)
        wk_printf("\207bright white\207%s has joined you in chat.\n\r", m.sender_name);
    else
        wk_printf("\207bright white\207%s\n\r", m.text);
}

void update_chat_table(const NodeMessage &m)
{
    switch (m.type) {
    case MSG_CHAT_ENTERED:
    case MSG_CHAT_ALSO_IN:
    case MSG_CHAT_LINE:
        // Chat lines add their sender too, so a node dropped after a failed delivery returns to
        // the table with the next line it sends.
        chat_table_set(m.sender_node, m.sender_name);
        break;
    case MSG_CHAT_LEFT:
    case MSG_LEAVING:
        chat_table_clear(m.sender_node);
        break;
    default:
        break;
    }
}

int chat_message_function(const NodeMessage *message)
{
    if (!message)
        return 0;
    // The record is const and its strings might fill their arrays, so a copy is made and
    // terminated before the strings are used.
    NodeMessage m = *message;
    m.sender_name[sizeof m.sender_name - 1] = '\0';
    m.text[sizeof m.text - 1] = '\0';
    const wk_control_t &c = WK_CONTROL;
    // The newcomer learns who is already here from these answers. They carry a different type,
    // which is not answered in turn, so two nodes cannot keep replying to each other.
    if (m.type == MSG_CHAT_ENTERED)
        SendMessage(m.sender_node, c.user_name, MSG_CHAT_ALSO_IN, 0, "%s is also in chat.",
                    c.user_name);
    reapply_received(m);
    // Must come before the empty-text return, since a leaving record has no text but still has to
    // remove its sender. It also comes before the display, so that the sender of a chat line
    // already counts as a member there.
    update_chat_table(m);
    if (m.text[0] == '\0')
        return 0;
    NodeColours colours;
    HalfTypedLine half_typed;
    half_typed.take();
    show_in_chat(m, in_chat(chat_table_members(), m.sender_node));
    half_typed.put_back();
    return 0;
}

}  // namespace
}  // namespace wk

using namespace wk;

extern "C" WK_API void wk_multichat(void)
{
    init_if_needed();
    if (!messaging_on())
        return;
    wk_control_t &c = WK_CONTROL;
    const NodeScreen screen(c.errorlevel[1]);
    if (!screen.table() || screen.nobody_else_online())
        return;
    if (log_is_open())
        wk_log_write("User entering multinode chat.");
    // The table has to exist before chat_message_function is installed, because that function
    // updates it for received records.
    if (!chat_table_create()) {
        wk_printf("\n\r\aNot enough memory for chat!");
        plat::sleep_ms(NO_MEMORY_PAUSE_MS);
        return;
    }
    const wk_show_message_fn outside = c.show_message_function;
    // Installed before the announcement below, so that the "also in chat" answers reach this
    // function and fill the table.
    c.show_message_function = chat_message_function;
    SendMessage(-1, c.user_name, MSG_CHAT_ENTERED, 0, "%s has entered chat.  Hit Ctrl-T to join!",
                c.user_name);
    show_banner();
    // Returns after /QUIT or when the session has ended; both ways run the steps below, which free
    // the table and put the previous message function back.
    chat_loop();
    SendMessage(-1, c.user_name, MSG_CHAT_LEFT, 0, "%s has left chat.", c.user_name);
    if (log_is_open())
        wk_log_write("User leaving multinode chat.");
    chat_table_free();
    c.show_message_function = outside;
}
