/*
 * any_case_open.cpp - finds a file whatever the letter case of its name.
 */
#include "platform/any_case_open.h"

#include <dirent.h>
#include <strings.h>

#include <string>

namespace plat {

// Tries the path as given and, only if that fails, lists its directory and compares entries with
// the last path component without regard to letter case. Directory parts get no such leniency.
FILE *open_read_any_case(const char *path)
{
    if (!path || !*path)
        return nullptr;
    if (FILE *exact = std::fopen(path, "rb"))
        return exact;
    const std::string full(path);
    const size_t slash = full.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : full.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    DIR *listing = opendir(dir.c_str());
    if (!listing)
        return nullptr;
    FILE *found = nullptr;
    while (dirent *entry = readdir(listing)) {
        if (strcasecmp(entry->d_name, name.c_str()) != 0)
            continue;
        // For "data/menu.txt", dir is "data/" with its slash, so the entry name is simply
        // appended; a bare name is opened without the "." used for listing.
        const std::string candidate = (slash == std::string::npos ? "" : dir) + entry->d_name;
        found = std::fopen(candidate.c_str(), "rb");
        // A matching entry that won't open doesn't end the search, since another spelling may
        // still open.
        if (found)
            break;
    }
    closedir(listing);
    return found;
}

}  // namespace plat
