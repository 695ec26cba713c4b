/*
 * bench_art.h - the display file the send-file benchmarks show: a reference
 * ANSI screen up to its end-of-file mark, repeated into a scratch file.
 */
#ifndef BENCH_BENCH_ART_H
#define BENCH_BENCH_ART_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace bench {

// The path of the scratch file (removed at exit); "" when the source
// cannot be read.
inline std::string repeated_art(const std::string &source, int repeats)
{
    std::ifstream in(source, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string art = text.str();
    art = art.substr(0, art.find('\x1a'));
    if (art.empty())
        return "";
    char path[] = "/tmp/bench-art-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        abort();
    for (int i = 0; i < repeats; ++i)
        if (write(fd, art.data(), art.size()) != static_cast<ssize_t>(art.size()))
            abort();
    close(fd);
    static std::string made;  // one file per program
    made = std::string(path) + ".ANS";
    if (rename(path, made.c_str()) != 0)
        abort();
    atexit([] { unlink(made.c_str()); });
    return made;
}

}  // namespace bench

#endif
