/*
 * data_pending.cpp - PLACEHOLDER player database and node locks until
 * door/players.cpp and door/locks.cpp land: there is no USERS.IDX, every
 * caller is new, adding and writing succeed without storing anything.
 */
#include "data_pending.h"

int find_player(const char *) { return NO_SUCH_PLAYER; }
int read_player(int, PlayerRecord *) { return 0; }
bool write_player(const PlayerRecord *) { return true; }

bool add_player(PlayerRecord *record)
{
    record->slot = 0;
    return true;
}

bool purge_players() { return false; }
void release_node_locks() {}
