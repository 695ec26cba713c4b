/*
 * process_cpu.h - CPU time of a child process, for the idle benchmarks.
 */
#ifndef BENCH_PROCESS_CPU_H
#define BENCH_PROCESS_CPU_H

#include <dirent.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

namespace bench {

// CPU time of every thread of a process, in nanoseconds, from
// /proc/<pid>/task/<tid>/schedstat.
inline unsigned long long process_cpu_ns(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    unsigned long long total = 0;
    DIR *dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return 0;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string path = tasks + "/" + entry->d_name + "/schedstat";
        if (FILE *f = fopen(path.c_str(), "r")) {
            unsigned long long ns = 0;
            if (fscanf(f, "%llu", &ns) == 1)
                total += ns;
            fclose(f);
        }
    }
    closedir(dir);
    return total;
}

}  // namespace bench

#endif
