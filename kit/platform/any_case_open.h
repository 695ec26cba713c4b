/*
 * any_case_open.h - opening a file someone else supplied, whose name may
 * differ from the one asked for in letter case.
 */
#ifndef JAMBKIT_PLATFORM_ANY_CASE_OPEN_H
#define JAMBKIT_PLATFORM_ANY_CASE_OPEN_H

#include <cstdio>

namespace plat {

// Opens `path` for reading without line-end conversion; when no file has
// that exact name, the first entry of its directory whose name matches
// ignoring letter case.  Null when neither opens.
FILE *open_read_any_case(const char *path);

}  // namespace plat

#endif
