/*
 * write_whole.h - writing a whole buffer to a descriptor, through short
 * writes and interrupted calls.
 */
#ifndef JAMBKIT_PLATFORM_WRITE_WHOLE_H
#define JAMBKIT_PLATFORM_WRITE_WHOLE_H

#include <cstddef>

namespace plat {

// Writes all `length` bytes; false on any failure (some may be written).
bool write_whole(int fd, const void *data, size_t length);

}  // namespace plat

#endif
