/*
 * rip_fixture.h - a RIP caller on a local kit session: what the caller is
 * sent, read back through the RIP checker.
 */
#ifndef TESTS_RIP_RIP_FIXTURE_H
#define TESTS_RIP_RIP_FIXTURE_H

#include <string>

#include "door/door_session.h"
#include "rip/rip.h"
#include "support/rip_checker.h"

namespace riptest {

// The commands of a stream that must pass the checker.
inline Result commands_of(const std::string &stream, Options options = Options())
{
    Result result = check(stream, options);
    EXPECT_TRUE(result.ok()) << result.report();
    return result;
}

// A joined caller whose terminal shows RIP, the layer started.
class RipCaller : public doortest::DoorSession {
protected:
    void SetUp() override
    {
        doortest::DoorSession::SetUp();
        wk_control.user_rip = 1;
        rip_start(false);
        mark();
    }

    // Forgets what was sent so far.
    void mark() { from_ = caller.text().size(); }
    // What the caller was sent since the last mark.
    std::string sent() const { return caller.text().substr(from_); }
    // Those bytes' commands, checked.
    Result sent_commands(Options options = Options()) const { return commands_of(sent(), options); }

private:
    size_t from_ = 0;
};

}  // namespace riptest

#endif
