/*
 * message_queue.h - the received-message queue between the pipe thread and
 * the program's thread.
 *
 * Data model: 25 slots of one record, a read and a write index (both 0 at
 * start).  Empty when they are equal; full when advancing the write index
 * (24 wraps to 0) would reach the read index, so at most 24 records wait.
 * The queue mutex guards slots and indexes: 5 s to add or take, 500 ms to
 * look whether anything waits.
 */
#ifndef JAMBKIT_MULTINODE_MESSAGE_QUEUE_H
#define JAMBKIT_MULTINODE_MESSAGE_QUEUE_H

#include <cstdint>

#include "jambkit/messaging.h"
#include "platform/sync.h"

namespace wk {

class MessageQueue {
public:
    static constexpr uint16_t SLOTS = 25;

    void reset();
    // Queues a copy of the record and posts arrived; false when the record
    // was dropped (the queue is full or its mutex could not be had).
    bool add(const NodeMessage &message, plat::Event *arrived);
    // Takes the oldest record; false when there is none.
    bool take(NodeMessage *message);
    bool waiting();

private:
    static uint16_t next(uint16_t index) { return static_cast<uint16_t>((index + 1) % SLOTS); }
    plat::TimedMutex mutex_;
    NodeMessage slots_[SLOTS];
    uint16_t read_ = 0;
    uint16_t write_ = 0;
};

}  // namespace wk

#endif
