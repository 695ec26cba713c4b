/*
 * runtime_dir.h - the per-user directory that holds a node's sockets: the
 * message pipes between nodes and the sysop's console.
 *
 * It is $XDG_RUNTIME_DIR when that is set, else /tmp/jambkit-<uid>.  The
 * directory is created with mode 0700 and used only when it belongs to this
 * user and nobody else can enter it, so no other user can reach a socket
 * inside it.
 */
#ifndef JAMBKIT_PLATFORM_RUNTIME_DIR_H
#define JAMBKIT_PLATFORM_RUNTIME_DIR_H

#include <string>

namespace plat {

// The private directory's path, created when missing; false (with a reason
// in *why when given) when it cannot be made or is not private.
bool runtime_dir(std::string *path, std::string *why = nullptr);

}  // namespace plat

#endif
