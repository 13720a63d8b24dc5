// Laying out the lines of 1,000 generated songs on the recording surface
// (logging off, so only the layout arithmetic and the reading of the songs
// are measured): chord rows over lyrics, spacers, wrapping, page changes.
//
// The corpus is the folder named by CX_BENCH_CORPUS, or else one generated
// into a temporary folder with make-corpus -n 1000 --seed 3 (found through
// CX_MAKE_CORPUS or beside the source tree in shared/bench/).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "render/RecordingSurface.h"
#include "render/SongPrinter.h"
#include "song/SongFile.h"

namespace fs = std::filesystem;

namespace {

std::string TempFolder(const char* prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    const char* dir = ::mkdtemp(pattern.data());
    return dir ? dir : "";
}

// A corpus made for this run, removed at the end.
std::string gGeneratedCorpus;

std::string CorpusFolder(std::string& error)
{
    if (const char* given = std::getenv("CX_BENCH_CORPUS"); given && *given)
        return given;
    std::string script;
    if (const char* given = std::getenv("CX_MAKE_CORPUS"); given && *given)
        script = given;
    else
        script = (fs::path(CX_SOURCE_DIR).parent_path() / "shared" / "bench" / "make-corpus").string();
    if (!fs::exists(script)) {
        error = "no corpus: set CX_BENCH_CORPUS to a folder of songs or CX_MAKE_CORPUS to make-corpus";
        return {};
    }
    gGeneratedCorpus = TempFolder("cx-bench-layout");
    const std::string folder = gGeneratedCorpus + "/c1k";
    const std::string command = "'" + script + "' -q -n 1000 --seed 3 '" + folder + "'";
    if (std::system(command.c_str()) != 0) {
        error = "make-corpus failed";
        return {};
    }
    return folder;
}

struct TCorpus
{
    std::string error;
    TCXPrefValues prefs;
    std::vector<std::unique_ptr<TSongFile>> songs;
};

TCorpus& Corpus()
{
    static TCorpus corpus = [] {
        TCorpus c;
        c.prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        c.prefs.songsPerPage = 20;
        const std::string folder = CorpusFolder(c.error);
        if (folder.empty())
            return c;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".cho")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            auto song = std::make_unique<TSongFile>(TPath(DecodeUtf8(file.string())), c.prefs);
            song->SetPrintGrids(false);
            song->LoadText(); // kept, so that each walk only checks the file's time
            c.songs.push_back(std::move(song));
        }
        if (c.songs.empty())
            c.error = "the corpus folder holds no songs";
        return c;
    }();
    return corpus;
}

// Counts the lines that reach the layout.
class TCountingPrinter : public TSongPrinter
{
public:
    using TSongPrinter::TSongPrinter;
    int LyricLine(const wchar_t* text) override
    {
        ++lines;
        return TSongPrinter::LyricLine(text);
    }
    int Run(TSongFile& song)
    {
        StartCell();
        const int result = song.Output(*this);
        EndSong();
        return result;
    }
    long long lines = 0;
};

void BM_LayOutSongs(benchmark::State& state)
{
    TCorpus& corpus = Corpus();
    if (!corpus.error.empty()) {
        state.SkipWithError(corpus.error.c_str());
        return;
    }
    TRecordingSurface surface;
    surface.SetLogging(false);
    long long lines = 0;
    for (auto _ : state) {
        TPrintInfo info;
        TCountingPrinter printer(corpus.prefs);
        printer.BeginDocument(&surface, &info);
        surface.SetTextAlign(kAlignBaseline | kAlignLeft);
        for (const auto& song : corpus.songs)
            benchmark::DoNotOptimize(printer.Run(*song));
        printer.EndDocument(&surface, &info);
        lines += printer.lines;
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(corpus.songs.size()));
    state.counters["songs"] = double(corpus.songs.size());
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayOutSongs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Settings and chordrc come from a folder of the benchmark's own, never
    // from the user's.
    const std::string home = TempFolder("cx-bench-home");
    if (!home.empty())
        ::setenv("CANTABRIX_HOME", home.c_str(), 1);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(home, ignored);
    if (!gGeneratedCorpus.empty())
        fs::remove_all(gGeneratedCorpus, ignored);
    return 0;
}
