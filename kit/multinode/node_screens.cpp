/*
 * node_screens.cpp - wk_list_nodes, wk_enter_message and wk_show_message:
 * the node list, a private message to one node, and the box a received
 * message is shown in.
 *
 * Coordinates are 1-based on the 80 x 25 screen.  The message box spans
 * rows 18 to 23; its width follows the text.
 */
#include "multinode/node_screens.h"

#include <cstdlib>
#include <cstring>

#include "comm/keyboard.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "dropfiles/log.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/log.h"
#include "jambkit/messaging.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "jambkit/session.h"
#include "jambkit/windows.h"
#include "multinode/pipes.h"
#include "platform/clock.h"
#include "screen/output_core.h"

namespace wk {
namespace {

// Draws the multinode screens and runs their dialogues with the caller. The node list and the
// private message both work inside a NodeScreen, which switches the colour delimiter, clears the
// screen and holds a copy of the node table; its destructors undo this on each early return.
// Showing a received message first applies the record to the node table, then draws over part of
// the current screen, waits for the message key and puts that part back. Callers without graphics
// get plain lines instead of a box.
constexpr uint8_t NODE_DELIMITER = 0x87;
constexpr uint32_t COPY_FAILURE_PAUSE_MS = 5000;
constexpr int MESSAGE_LENGTH = 74;

constexpr int BOX_TOP = 18;
constexpr int BOX_BOTTOM = 23;
constexpr int BOX_MIN_WIDTH = 27;
// The widest box that fits the screen (columns 2 to 80); a wider text is
// shown line after line, as for a caller without ANSI or AVATAR.
constexpr int BOX_MAX_WIDTH = 78;
// The heading around the name takes 24 characters plus the node number. With the text starting two
// columns in, 29 leaves room for a number of three digits before the right border.
constexpr int BOX_PERSONAL_EXTRA = 29;
constexpr int BOX_TEXT_EXTRA = 3;
constexpr int BOX_ATTRIBUTE = 31;  // bright white on blue

// Characters of a text outside its colour-name sections.
int visible_length(const char *text)
{
    int count = 0;
    bool in_name = false;
    for (const char *p = text; *p; ++p) {
        // Each delimiter switches between name and text, so "\207red\207Hi" counts as 2. After an
        // unpaired delimiter the rest counts as nothing.
        if (static_cast<uint8_t>(*p) == NODE_DELIMITER)
            in_name = !in_name;
        else if (!in_name)
            ++count;
    }
    return count;
}

// Width is the distance from left to right border, so the box covers width + 1 columns. A
// 10-character notice gives 13, raised to 27; a personal one from "Bob" needs at least 3 + 29 =
// 32.
int box_width(const NodeMessage &m)
{
    int w = visible_length(m.text) + BOX_TEXT_EXTRA;
    const int named = static_cast<int>(strnlen(m.sender_name, sizeof m.sender_name)) +
                      BOX_PERSONAL_EXTRA;
    if (m.personal && w < named)
        w = named;
    return w < BOX_MIN_WIDTH ? BOX_MIN_WIDTH : w;
}

void put_repeated(uint8_t ch, int count)
{
    // wk_repeat takes its count as an unsigned char, so longer runs go out in pieces: 300 becomes
    // 255 and 45. A count of zero or less prints nothing.
    for (; count > 0; count -= 255)
        wk_repeat(ch, static_cast<unsigned char>(count > 255 ? 255 : count));
}

void draw_box(int left, int width)
{
    const uint8_t *b = WK_CONTROL.box_chars;  // top-left, top, top-right, left, bottom-left, bottom-right
    wk_set_attrib(BOX_ATTRIBUTE);
    wk_set_cursor(BOX_TOP, left);
    wk_putch(b[0]);
    // The corners stand at left and left + width, which leaves width - 1 cells between them.
    put_repeated(b[1], width - 1);
    wk_putch(b[2]);
    for (int row = BOX_TOP + 1; row < BOX_BOTTOM; ++row) {
        wk_set_cursor(row, left);
        wk_putch(b[3]);
        put_repeated(' ', width - 1);
        wk_putch(b[3]);
    }
    wk_set_cursor(BOX_BOTTOM, left);
    wk_putch(b[4]);
    put_repeated(b[1], width - 1);
    wk_putch(b[5]);
}

// The next line of the message: a place in the box, or new lines without one.
void next_line(bool boxed, int row, int column, const char *plain)
{
    if (boxed)
        wk_set_cursor(row, column);
    else
        wk_disp_str(plain);
}

// Reads keys until the message key.  Every other key typed meanwhile is
// kept, and the caller's typing is acted on once the box has closed.
std::vector<KeptKey> wait_for_message_key()
{
    const unsigned char message_key = static_cast<unsigned char>(WK_CONTROL.message_key);
    std::vector<KeptKey> kept;
    bool scan_code = false;
    while (initialised()) {
        const unsigned char key = wk_get_key(1);
        if (!initialised())
            break;
        if (key == message_key && !scan_code)
            break;
        kept.push_back({key, static_cast<unsigned char>(WK_CONTROL.last_key_source)});
        // The byte after the 0 of an extended key is its scan code, never
        // the message key.
        scan_code = !scan_code && key == 0;
    }
    return kept;
}

}  // namespace

NodeColours::NodeColours() : saved_(WK_CONTROL.colour_delimiter)
{
    WK_CONTROL.colour_delimiter = NODE_DELIMITER;
}

NodeColours::~NodeColours()
{
    WK_CONTROL.colour_delimiter = saved_;
}

SavedNodeScreen::SavedNodeScreen()
{
    // Without graphics saved_ stays null, which tells the destructor that there is nothing to put
    // back. The screen is cleared either way.
    if (caller_has_graphics())
        wk_video_save(1, 1, 80, 23, &saved_);
    wk_clr_scr();
}

SavedNodeScreen::~SavedNodeScreen()
{
    if (saved_)
        wk_video_restore(1, 1, 80, 23, saved_);
}

NodeTable *copy_nodes_or_exit(int level)
{
    NodeTable *table = copy_nodelist();
    // copy_nodelist calls wk_exit itself when it cannot get the mutex; the initialised() test
    // avoids a second message and exit once the kit is down.
    if (!table && initialised()) {
        wk_printf("\n\aCritical Error:  Not enough memory for message manager!");
        plat::sleep_ms(COPY_FAILURE_PAUSE_MS);
        wk_exit(level, 0);
    }
    return table;
}

void list_other_nodes(const NodeTable &table)
{
    // \207 is 0x87 in octal. An octal escape ends after three digits, whereas \x87 would also
    // swallow the "b" of "bright" as a hex digit.
    wk_printf("\207bright cyan\207Node Number      Player Name\207bright white\207\n\n\r");
    for (int node = 0; node < static_cast<int>(table.names.size()); ++node)
        if (node != WK_CONTROL.node && table.has(node))
            wk_printf("    %d             %s\n\r", node, table.names[node].data());
}

void press_a_key()
{
    wk_printf("\n\r\207bright yellow\207< Press a Key >");
    wk_get_key(1);
}

bool NodeScreen::list_others() const
{
    // The null test comes first because countOthers gives 0 for a null table, which would be
    // announced as nobody being online.
    if (!table_ || nobody_else_online())
        return false;
    list_other_nodes(*table_);
    return true;
}

bool NodeScreen::nobody_else_online() const
{
    if (countOthers(table_) != 0)
        return false;
    wk_printf("\n\r\207bright cyan\207No one else is online!");
    press_a_key();
    return true;
}

int read_named_node(const NodeTable &table)
{
    char answer[4] = "";
    wk_input_str(answer, 3, '0', '9');
    // An empty line has to be caught before atoi, which would turn it into 0, a valid node number.
    if (answer[0] == '\0')
        return -1;
    const int node = atoi(answer);
    return node <= WK_CONTROL.max_nodes && table.has(node) ? node : -1;
}

void reapply_received(const NodeMessage &message)
{
    // The reply has type MSG_ANSWER, which is not answered here in turn, so two nodes do not keep
    // replying to each other.
    if (message.type == MSG_ANNOUNCE)
        send_message(message.sender_node, WK_CONTROL.user_name, MSG_ANSWER, 0, "");
    node_table_apply(message);
}

}  // namespace wk

