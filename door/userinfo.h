/*
 * userinfo.h - USERINFO.DAT, the caller's data file that some BBSes leave
 * beside a DOOR.SYS drop file.  It is a text file of 19 lines; the door
 * reads lines 1 (the caller's name) and 8 (minutes left), carries the
 * others unchanged and writes the file back at exit with the minutes
 * brought up to date.
 *
 *   line  field          line  field
 *   1     name           11    number10..  (see the table below)
 *   2-7   text2..text7   12    text12
 *   8     minutes_left   13-14 number13, number14
 *   9     flag9 (Y/N)    15    text15
 *   10-11 number10/11    16    flag16 (Y/N)
 *                        17-18 number17, number18
 *                        19    text19 (may be missing)
 */
#ifndef QUILMOOT_USERINFO_H
#define QUILMOOT_USERINFO_H

#include <cstdint>
#include <string>

struct UserInfo {
    char path[180];
    bool loaded;
    int32_t line_count;
    char name[26];
    char text2[10];
    char text3[3];
    char text4[5];
    char text5[3];
    char text6[16];
    char text7[16];
    int32_t minutes_left;
    bool flag9;
    int32_t number10;
    int32_t number11;
    char text12[15];
    int32_t number13;
    int32_t number14;
    char text15[26];
    bool flag16;
    int32_t number17;
    int32_t number18;
    char text19[21];
    bool crlf;  // the file's lines ended in CR LF; written back the same way
};

extern UserInfo user_info;

// Fills the fields from the file's text (LF or CR LF line ends); false when
// one of lines 1 to 18 is missing.
bool parse_userinfo(const std::string &text, UserInfo *info);
// The file's text for write-back, with minutes_left written as given.
std::string format_userinfo(const UserInfo &info, int minutes_left);

#endif
