/*
 * input_queue_test.cpp - the input queue, the hot-key queue, the key hook
 * and wk_get_key's waits, in a local session on the test clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "comm/keyboard.h"
#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit.h"
#include "comm/key_decoder.h"
#include "support/kit_test.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Each case runs in a local session that it ends before the process does.
class Session {
public:
    ~Session()
    {
        if (wk::initialised())
            wk_exit(0, 0);
    }
};

// Everything the input queue holds, read without waiting.
Bytes drain_input()
{
    Bytes keys;
    while (wk_keys_in_buffer())
        keys.push_back(wk_get_key(0));
    return keys;
}

std::vector<int> drain_hotkeys()
{
    std::vector<int> codes;
    int code = 0;
    while (wk::get_hotkey(&code))
        codes.push_back(code);
    return codes;
}

void stuff(const std::string &keys)
{
    for (char key : keys)
        wk_stuff_keyboard(key);
}

TEST(InputQueue, HoldsOneKeyLessThanItsSlotsAndWrapsAround)
{
    wk_control.input_buffer_size = 8;
    Session session;
    kittest::start_local_session();
    for (int round = 0; round < 3; ++round) {  // later rounds wrap the ring
        stuff("12345678");
        EXPECT_EQ(drain_input(), Bytes({'1', '2', '3', '4', '5', '6', '7'})) << "round " << round;
        EXPECT_EQ(wk_get_key(0), 0) << "an empty queue returns 0 at once";
    }
}

TEST(InputQueue, ClearEmptiesTheInputButNotTheHotKeys)
{
    Session session;
    kittest::start_local_session();
    wk_control.key_more_time = wk::PC_F1;
    const int16_t limit = wk_control.user_timelimit;
    stuff("abc");
    wk::keyboard_key(wk::PC_F1);
    wk_clear_keybuffer();  // runs the kernel, which acts on the F1 it kept
    EXPECT_FALSE(wk_keys_in_buffer());
    EXPECT_EQ(wk_control.user_timelimit, limit + 1);
    stuff("d");
    EXPECT_EQ(drain_input(), Bytes({'d'}));
}

TEST(InputQueue, StuffedKeysComeFromTheCaller)
{
    Session session;
    kittest::start_local_session();
    wk_stuff_keyboard('r');
    wk::keyboard_key('l');
    EXPECT_EQ(wk_get_key(0), 'r');
    EXPECT_EQ(wk_control.last_key_source, 1);
    EXPECT_EQ(wk_get_key(0), 'l');
    EXPECT_EQ(wk_control.last_key_source, 0);
}

// Where the keyboard thread files each kind of local key.
struct LocalKeyCase {
    const char *name;
    uint16_t code;
    std::vector<int> hotkeys;
    Bytes input;
};

void PrintTo(const LocalKeyCase &c, std::ostream *os) { *os << c.name; }

const LocalKeyCase LOCAL_KEYS[] = {
    {"letter", 'a', {}, {'a'}},
    {"escape_in_both_queues", 27, {27}, {27}},
    {"up_as_two_reads", wk::PC_UP, {}, {0, 0x48}},
    {"shift_tab_as_two_reads", wk::PC_SHIFT_TAB, {}, {0, 0x0F}},
    {"delete_as_two_reads", wk::PC_DELETE, {}, {0, 0x53}},
    {"f1_only_a_hot_key", wk::PC_F1, {0x3B00}, {}},
    {"pgup_only_a_hot_key", wk::PC_PGUP, {0x4900}, {}},
    {"alt_c_only_a_hot_key", 0x2E00, {0x2E00}, {}},
    {"f11_reads_negative_and_is_dropped", wk::PC_F11, {}, {}},
};

class LocalKey : public ::testing::TestWithParam<LocalKeyCase> {};

TEST_P(LocalKey, GoesToItsQueues)
{
    Session session;
    kittest::start_local_session();
    wk::keyboard_key(GetParam().code);
    // Hot keys first: wk_get_key runs the kernel, which would take them.
    EXPECT_EQ(drain_hotkeys(), GetParam().hotkeys);
    EXPECT_EQ(drain_input(), GetParam().input);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, LocalKey, ::testing::ValuesIn(LOCAL_KEYS),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InputQueue, FirstHalfOfAnEditingKeyLooksLikeAnEmptyQueue)
{
    Session session;
    kittest::start_local_session();
    wk::keyboard_key(wk::PC_LEFT);
    EXPECT_EQ(wk_get_key(0), 0);
    EXPECT_EQ(wk_get_key(0), 0x4B);
    EXPECT_EQ(wk_get_key(0), 0);
    EXPECT_FALSE(wk_keys_in_buffer());
}

TEST(InputQueue, StopAndPauseKeys)
{
    const struct {
        unsigned char key;
        char expected;
    } cases[] = {{3, 's'}, {11, 's'}, {24, 's'}, {'S', 's'}, {'s', 's'},
                 {'P', 'p'}, {'p', 'p'}, {'x', 0}, {13, 0}, {4, 0}};
    for (const auto &c : cases) {
        wk::pause_stop_key = 0;
        wk::check_stop_key(c.key);
        EXPECT_EQ(wk::pause_stop_key.load(), c.expected) << "key " << int{c.key};
    }
}

TEST(InputQueue, LocalStopKeySetsPauseStopKey)
{
    Session session;
    kittest::start_local_session();
    wk::pause_stop_key = 0;
    wk::keyboard_key(3);
    EXPECT_EQ(wk::pause_stop_key.load(), 's');
}

TEST(InputQueue, KeyNames)
{
    EXPECT_STREQ(wk::key_name(8), "Backspace");
    EXPECT_STREQ(wk::key_name(9), "Tab");
    EXPECT_STREQ(wk::key_name(12), "Enter");
    EXPECT_STREQ(wk::key_name(13), "Enter");
    EXPECT_STREQ(wk::key_name(27), "Escape");
    EXPECT_STREQ(wk::key_name('q'), "q");
    EXPECT_STREQ(wk::key_name(0xB0), "\xB0");
}

// --- the key hook ---

std::vector<unsigned char> hook_offers;
std::vector<unsigned char> hook_reads;
bool hook_inside = false;

// Consumes 'x'.  On 'a' it also queues a 'z' and reads one key itself.
unsigned char test_hook(unsigned char key)
{
    hook_offers.push_back(key);
    if (hook_inside)
        return 0;
    if (key == 'x')
        return 1;
    if (key != 'a')
        return 0;
    hook_inside = true;
    wk_stuff_keyboard('z');
    hook_reads.push_back(wk_get_key(0));
    hook_inside = false;
    return 1;
}

struct HookCase {
    const char *name;
    bool reentrant;
    std::string queued;
    Bytes taken;
};

void PrintTo(const HookCase &c, std::ostream *os) { *os << c.name; }

const HookCase HOOKS[] = {
    {"consumed_key_is_removed", false, "xy", {'y'}},
    {"consumed_key_is_removed_reentrant", true, "xy", {'y'}},
    // The hook's own read took 'a' and its 'z' stays: the key now at the
    // read index is not the one offered, so nothing more is removed.
    {"hook_that_reads_and_queues", false, "ab", {'b', 'z'}},
    // Re-entrant: the hook's read and its 'z' are undone; only 'a' goes.
    {"hook_that_reads_and_queues_reentrant", true, "ab", {'b'}},
};

class KeyHook : public ::testing::TestWithParam<HookCase> {};

TEST_P(KeyHook, TakesWhatItConsumes)
{
    Session session;
    kittest::start_local_session();
    hook_offers.clear();
    hook_reads.clear();
    wk_control.key_hook = test_hook;
    wk_control.key_hook_reentrant = GetParam().reentrant ? 1 : 0;
    stuff(GetParam().queued);
    EXPECT_EQ(drain_input(), GetParam().taken);
    EXPECT_EQ(hook_offers.front(), static_cast<unsigned char>(GetParam().queued[0]));
}

INSTANTIATE_TEST_SUITE_P(InputQueue, KeyHook, ::testing::ValuesIn(HOOKS),
                         [](const auto &info) { return std::string(info.param.name); });

// --- the multinode hot keys ---

TEST(InputQueue, NodeHotKeysAreTakenWhenMessagingIsOn)
{
    Session session;
    kittest::start_local_session();
    wk_control.max_nodes = 4;
    wk_control.single_node = 0;
    // Nobody else is online: each screen says so and takes the next key.
    stuff("\x0f" "a" "\x05" "b" "\x14" "c" "d");  // Ctrl-O a Ctrl-E b Ctrl-T c d
    EXPECT_EQ(drain_input(), Bytes({'d'}));
    // The scan code of Shift-Tab (0x0F) is no Ctrl-O.
    wk::keyboard_key(wk::PC_SHIFT_TAB);
    EXPECT_EQ(drain_input(), Bytes({0, 0x0F}));
}

TEST(InputQueue, NodeHotKeysAreOrdinaryKeysOnASingleNode)
{
    Session session;
    kittest::start_local_session();
    wk_control.single_node = 1;
    stuff("\x0f" "\x05" "\x14");
    EXPECT_EQ(drain_input(), Bytes({15, 5, 20}));
}

// --- wk_get_key's waits ---

std::atomic<bool> reader_done{false};
std::atomic<int> reader_result{-1};

void read_with_wait()
{
    reader_result = wk_get_key(1);
    reader_done = true;
}

TEST(GetKey, WakesForAKeyFromAnotherThread)
{
    Session session;
    kittest::start_local_session();
    reader_done = false;
    std::thread producer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        wk::add_key('q', 1);
    });
    std::thread reader(read_with_wait);
    producer.join();
    ASSERT_TRUE(kittest::eventually([] { return reader_done.load(); }));
    reader.join();
    EXPECT_EQ(reader_result, 'q');
}

struct ExitCase {
    const char *name;
    void (*request)();
};

void PrintTo(const ExitCase &c, std::ostream *os) { *os << c.name; }

const ExitCase EXITS[] = {
    {"exit_request", [] { wk::post_exit_request(7, wk::EXIT_HANGUP); }},
    {"sigterm", [] { raise(SIGTERM); }},
};

class GetKeyExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(GetKeyExit, WakesAndEndsTheSession)
{
    Session session;
    kittest::start_local_session();
    reader_done = false;
    reader_result = -1;
    std::thread reader(read_with_wait);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(reader_done) << "wk_get_key(1) returned with nothing to read";
    GetParam().request();
    if (!kittest::eventually([] { return reader_done.load(); })) {
        reader.detach();
        FAIL() << "wk_get_key did not wake for the exit request";
    }
    reader.join();
    EXPECT_EQ(reader_result, 0);
    EXPECT_FALSE(wk::initialised());
}

INSTANTIATE_TEST_SUITE_P(GetKey, GetKeyExit, ::testing::ValuesIn(EXITS),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
