/*
 * What the web console sends a browser: a node's screen as JSON (code page
 * 437 drawn as Unicode, colours as attributes), the newest state only for
 * a browser that has not read, frames that break the rules refused; the
 * node list; where it listens.
 */
#include <gtest/gtest.h>

#include <string>

#include "sysop/console_protocol.h"
#include "web.h"
#include "web_view.h"

namespace {

using console::WebScreen;

// Builds a frame directly, without going through a reader, so a test can give apply any type and
// payload, malformed ones included.
wk::ConsoleFrame frame(uint8_t type, const std::string &payload = std::string())
{
    wk::ConsoleFrame made;
    made.type = type;
    made.payload = payload;
    return made;
}

// A rows frame holding one row of text in one attribute.
wk::ConsoleFrame row_frame(uint8_t row, const std::string &text, uint8_t attribute = 7)
{
    // One entry is the row number followed by 80 pairs of character and attribute, 161 bytes in
    // all. Short text is padded with spaces, and text past column 79 is dropped.
    std::string payload(1, static_cast<char>(row));
    for (size_t column = 0; column < 80; ++column) {
        payload += column < text.size() ? text[column] : ' ';
        payload += static_cast<char>(attribute);
    }
    return frame(wk::FRAME_ROWS, payload);
}

// The state byte comes first and the name follows as put_text writes it, the order in which
// take_keyboard reads them back.
std::string keyboard_payload(uint8_t state, const std::string &who)
{
    std::string payload(1, static_cast<char>(state));
    wk::put_text(payload, who);
    return payload;
}

TEST(WebScreen, ARowIsSentAsUnicodeTextAndItsAttributes)
{
    WebScreen screen;
    // The text fills 10 columns: two line-drawing bytes, a quoted a\b with spaces around it, and
    // byte 1. The other 70 columns are spaces.
    ASSERT_TRUE(screen.apply(row_frame(3, "\xC9\xCD \"a\\b\" \x01", 0x1F)));
    const std::string message = screen.take_message();
    std::string attributes;
    // Each column's attribute becomes two hex digits, so 0x1F gives "1f" 80 times.
    for (int column = 0; column < 80; ++column)
        attributes += "1f";
    // Quotes and the backslash are escaped for JSON, while 0xC9, 0xCD and 0x01 turn into the
    // Unicode characters code page 437 draws for them.
    const std::string row = "[3,\"\u2554\u2550 \\\"a\\\\b\\\" \u263A" + std::string(70, ' ') + "\",\"" +
                            attributes + "\"]";
    EXPECT_NE(message.find("\"rows\":[" + row + "]"), std::string::npos) << message;
    EXPECT_EQ(screen.take_message(), "") << "nothing changed since";
}

TEST(WebScreen, ABrowserThatDidNotReadGetsTheNewestRowsOnce)
{
    WebScreen screen;
    // Every pass replaces row 5 and beeps once with no message taken in between, so 1000 updates
    // must collapse into the last text, "count 999", and a beep count held at 3.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(screen.apply(row_frame(5, "count " + std::to_string(i))));
        ASSERT_TRUE(screen.apply(frame(wk::FRAME_BEEP)));
    }
    // A second row, changed only once, must still be in the message: pending changes are kept by
    // row, not just for the latest frame.
    ASSERT_TRUE(screen.apply(row_frame(7, "other")));
    const std::string message = screen.take_message();
    EXPECT_NE(message.find("count 999"), std::string::npos);
    EXPECT_EQ(message.find("count 998"), std::string::npos);
    EXPECT_NE(message.find("[7,\"other"), std::string::npos);
    EXPECT_NE(message.find("\"beeps\":3"), std::string::npos) << "beeps owed stay few";
    // Each row costs 80 characters and 160 attribute digits, so two rows take 480 bytes and the
    // rest of the limit is room for the other fields.
    EXPECT_LT(message.size(), 1200u) << "two rows, however much the door wrote";
}

