/*
 * status_window_test.cpp - the status window's rows, and help.
 */
#include "door_session.h"
#include "help.h"
#include "hooks.h"

namespace {

using doortest::DoorSession;
using doortest::screen_row;
using doortest::type;

// Drives the lower part of the local screen, where status messages appear, and the help and chat
// hooks that borrow the screen. Messages fill rows 16 to 20 between frame rows 15 and 21, and
// status_next_row() tells where the next one goes. The tests read the result back through
// screen_row(), or through the caller's view for text sent to the caller. Chat start and end share
// a single saved screen, so they have to come in pairs.
class StatusWindow : public DoorSession {};

TEST_F(StatusWindow, TheSixthMessageStartsAClearedArea)
{
    // Five messages fill rows 16 to 20. The sixth finds no row left, so the area is cleared and it
    // goes to row 16, with 17 next.
    for (int i = 1; i <= 6; ++i)
        status_message("Message %d", i);
    EXPECT_EQ(screen_row(16).substr(0, 12), "  Message 6 ");
    for (int row = 17; row <= 20; ++row)
        EXPECT_EQ(screen_row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(status_next_row(), 17);
    const std::string top = screen_row(15);
    EXPECT_EQ(top.substr(28, 23), " Status/Error Messages ");
    // Frame characters lie above 127, so without the cast they would compare as negative numbers
    // where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(top[0]), 0xC6);
    EXPECT_EQ(static_cast<unsigned char>(top[79]), 0xB5);
    EXPECT_EQ(static_cast<unsigned char>(screen_row(21)[40]), 0xCD);
}

TEST_F(StatusWindow, MessagesKeepTheCursorAndColour)
{
    wk_set_cursor(3, 7);
    wk_set_attrib(0x07);
    status_message("Lock Wait.");
    EXPECT_EQ(wk_wherey(), 3);
    EXPECT_EQ(wk_wherex(), 7);
    EXPECT_EQ(wk_get_attrib(), 0x07);
    unsigned char cell[2];
    // The coordinates are column first, unlike wk_set_cursor(). The cell comes back as a character
    // and its attribute.
    phys_gettext(3, 16, 3, 16, cell);
    EXPECT_EQ(cell[0], 'L');
    EXPECT_EQ(cell[1], 0x5E);
}

TEST_F(StatusWindow, LongMessagesStayInsideTheFrame)
{
    status_message("%s", std::string(127, 'x').c_str());
    EXPECT_EQ(screen_row(17), std::string(80, ' '));
    // Text starts at index 2 and ends at 77, so 76 of the 127 letters are kept and nothing wraps
    // to row 17.
    EXPECT_EQ(screen_row(16).substr(76), "xx  ");
}

TEST_F(StatusWindow, MissingHelpFileIsReported)
{
    help_topic = HELP_CHOOSER;
    door_key_hook(26);  // Ctrl-Z
    EXPECT_NE(screen_row(16).find("Sorry, error in help system."), std::string::npos);

    game.write("chooser.hlp", "How to choose a story\r\n");  // any letter case
    // With the hook installed, the Ctrl-Z typed inside the window reaches door_key_hook() again,
    // which must not open help a second time.
    wk_control.key_hook = door_key_hook;
    type("\x1aQQ");  // Ctrl-Z inside the help window opens no second one
    door_key_hook(26);
    wk_control.key_hook = nullptr;
    EXPECT_EQ(typist.countSent("Quilmoot Help System"), 1u);
    EXPECT_TRUE(caller.shows("How to choose a story"));
    EXPECT_EQ(screen_row(17).find("Sorry"), std::string::npos);
}

TEST_F(StatusWindow, ChatKeepsTheScreenAndASecondStartChangesNothing)
{
    wk_set_cursor(3, 7);
    wk_disp_str("before chat");
    wk_set_cursor(4, 9);
    wk_set_attrib(0x1E);
    door_chat_start();
    EXPECT_EQ(screen_row(3), std::string(80, ' '));

    wk_set_cursor(3, 1);
    wk_disp_str("chat text");
    door_chat_start();  // a second start without an end between
    EXPECT_TRUE(caller.shows("Can't save screen!  Buffer is in use!"));
    EXPECT_EQ(screen_row(3).substr(0, 9), "chat text");  // not cleared

    door_chat_end();  // the first screen, cursor and colour come back
    EXPECT_EQ(screen_row(3).substr(6, 11), "before chat");
    EXPECT_EQ(wk_wherey(), 4);
    EXPECT_EQ(wk_wherex(), 9);
    EXPECT_EQ(wk_get_attrib(), 0x1E);

    door_chat_end();  // nothing saved now
    EXPECT_TRUE(caller.shows("Error:  unable to restore screen!"));
    EXPECT_EQ(screen_row(3).substr(6, 11), "before chat");
}

TEST(HelpFiles, OneFilePerTopic)
{
    const char *expected[] = {"NOHELP.HLP", "EDITHELP.HLP", "READER.HLP", "MAINMENU.HLP",
                              "CHOOSER.HLP", "SYSOP.HLP", "CHOOSEPW.HLP", "GUESSPW.HLP",
                              "STORYNAM.HLP", "ANONYMUS.HLP"};
    for (int topic = 0; topic < 10; ++topic)
        EXPECT_STREQ(help_file(topic), expected[topic]);
    // An unknown topic falls back to the file of topic 0.
    EXPECT_STREQ(help_file(42), "NOHELP.HLP");
}

}  // namespace