using namespace wk;

extern "C" WK_API void wk_list_nodes(void)
{
    init_if_needed();
    if (!messaging_on())
        return;
    const NodeScreen screen(WK_CONTROL.errorlevel[1]);
    if (screen.list_others())
        press_a_key();
}

extern "C" WK_API void wk_enter_message(void)
{
    init_if_needed();
    if (!messaging_on())
        return;
    const NodeScreen screen(WK_CONTROL.errorlevel[1]);
    if (!screen.list_others())
        return;
    wk_printf("\n\r\207bright cyan\207Enter node number, or '\207bright white\207Enter"
              "\207bright cyan\207' to abort:");
    const int node = read_named_node(*screen.table());
    if (node < 0)
        return;
    wk_clr_scr();
    wk_printf("\207bright cyan\207Type message now.  Enter on blank line to abort."
              "\207bright white\207\n\n\r");
    // One byte beyond the 74 characters holds the terminating zero.
    char line[MESSAGE_LENGTH + 1] = "";
    wk_input_str(line, MESSAGE_LENGTH, 32, 127);
    if (line[0] == '\0')
        return;
    if (log_is_open())
        wk_log_write("User sending internode message.");
    send_message(node, WK_CONTROL.user_name, MSG_NOTICE, 1, line);
    wk_printf("\n\n\r\207bright white\207Message Sent!");
    plat::sleep_ms(1000);
}

