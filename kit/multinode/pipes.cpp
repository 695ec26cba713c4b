/*
 * pipes.cpp - SendMessage, the own node's pipe and its thread, start-up and
 * shutdown of messaging, and the hand-over of received records to the
 * program.
 *
 * The pipe thread serves its senders side by side, each with a short limit
 * for its one record; it checks every record, keeps the node table up to
 * date and queues the record.  The program's thread takes records from the queue only while wk_get_key waits, and
 * passes each to show_message_function.  A record that fails its checks is
 * dropped with a note on the sysop's console: another node, or any process
 * of the same user, can write to the pipe, and nothing it sends may end
 * the caller's session.
 */
#include "multinode/pipes.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <thread>

#include "core/kit_state.h"
#include "core/plain_text.h"
#include "core/subsystems.h"
#include "dropfiles/log.h"
#include "jambkit/control.h"
#include "jambkit/messaging.h"
#include "jambkit/session.h"
#include "multinode/message_queue.h"
#include "multinode/node_table.h"
#include "platform/clock.h"
#include "platform/runtime_dir.h"
#include "platform/seqpacket.h"
#include "platform/seqpacket_server.h"
#include "platform/thread.h"

namespace wk {
namespace {

constexpr char PRIVATE_PIPE_PREFIX[] = "\\PIPE\\";
constexpr int BUSY_WAIT_MS = 2500;
constexpr int BUSY_WAITS = 5;
// A connected sender gets this long to send its record; senders are
// served side by side, so a silent one delays nobody else.
constexpr int RECORD_WAIT_MS = 250;
// The pipe thread looks at the shutdown event at least this often, also
// when the own pipe's wake-up message never arrives.
constexpr int ACCEPT_RECHECK_MS = 5000;
constexpr uint32_t FAILURE_PAUSE_MS = 5000;
constexpr uint32_t THREAD_FAILURE_PAUSE_MS = 3000;
constexpr uint32_t THREAD_END_WAIT_MS = 10000;

int hMsg = -1;
// The process whose pipe thread listens on hMsg.
long pipe_owner = 0;
std::string own_pipe_path;
std::thread &pipe_thread = *new std::thread;
MessageQueue queue;
bool showing_messages = false;

void console_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void console_printf(const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    console_message(text);
}

// The part of a "\PIPE\" name inside the private directory: one file name,
// so no pipe name can reach outside it.
std::string private_file_name(const char *name)
{
    std::string file(name + strlen(PRIVATE_PIPE_PREFIX));
    for (char &c : file)
        if (c == '/' || c == '\\')
            c = '_';
    if (file.empty() || file == "." || file == "..")
        file = "_" + file;
    return file;
}

void deliver_record(int fd, const NodeMessage &message, int *result)
{
    uint8_t bytes[NODE_MESSAGE_BYTES];
    encode_node_message(message, bytes);
    const int rc = plat::seqpacket_send(fd, bytes, sizeof bytes);
    plat::seqpacket_close(fd);
    if (rc != 0) {
        console_printf("\nPipe write failure, rc = %d.", rc);
        *result = PIPE_FAILED;
    }
}

// --- the pipe thread

void note_dropped(const std::string &why)
{
    console_printf("\nNode message dropped: %s.", why.c_str());
}

// The Part's failures of the thread itself: the session ends through the kernel.
void thread_failure(uint32_t pause_ms)
{
    plat::sleep_ms(pause_ms);
    post_exit_request(thread_failure_level(), EXIT_REASON_NONE);
}

void pipe_thread_body()
{
    KitEvents &e = events();
    plat::SeqpacketServeRules rules;
    rules.record_limit_ms = RECORD_WAIT_MS;
    rules.recheck_ms = ACCEPT_RECHECK_MS;
    rules.record_size = NODE_MESSAGE_BYTES + 1;
    plat::SeqpacketServeHooks hooks;
    hooks.should_stop = [&e] { return e.shutdown.posted(); };
    hooks.record = [&e](const uint8_t *bytes, size_t length) {
        if (!e.shutdown.posted())
            file_received_record(bytes, length);
    };
    hooks.dropped = [](const std::string &why) { note_dropped(why); };
    const int rc = plat::seqpacket_serve(hMsg, rules, hooks);
    if (rc != 0) {
        console_printf("\n\aError %d:  can't prepare pipe to read!", rc);
        console_printf("\nCurrent value of hMsg is %lu.", static_cast<unsigned long>(hMsg));
        thread_failure(THREAD_FAILURE_PAUSE_MS);
    } else {
        console_message("\nMessage thread terminating...");
    }
    e.pipe_ended.post();
    console_message("\nMessage pipe thread terminating...");
}

// --- start-up steps; each prints its failure and returns false

bool check_node_number()
{
    const wk_control_t &c = WK_CONTROL;
    if (c.node <= c.max_nodes)
        return true;
    console_printf("\n\aConfiguration Error:  Node (%d) is greater than specified max node!", c.node);
    return false;
}

bool make_node_table()
{
    if (node_table_create(WK_CONTROL.max_nodes))
        return true;
    console_message("\n\aOut of memory creating node table!");
    console_message("\nCritical Error:  Can't initialize node information!");
    return false;
}

// False when the node's own pipe cannot be made; *why says so for the log.
bool create_own_pipe(std::string *why)
{
    own_pipe_path = node_pipe_path(WK_CONTROL.node, why);
    const int rc = own_pipe_path.empty() ? ENOENT : plat::seqpacket_listen(own_pipe_path, &hMsg);
    if (rc == 0)
        return true;
    char name[128];
    snprintf(name, sizeof name, "%s.%d", WK_CONTROL.pipe_name, WK_CONTROL.node);
    console_printf("\nError %d creating pipe (%s)!", rc, name);
    if (!own_pipe_path.empty())
        *why = own_pipe_path + ": " + strerror(rc);
    own_pipe_path.clear();
    return false;
}

// The session goes on as a single node's: max_nodes 0, as wk_init makes it
// for single_node, so nothing is sent or received, the node screens' hot
// keys are ordinary keys and the program sees that messaging is off.
void play_without_messages(const std::string &why)
{
    WK_CONTROL.max_nodes = 0;
    const std::string note = "Node messages are off for this session: " + why;
    console_printf("\n%s", note.c_str());
    log_note(note);
    events().pipe_ended.post();
}

bool start_pipe_thread()
{
    queue.reset();
    pipe_owner = plat::process_id();
    if (plat::start_thread(pipe_thread, pipe_thread_body))
        return true;
    console_message("\n\aCannot create serial input thread!");
    console_message("\nCritical Error:  Can't begin message thread!");
    return false;
}

void close_own_pipe()
{
    plat::seqpacket_close(hMsg);
    hMsg = -1;
    if (!own_pipe_path.empty())
        plat::seqpacket_remove(own_pipe_path);
    own_pipe_path.clear();
}

// --- sending

// A target that is neither a node nor -1 or -2.
bool valid_target(int target)
{
    return target == -1 || target == -2 || (target >= 0 && target <= WK_CONTROL.max_nodes);
}

int send_to_one(int node, const NodeMessage &message)
{
    const int rc = deliver_to_node(node, message);
    if (rc == PIPE_FAILED) {
        console_printf("Cannot open pipe for node %d!", node);
        node_table_clear(node);
        return SEND_FAILED;
    }
    if (rc == PIPE_ABANDONED)
        node_table_clear(node);
    return 0;
}

int send_to_others(bool known_only, const NodeMessage &message)
{
    const wk_control_t &c = WK_CONTROL;
    NodeTable known;
    if (known_only) {
        NodeTable *copy = copy_nodelist();
        if (!copy)
            return SEND_FAILED;
        known = *copy;
        freeNodeTable(copy);
    }
    for (int node = 0; node <= c.max_nodes; ++node) {
        if (node == c.node || (known_only && !known.has(node)))
            continue;
        const int rc = deliver_to_node(node, message);
        if (rc == PIPE_ABANDONED)
            node_table_clear(node);
        if (rc == PIPE_FAILED) {
            char name[128];
            snprintf(name, sizeof name, "%s.%d", c.pipe_name, node);
            console_printf("Cannot open pipe:  %s!", name);
            node_table_clear(node);
            return SEND_FAILED;
        }
    }
    return 0;
}

}  // namespace

bool file_received_record(const uint8_t *bytes, size_t length)
{
    NodeMessage message;
    std::string why;
    if (!decode_node_message(bytes, length, WK_CONTROL.max_nodes, &message, &why)) {
        note_dropped(why);
        return false;
    }
    // Any process of the user may write here: its name and text must not
    // carry terminal escapes to the caller's screen.
    strip_control_bytes(message.sender_name);
    strip_control_bytes(message.text);
    if (message.type == MSG_ANNOUNCE)
        send_message(message.sender_node, WK_CONTROL.user_name, MSG_ANSWER, 0, "");
    node_table_apply(message);
    return queue.add(message, &events().message_arrived);
}

bool messaging_on()
{
    return WK_CONTROL.max_nodes >= 2 && !WK_CONTROL.single_node;
}

std::string node_pipe_path(int node, std::string *why_not)
{
    const char *base = WK_CONTROL.pipe_name ? WK_CONTROL.pipe_name : "";
    char name[256];
    snprintf(name, sizeof name, "%s.%d", base, node);
    const size_t prefix = strlen(PRIVATE_PIPE_PREFIX);
    if (strncasecmp(name, PRIVATE_PIPE_PREFIX, prefix) != 0)
        return name;
    std::string dir;
    std::string why;
    if (!plat::runtime_dir(&dir, &why)) {
        console_printf("\nNo private directory for the message pipes: %s", why.c_str());
        if (why_not)
            *why_not = "no private directory for the node sockets (" + why + ")";
        return "";
    }
    return dir + "/" + private_file_name(name);
}

int openNodePipe(const std::string &path, int *fd)
{
    int rc = plat::seqpacket_connect(path, 0, fd);
    for (int wait = 0; rc == EAGAIN && wait < BUSY_WAITS; ++wait)
        rc = plat::seqpacket_connect(path, BUSY_WAIT_MS, fd);
    switch (rc) {
    case 0:
        return PIPE_OPENED;
    case ENOENT:
    case ENOTDIR:
        return PIPE_MISSING;
    case ECONNREFUSED:
        return PIPE_ABANDONED;
    case EAGAIN:
        console_printf("\nTimeout waiting for Pipe:  %s.", path.c_str());
        return PIPE_FAILED;
    default:
        console_printf("\nPipe open failure, rc = %d.", rc);
        return PIPE_FAILED;
    }
}

// Opens the pipe at path, writes the record, closes; a PipeOpen result.
int deliver_to_path(const std::string &path, const NodeMessage &message)
{
    int fd = -1;
    int rc = openNodePipe(path, &fd);
    if (rc == PIPE_OPENED)
        deliver_record(fd, message, &rc);
    return rc;
}

int deliver_to_node(int node, const NodeMessage &message)
{
    const std::string path = node_pipe_path(node);
    return path.empty() ? PIPE_FAILED : deliver_to_path(path, message);
}

int send_message(int target, const char *name, int type, char personal, const char *text)
{
    if (!messaging_on())
        return 0;
    const NodeMessage message =
        make_node_message(WK_CONTROL.node, name ? name : "", type, personal, text);
    if (!valid_target(target)) {
        console_printf("\n\rInvalid node number (%d)!", target);
        return SEND_FAILED;
    }
    if (target >= 0)
        return send_to_one(target, message);
    return send_to_others(target == -1, message);
}

int startMessaging()
{
    if (!check_node_number() || !make_node_table()) {
        plat::sleep_ms(FAILURE_PAUSE_MS);
        events().pipe_ended.post();
        return SEND_FAILED;
    }
    std::string why;
    if (!create_own_pipe(&why)) {
        play_without_messages(why);
        return 0;
    }
    if (!start_pipe_thread()) {
        close_own_pipe();
        plat::sleep_ms(FAILURE_PAUSE_MS);
        events().pipe_ended.post();
        return SEND_FAILED;
    }
    send_message(-2, WK_CONTROL.user_name, MSG_ANNOUNCE, 0, "");
    return 0;
}

void stopMessaging()
{
    const wk_control_t &c = WK_CONTROL;
    if (hMsg < 0)
        return;  // messaging never started
    if (plat::process_id() != pipe_owner) {
        // A child forked from the node ends: the node, its pipe and its
        // thread are the parent's, which goes on running.
        plat::seqpacket_close(hMsg);
        hMsg = -1;
        own_pipe_path.clear();
        events().pipe_ended.post();
        return;
    }
    if (c.max_nodes > 1)
        send_message(-1, c.user_name, MSG_LEAVING, 0, "");  // nothing when messaging is off
    // The wake goes to the pipe the thread listens on, also when the
    // program has changed its node number since start-up.
    deliver_to_path(own_pipe_path,
                    make_node_message(c.node, c.user_name, MSG_LEAVING, 0, ""));
    if (!events().pipe_ended.wait(THREAD_END_WAIT_MS))
        console_message("\nTimeout waiting for message thread to die!");
    else
        plat::join_thread(pipe_thread);
    close_own_pipe();
}

bool messagesWaiting()
{
    return messaging_on() && queue.waiting();
}

bool takeMessage(NodeMessage *message)
{
    return queue.take(message);
}

void showPendingMessages()
{
    if (showing_messages)
        return;  // a message function reading keys comes back here
    showing_messages = true;
    NodeMessage message;
    while (messagesWaiting() && takeMessage(&message)) {
        if (WK_CONTROL.show_message_function)
            WK_CONTROL.show_message_function(&message);
    }
    showing_messages = false;
}

// --- the core's entry points

bool pipes_start()
{
    return startMessaging() == 0;
}

void pipes_leave()
{
    stopMessaging();
}

void show_pending_messages()
{
    showPendingMessages();
}

bool messages_on_screen()
{
    return showing_messages;
}

}  // namespace wk

extern "C" WK_API int SendMessage(short target, const char *name, short type, char personal,
                                  const char *format, ...)
{
    wk::init_if_needed();
    if (!wk::messaging_on())
        return 0;
    char text[wk::NODE_TEXT_BYTES] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }
    return wk::send_message(target, name, type, personal, text);
}
