/*
 * descriptor.h - what kind of descriptor a BBS handed the door, and the
 * size of a terminal.
 */
#ifndef JAMBKIT_PLATFORM_DESCRIPTOR_H
#define JAMBKIT_PLATFORM_DESCRIPTOR_H

namespace plat {

// The descriptor is open and is a socket.
bool descriptor_is_socket(int fd);
// The rows of the terminal on the descriptor; 0 when it is no terminal or
// does not know its size.
int terminal_rows(int fd);

}  // namespace plat

#endif
