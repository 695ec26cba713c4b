/*
 * door_data_fuzz.cpp - the story door's shared data files on any bytes.
 *
 * The first byte picks USERS.IDX or the stories; the second how the rest
 * is split.  For the players the rest is USERS.IDX, which is then searched,
 * read slot by slot, added to and purged.  For the stories the rest is
 * STYINDEX.DAT followed by the text of story 1 (and of story 2 when the
 * first half says so); an index that loads is opened (which puts right
 * what a killed node left), its stories claimed, listed and added to.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/kit_state.h"
#include "door.h"
#include "fuzz_session.h"
#include "locks.h"
#include "menu.h"
#include "platform/files.h"
#include "players.h"
#include "stories.h"

namespace {

void prepare_game_dir()
{
    static const std::string dir = fuzzing::scratch_dir() + "/game/";
    static const bool made = [] {
        const std::string command = "mkdir -p '" + dir + "'";
        return system(command.c_str()) == 0;
    }();
    if (!made)
        abort();
    snprintf(game_dir, sizeof game_dir, "%s", dir.c_str());
    wk_control.node = 1;
    snprintf(wk_control.user_name, sizeof wk_control.user_name, "Fuzz Writer");
    for (const char *name : {"USERS.IDX", "STYINDEX.DAT", "STY1.DAT", "STY2.DAT"})
        plat::remove_file(game_path(name));
}

// Each step may meet a database the door gives up on: it shows why, waits
// for a key (queued here) and ends the session, after which this input
// goes no further.
bool session_goes_on()
{
    fuzzing::queue_text("x");
    return wk::initialised();
}

void players(const std::string &file)
{
    plat::write_file(game_path("USERS.IDX"), file);
    fuzzing::queue_text("x");
    const int count = player_count();
    if (!session_goes_on())
        return;
    find_player("Fuzz Writer");
    PlayerRecord record{};
    for (int slot = 0; slot < std::min(count, 4) && session_goes_on(); ++slot)
        if (read_player(slot, &record) && session_goes_on())
            write_player(&record);
    if (!session_goes_on())
        return;
    PlayerRecord added{};
    snprintf(added.name, sizeof added.name, "New Player");
    const bool was_added = add_player(&added);
    if (!session_goes_on())
        return;
    if (was_added && find_player("New Player") != added.slot && session_goes_on())
        abort();  // an added player is found where it was put
    if (session_goes_on())
        purge_players();
}

void stories(const std::string &index, const std::string &first, const std::string &second)
{
    plat::write_file(game_path("STYINDEX.DAT"), index);
    plat::write_file(game_path("STY1.DAT"), first);
    if (!second.empty())
        plat::write_file(game_path("STY2.DAT"), second);
    if (lock_file("INDEX", false) != LOCK_TAKEN)
        return;
    const bool loads = load_index();
    unlock_file("INDEX");
    if (!loads)
        return;  // refused with its message; opening it would end the session
    open_index(NO_STORY);
    unlock_file("INDEX");
    PlayerRecord reader{};
    chooser_page(0, reader);
    for (int n = 1; n <= 2; ++n) {
        if (claim_story(n) != StoryClaim::taken)
            continue;
        append_entry("One more line\n\r", n, n == 2);
        unlock_story(n);
    }
    release_node_locks();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    fuzzing::start_session();
    prepare_game_dir();
    const std::string rest(reinterpret_cast<const char *>(data + 2), size - 2);
    if (data[0] & 1) {
        players(rest);
    } else {
        // The index is whole or cut short; the story texts follow it.
        const size_t index_size = data[1] & 0x80 ? STORY_INDEX_SIZE : (data[1] & 0x7F) * 167;
        const std::string index = rest.substr(0, index_size);
        const std::string texts = rest.size() > index_size ? rest.substr(index_size) : "";
        const size_t half = data[1] & 1 ? texts.size() / 2 : texts.size();
        stories(index, texts.substr(0, half), texts.substr(half));
    }
    fuzzing::drain_keys();
    return 0;
}
