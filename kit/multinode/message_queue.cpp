/*
 * message_queue.cpp - the 25-slot queue of received node messages.
 */
#include "multinode/message_queue.h"

namespace wk {
namespace {

constexpr uint32_t QUEUE_LOCK_MS = 5000;
constexpr uint32_t WAITING_LOCK_MS = 500;

}  // namespace

void MessageQueue::reset()
{
    if (!mutex_.lock_for(QUEUE_LOCK_MS))
        return;
    read_ = write_ = 0;
    mutex_.unlock();
}

bool MessageQueue::add(const NodeMessage &message, plat::Event *arrived)
{
    if (!mutex_.lock_for(QUEUE_LOCK_MS))
        return false;
    const bool room = next(write_) != read_;
    if (room) {
        slots_[write_] = message;
        write_ = next(write_);
    }
    mutex_.unlock();
    // Posted for every record queued, so whichever wait the program sits
    // in wakes for it; a wake that finds the queue already emptied is harmless.
    if (room && arrived)
        arrived->post();
    return room;
}

bool MessageQueue::take(NodeMessage *message)
{
    if (!mutex_.lock_for(QUEUE_LOCK_MS))
        return false;
    const bool found = read_ != write_;
    if (found) {
        *message = slots_[read_];
        read_ = next(read_);
    }
    mutex_.unlock();
    return found;
}

bool MessageQueue::waiting()
{
    if (!mutex_.lock_for(WAITING_LOCK_MS))
        return false;
    const bool found = read_ != write_;
    mutex_.unlock();
    return found;
}

}  // namespace wk
