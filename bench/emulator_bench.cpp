/*
 * emulator_bench.cpp - interpreter throughput: the reference ANSI (and
 * AVATAR) screens, read at run time and repeated to about 4 MB, interpreted
 * without sending, once on an in-memory 80 x 25 grid (the interpreter
 * alone) and once through wk_disp_emu into the local screen of a local
 * session (the image, its dirty-row marks and their mutex included).
 * The ANSI screens also go through a general terminal library, libvterm,
 * as a yardstick in the same run (skipped when it is not installed).
 * Reported as bytes/s.
 */
#include <benchmark/benchmark.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>

#include <fstream>
#include <sstream>
#include <string>

#include "../tests/screen/cell_grid.h"
#include "jambkit.h"

#ifdef JAMBKIT_BENCH_VTERM
#include <vterm.h>
#endif

namespace {

const size_t TARGET_SIZE = 4u << 20;

std::string read_dir(const std::string &dir)
{
    std::string all;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *entry = readdir(d)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream in(dir + "/" + entry->d_name, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            all += text.str();
        }
        closedir(d);
    }
    return all;
}

std::string repeated(const std::string &unit)
{
    std::string text;
    while (!unit.empty() && text.size() < TARGET_SIZE)
        text += unit;
    return text;
}

void interpret(benchmark::State &state, const std::string &subdir)
{
    const std::string input = repeated(read_dir(std::string(REFDATA_DIR) + subdir));
    if (input.empty()) {
        state.SkipWithError("no reference screens found");
        return;
    }
    emutest::CellGrid grid;
    emutest::RecordingHost host;
    wk_control_t control{};
    control.no_ra_codes = 1;
    wk::Emulator emu(grid, host, control);
    for (auto _ : state) {
        emu.process(reinterpret_cast<const unsigned char *>(input.data()), input.size(), false);
        benchmark::DoNotOptimize(grid.attrib());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * input.size());
}

// The screens as one C string, as wk_disp_emu takes them.
std::string text_input(const std::string &subdir)
{
    std::string input = repeated(read_dir(std::string(REFDATA_DIR) + subdir));
    input.erase(std::remove(input.begin(), input.end(), '\0'), input.end());
    return input;
}

// The same screens through wk_disp_emu onto the kit's own local screen.
void interpret_locally(benchmark::State &state, const std::string &subdir)
{
    const std::string input = text_input(subdir);
    if (input.empty()) {
        state.SkipWithError("no reference screens found");
        return;
    }
    static bool started = false;
    if (!started) {
        started = true;
        wk_control.force_local = 1;
        wk_init();
        wk_control.no_exit = 1;
        atexit([] { wk_exit(0, 0); });  // ends the kit threads before the process
    }
    wk_control.no_ra_codes = 1;  // a Ctrl-A in the art would wait for a key
    for (auto _ : state) {
        wk_disp_emu(input.c_str(), 0);
        benchmark::DoNotOptimize(wk_get_attrib());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * input.size());
}

// The ANSI screens on an 80 x 25 libvterm screen, code page bytes taken as
// they come (no UTF-8).  Fed in 64 KB pieces, as a terminal reads them: the
// packaged version (0.1.4) crashes on one write of a few megabytes.
void BM_LibvtermAnsiScreens(benchmark::State &state)
{
#ifdef JAMBKIT_BENCH_VTERM
    const std::string input = text_input("/ansi");
    if (input.empty()) {
        state.SkipWithError("no reference screens found");
        return;
    }
    VTerm *vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 0);
    VTermScreen *screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    const size_t piece = 64 * 1024;
    for (auto _ : state) {
        for (size_t at = 0; at < input.size(); at += piece) {
            const size_t n = std::min(piece, input.size() - at);
            benchmark::DoNotOptimize(vterm_input_write(vt, input.data() + at, n));
        }
    }
    vterm_free(vt);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * input.size());
#else
    state.SkipWithError("libvterm not installed (libvterm-dev): no comparison");
#endif
}

void BM_InterpretAnsiScreens(benchmark::State &state) { interpret(state, "/ansi"); }
void BM_InterpretAvatarScreens(benchmark::State &state) { interpret(state, "/avatar"); }

void BM_InterpretAnsiOnLocalScreen(benchmark::State &state) { interpret_locally(state, "/ansi"); }
void BM_InterpretAvatarOnLocalScreen(benchmark::State &state) { interpret_locally(state, "/avatar"); }

BENCHMARK(BM_InterpretAnsiScreens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpretAvatarScreens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpretAnsiOnLocalScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpretAvatarOnLocalScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibvtermAnsiScreens)->Unit(benchmark::kMillisecond);

}  // namespace
