/*
 * unlocked_copy.h - copying memory that another thread writes without a lock.
 *
 * The screen image and the control record's display fields are written by
 * the program's thread without a lock; the video thread and the console
 * server copy them meanwhile.  A copy may hold a half-changed row, and the
 * writer marks what it changed after it stored it, so the next refresh
 * sends that row again.  The race is intended: this copy is kept out of
 * the thread sanitizer's view, and volatile reads keep the compiler from
 * turning the loop into a library copy (which the sanitizer would see).
 */
#ifndef KIT_CORE_UNLOCKED_COPY_H
#define KIT_CORE_UNLOCKED_COPY_H

#include <cstddef>
#include <cstdint>

namespace wk {

__attribute__((no_sanitize("thread"))) inline void copy_unlocked(void *to, const void *from,
                                                                 size_t n)
{
    const volatile uint8_t *source = static_cast<const volatile uint8_t *>(from);
    uint8_t *target = static_cast<uint8_t *>(to);
    for (size_t i = 0; i < n; ++i)
        target[i] = source[i];
}

}  // namespace wk

#endif
