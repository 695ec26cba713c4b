/*
 * door_session.h - a caller in a temporary game directory, with helpers
 * that type keys and set up stories, for the tests of the door's menus.
 */
#ifndef TESTS_DOOR_DOOR_SESSION_H
#define TESTS_DOOR_DOOR_SESSION_H

#include <string>

#include "core/subsystems.h"
#include "game_dir_fixture.h"
#include "kit/platform/clock.h"
#include "locks.h"
#include "menu.h"
#include "players.h"
#include "startup.h"
#include "status_window.h"
#include "stories.h"
#include "support/typist.h"

namespace doortest {

constexpr unsigned char REMOTE = 1;

// Queues keys as if the caller had typed them.
inline void type(const std::string &keys)
{
    for (unsigned char key : keys)
        wk::add_key(key, REMOTE);
}

// The text of a local screen row.
inline std::string screen_row(int row)
{
    unsigned char cells[160];
    phys_gettext(1, row, 80, row, cells);
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += static_cast<char>(cells[2 * i]);
    return text;
}

// A caller who has joined: a player record in USERS.IDX.
class DoorSession : public GameDirTest {
protected:
    void SetUp() override
    {
        GameDirTest::SetUp();
        wk_control.user_ansi = 1;  // the menus and windows need ANSI
        use_door_windows();
        caller_record = PlayerRecord{};
        snprintf(caller_record.name, sizeof caller_record.name, "%s", wk_control.user_name);
        caller_record.in_use = 1;
        find_player(caller_record.name);  // makes an empty USERS.IDX
        ASSERT_TRUE(add_player(&caller_record));
        story_index = StoryIndex{};
        reader_window = 0;
    }

    // A story with one entry by someone else; the index saved.
    void make_story(int n, const char *title, const char *text = "Once upon a time\n\r",
                    const char *password = "")
    {
        ASSERT_EQ(lock_file("INDEX", true), 0);
        ASSERT_TRUE(load_index());
        StoryRecord &story = story_record(n);
        story = StoryRecord{};
        story.in_use = 1;
        snprintf(story.name, sizeof story.name, "%s", title);
        snprintf(story.author, sizeof story.author, "Bo Other");
        snprintf(story.password, sizeof story.password, "%s", password);
        story.last_entry = static_cast<int32_t>(plat::calendar_now());
        ++story_index.count;
        ASSERT_TRUE(save_index());
        unlock_file("INDEX");
        if (text) {
            ASSERT_TRUE(append_entry(text, n, false));
        }
    }

    // The index as the file holds it now.
    StoryRecord stored(int n)
    {
        EXPECT_TRUE(load_index());
        return story_record(n);
    }

    void TearDown() override
    {
        typist.join();
        GameDirTest::TearDown();
    }

    CallerView caller;
    // Types scripts with lone Escapes (for the editor) from a thread of its own.
    kittest::Typist typist{[this] { return caller.text(); }};
};

}  // namespace doortest

#endif
