/*
 * display_file.h - choosing and sending display files (internal).
 *
 * Versions of a screen by extension, richest first: .RIP (RIP callers),
 * .AVT (AVATAR), .ANS (ANSI), .ASC (everyone).  A file ends at its first
 * Ctrl-Z, so a SAUCE record behind it is never shown.
 */
#ifndef JAMBKIT_SCREEN_DISPLAY_FILE_H
#define JAMBKIT_SCREEN_DISPLAY_FILE_H

#include <string>

namespace wk {

enum DisplayVersion { VERSION_ASC = 1, VERSION_ANS = 2, VERSION_AVT = 3, VERSION_RIP = 4 };

// A name has an extension when a '.' follows its last directory separator.
bool display_name_has_extension(const char *name);
// Finds the richest version of `base` (no extension) the caller can show
// and can be opened, from `best` down; fills the path and returns its
// version, or 0.
int display_open_version(const std::string &base, int best, std::string *path);

enum class PageAnswer { GO_ON, NONSTOP, STOP };
// The page-pause prompt of display files and file lists: shows txt_continue
// in colour_continue_prompt, reads the answer (Enter or continue_yes go on,
// continue_nonstop goes on without further pauses, continue_no, S, Ctrl-C,
// Ctrl-K and Ctrl-X stop and drop the caller's queued output), then erases
// the prompt.
PageAnswer page_pause_prompt();

}  // namespace wk

#endif
