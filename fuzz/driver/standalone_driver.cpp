/*
 * standalone_driver.cpp - runs a fuzz target without libFuzzer: every file
 * under the directories or files given, then a run of random inputs made
 * by mutating them, so the target is exercised on every build.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// Seed contents are gathered into one shared list before any input runs, because both passes draw
// on it: first each seed unchanged, then mutated copies. The target runs in this same process, so
// one that aborts ends the whole run and the closing line is never printed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

std::vector<std::string> seeds;

std::string read_file(const std::string &path)
{
    std::string data;
    // A file that cannot be opened yields an empty string, which collect still adds as a seed.
    if (FILE *f = fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            data.append(buffer, n);
        fclose(f);
    }
    return data;
}

void collect(const std::string &path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        seeds.push_back(read_file(path));
        return;
    }
    if (DIR *dir = opendir(path.c_str())) {
        // Skipping dot names keeps "." and ".." from recursing without end; hidden files are
        // passed over too.
        while (dirent *entry = readdir(dir))
            if (entry->d_name[0] != '.')
                collect(path + "/" + entry->d_name);
        closedir(dir);
    }
}

void run(const std::string &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
}

}  // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        collect(argv[i]);
    // The empty seed keeps the modulo by seeds.size() below from dividing by zero.
    if (seeds.empty())
        seeds.push_back(std::string());
    for (const std::string &seed : seeds)
        run(seed);
    // The fixed seed repeats the same mutations when the seed list and its order are unchanged.
    std::mt19937 random(12345);
    const int rounds = getenv("FUZZ_ROUNDS") ? atoi(getenv("FUZZ_ROUNDS")) : 20000;
    for (int round = 0; round < rounds; ++round) {
        std::string input = seeds[random() % seeds.size()];
        const int edits = 1 + random() % 8;
        for (int e = 0; e < edits; ++e) {
            // For a 3-byte input pos is 0 to 3; at 3 an insert appends, while erase and overwrite
            // do nothing.
            const unsigned pos = input.empty() ? 0 : random() % (input.size() + 1);
            switch (random() % 3) {
            case 0: input.insert(input.begin() + pos, static_cast<char>(random())); break;
            case 1: if (pos < input.size()) input.erase(pos, 1); break;
            default: if (pos < input.size()) input[pos] = static_cast<char>(random()); break;
            }
        }
        run(input);
    }
    printf("%zu seeds and %d random inputs ran clean\n", seeds.size(), rounds);
    return 0;
}
