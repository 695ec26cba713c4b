/*
 * find.cpp - finding the primary drop file.
 *
 * bbs_dir may name the drop file itself; otherwise it is the first of the
 * directories searched: bbs_dir, the current directory, then those named by
 * the variables RA, QUICK, PCB and BBS.  The first directory holding any
 * candidate wins; within it the most recently written candidate is read,
 * and on equal times the kind earlier in the list.  DOOR32.SYS is the
 * exception: it names the caller's socket, which no older format can, so
 * a directory holding it reads it whatever else lies beside it.
 */
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "dropfiles/dropfile.h"
#include "jambkit/control.h"
#include "platform/files.h"

namespace wk {
namespace {

const char *const CANDIDATE_NAMES[] = {nullptr, "DORINFO1.DEF", "CHAIN.TXT",
                                       "SFDOORS.DAT", "DOOR.SYS", "CALLINFO.BBS"};
const char DOOR32_NAME[] = "DOOR32.SYS";
const char *const BBS_VARIABLES[] = {"RA", "QUICK", "PCB", "BBS"};

bool ends_with_nocase(const std::string &text, const char *suffix)
{
    const size_t n = strlen(suffix);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

std::string directory_part(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool is_dorinfo_path(const std::string &path)
{
    return path.size() >= 12 && ends_with_nocase(path, ".DEF") &&
           strncasecmp(path.c_str() + path.size() - 12, "DORINFO", 7) == 0;
}

// The node of a DORINFO file name: a digit, or 'A' to 'Z' for 10 to 35.
void take_node_from_dorinfo_name(const std::string &path)
{
    if (session_marks().node_fixed)
        return;
    const unsigned char ch = static_cast<unsigned char>(path[path.size() - 5]);
    if (ch >= '0' && ch <= '9')
        WK_CONTROL.node = static_cast<uint16_t>(ch - '0');
    else if (toupper(ch) >= 'A' && toupper(ch) <= 'Z')
        WK_CONTROL.node = static_cast<uint16_t>(toupper(ch) - 'A' + 10);
}

// bbs_dir naming the drop file itself.
bool named_drop_file(const std::string &named, FoundDropFile *found)
{
    const std::string path = plat::resolve_path_nocase(named);
    if (!plat::file_readable(path))
        return false;
    static const char *const FILE_KINDS[] = {"CHAIN.TXT", "SFDOORS.DAT", "DOOR.SYS",
                                             "CALLINFO.BBS"};
    int kind = KIND_NONE;
    if (ends_with_nocase(path, DOOR32_NAME)) {
        kind = KIND_DOOR32;
    } else if (is_dorinfo_path(path)) {
        kind = KIND_NODE_DORINFO;
    } else {
        for (int i = 0; i < 4 && kind == KIND_NONE; ++i)
            if (ends_with_nocase(path, FILE_KINDS[i]))
                kind = KIND_CHAIN + i;
    }
    if (kind == KIND_NONE)
        return false;
    if (kind == KIND_NODE_DORINFO)
        take_node_from_dorinfo_name(path);
    found->kind = kind;
    found->path = path;
    found->exit_dir = directory_part(path);
    return true;
}

// A node directory of a board that names its DORINFO file after the node
// (DORINFO2.DEF, DORINFOA.DEF) when the door was not told the node: the
// first such file, whose name gives the node when it is the one read.  "" when the node is
// fixed or there is none.
std::string other_node_dorinfo(const std::string &dir)
{
    if (session_marks().node_fixed)
        return std::string();
    static const char MARKS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (const char *mark = MARKS; *mark; ++mark) {
        const std::string path =
            plat::find_file_nocase(dir, std::string("DORINFO") + *mark + ".DEF");
        if (!path.empty() && plat::file_readable(path))
            return path;
    }
    return std::string();
}

// DOOR32.SYS, else the newest candidate in one directory; ties go to the
// earlier kind.
bool search_directory(const std::string &dir, FoundDropFile *found)
{
    const std::string door32 = plat::find_file_nocase(dir, DOOR32_NAME);
    if (!door32.empty() && plat::file_readable(door32)) {
        found->kind = KIND_DOOR32;
        found->path = door32;
        found->exit_dir = dir;
        return true;
    }
    const std::string node_dorinfo = dorinfo_name(WK_CONTROL.node);
    bool have = false;
    time_t newest = 0;
    for (int kind = KIND_NODE_DORINFO; kind <= KIND_CALLINFO; ++kind) {
        if (kind == KIND_DORINFO1 && have)
            continue;  // only when the node's own file is missing
        const char *name = kind == KIND_NODE_DORINFO ? node_dorinfo.c_str() : CANDIDATE_NAMES[kind];
        std::string path = plat::find_file_nocase(dir, name);
        if (kind == KIND_DORINFO1 && path.empty())
            path = other_node_dorinfo(dir);
        time_t written = 0;
        if (path.empty() || !plat::file_readable(path) || !plat::file_mtime(path, &written))
            continue;
        if (!have || written > newest) {
            have = true;
            newest = written;
            found->kind = kind;
            found->path = path;
        }
    }
    if (!have)
        return false;
    found->exit_dir = dir;
    if (found->kind == KIND_DORINFO1 && !ends_with_nocase(found->path, "DORINFO1.DEF")) {
        found->kind = KIND_NODE_DORINFO;
        take_node_from_dorinfo_name(found->path);
    }
    return true;
}

std::vector<std::string> search_directories()
{
    std::vector<std::string> dirs;
    if (WK_CONTROL.bbs_dir[0] != '\0')
        dirs.emplace_back(WK_CONTROL.bbs_dir);
    dirs.emplace_back("./");
    for (const char *variable : BBS_VARIABLES)
        if (const char *value = getenv(variable))
            if (*value != '\0')
                dirs.emplace_back(value);
    return dirs;
}

}  // namespace

std::string dorinfo_name(unsigned node)
{
    if (node > 35)
        return "DORINFO1.DEF";
    const char mark = node >= 10 ? static_cast<char>('A' + node - 10) : static_cast<char>('0' + node);
    return std::string("DORINFO") + mark + ".DEF";
}

FoundDropFile find_drop_file()
{
    FoundDropFile found;
    const std::string bbs_dir = WK_CONTROL.bbs_dir;
    if (!bbs_dir.empty() && named_drop_file(bbs_dir, &found))
        return found;
    for (const std::string &dir : search_directories())
        if (search_directory(dir, &found))
            return found;
    return FoundDropFile();
}

std::string drop_file_places()
{
    std::string places;
    for (const std::string &dir : search_directories()) {
        if (!places.empty())
            places += ", ";
        places += plat::absolute_path(dir);
    }
    return places;
}

std::string find_in_drop_dirs(const std::string &name)
{
    for (const std::string &dir : search_directories()) {
        const std::string path = plat::find_file_nocase(dir, name);
        if (!path.empty() && plat::file_readable(path))
            return path;
    }
    return std::string();
}

}  // namespace wk
