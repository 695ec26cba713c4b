/*
 * players_test.cpp - USERS.IDX: record layout, lookup, slot reuse, the
 * 255-player limit, the thirty-day purge and damaged files.
 */
#include <cstring>
#include <string>
#include <vector>

#include "game_dir_fixture.h"
#include "kit/platform/clock.h"
#include "locks.h"
#include "players.h"

namespace {

using doortest::CallerView;
using doortest::GameDirTest;

// Most tests here build a USERS.IDX image in memory, write it straight into the temporary game
// directory and run the player functions on it. A record made by player() is packed by
// record_bytes(), and database() puts a two-byte count in front, so n whole records take 2 + 555n
// bytes. Results are checked in the returned records and often in the raw file too, along with the
// release of USERS.L1. The tests of damaged files also count session ends through the exit hook,
// because some failures end the session while others just refuse the call.
PlayerRecord player(const char *name, int slot = 0, int32_t last_on = 0)
{
    PlayerRecord record{};
    record.in_use = 1;
    record.slot = static_cast<int16_t>(slot);
    snprintf(record.name, sizeof record.name, "%s", name);
    record.last_on = last_on;
    return record;
}

std::string count_bytes(int16_t count)
{
    // The low byte comes first, so 255 becomes FF 00. Building the string from a list of
    // characters keeps zero bytes, which a C string would end at.
    return std::string{static_cast<char>(count & 0xFF), static_cast<char>((count >> 8) & 0xFF)};
}

std::string record_bytes(const PlayerRecord &record)
{
    uint8_t bytes[PLAYER_RECORD_SIZE];
    pack_player(record, bytes);
    // The length is passed explicitly because packed records contain zero bytes.
    return std::string(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// A USERS.IDX with a count and the given records, written straight to disk.
std::string database(int16_t count, const std::vector<PlayerRecord> &records)
{
    // The count is written as given and not taken from the records, so a test can claim more slots
    // than the file holds.
    std::string bytes = count_bytes(count);
    for (const PlayerRecord &record : records)
        bytes += record_bytes(record);
    return bytes;
}

class Players : public GameDirTest {};

TEST_F(Players, RecordFieldsSitAtTheirOffsets)
{
    PlayerRecord record = player("Grace", 0x0102, 0x0A0B0C0D);
    record.daily_count = -2;
    record.high_water[0] = 0x1234;
    record.high_water[254] = 0xBEEF;
    const std::string bytes = record_bytes(record);
    // The size adds up as 1 for in_use, 2 for slot, 36 for name, 2 for daily_count, 4 for last_on
    // and 255 * 2 for high_water, which gives 555. The last high_water entry therefore sits at 45
    // + 2 * 254 = 553.
    ASSERT_EQ(bytes.size(), 555u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes.substr(1, 2), "\x02\x01");
    // The explicit length of 6 brings the terminating zero into the comparison.
    EXPECT_EQ(bytes.substr(3, 6), std::string("Grace\0", 6));
    // In two's complement -2 is FFFE, stored low byte first.
    EXPECT_EQ(bytes.substr(39, 2), "\xFE\xFF");
    EXPECT_EQ(bytes.substr(41, 4), "\x0D\x0C\x0B\x0A");
    EXPECT_EQ(bytes.substr(45, 2), "\x34\x12");
    EXPECT_EQ(bytes.substr(553, 2), "\xEF\xBE");

    PlayerRecord back{};
    unpack_player(reinterpret_cast<const uint8_t *>(bytes.data()), back);
    EXPECT_EQ(back.slot, 0x0102);
    EXPECT_STREQ(back.name, "Grace");
    EXPECT_EQ(back.daily_count, -2);
    EXPECT_EQ(back.last_on, 0x0A0B0C0D);
    EXPECT_EQ(back.high_water[254], 0xBEEF);
}

TEST_F(Players, FirstLookupCreatesAnEmptyDatabase)
{
    EXPECT_EQ(find_player("Ada Writer"), NO_SUCH_PLAYER);
    // A lookup in a missing file leaves a bare count of zero, so the file is two bytes long.
    EXPECT_EQ(game.read("USERS.IDX"), count_bytes(0));
    EXPECT_EQ(player_count(), 0);
    EXPECT_FALSE(game.exists("USERS.L1"));
}

TEST_F(Players, AddedPlayersAreFoundByExactName)
{
    // This lookup is made for its side effect, the empty USERS.IDX that the players are added to.
    find_player("nobody");
    PlayerRecord first = player("John Smith");
    first.high_water[3] = 99;  // a new player has seen nothing yet
    PlayerRecord second = player("john smith");
    ASSERT_TRUE(add_player(&first));
    ASSERT_TRUE(add_player(&second));
    // add_player fills in the slot it chose, and write_player later relies on that field to find
    // the record's place.
    EXPECT_EQ(first.slot, 0);
    EXPECT_EQ(second.slot, 1);
    EXPECT_EQ(find_player("John Smith"), 0);
    EXPECT_EQ(find_player("john smith"), 1);
    EXPECT_EQ(find_player("JOHN SMITH"), NO_SUCH_PLAYER);

    PlayerRecord read{};
    ASSERT_EQ(read_player(0, &read), 1);
    EXPECT_EQ(read.high_water[3], 0);
    read.last_on = 12345;
    read.high_water[7] = 40;
    ASSERT_TRUE(write_player(&read));
    PlayerRecord again{};
    ASSERT_EQ(read_player(0, &again), 1);
    EXPECT_EQ(again.last_on, 12345);
    EXPECT_EQ(again.high_water[7], 40);
    // Writing a player back replaces the record in place, so the file still holds two records, 2 +
    // 1110 bytes.
    EXPECT_EQ(game.read("USERS.IDX").size(), 2u + 2 * 555);
    EXPECT_FALSE(game.exists("USERS.L1"));
}

TEST_F(Players, AddingANameAnotherNodeAddedMeanwhileGivesThatRecord)
{
    // Both nodes looked the new name up and found nothing; node 2 added it first.
    EXPECT_EQ(find_player("Newcomer"), NO_SUCH_PLAYER);
    PlayerRecord theirs = player("Newcomer", 1, 777);
    game.write("USERS.IDX", database(2, {player("Old", 0), theirs}));
    PlayerRecord ours = player("Newcomer");
    // The earlier lookup is out of date by now, so add_player has to look for the name again
    // itself. It succeeds by copying the existing record into ours, and the file gains no
    // duplicate.
    ASSERT_TRUE(add_player(&ours));
    EXPECT_EQ(ours.slot, 1);
    EXPECT_EQ(ours.last_on, 777);
    EXPECT_EQ(player_count(), 2);
    EXPECT_EQ(game.read("USERS.IDX").size(), 2u + 2 * 555);
}

TEST_F(Players, FreeSlotIsReusedBeforeTheFileGrows)
{
    PlayerRecord freed = player("", 1);
    freed.in_use = 0;
    game.write("USERS.IDX", database(3, {player("A", 0), freed, player("C", 2)}));
    PlayerRecord newcomer = player("B");
    ASSERT_TRUE(add_player(&newcomer));
    EXPECT_EQ(newcomer.slot, 1);
    // Reusing a slot leaves the count alone, since the count covers free slots too. With none
    // free, the next player gets slot 3, the old count, and the count rises to 4.
    EXPECT_EQ(player_count(), 3);

    PlayerRecord later = player("D");
    ASSERT_TRUE(add_player(&later));
    EXPECT_EQ(later.slot, 3);
    EXPECT_EQ(player_count(), 4);
    EXPECT_EQ(game.read("USERS.IDX").size(), 2u + 4 * 555);
    EXPECT_EQ(find_player("D"), 3);
}

TEST_F(Players, TheGameHoldsAtMost255Players)
{
    std::vector<PlayerRecord> everyone;
    for (int slot = 0; slot < 255; ++slot)
        everyone.push_back(player(("Player " + std::to_string(slot)).c_str(), slot));
    game.write("USERS.IDX", database(255, everyone));
    const std::string before = game.read("USERS.IDX");

    CallerView view;
    PlayerRecord extra = player("One Too Many");
    EXPECT_FALSE(add_player(&extra));
    EXPECT_TRUE(view.shows("\n\rThis game is full!"));
    EXPECT_EQ(game.read("USERS.IDX"), before);
    EXPECT_FALSE(game.exists("USERS.L1"));

    // Slots run from 0 to 254, so 255 is the first one that must be refused.
    PlayerRecord beyond = player("Nowhere", 255);
    EXPECT_FALSE(write_player(&beyond));
}

struct PurgeCase {
    const char *what;
    long days_ago;          // whole days before now
    long extra_seconds;     // moved later within that day (to test day numbers)
    bool purged;
};

TEST_F(Players, PurgeFreesPlayersAwayMoreThanThirtyDays)
{
    const time_t now = plat::calendar_now();
    // Rounding down to midnight UTC lets extra_seconds move a visit within its day without
    // changing the day number.
    const long day_start = static_cast<long>(now / 86400) * 86400;
    // The late case was last on one second before the midnight thirty days back, so little more
    // than 30 days may have passed, yet its day number is 31 lower and it must go. A days_ago of
    // -1 stands for a last_on of zero.
    const std::vector<PurgeCase> cases = {
        {"31 days", 31, 0, true},
        {"30 days", 30, 0, false},
        {"31 day numbers ago, late that day", 31, 86399, true},
        {"never welcomed", -1, 0, true},
        {"today", 0, 0, false},
    };
    std::vector<PlayerRecord> records;
    for (size_t i = 0; i < cases.size(); ++i) {
        const int32_t last_on =
            cases[i].days_ago < 0 ? 0
                                  : static_cast<int32_t>(day_start - cases[i].days_ago * 86400 +
                                                         cases[i].extra_seconds);
        // The slot comes from the records so far and not from i, because the free record put in
        // after the first case moves the later ones up by one.
        records.push_back(player(cases[i].what, static_cast<int>(records.size()), last_on));
        if (i == 0) {  // a free slot does not end the scan
            PlayerRecord free_slot = player("", 1);
            free_slot.in_use = 0;
            records.push_back(free_slot);
        }
    }
    // The caller who is entering is never purged, however long away.
    records.push_back(player("Ada Writer", static_cast<int>(records.size()), 1));
    game.write("USERS.IDX", database(static_cast<int16_t>(records.size()), records));

    CallerView view;
    EXPECT_TRUE(purge_players());
    EXPECT_TRUE(view.shows("\n\rPurging player 0, named 31 days.  Hasn't played for thirty days..."));

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(find_player(cases[i].what) == NO_SUCH_PLAYER, cases[i].purged)
            << cases[i].what;
    EXPECT_NE(find_player("Ada Writer"), NO_SUCH_PLAYER);
    PlayerRecord freed{};
    // read_player returns 0 for a free slot but still fills in the record, so the cleared name can
    // be checked.
    EXPECT_EQ(read_player(0, &freed), 0);
    EXPECT_STREQ(freed.name, "");
    EXPECT_EQ(freed.slot, 0);
    // Purging frees slots without closing the gaps, so the count stays the same and other players
    // keep their slots.
    EXPECT_EQ(player_count(), static_cast<int>(records.size()));
    EXPECT_FALSE(game.exists("USERS.L1"));
    EXPECT_FALSE(purge_players());
}

TEST_F(Players, PurgeFollowsTheTestClock)
{
    find_player("nobody");
    PlayerRecord regular = player("Regular", 0, static_cast<int32_t>(plat::calendar_now()));
    ASSERT_TRUE(add_player(&regular));
    // The clock is about to jump by weeks, so the session's time limit and inactivity check are
    // turned off first.
    wk_control.disable |= WK_DISABLE_TIMELIMIT;
    wk_control.inactivity = 0;
    // The clock takes milliseconds. Thirty days are 2,592,000,000 of them, more than a signed
    // 32-bit integer holds, hence the ull.
    plat::test_clock_advance(30ull * 86400 * 1000);
    EXPECT_FALSE(purge_players());
    plat::test_clock_advance(1ull * 86400 * 1000);
    EXPECT_TRUE(purge_players());
    EXPECT_EQ(find_player("Regular"), NO_SUCH_PLAYER);
}

// --- damaged files -------------------------------------------------------

class DamagedDatabase : public GameDirTest {
protected:
    void SetUp() override
    {
        GameDirTest::SetUp();
        // The counter is a static shared by the helpers, so it starts from zero here. The hook is
        // set after the base SetUp has started the session.
        doortest::session_ends() = 0;
        wk_control.after_exit_hook = doortest::count_session_end;
        wk_stuff_keyboard(' ');  // answers the "Press a Key" before the end
    }
};

TEST_F(DamagedDatabase, UnreadableHeaderEndsTheSession)
{
    // One byte is too short for the two-byte count. The file must be left as found and not
    // replaced with an empty database.
    game.write("USERS.IDX", "\x01");
    CallerView view;
    EXPECT_EQ(find_player("Anyone"), NO_SUCH_PLAYER);
    EXPECT_TRUE(view.shows("Error:  User database is corrupt!"));
    EXPECT_EQ(doortest::session_ends(), 1);
    EXPECT_FALSE(game.exists("USERS.L1"));
    EXPECT_EQ(game.read("USERS.IDX"), "\x01");
}

TEST_F(DamagedDatabase, ShortFileIsReadAsFarAsItGoes)
{
    // The count claims five slots; only two records and part of a third exist.
    std::string bytes = database(5, {player("First", 0), player("Second", 1)});
    bytes += record_bytes(player("Torn", 2)).substr(0, 100);
    game.write("USERS.IDX", bytes);
    EXPECT_EQ(find_player("Second"), 1);
    EXPECT_EQ(find_player("Torn"), NO_SUCH_PLAYER);
    PlayerRecord record{};
    // Slot 2 has just 100 of its 555 bytes, so it reads as no player, as does a negative slot. The
    // count still comes from the header.
    EXPECT_EQ(read_player(2, &record), 0);
    EXPECT_EQ(read_player(-1, &record), 0);
    EXPECT_EQ(player_count(), 5);

    CallerView view;
    PlayerRecord newcomer = player("Newcomer");
    EXPECT_FALSE(add_player(&newcomer));
    EXPECT_TRUE(view.shows("\n\r\aError accessing user database!"));
    EXPECT_EQ(game.read("USERS.IDX"), bytes);
    EXPECT_EQ(doortest::session_ends(), 0);
}

TEST_F(DamagedDatabase, UnterminatedNameIsCutToItsField)
{
    PlayerRecord record = player("x");
    std::string bytes = record_bytes(record);
    // The name field starts at byte 3 and is 36 bytes long. Filling all of it leaves no
    // terminator, so reading must keep 35 characters and end the string itself.
    bytes.replace(3, 36, std::string(36, 'N'));
    game.write("USERS.IDX", count_bytes(1) + bytes);
    PlayerRecord read{};
    ASSERT_EQ(read_player(0, &read), 1);
    EXPECT_EQ(std::string(read.name), std::string(35, 'N'));
}

TEST_F(DamagedDatabase, WrongSlotFieldNeverOverwritesAnotherPlayer)
{
    // Slot 1's record claims to be slot 0: written back after a visit, it
    // must land in its own place and leave Ann's record as it was.
    PlayerRecord ann = player("Ann", 0, 1000);
    PlayerRecord bob = player("Bob", 0, 2000);
    game.write("USERS.IDX", database(2, {ann, bob}));
    PlayerRecord read{};
    ASSERT_EQ(read_player(1, &read), 1);
    // The slot is taken from the position that was read, not from the stored field.
    EXPECT_EQ(read.slot, 1);
    read.last_on = 3000;
    ASSERT_TRUE(write_player(&read));
    PlayerRecord first{};
    ASSERT_EQ(read_player(0, &first), 1);
    EXPECT_STREQ(first.name, "Ann");
    EXPECT_EQ(first.last_on, 1000);
    PlayerRecord second{};
    ASSERT_EQ(read_player(1, &second), 1);
    EXPECT_STREQ(second.name, "Bob");
    EXPECT_EQ(second.last_on, 3000);
}

TEST_F(DamagedDatabase, LockHeldElsewhereEndsTheSessionAfterTheWait)
{
    game.hold_lock("USERS.L2");
    CallerView view;
    {
        // The wait for the lock follows the test clock, so the driver has to run for it to give up
        // quickly.
        doortest::ClockDriver clock;
        EXPECT_EQ(find_player("Anyone"), NO_SUCH_PLAYER);
    }
    EXPECT_TRUE(view.shows("Can't lock user index!  Notify sysop!\n\r"));
    EXPECT_EQ(doortest::session_ends(), 1);
    EXPECT_TRUE(game.exists("USERS.L2"));
    // Without the lock the missing database must not be created.
    EXPECT_FALSE(game.exists("USERS.IDX"));
}

}  // namespace
