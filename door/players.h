/*
 * players.h - the player database USERS.IDX.
 *
 * USERS.IDX layout (little-endian, packed):
 *
 *   offset         size  field
 *   0              2     record count N (16-bit signed), free slots included; at most 255
 *   2 + 555 * i    555   PlayerRecord of slot i, i = 0 .. N - 1
 *
 * PlayerRecord (555 bytes):
 *
 *   offset  size  field
 *   0       1     in_use       1 a player, 0 a free slot
 *   1       2     slot         16-bit signed: the record's own slot number
 *   3       36    name         NUL-terminated, at most 35 characters
 *   39      2     daily_count  16-bit signed
 *   41      4     last_on      32-bit signed calendar seconds of the last visit, 0 never
 *   45      510   high_water   255 16-bit counters: lines of story n - 1 seen
 *
 * Every operation holds the USERS lock while it reads or changes the file.
 */
#ifndef QUILMOOT_PLAYERS_H
#define QUILMOOT_PLAYERS_H

#include <cstddef>
#include <cstdint>

constexpr int MAX_PLAYERS = 255;
constexpr int MAX_STORIES_SEEN = 255;
constexpr int NO_SUCH_PLAYER = 0x7FFF;

constexpr size_t PLAYER_COUNT_SIZE = 2;
constexpr size_t PLAYER_NAME_SIZE = 36;
constexpr size_t PLAYER_RECORD_SIZE = 555;

struct PlayerRecord {
    uint8_t in_use;
    int16_t slot;
    char name[PLAYER_NAME_SIZE];
    int16_t daily_count;
    int32_t last_on;
    uint16_t high_water[MAX_STORIES_SEEN];
};

// Field offsets of PlayerRecord in the file.
namespace player_field {
constexpr size_t in_use = 0;
constexpr size_t slot = 1;
constexpr size_t name = 3;
constexpr size_t daily_count = name + PLAYER_NAME_SIZE;
constexpr size_t last_on = daily_count + 2;
constexpr size_t high_water = last_on + 4;
}  // namespace player_field
static_assert(player_field::daily_count == 39, "PlayerRecord layout");
static_assert(player_field::high_water == 45, "PlayerRecord layout");
static_assert(player_field::high_water + 2 * MAX_STORIES_SEEN == PLAYER_RECORD_SIZE,
              "PlayerRecord is 555 bytes");

// Byte form of a record, and back (the name is always NUL-terminated).
void pack_player(const PlayerRecord &record, uint8_t bytes[PLAYER_RECORD_SIZE]);
void unpack_player(const uint8_t bytes[PLAYER_RECORD_SIZE], PlayerRecord &record);

// Slot of the player with exactly this name, or NO_SUCH_PLAYER.  Creates
// an empty USERS.IDX when there is none.
int find_player(const char *name);
// Reads slot's record; its in_use byte, or 0 on any failure.
int read_player(int slot, PlayerRecord *record);
// Writes the record at the slot named in its own slot field.
bool write_player(const PlayerRecord *record);
// Adds a player in the first free slot (or a new one); sets record->slot.
// When a player of the record's name exists already (another node added
// one since the lookup) the record becomes that player's instead.
bool add_player(PlayerRecord *record);
// Record count N from USERS.IDX, 0 when missing or unreadable.
int player_count();
// Frees the slots of players who have not played for more than thirty days.
bool purge_players();

#endif
