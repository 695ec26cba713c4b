/*
 * Waiting for the caller on the test clock: a session idle in a popup menu
 * still ends at the inactivity time-out and at the time limit, and a stray
 * input wake-up with no key behind it does not keep a wait spinning.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit.h"
#include "platform/clock.h"
#include "support/kit_test.h"

namespace {

bool exited = false;
void note_exit() { exited = true; }

class IdleSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        exited = false;
        kittest::start_local_session();
        wk_control.after_exit_hook = note_exit;
        wk_control.max_nodes = 0;
    }
};

struct EndCase {
    const char *name;
    int inactivity;     // seconds, 0 = off
    int minutes_left;
    int reason;
};

const EndCase ENDINGS[] = {
    {"InactivityTimeout", 60, 60, wk::EXIT_INACTIVITY},
    {"TimeLimit", 0, 2, wk::EXIT_TIME_LIMIT},
};

class MenuEnding : public IdleSession, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MenuEnding, MenuWaitingForAKeyEndsWhenTheSessionDoes)
{
    {
        const EndCase &c = GetParam();
        wk_control.inactivity = c.inactivity;
        wk_control.user_timelimit = c.minutes_left;
        int chosen = 0;
        {
            // A minute of kit time passes in about a real second.
            kittest::ClockTicker ticker(60);
            chosen = wk_popup_menu("Main Menu", "^Read|^Quit", 10, 5, 1, 0);
        }
        EXPECT_TRUE(exited);
        EXPECT_EQ(wk::exit_reason(), c.reason);
        EXPECT_EQ(wk::last_exit_level(), 3);
        EXPECT_LE(chosen, 0) << "no item is chosen when the session ends";
    }
}

INSTANTIATE_TEST_SUITE_P(IdleSession, MenuEnding, ::testing::ValuesIn(ENDINGS),
                         [](const ::testing::TestParamInfo<EndCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(IdleSession, WakeUpWithNoKeyIsTakenAndTheWaitGoesOn)
{
    wk_control.inactivity = 0;
    wk::events().input_available.post();
    int got = -1;
    {
        kittest::ClockTicker ticker(5);
        got = wk_wait_for_key(500);
    }
    EXPECT_EQ(got, 0) << "no key came";
    EXPECT_FALSE(wk::events().input_available.posted()) << "the stray wake-up is reset, not looped on";
    EXPECT_FALSE(exited);
}

TEST_F(IdleSession, KeyAlreadyQueuedEndsTheWaitAtOnceAndStaysQueued)
{
    wk_control.inactivity = 0;
    wk_stuff_keyboard('x');
    EXPECT_EQ(wk_wait_for_key(-1), 1);
    EXPECT_EQ(wk_get_key(0), 'x');
}

}  // namespace
