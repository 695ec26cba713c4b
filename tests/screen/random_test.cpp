/*
 * wk_random: the generator's sequence, its range and its self-check.
 */
#include "core/kit_state.h"
#include "screen/screen_fixture.h"

namespace {

// Repeats the generator's arithmetic beside wk_random and checks that both give the same numbers
// from one seed. The seed wraps at 32 bits, and bits 16 to 30 form a draw of 0 to 32767.
// Multiplying by the maximum and shifting right by 15 scales it: with 1000, a draw of 16384 gives
// 500 and 32767 gives 999.
uint32_t step(uint32_t &seed)
{
    seed = seed * 22695477u + 1u;
    return (seed >> 16) & 0x7FFF;
}

TEST_F(ScreenTest, RandomFollowsTheGenerator)
{
    wk::random_seed(12345);
    uint32_t seed = 12345;
    for (int i = 0; i < 100; ++i) {
        const int expected = static_cast<int>((step(seed) * 1000u) >> 15);
        EXPECT_EQ(wk_random(1000), expected);
    }
}

TEST_F(ScreenTest, RandomStaysInRange)
{
    wk::random_seed(1);
    bool seen[7] = {};
    for (int i = 0; i < 2000; ++i) {
        const int v = wk_random(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        seen[v] = true;
        EXPECT_EQ(wk_random(1), 0);
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    EXPECT_EQ(wk_random(0), 0);
}

TEST_F(ScreenTest, NegativeMaximumFailsTheSelfCheck)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(wk_random(-5), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    size_t spurious = 0;
    // The first search includes the maximum, and later ones need only the opening words.
    for (size_t at = out.find("Spurious random number generated:  max = -5, val is ");
         at != std::string::npos; at = out.find("Spurious random", at + 1))
        ++spurious;
    EXPECT_EQ(spurious, 25u);
    EXPECT_NE(out.find("\n\aError in random number generator!"), std::string::npos);
    EXPECT_EQ(sent, "");  // never to the caller
}

}  // namespace
