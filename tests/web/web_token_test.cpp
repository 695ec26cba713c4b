/*
 * The web console's token: made fresh, read only from a file its owner
 * alone may read, found in a request's query or cookie, compared whole.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "web_token.h"

namespace {

// Runs the token functions against real files and plain strings. Each file test gets its own
// temporary directory, puts a candidate token at path through write, and passes that path to the
// reader, whose result, output string and reason are then checked. The tests without the fixture
// touch no files: they make tokens, compare them, and pick them out of request targets and
// cookies.
class TokenFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/jk-web-token-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/token";
    }
    // rmdir removes only an empty directory, so both names a test may have made go first.
    // Unlinking a name that was never made simply fails, and the result is ignored.
    void TearDown() override
    {
        unlink(path.c_str());
        unlink((dir + "/link").c_str());
        rmdir(dir.c_str());
    }
    // The stream is a temporary, closed at the end of its statement, so the text is written before
    // the mode changes. The separate chmod sets the exact bits whatever the umask; a file created
    // under umask 077 could not otherwise become 0640.
    void write(const std::string &text, mode_t mode)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        chmod(path.c_str(), mode);
    }
    std::string dir, path;
};

TEST_F(TokenFile, ReadFromAFileOnlyItsOwnerMayRead)
{
    // The reader takes the first line and drops its trailing space and carriage return, leaving 19
    // characters.
    write("0123456789abcdefXYZ \r\nsecond line\n", 0600);
    std::string token, why;
    ASSERT_TRUE(console::read_token_file(path, &token, &why)) << why;
    EXPECT_EQ(token, "0123456789abcdefXYZ");
    // The file is still 0600 while it is rewritten, and becomes read-only only afterwards.
    write("0123456789abcdefXYZ", 0400);
    EXPECT_TRUE(console::read_token_file(path, &token, &why)) << why;
}

TEST_F(TokenFile, LooseOddOrWeakFilesAreRefused)
{
    const struct {
        const char *what;
        const char *text;
        mode_t mode;
    } cases[] = {
        {"readable by the group", "0123456789abcdefXYZ", 0640},
        {"readable by others", "0123456789abcdefXYZ", 0604},
        {"too short", "short", 0600},
        {"empty", "", 0600},
        {"two words", "0123456789 abcdefXYZ", 0600},
        {"a cookie separator", "0123456789abcdef;X", 0600},
    };
    for (const auto &c : cases) {
        write(c.text, c.mode);
        // A known starting value shows whether a refusal wrote to the output.
        std::string token = "unchanged", why;
        EXPECT_FALSE(console::read_token_file(path, &token, &why)) << c.what;
        EXPECT_EQ(token, "unchanged") << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_EQ(why.find("0123456789"), std::string::npos) << "the token is never told: " << why;
    }
    write("0123456789abcdefXYZ", 0600);
    // The link leads to a file that would pass by itself, so the refusal comes from the link
    // alone.
    ASSERT_EQ(symlink(path.c_str(), (dir + "/link").c_str()), 0);
    std::string token, why;
    EXPECT_FALSE(console::read_token_file(dir + "/link", &token, &why)) << "a link is not followed";
    EXPECT_FALSE(console::read_token_file(dir + "/missing", &token, &why));
}

TEST(Token, FreshTokensDifferAndComparisonsAreWhole)
{
    std::string first, second, why;
    ASSERT_TRUE(console::new_token(&first, &why));
    ASSERT_TRUE(console::new_token(&second, &why));
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(console::same_token(first, first));
    EXPECT_FALSE(console::same_token(first, second));
    EXPECT_FALSE(console::same_token(first, first.substr(0, 31)));
    EXPECT_FALSE(console::same_token(first, first + "0"));
    EXPECT_FALSE(console::same_token(first, ""));
    EXPECT_FALSE(console::same_token("", "")) << "no token set lets nobody in";
}

TEST(Token, FoundInTheQueryOrTheCookie)
{
    // An empty token in the query falls through to the cookie, and names must match whole: xtoken
    // and xjk_token yield nothing.
    const struct {
        const char *target;
        const char *cookies;
        const char *token;
    } cases[] = {
        {"/?token=abc", "", "abc"},
        {"/node/2?x=1&token=abc&y=2", "", "abc"},
        {"/", "other=1; jk_token=abc", "abc"},
        {"/?token=", "jk_token=abc", "abc"},
        {"/?xtoken=abc", "", ""},
        {"/", "xjk_token=abc", ""},
        {"/node/1", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(console::presented_token(c.target, c.cookies), c.token) << c.target << " " << c.cookies;
    EXPECT_EQ(console::target_path("/node/3?token=abc"), "/node/3");
}

}  // namespace
