/*
 * data_pending.h - PLACEHOLDER declarations of the player database and the
 * node locks, until door/players.h and door/locks.h land.  When they do,
 * include those instead and delete this file and data_pending.cpp.
 */
#ifndef QUILMOOT_DATA_PENDING_H
#define QUILMOOT_DATA_PENDING_H

#include <cstdint>

#pragma pack(push, 1)
struct PlayerRecord {
    uint8_t in_use;
    int16_t slot;
    char name[36];
    int16_t daily_count;
    int32_t last_on;
    uint16_t high_water[255];
};
#pragma pack(pop)
static_assert(sizeof(PlayerRecord) == 555, "USERS.IDX record size");

// find_player's answer when nobody of that name plays.
constexpr int NO_SUCH_PLAYER = 0x7FFF;

int find_player(const char *name);
int read_player(int slot, PlayerRecord *record);
bool write_player(const PlayerRecord *record);
bool add_player(PlayerRecord *record);
bool purge_players();
void release_node_locks();

#endif
