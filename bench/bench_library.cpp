// The library scan of 10,000 generated songs in 20 folders, against merely
// walking the same folders and reading every file in this process (warm
// cache). The scan also reports the memory the listed library keeps.
//
// The corpus is generated on first use by /work/shared/bench/make-corpus
// (or $CX_MAKE_CORPUS) into $CX_BENCH_CORPUS, default
// $TMPDIR/cx-bench-library-10k; it is never part of the tree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "song/Library.h"

namespace {

namespace fs = std::filesystem;

std::string Env(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

const std::string& Corpus()
{
    static const std::string folder = [] {
        const std::string path =
            Env("CX_BENCH_CORPUS", (fs::temp_directory_path() / "cx-bench-library-10k").string());
        if (!fs::exists(path / fs::path("sub20"))) {
            const std::string tool = Env("CX_MAKE_CORPUS", "/work/shared/bench/make-corpus");
            fs::remove_all(path);
            const std::string command = "'" + tool + "' -q -n 10000 --seed 7 --subdirs 20 '" + path + "'";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "cannot generate the corpus with %s\n", tool.c_str());
                std::exit(1);
            }
        }
        return path;
    }();
    return folder;
}

// The same walk as the scan (names in byte order, dot names skipped), with
// every file read whole and nothing else done.
std::size_t ReadAll(const std::string& folder, std::vector<char>& buffer)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::size_t bytes = 0;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat status;
        if (::stat(path.c_str(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            bytes += ReadAll(path, buffer);
            continue;
        }
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        buffer.resize(static_cast<std::size_t>(status.st_size) + 8);
        const ssize_t n = ::read(fd, buffer.data(), static_cast<std::size_t>(status.st_size));
        ::close(fd);
        if (n > 0)
            bytes += static_cast<std::size_t>(n);
    }
    return bytes;
}

double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double MaxResidentMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_BareReads(benchmark::State& state)
{
    const std::string& folder = Corpus();
    std::vector<char> buffer;
    ReadAll(folder, buffer); // warm the cache
    std::size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = ReadAll(folder, buffer));
    state.counters["files"] = 10000;
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_BareReads)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Only the reading of every file as a song (no list, no order), to show how
// much of the scan the song reader itself takes.
void BM_SongReading(benchmark::State& state)
{
    std::vector<TPath> paths;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Corpus()))
        if (entry.is_regular_file())
            paths.emplace_back(DecodeUtf8(entry.path().string()));
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    prefs.transpose = 0;
    for (auto _ : state)
        for (const TPath& path : paths) {
            TSongFile song(path, prefs);
            benchmark::DoNotOptimize(song.Title().size());
        }
    state.counters["songs"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_SongReading)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LibraryScan(benchmark::State& state)
{
    const std::string& folder = Corpus();
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    prefs.transpose = 0;
    TLibraryScanOptions options;
    options.folder = TPath(DecodeUtf8(folder));
    options.recurse = true;
    options.prefs = &prefs;
    // The first scan of the process also measures what the listed library
    // keeps (later scans reuse memory the allocator already holds).
    static const double residentBefore = ResidentMegabytes();
    static const double libraryMegabytes = [&options] {
        TSongLibrary first;
        ScanLibrary(options, first);
        return ResidentMegabytes() - residentBefore;
    }();
    std::size_t listed = 0;
    for (auto _ : state) {
        TSongLibrary library;
        listed = ScanLibrary(options, library).count;
        state.PauseTiming();
        library.Clear();
        state.ResumeTiming();
    }
    state.counters["songs"] = static_cast<double>(listed);
    state.counters["rss_before_MB"] = residentBefore;
    state.counters["library_MB"] = libraryMegabytes;
    state.counters["max_rss_MB"] = MaxResidentMegabytes();
}
BENCHMARK(BM_LibraryScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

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
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
