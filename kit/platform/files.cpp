/*
 * files.cpp - case-insensitive lookup of a file name in its directory.
 */
#include "platform/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>

namespace plat {
namespace {

bool regular_file(const std::string &path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string find_file_any_case(const std::string &path)
{
    if (path.empty())
        return std::string();
    if (regular_file(path))
        return path;
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string found;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *entry = readdir(d)) {
            if (strcasecmp(entry->d_name, name.c_str()) != 0)
                continue;
            const std::string candidate =
                slash == std::string::npos ? std::string(entry->d_name) : dir + entry->d_name;
            if (regular_file(candidate)) {
                found = candidate;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

bool read_whole_file(const std::string &path, std::string *contents)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    contents->clear();
    char buffer[8192];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        contents->append(buffer, n);
    const bool ok = !ferror(f);
    fclose(f);
    return ok;
}

}  // namespace plat
