/*
 * dropfile.h - the drop-file readers and writers of the kit.
 *
 * wk_init finds the primary drop file and reads it, then EXITINFO.BBS or
 * SYSINFO.DAT from the same directory; wk_exit writes back what was read.
 * Each format lives in a file of its own (dorinfo.cpp, chain_txt.cpp, ...)
 * whose opening table gives its layout.  The readers fill the caller fields
 * of WK_CONTROL and keep, in DropState and the kit's line buffers, all that
 * the writers need to put the file back as it was except for what the
 * session changed.
 *
 * Every reader and writer can be called on its own, with the path of the
 * file, so tests and fuzz targets reach them without a session.
 */
#ifndef JAMBKIT_DROPFILES_DROPFILE_H
#define JAMBKIT_DROPFILES_DROPFILE_H

#include <cstdint>
#include <string>

#include "dropfiles/hosts.h"
#include "dropfiles/text_lines.h"

namespace wk {

// Kinds of primary drop file, in the order the search prefers them.
enum DropKind {
    KIND_NONE = -1,
    KIND_NODE_DORINFO = 0,  // the node's own DORINFOn.DEF
    KIND_DORINFO1 = 1,
    KIND_CHAIN = 2,
    KIND_SFDOORS = 3,
    KIND_DOORSYS = 4,
    KIND_CALLINFO = 5,
    KIND_DOOR32 = 6         // DOOR32.SYS: wins over every other kind in its directory
};

// Comm types of DOOR32.SYS line 1.
enum Door32CommType { DOOR32_LOCAL = 0, DOOR32_SERIAL = 1, DOOR32_TELNET = 2 };

enum class ReadResult {
    ok,
    failed,          // the file did not open or a required line is missing
    invalid_format   // DORINFO or CHAIN.TXT without its first line: fatal
};

// The layouts of EXITINFO.BBS, chosen by the file's size.
enum class ExitInfoLayout { none, short_ending, middle_ending, long_block, extended };

// What the readers remember for the writers.
struct DropState {
    std::string primary_path;   // the very file read, written back at exit
    LineEnds ends;              // line endings of the primary file
    std::string continuation;   // DOOR.SYS lines after 23 that hold commas, as read
    std::string tail;           // bytes after the last line the writer writes
    int doorsys_line5_form = 0; // 0 a number, 1 "N", 2 "Y"
    uint32_t chain_cosysop = 0;
    uint32_t chain_sysop = 0;
    bool sfdoors_line33 = false;
    bool sfdoors_rip_line = false;
    int door32_comm_type = -1;  // DOOR32.SYS line 1; -1 when no DOOR32.SYS was read
    long door32_handle = -1;    // DOOR32.SYS line 2 as written (-1: no handle)
    std::string door32_software; // DOOR32.SYS line 4, trimmed

    std::string exitinfo_path;
    ExitInfoLayout exitinfo_layout = ExitInfoLayout::none;
    std::string exitinfo_bytes;     // the bytes of the layout as read
    int16_t exitinfo_time_used = 0; // offset 387 of the middle layout
    int first_statusline = -1;      // status line the BBS showed, minus 1

    std::string sysinfo_path;
};
DropState &drop_state();
// Forgets everything the readers kept (a new session, or a test).
void drop_state_reset();

// --- finding the drop file ---
struct FoundDropFile {
    int kind = KIND_NONE;
    std::string path;      // the file
    std::string exit_dir;  // the directory of EXITINFO.BBS and SYSINFO.DAT
};
// DORINFOn.DEF for a node: 0-9 a digit, 10-35 a letter, above that DORINFO1.DEF.
std::string dorinfo_name(unsigned node);
// Searches bbs_dir, the current directory, then $RA $QUICK $PCB $BBS.
// A DORINFO file named by bbs_dir sets the node unless it is fixed.
FoundDropFile find_drop_file();
// Finds a file by name in the drop-file directories (bbs_dir, ".", the
// BBS variables); "" when none holds it.
std::string find_in_drop_dirs(const std::string &name);

// --- the readers: each fills WK_CONTROL and sets drop_file_type ---
ReadResult read_dorinfo(const std::string &path);
ReadResult read_chain_txt(const std::string &path);
ReadResult read_sfdoors_dat(const std::string &path);
ReadResult read_door_sys(const std::string &path);
ReadResult read_callinfo_bbs(const std::string &path);
ReadResult read_door32_sys(const std::string &path);
// DOOR32.SYS lines 1, 2 and 4: how the host hands over the caller.
struct Door32Head {
    int comm_type = DOOR32_LOCAL;  // a type outside 0 to 2 reads as local
    long handle = -1;
    std::string software;
};
// The head of the DOOR32.SYS at path (read before the whole file is, to
// know whether the caller is on the door's own terminal).
bool door32_file_head(const std::string &path, Door32Head *head);
// A head with the session's switches, as the table of hosts reads it.
HandOver door32_hand_over(const Door32Head &head);
// The whole hand-over of this session: switches, and the drop file read.
HandOver session_hand_over();
// Every format's minutes left as one rule: 0 to a day.
void clamp_time_left();
// EXITINFO.BBS and SYSINFO.DAT: true when the file was read.
bool read_exitinfo_bbs(const std::string &path);
bool read_sysinfo_dat(const std::string &path);

// --- the writers: each rewrites the file at `path`; false when nothing was written ---
bool write_door_sys(const std::string &path);
bool write_short_door_sys(const std::string &path);
bool write_chain_txt(const std::string &path);
bool write_sfdoors_dat(const std::string &path);
bool write_exitinfo_bbs(const std::string &path);
bool write_sysinfo_dat(const std::string &path, bool hang_up);

// --- shared by the readers and writers ---
// Reads a text file (bounded); false when it does not open.
bool load_text_file(const std::string &path, std::string *data);
// Port rule: port = n - 1, port_handle = n.
void set_port_from_number(uint32_t n);
// The number of a port line: from the fourth character of "COMn", else from the start.
uint32_t port_line_number(const std::string &text);
// The value a writer puts on a port line of a remote session.
uint32_t port_line_value();
// The writers' last step: the new text replaces the file in one rename.
bool replace_drop_file(const std::string &path, const std::string &data);

}  // namespace wk

#endif
