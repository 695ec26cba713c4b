/*
 * players.cpp - reading, writing, adding and purging player records.
 *
 * USERS.IDX is opened and closed around every operation, under the USERS
 * lock, so another node always finds a complete file.  While the purge
 * holds the lock, the record operations it calls neither take nor release
 * it (users_locked_by_purge).
 */
#include "players.h"

#include <cstdio>
#include <cstring>

#include "door.h"
#include "jambkit.h"
#include "locks.h"
#include "record_bytes.h"

namespace {

constexpr long SECONDS_PER_DAY = 86400;
constexpr long PURGE_AFTER_DAYS = 30;

bool users_locked_by_purge = false;

const char *users_path()
{
    return game_path("USERS.IDX");
}

long record_offset(int slot)
{
    return static_cast<long>(PLAYER_COUNT_SIZE + PLAYER_RECORD_SIZE * slot);
}

bool valid_slot(int slot)
{
    return slot >= 0 && slot < MAX_PLAYERS;
}

// Tells the caller of a broken player database and ends the session.
void end_on_database_error(const char *message)
{
    wk_printf("%s", message);
    press_a_key();
    wk_exit(0, 0);
}

// The USERS lock for one operation, taken unless the purge holds it; a lock
// that cannot be had ends the session.
// What a hold of the player file is for.  A lock file that cannot be
// written (a full disk) still lets the file be read: records are written
// whole, and with no room left nothing changes them.  A write then fails
// and the caller says so; only a lock that stays busy ends the door.
enum class UsersUse { read, write };

class UsersLock {
public:
    explicit UsersLock(UsersUse use) : owned_(false), held_(users_locked_by_purge)
    {
        if (held_)
            return;
        const int rc = lock_file("USERS", true);
        held_ = owned_ = rc == LOCK_TAKEN;
        if (rc == LOCK_FAILED)
            held_ = use == UsersUse::read;
        else if (!held_)
            end_on_database_error("\n\r\207bright red\207Can't lock user index!  Notify sysop!\n\r");
    }
    ~UsersLock() { release(); }
    UsersLock(const UsersLock &) = delete;
    UsersLock &operator=(const UsersLock &) = delete;

    bool held() const { return held_; }
    void release()
    {
        if (owned_)
            unlock_file("USERS");
        owned_ = false;
    }

private:
    bool owned_;
    bool held_;
};

// An open USERS.IDX, closed when it goes out of scope.
class UsersFile {
public:
    explicit UsersFile(const char *mode) : file_(fopen(users_path(), mode)) {}
    ~UsersFile() { close(); }
    UsersFile(const UsersFile &) = delete;
    UsersFile &operator=(const UsersFile &) = delete;

    bool is_open() const { return file_ != nullptr; }
    // Closes the file; false when buffered writes could not be completed.
    bool close()
    {
        if (file_ == nullptr)
            return true;
        const bool ok = fclose(file_) == 0;
        file_ = nullptr;
        return ok;
    }

    bool read_count(int16_t &count)
    {
        uint8_t bytes[PLAYER_COUNT_SIZE];
        if (fseek(file_, 0, SEEK_SET) != 0 || fread(bytes, sizeof bytes, 1, file_) != 1)
            return false;
        count = get_i16le(bytes);
        return true;
    }

    bool write_count(int16_t count)
    {
        uint8_t bytes[PLAYER_COUNT_SIZE];
        put_i16le(bytes, count);
        return fseek(file_, 0, SEEK_SET) == 0 && fwrite(bytes, sizeof bytes, 1, file_) == 1;
    }

    bool read_record(int slot, PlayerRecord &record)
    {
        uint8_t bytes[PLAYER_RECORD_SIZE];
        if (fseek(file_, record_offset(slot), SEEK_SET) != 0 ||
            fread(bytes, sizeof bytes, 1, file_) != 1)
            return false;
        unpack_player(bytes, record);
        return true;
    }

    bool write_record(const PlayerRecord &record)
    {
        uint8_t bytes[PLAYER_RECORD_SIZE];
        pack_player(record, bytes);
        return fseek(file_, record_offset(record.slot), SEEK_SET) == 0 &&
               fwrite(bytes, sizeof bytes, 1, file_) == 1 && fflush(file_) == 0;
    }

private:
    FILE *file_;
};

// The count as the scans use it: never below 0 nor above the 255 slots.
int usable_count(int16_t count)
{
    if (count < 0)
        return 0;
    return count > MAX_PLAYERS ? MAX_PLAYERS : count;
}

// Makes an empty database; "x" never truncates a file that exists but
// could not be read.
bool create_empty_database()
{
    UsersFile file("wbx");
    return file.is_open() && file.write_count(0) && file.close();
}

// Reads one slot without taking the lock; false on a seek or read failure.
bool read_slot(int slot, PlayerRecord &record)
{
    UsersFile file("rb");
    return valid_slot(slot) && file.is_open() && file.read_record(slot, record);
}

// The slot for a new player: the first free one, else the next after the
// last; -1 with a message when the file fails or all 255 are taken.
int first_free_slot()
{
    const char *access_error = "\n\r\aError accessing user database!";
    UsersFile file("rb");
    int16_t count = 0;
    if (!file.is_open() || !file.read_count(count)) {
        wk_printf("%s", access_error);
        return -1;
    }
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
        if (slot == count)
            return slot;
        PlayerRecord record;
        if (!file.read_record(slot, record)) {
            wk_printf("%s", access_error);
            return -1;
        }
        if (record.in_use == 0)
            return slot;
    }
    wk_printf("\n\rThis game is full!");
    return -1;
}

