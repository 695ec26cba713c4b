/*
 * seqpacket_server.h - serving many senders of one listening endpoint at
 * once.
 *
 * Every accepted sender gets its own short limit for its one record; a
 * sender that connects and says nothing costs only its own slot, never the
 * records of others, and when too many wait at once the oldest silent one
 * is let go to make room.
 */
#ifndef JAMBKIT_PLATFORM_SEQPACKET_SERVER_H
#define JAMBKIT_PLATFORM_SEQPACKET_SERVER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

struct SeqpacketServeRules {
    // How long one connected sender may take to send its record.
    int record_limit_ms = 250;
    // How often should_stop is asked while nothing happens.
    int recheck_ms = 5000;
    // Senders connected and waited for at one time.
    size_t max_waiting = 256;
    // Longest record taken; longer ones are reported with their true length.
    size_t record_size = 512;
};

struct SeqpacketServeHooks {
    std::function<bool()> should_stop;
    // One record (its true length may exceed the bytes given).
    std::function<void(const uint8_t *bytes, size_t length)> record;
    // A sender let go without a record, and why.
    std::function<void(const std::string &why)> dropped;
};

// Serves listen_fd until should_stop says so (0) or the endpoint fails
// (its errno value).  Records are handed over on the calling thread.
int seqpacket_serve(int listen_fd, const SeqpacketServeRules &rules,
                    const SeqpacketServeHooks &hooks);

}  // namespace plat

#endif
