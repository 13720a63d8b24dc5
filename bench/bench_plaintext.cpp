// Plain-text export of a songbook of 1,000 generated songs: every song read
// from its file and walked, chords aligned over lyrics, the file written.
//
// The corpus is generated on first use by /work/shared/bench/make-corpus
// (or $CX_MAKE_CORPUS) into $CX_BENCH_CORPUS_1K, default
// $TMPDIR/cx-bench-plaintext-1k; it is never part of the tree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "export/SongPlaintexter.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"

namespace {

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset.
std::string Env(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

const std::string& Corpus()
{
    // The initializer runs once per process, so the corpus is checked or generated on the first
    // call only.
    static const std::string folder = [] {
        const std::string path =
            Env("CX_BENCH_CORPUS_1K", (fs::temp_directory_path() / "cx-bench-plaintext-1k").string());
        // Existence is tested first because is_empty throws on a missing path. A folder with
        // anything in it is used as it stands, so remove_all below never meets a filled one.
        if (!fs::exists(path) || fs::is_empty(path)) {
            const std::string tool = Env("CX_MAKE_CORPUS", "/work/shared/bench/make-corpus");
            fs::remove_all(path);
            // The quotes keep a path with spaces together as one shell argument.
            const std::string command = "'" + tool + "' -q -n 1000 --seed 7 '" + path + "'";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "cannot generate the corpus with %s\n", tool.c_str());
                std::exit(1);
            }
        }
        return path;
    }();
    return folder;
}

void BM_PlaintextExport(benchmark::State& state)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(Corpus()))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting gives the songbook the same order on every
    // run.
    std::sort(files.begin(), files.end());

    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    // Changes this copy only, which both the songs and the writer are given.
    prefs.transpose = 0;
    std::vector<TSongFile> songs;
    // Room for all the songs up front, so none has to be moved while the vector grows.
    songs.reserve(files.size());
    for (const fs::path& file : files)
        songs.emplace_back(TPath(DecodeUtf8(file.string())), prefs);

    const TPath output(DecodeUtf8(
        (fs::temp_directory_path() / ("cx-bench-" + std::to_string(::getpid()) + ".txt")).string()));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Each pass starts with a new writer and follows the same order: add every song, output
        // them, close.
        TSongPlaintexter writer(output, prefs);
        for (const TSongFile& song : songs)
            writer.AddSong(song);
        if (!writer.OutputSongs() || !writer.Close()) {
            state.SkipWithError("export failed");
            // SkipWithError doesn't leave a range-for loop by itself; breaking rather than
            // returning still reaches the removal of the output file.
            break;
        }
        // The size is read after Close, with the clock stopped so that the file query isn't timed.
        state.PauseTiming();
        bytes = fs::file_size(output.NativeText());
        state.ResumeTiming();
    }
    fs::remove(output.NativeText());
    state.SetItemsProcessed(static_cast<int64_t>(songs.size()) * state.iterations());
    // The size of the last pass stands for all of them, as each exports the same songs with the
    // same settings.
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["songs"] = static_cast<double>(songs.size());
}
BENCHMARK(BM_PlaintextExport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// CANTABRIX_HOME is set before the benchmarks run, because they take the settings snapshot; a
// value already in the environment is kept.
int main(int argc, char** argv)
{
    if (!std::setlocale(LC_CTYPE, ""))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    // Settings of a first run, never the user's own.
    if (!std::getenv("CANTABRIX_HOME")) {
        static std::string home = (fs::temp_directory_path() / "cx-bench-home").string();
        fs::create_directories(home);
        ::setenv("CANTABRIX_HOME", home.c_str(), 1);
    }
    benchmark::Initialize(&argc, argv);
    // Stops at an unknown option before any corpus is generated.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
