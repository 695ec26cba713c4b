/*
 * wk_init in the test process: node choice, the door-time maximum, the
 * configuration function's early return and idempotence.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/kit_state.h"
#include "jambkit.h"
#include "platform/clock.h"
#include "support/kit_test.h"

namespace {

int before_init_calls = 0;

void local_session_on_test_clock()
{
    kittest::node_socket_dir();
    plat::test_clock_enable(true);
    wk_control.force_local = 1;
    // Node 12 is above the ten nodes a kit runs by default, which would end
    // the door at start-up; a single node has no such limit.
    wk_control.single_node = 1;
}

// Node: TASK first, then the program's request, else 1.
class InitNode : public ::testing::TestWithParam<int> {};

TEST_P(InitNode, Row)
{
    struct Case {
        const char *task;
        int32_t requested;
        int node;
    } cases[] = {{"7", 0xFFFF, 7}, {nullptr, 12, 12}, {nullptr, 0xFFFF, 1}, {"3", 12, 3}};
    const Case &c = cases[GetParam()];
    if (c.task)
        setenv("TASK", c.task, 1);
    else
        unsetenv("TASK");
    _NODE_NUMBER = c.requested;
    local_session_on_test_clock();
    wk_init();
    EXPECT_EQ(wk_control.node, c.node);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitNode, ::testing::Values(0, 1, 2, 3));

// The sysop at the console of a local session has the sysop's security,
// unless the door set the level it wants.
class LocalSysop : public ::testing::TestWithParam<int> {};

TEST_P(LocalSysop, Security)
{
    struct Case {
        uint16_t preset;
        uint16_t security;
    } cases[] = {{0, 1000}, {50, 50}};
    const Case &c = cases[GetParam()];
    wk_control.user_security = c.preset;
    local_session_on_test_clock();
    wk_init();
    EXPECT_EQ(wk_control.user_security, c.security);
    EXPECT_STREQ(wk_control.user_name, "Sysop");
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalSysop, ::testing::Values(0, 1));

class MaximumDoorTime : public ::testing::TestWithParam<int> {};

TEST_P(MaximumDoorTime, WithholdsAndIsGivenBackAtExit)
{
    struct Case {
        uint16_t maximum;
        int16_t shown;
        int16_t withheld;
    } cases[] = {{30, 30, 15}, {2000, 45, 0}, {0, 45, 0}, {50, 45, 0}};
    const Case &c = cases[GetParam()];
    wk_control.user_timelimit = 45;
    wk_control.maximum_door_time = c.maximum;
    wk_control.disable = WK_DISABLE_DROPFILE;  // the program supplies the caller
    kittest::node_socket_dir();
    plat::test_clock_enable(true);
    wk_init();
    EXPECT_EQ(wk_control.user_timelimit, c.shown);
    EXPECT_EQ(wk_control.time_withheld, c.withheld);
    wk_control.no_exit = 1;
    wk_exit(0, 0);
    EXPECT_EQ(wk_control.user_timelimit, 45);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaximumDoorTime, ::testing::Values(0, 1, 2, 3));

TEST(Init, IsIdempotentAndRunsTheConfigurationFunctionInstead)
{
    static int config_calls = 0;
    wk_control.before_init_hook = [] { ++before_init_calls; };
    wk_control.config_function = [] { ++config_calls; };
    local_session_on_test_clock();
    wk_init();
    wk_init();
    EXPECT_EQ(before_init_calls, 1);
    EXPECT_EQ(config_calls, 1);
    // The configuration function returned without the second wk_init: the
    // defaults of the later steps have not been applied.
    EXPECT_EQ(wk_control.inactivity, 0);
}

TEST(Init, FirstKitCallInitialisesTheKit)
{
    local_session_on_test_clock();
    EXPECT_FALSE(wk::initialised());
    wk_printf("%s", "");
    EXPECT_TRUE(wk::initialised());
    EXPECT_EQ(wk_control.inactivity, 200);
}

}  // namespace
