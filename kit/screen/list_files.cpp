/*
 * list_files.cpp - wk_list_files: a BBS file area listed from its FILES.BBS.
 *
 * FILES.BBS is a text file of one line per file: the file name (wildcards
 * allowed), blanks, and its description.  A line that is empty or starts
 * with a blank is a heading.  A listed file that is not on disk is shown as
 * offline; a wildcard lists every file it matches with the same description.
 * Names are matched without regard to letter case, as the lists are written
 * for systems whose names ignore it.
 */
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/kit_state.h"
#include "core/subsystems.h"
#include "jambkit/control.h"
#include "jambkit/input.h"
#include "jambkit/log.h"
#include "jambkit/output.h"
#include "jambkit/screen.h"
#include "screen/display_file.h"

namespace wk {
namespace {

constexpr size_t LINE_LIMIT = 511;
constexpr size_t DESCRIPTION_WIDTH = 56;
constexpr int FIRST_COUNTER = 2;
constexpr char CTRL_Z = 0x1A;
constexpr uint8_t ATTRIBUTE_PAUSE_BIT = 0x04;

struct MatchedFile {
    std::string name;
    long size;
};

void show(uint8_t colour, const char *text)
{
    wk_set_attrib(colour);
    wk_disp_str(text);
}

// Empties the input queue.
void clear_input()
{
    while (wk_get_key(0) != 0) {
    }
}

std::string directory_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string base_name(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string with_slash(const std::string &dir)
{
    return dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

// The entry of dir whose name equals name without regard to letter case.
std::string find_ignoring_case(const std::string &dir, const char *name)
{
    std::string found;
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *entry = readdir(d))
            if (strcasecmp(entry->d_name, name) == 0 && (found.empty() || strcmp(entry->d_name, name) == 0))
                found = entry->d_name;
        closedir(d);
    }
    return found.empty() ? std::string(name) : found;
}

// Normal files matching a name that may hold wildcards, sorted by name.
std::vector<MatchedFile> matching_files(const std::string &pattern)
{
    std::vector<MatchedFile> files;
    const std::string dir = directory_of(pattern);
    const std::string name = base_name(pattern);
    DIR *d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr)
        return files;
    while (const dirent *entry = readdir(d)) {
        if (fnmatch(name.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) != 0)
            continue;
        struct stat info {};
        if (stat((dir + entry->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            files.push_back({entry->d_name, static_cast<long>(info.st_size)});
    }
    closedir(d);
    std::sort(files.begin(), files.end(),
              [](const MatchedFile &a, const MatchedFile &b) { return a.name < b.name; });
    return files;
}

// The list file, read a line at a time: line ends removed, the rest of a
// line longer than 511 characters skipped, a Ctrl-Z taken as the end.
class ListFile {
public:
    explicit ListFile(FILE *file) : file_(file) {}

    bool next(std::string &line)
    {
        char buffer[LINE_LIMIT + 1];
        if (ended_ || fgets(buffer, sizeof buffer, file_) == nullptr)
            return false;
        line = buffer;
        if (line.back() != '\n')
            skip_rest_of_line();
        const size_t end = line.find_first_of("\r\n");
        if (end != std::string::npos)
            line.erase(end);
        const size_t ctrl_z = line.find(CTRL_Z);
        if (ctrl_z != std::string::npos) {
            ended_ = true;
            line.erase(ctrl_z);
            return !line.empty();
        }
        return true;
    }

private:
    void skip_rest_of_line()
    {
        int c;
        while ((c = fgetc(file_)) != EOF && c != '\n') {
        }
    }

    FILE *file_;
    bool ended_ = false;
};

class Listing {
public:
    Listing(FILE *file, std::string base, bool from_directory)
        : file_(file), base_(std::move(base)), from_directory_(from_directory)
    {
        const wk_control_t &c = WK_CONTROL;
        pausing_ = c.user_page_pausing || (c.exitinfo_read && (c.user_attribute & ATTRIBUTE_PAUSE_BIT));
    }

    // Lists every line; false when the caller stopped the listing.
    bool run()
    {
        pause_stop_key = 0;
        ListFile list(file_);
        std::string line;
        while (list.next(line)) {
            if (!serve_stop_or_pause())
                return false;
            if (line.empty() || line[0] == ' ') {
                show(WK_CONTROL.colour_list_title, line.c_str());
                wk_disp_str("\n\r");
                if (!count_line())
                    return false;
            } else if (!list_entry(line)) {
                return false;
            }
        }
        return true;
    }

private:
    // A stop or pause key pressed since the last line; false to stop.
    bool serve_stop_or_pause()
    {
        const char key = pause_stop_key.exchange(0);
        if (key == 'p' && WK_CONTROL.list_pause_keys) {
            clear_input();
            wk_get_key(1);
        } else if (key == 's' && WK_CONTROL.list_abort_keys) {
            if (WK_CONTROL.baud != 0)
                com_purge_output();  // the rest of the listing is no longer wanted
            clear_input();
            return false;
        }
        return true;
    }

    std::string resolve(const std::string &name) const
    {
        if (name.find('/') != std::string::npos)
            return name;
        return (from_directory_ ? with_slash(base_) : base_) + name;
    }

    bool list_entry(const std::string &line)
    {
        const wk_control_t &c = WK_CONTROL;
        const size_t name_end = std::min(line.find(' '), line.size());
        const std::string name = line.substr(0, name_end);
        const size_t description_start = line.find_first_not_of(' ', name_end);
        const std::string description =
            description_start == std::string::npos ? std::string() : line.substr(description_start);
        char text[LINE_LIMIT + 80];
        const std::vector<MatchedFile> files = matching_files(resolve(name));
        if (files.empty()) {
            snprintf(text, sizeof text, "%-12.12s ", base_name(name).c_str());
            show(c.colour_list_name, text);
            show(c.colour_list_offline, c.txt_offline ? c.txt_offline : "");
            snprintf(text, sizeof text, "%-56.56s\n\r", description.c_str());
            show(c.colour_list_description, text);
            return count_line();
        }
        for (const MatchedFile &file : files) {
            snprintf(text, sizeof text, "%-12.12s  ", file.name.c_str());
            show(c.colour_list_name, text);
            snprintf(text, sizeof text, "%-6ld   ", file.size);
            show(c.colour_list_size, text);
            if (description.size() <= DESCRIPTION_WIDTH)
                snprintf(text, sizeof text, "%s\n\r", description.c_str());
            else
                snprintf(text, sizeof text, "%-56.56s\n\r", description.c_str());
            show(c.colour_list_description, text);
            if (!count_line())
                return false;
        }
        return true;
    }

    // Counts a line shown; pauses at a full page.  False when the caller
    // stopped at the prompt.
    bool count_line()
    {
        ++counter_;
        if (!pausing_ || counter_ < WK_CONTROL.user_screen_length)
            return true;
        counter_ = FIRST_COUNTER;
        switch (page_pause_prompt()) {
        case PageAnswer::STOP:
            return false;
        case PageAnswer::NONSTOP:
            pausing_ = false;
            break;
        case PageAnswer::GO_ON:
            break;
        }
        return true;
    }

    FILE *file_;
    std::string base_;
    bool from_directory_;
    bool pausing_ = false;
    int counter_ = FIRST_COUNTER;
};

}  // namespace
}  // namespace wk

using namespace wk;

extern "C" WK_API int wk_list_files(const char *path)
{
    ensure_init();
    std::string base = path && *path ? std::string(path) : std::string("./");
    std::string target = base;
    if (target.size() > 1 && target.back() == '/')
        target.pop_back();
    struct stat info {};
    if (stat(target.c_str(), &info) != 0)
        return 0;
    const bool from_directory = S_ISDIR(info.st_mode);
    const std::string list = from_directory
                                 ? with_slash(target) + find_ignoring_case(target, "FILES.BBS")
                                 : target;
    FILE *file = fopen(list.c_str(), "r");
    if (file == nullptr) {
        WK_CONTROL.error = WK_ERR_FILE;
        return 0;
    }
    Listing listing(file, from_directory ? base : directory_of(list), from_directory);
    listing.run();
    fclose(file);
    return 1;
}