TEST(WebScreen, KeyboardPageCursorAndEnd)
{
    WebScreen screen;
    // The escape byte in the name comes out as a dot, which is why the text below reads "Bo."
    // before "types".
    ASSERT_TRUE(screen.apply(frame(wk::FRAME_KEYBOARD, keyboard_payload(wk::KEYBOARD_OTHER, "Bo\x1b"))));
    ASSERT_TRUE(screen.apply(frame(wk::FRAME_PAGE, wk::encode_page("Ann", "help"))));
    // The bytes are column 5, row 2 and visible, and reach the browser in that order.
    ASSERT_TRUE(screen.apply(frame(wk::FRAME_CURSOR, std::string("\x05\x02\x01", 3))));
    std::string message = screen.take_message();
    EXPECT_NE(message.find("\"keyboard\":\"Bo. types (F12 takes over).\""), std::string::npos)
        << message;
    EXPECT_NE(message.find("\"page\":\"PAGE from Ann: help\""), std::string::npos);
    EXPECT_NE(message.find("\"cursor\":[5,2,1]"), std::string::npos);

    ASSERT_TRUE(screen.apply(frame(wk::FRAME_END)));
    EXPECT_TRUE(screen.ended());
    EXPECT_EQ(screen.take_message(), "{\"end\":\"The session has ended.\"}");
    // Losing the connection after an end frame is the normal sequence, so it must not produce a
    // second closing message.
    screen.lost();
    EXPECT_EQ(screen.take_message(), "") << "the end is told once";
}

TEST(WebScreen, FramesThatBreakTheRulesAreRefused)
{
    // Several cases sit just past a limit: row 25 when the last is 24, and column 0x50, which is
    // 80, when the last is 79. The 100-byte payload is not a multiple of a 161-byte entry. The
    // cursor string is given its length because it holds a zero byte.
    const struct {
        const char *what;
        wk::ConsoleFrame bad;
    } cases[] = {
        {"a row past the screen", row_frame(25, "x")},
        {"a part row", frame(wk::FRAME_ROWS, std::string(100, 'x'))},
        {"no rows", frame(wk::FRAME_ROWS)},
        {"a cursor off the screen", frame(wk::FRAME_CURSOR, std::string("\x50\x00\x01", 3))},
        {"a short cursor", frame(wk::FRAME_CURSOR, "\x01")},
        {"an unknown keyboard state", frame(wk::FRAME_KEYBOARD, keyboard_payload(7, "x"))},
        {"a beep with a payload", frame(wk::FRAME_BEEP, "x")},
        {"a frame the viewer never gets", frame(wk::FRAME_KEYS, "xx")},
    };
    for (const auto &c : cases) {
        // A new screen for each case keeps one refused frame from influencing the next result.
        WebScreen screen;
        EXPECT_FALSE(screen.apply(c.bad)) << c.what;
    }
}

TEST(NodeList, ChangesAreSentAsTheWholeListOnce)
{
    console::NodeList list;
    // This is the reader's own mark of what it has been sent, and take_message moves it on.
    // Starting from 0 brings the full list at once, even an empty one.
    uint64_t seen = 0;
    EXPECT_EQ(list.take_message(&seen), "{\"nodes\":[]}");
    wk::ConsoleInfo info;
    info.node = 0;  // a local session calls itself node 0 whatever its socket says
    info.program = "Door";
    info.caller = "Ann \"A\"";
    info.minutes_left = 12;
    // The number given to set is the one listed: the message says node 3 although info.node is 0.
    // Setting the same node twice before a read still makes one row.
    list.set(3, info);
    list.set(3, info);
    EXPECT_EQ(list.take_message(&seen), "{\"nodes\":[{\"node\":3,\"left\":12,\"program\":\"Door\","
                                        "\"caller\":\"Ann \\\"A\\\"\",\"doing\":\"\",\"board\":\"\","
                                        "\"dir\":\"\"}]}");
    list.set(3, info);
    EXPECT_EQ(list.take_message(&seen), "") << "the same details again change nothing";
    list.page(3, "Ann", "hi");
    const std::string paged = list.take_message(&seen);
    EXPECT_NE(paged.find("\"page\":\"Node 3: PAGE from Ann: hi\""), std::string::npos) << paged;
    list.remove(3);
    // The match stops before the closing brace, so other fields may follow the empty list.
    EXPECT_NE(list.take_message(&seen).find("{\"nodes\":[]"), std::string::npos);
}