extern "C" WK_API int wk_show_message(const struct NodeMessage *message)
{
    init_if_needed();
    if (!message)
        return 0;
    NodeMessage m = *message;
    m.sender_name[sizeof m.sender_name - 1] = '\0';
    m.text[sizeof m.text - 1] = '\0';
    const int attribute = wk_get_attrib();
    const int column = wk_wherex();
    const int row = wk_wherey();
    reapply_received(m);
    if (m.text[0] == '\0' || m.type == MSG_CHAT_LINE)
        return 0;
    NodeColours colours;
    const int width = box_width(m);
    const bool boxed = caller_has_graphics() && width <= BOX_MAX_WIDTH;
    const int left = (78 - width) / 2 + 2;
    void *saved = nullptr;
    if (boxed) {
        wk_video_save(left, BOX_TOP, left + width, BOX_BOTTOM, &saved);
        draw_box(left, width);
    }
    if (m.personal) {
        next_line(boxed, BOX_TOP + 1, left + 2, "\n\n\r");
        wk_printf("\207bright cyan on blue\207Received from \207bright white on blue\207%s"
                  "\207bright cyan on blue\207 on node \207bright white on blue\207%d"
                  "\207bright cyan on blue\207:",
                  m.sender_name, m.sender_node);
        next_line(boxed, BOX_TOP + 3, left + 2, "\n\n\r");
    } else {
        next_line(boxed, BOX_TOP + 2, left + 2, "\n\r");
    }
    wk_printf("\207bright white on blue\207%s", m.text);
    next_line(boxed, BOX_TOP + 4, left + 2, "\n\r");
    wk_printf("\207bright cyan on blue\207Hit '\207bright white on blue\207%s"
              "\207bright cyan on blue\207' to continue.",
              key_name(static_cast<unsigned char>(WK_CONTROL.message_key)));
    const std::vector<KeptKey> kept = wait_for_message_key();
    if (boxed) {
        if (saved)
            wk_video_restore(left, BOX_TOP, left + width, BOX_BOTTOM, saved);
        wk_set_cursor(row, column);
        wk_set_attrib(attribute);
    }
    return_keys(kept);
    return 0;
}
