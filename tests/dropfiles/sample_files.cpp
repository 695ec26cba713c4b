/*
 * sample_files.cpp - the made-up drop files of sample_files.h.
 */
#include "sample_files.h"

namespace droptest {

// Each function returns a fresh vector with the lines of one drop file, in file order and without
// line ends, so a test can edit, insert or cut lines before joining them with lines_text. Index i
// holds line i + 1.
std::vector<std::string> door_sys_lines()
{
    return {"COM2:", "14400", "8", "3", "14400", "Y", "Y", "Y", "Y", "JOHN o'SMITH",
            "Springfield, IL", "217 555-0101", "217 555-0102", "SECRET", "50", "17",
            "03-14-95", "2700", "45", "GR", "24", "Y", "1,2,3", "2", "12-31-99", "42",
            "Z", "5", "9", "120", "9999", "01-02-70", "/bbs/data/", "/bbs/msgs/",
            "ADA LOVELACE", "Johnny", "02:00", "Y", "N", "Y", "7", "0", "03-14-95",
            "13:45", "11:20", "32768", "0", "512", "2048", "Pays on time", "0", "3"};
}

std::vector<std::string> chain_txt_lines()
{
    return {"17", "THE WANDERER", "MARY JONES", "KB9XYZ", "31", "F", "  150.00",
            "01/02/91", "80", "24", "55", "0", "1", "1", "1", "  1800.00", "/bbs/gfiles/",
            "/bbs/data/", "910102.LOG", "9600", "2", "Night Owl BBS", "BOB SMITH", "1234",
            "77", "0", "0", "0", "0", "8N1"};
}

std::vector<std::string> sfdoors_lines()
{
    // An entry such as x8 carries its own line number, so a shifted line shows at once.
    return {"12", "JANE DOE", "SWORDFISH", "JANE", "2400", "1", "40", "x8", "x9", "TRUE",
            "20", "3", "4", "x14", "754", "1234", "FALSE", "x18", "x19", "x20", "TRUE",
            "2", "3", "4", "x25", "x26", "x27", "100", "200", "300", "555-1234",
            "SMALL TOWN", "x33", "TRUE"};
}

std::vector<std::string> sysinfo_lines()
{
    return {"Night Owl BBS", "9600", "old 3", "Y", "Y", "40", "600", "old 8", "old 9",
            "old 10", "5", "12", "13", "N", "old 15", "old 16", "old 17", "old 18", "old 19"};
}

}  // namespace droptest