long day_number(time_t t)
{
    return static_cast<long>(t / SECONDS_PER_DAY);
}

bool due_for_purge(const PlayerRecord &record, time_t now)
{
    return day_number(now) - day_number(record.last_on) > PURGE_AFTER_DAYS &&
           record.name[0] != '\0' && strcmp(record.name, wk_control.user_name) != 0;
}

}  // namespace

void pack_player(const PlayerRecord &record, uint8_t bytes[PLAYER_RECORD_SIZE])
{
    bytes[player_field::in_use] = record.in_use;
    put_i16le(bytes + player_field::slot, record.slot);
    put_text(bytes + player_field::name, record.name, PLAYER_NAME_SIZE);
    put_i16le(bytes + player_field::daily_count, record.daily_count);
    put_i32le(bytes + player_field::last_on, record.last_on);
    for (int i = 0; i < MAX_STORIES_SEEN; ++i)
        put_u16le(bytes + player_field::high_water + 2 * i, record.high_water[i]);
}

void unpack_player(const uint8_t bytes[PLAYER_RECORD_SIZE], PlayerRecord &record)
{
    record.in_use = bytes[player_field::in_use];
    record.slot = get_i16le(bytes + player_field::slot);
    get_plain_text(record.name, bytes + player_field::name, PLAYER_NAME_SIZE);
    record.daily_count = get_i16le(bytes + player_field::daily_count);
    record.last_on = get_i32le(bytes + player_field::last_on);
    for (int i = 0; i < MAX_STORIES_SEEN; ++i)
        record.high_water[i] = get_u16le(bytes + player_field::high_water + 2 * i);
}

namespace {

// The slot of the player of that name, looked up with the lock held.
int find_player_locked(UsersLock &lock, const char *name)
{
    UsersFile file("rb");
    if (!file.is_open()) {
        if (!create_empty_database()) {
            lock.release();
            end_on_database_error("\n\r\a\207flashing bright red\207Can't create user index!\n\r");
        }
        return NO_SUCH_PLAYER;
    }
    int16_t count = 0;
    if (!file.read_count(count)) {
        lock.release();
        end_on_database_error("\n\r\a\207flashing bright red\207Error:  User database is corrupt!");
        return NO_SUCH_PLAYER;
    }
    for (int slot = 0; slot < usable_count(count); ++slot) {
        PlayerRecord record;
        if (!file.read_record(slot, record))
            break;
        if (record.in_use != 0 && strcmp(record.name, name) == 0)
            return slot;
    }
    return NO_SUCH_PLAYER;
}

}  // namespace

int find_player(const char *name)
{
    UsersLock lock(UsersUse::read);
    if (!lock.held())
        return NO_SUCH_PLAYER;
    return find_player_locked(lock, name);
}

int read_player(int slot, PlayerRecord *record)
{
    UsersLock lock(UsersUse::read);
    if (!lock.held() || !read_slot(slot, *record))
        return 0;
    // The record is written back at its own slot field; a damaged field
    // must not send it over another player's record.
    record->slot = static_cast<int16_t>(slot);
    return record->in_use;
}

bool write_player(const PlayerRecord *record)
{
    if (!valid_slot(record->slot))
        return false;
    UsersLock lock(UsersUse::write);
    if (!lock.held())
        return false;
    UsersFile file("r+b");
    return file.is_open() && file.write_record(*record) && file.close();
}

int player_count()
{
    UsersFile file("rb");
    int16_t count = 0;
    if (!file.is_open() || !file.read_count(count))
        return 0;
    return usable_count(count);
}

bool add_player(PlayerRecord *new_player)
{
    PlayerRecord &record = *new_player;
    UsersLock lock(UsersUse::write);
    if (!lock.held())
        return false;
    // Looked up again under this hold: another node may have added a player
    // of this name since the caller's lookup; that record is the one.
    const int existing = find_player_locked(lock, record.name);
    if (existing != NO_SUCH_PLAYER) {
        if (!read_slot(existing, record))
            return false;
        record.slot = static_cast<int16_t>(existing);
        return true;
    }
    int count = player_count();
    const int slot = count > 0 ? first_free_slot() : 0;
    if (!valid_slot(slot))
        return false;
    record.in_use = 1;
    record.slot = static_cast<int16_t>(slot);
    memset(record.high_water, 0, sizeof record.high_water);
    if (slot >= count)
        count = slot + 1;
    // The record goes in before the count that covers it, so a crash between
    // the two leaves the old count over complete records.
    UsersFile file("r+b");
    if (!file.is_open() || !file.write_record(record) ||
        !file.write_count(static_cast<int16_t>(count)) || !file.close()) {
        wk_printf("\n\r\aError accessing user database!");
        return false;
    }
    return true;
}

bool purge_players()
{
    UsersLock lock(UsersUse::write);
    if (!lock.held())
        return false;
    users_locked_by_purge = true;
    const time_t now = wk_calendar_now();
    const int count = player_count();
    bool purged = false;
    for (int slot = 0; slot < count; ++slot) {
        PlayerRecord record;
        if (!read_slot(slot, record))
            break;
        if (record.in_use == 0 || !due_for_purge(record, now))
            continue;
        log_line("Purging %s, who hasn't played in a month.", record.name);
        wk_printf("\n\rPurging player %d, named %s.  Hasn't played for thirty days...", slot,
                  record.name);
        memset(record.name, 0, sizeof record.name);
        record.in_use = 0;
        record.slot = static_cast<int16_t>(slot);  // the place it was read from
        write_player(&record);
        purged = true;
    }
    users_locked_by_purge = false;
    return purged;
}
