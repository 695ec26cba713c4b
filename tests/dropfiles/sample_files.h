/*
 * sample_files.h - well-formed drop files made up for the tests, as lines,
 * so a test changes just the line it is about.
 */
#ifndef TESTS_DROPFILES_SAMPLE_FILES_H
#define TESTS_DROPFILES_SAMPLE_FILES_H

#include <string>
#include <vector>

namespace droptest {

// A 52-line DOOR.SYS of a caller on COM2 at 14400 bps.
std::vector<std::string> door_sys_lines();
// A 30-line CHAIN.TXT.
std::vector<std::string> chain_txt_lines();
// An SFDOORS.DAT with lines 33 and 34.
std::vector<std::string> sfdoors_lines();
// A 19-line SYSINFO.DAT.
std::vector<std::string> sysinfo_lines();

}  // namespace droptest

#endif
