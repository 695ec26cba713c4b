/*
 * files.h - finding files that others supply, whatever the letter case of
 * their names (a BBS may write door.sys where DOOR.SYS is expected).
 */
#ifndef JAMBKIT_PLATFORM_FILES_H
#define JAMBKIT_PLATFORM_FILES_H

#include <string>

namespace plat {

// The path of an existing regular file whose name matches the last part of
// `path` ignoring letter case, in the directory `path` names (exact match
// first); empty when there is none.
std::string find_file_any_case(const std::string &path);
// Reads a whole file; false when it cannot be opened or read.
bool read_whole_file(const std::string &path, std::string *contents);

}  // namespace plat

#endif
