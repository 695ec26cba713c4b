// Control bytes out of outside texts: escapes, bells and DEL go, code page
// 437 letters of a name stay.
#include <gtest/gtest.h>

#include <string>

#include "core/plain_text.h"

TEST(PlainText, DropsControlBytesAndKeepsCodePageLetters)
{
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"Eve\x1b]0;owned\x07 Hacker", "Eve]0;owned Hacker"},  // a window title
        {"\x1b[2JMallory\x7f", "[2JMallory"},                  // a clear, DEL
        {"J\x94rg M\x81ller", "J\x94rg M\x81ller"},            // o- and u-umlaut
        {"", ""},
    };
    for (const Case &k : cases) {
        std::string text = k.in;
        wk::strip_control_bytes(&text[0]);
        EXPECT_STREQ(text.c_str(), k.out) << k.in;
    }
}