// Two boards run by one user may both have a node 1: the list keeps both,
// each with the board that links its page, and a node that ends takes only
// its own row with it.
TEST(NodeList, TwoBoardsOnOneNodeNumberAreTwoRows)
{
    console::NodeList list;
    uint64_t seen = 0;
    wk::ConsoleInfo ann, bea;
    ann.caller = "Ann";
    bea.caller = "Bea";
    // The braces hold the board's id and its directory. Node number and id together identify a
    // row, so the second set adds Bea instead of replacing Ann.
    list.set(1, ann, {"00000000000000aa", "/srv/bbs/one"});
    list.set(1, bea, {"00000000000000bb", "/srv/bbs/two"});
    const std::string both = list.take_message(&seen);
    for (const char *part : {"\"caller\":\"Ann\"", "\"board\":\"00000000000000aa\"", "\"dir\":\"/srv/bbs/one\"",
                             "\"caller\":\"Bea\"", "\"board\":\"00000000000000bb\"", "\"dir\":\"/srv/bbs/two\""})
        EXPECT_NE(both.find(part), std::string::npos) << part << " in " << both;
    // Removal needs the id too, since the number 1 alone would fit both rows.
    list.remove(1, "00000000000000aa");
    const std::string one = list.take_message(&seen);
    EXPECT_EQ(one.find("Ann"), std::string::npos) << one;
    EXPECT_NE(one.find("Bea"), std::string::npos) << one;
}

TEST(WebKeys, CharactersTypedBecomeTheirCodePage437Bytes)
{
    // A result of 0 means the character has no key: either code page 437 lacks it, like the euro
    // sign, or it is a control character.
    const struct {
        uint32_t code_point;
        uint16_t key;
    } cases[] = {
        {'a', 'a'}, {' ', ' '}, {0xE9, 0x82} /* e acute */, {0xFC, 0x81}, {0x2591, 0xB0},
        {0x3B1, 0xE0} /* alpha */, {0x20AC, 0} /* the euro sign has none */, {0x1F600, 0},
        {0x7F, 0}, {0x1B, 0} /* control keys come as key codes, not characters */,
    };
    for (const auto &c : cases)
        EXPECT_EQ(console::key_for_character(c.code_point), c.key) << std::hex << c.code_point;
}

TEST(WebAddress, ListensOnLoopbackUnlessToldOtherwise)
{
    // A bare port gets the loopback address, and brackets around an IPv6 address are removed.
    // 65536 is one more than the largest port, and a host name is refused because only numeric
    // addresses are taken.
    const struct {
        const char *text;
        bool fine;
        const char *address;
        unsigned port;
    } cases[] = {
        {"8080", true, "127.0.0.1", 8080},
        {"0.0.0.0:80", true, "0.0.0.0", 80},
        {"[::1]:9000", true, "::1", 9000},
        {"127.0.0.1:65536", false, "", 0},
        {"host:80", false, "", 0},
        {"", false, "", 0},
        {"12a", false, "", 0},
    };
    for (const auto &c : cases) {
        std::string address;
        unsigned port = 0;
        EXPECT_EQ(console::parse_listen_address(c.text, &address, &port), c.fine) << c.text;
        // The outputs are compared only on success; nothing is expected of them after a refusal.
        if (c.fine) {
            EXPECT_EQ(address, c.address) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

}  // namespace
