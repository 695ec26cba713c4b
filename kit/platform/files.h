/*
 * files.h - the file-system services the drop-file and configuration code
 * needs: finding a file whatever its letter case, reading a whole file with
 * a size bound, replacing a file without ever leaving it half written, and
 * the working directory.
 *
 * Names that another program supplies (drop files, door.cfg) are often
 * written in lower case on Linux, so lookups try the exact name first and
 * then any name that differs only in letter case.
 */
#ifndef JAMBKIT_PLATFORM_FILES_H
#define JAMBKIT_PLATFORM_FILES_H

#include <cstddef>
#include <ctime>
#include <string>

namespace plat {

// The path names an existing regular file that can be opened for reading.
bool file_readable(const std::string &path);
// The path names an existing directory.
bool is_directory(const std::string &path);
// Last-write time in whole seconds; false when the file cannot be examined.
bool file_mtime(const std::string &path, time_t *seconds);

// Joins a directory and a name with one "/" ("" stands for the current directory).
std::string join_path(const std::string &dir, const std::string &name);
// The path of `name` in `dir`: the exact name when it exists, else the first
// entry whose name matches ignoring letter case; "" when there is none.
std::string find_file_nocase(const std::string &dir, const std::string &name);
// A path as given, or with its last component matched ignoring letter case.
std::string resolve_path_nocase(const std::string &path);

// Reads at most max_bytes of a file into out; false when it does not open.
bool read_file(const std::string &path, std::string *out, size_t max_bytes);
// Size of a file in bytes; -1 when it cannot be examined.
long long file_size(const std::string &path);

// Writes data to a new file beside `path` and renames it over `path`, so a
// reader sees the old file or the whole new one, never a part.  The new file
// keeps the old one's permissions.  On any failure the old file is untouched
// and the temporary file is removed.
bool replace_file(const std::string &path, const std::string &data);
// Creates or truncates a file and writes data into it; false on any failure.
bool write_file(const std::string &path, const std::string &data);
// Renames over an existing file in one step.
bool rename_file(const std::string &from, const std::string &to);
bool remove_file(const std::string &path);

// The process's working directory; "" when it cannot be read.
std::string current_directory();
bool change_directory(const std::string &path);
// A path made absolute against the working directory ("./" left out).
std::string absolute_path(const std::string &path);

// Test hook: false skips the flush to disk before a replacement is renamed
// into place (fuzz targets write thousands of files).
void files_set_sync(bool on);
// Test hook: writes fail once this many more bytes have been written
// (a short write); a negative value turns the fault off.
void files_fail_writes_after(long long bytes);

}  // namespace plat

#endif
