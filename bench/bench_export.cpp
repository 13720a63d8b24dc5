// HTML, ChordPro and RTF export of 1,000 generated songs, each writing one
// file. The corpus is made by the shared generator
// (make-corpus -n 1000 --seed 3) in a temporary folder, or taken from
// CX_BENCH_CORPUS. The songs hold their decoded text, as a songbook does once
// it has been shown, so that the figures are those of the writers and the
// song reader rather than of the file system. The RTF export measures its
// chord rows in the real printer fonts (offscreen Qt).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QGuiApplication>

#include "export/ChordProOutput.h"
#include "export/RTFOutput.h"
#include "export/SongHTMLer.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMakeCorpus = "/work/shared/bench/make-corpus";
constexpr int kCorpusSongs = 1000;

fs::path gScratch;
std::vector<TSongFile> gSongs;

std::string MakeScratchFolder()
{
    std::string pattern = (fs::temp_directory_path() / "cx-bench-export-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

bool LoadCorpus()
{
    fs::path corpus;
    if (const char* given = std::getenv("CX_BENCH_CORPUS")) {
        corpus = given;
    } else {
        corpus = gScratch / "corpus";
        const std::string command = std::string(kMakeCorpus) + " -q -n " + std::to_string(kCorpusSongs) +
                                    " --seed 3 '" + corpus.string() + "'";
        if (std::system(command.c_str()) != 0)
            return false;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus))
        if (entry.path().extension() == ".cho")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    const TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    for (const fs::path& file : files) {
        gSongs.emplace_back(TPath(DecodeUtf8(file.string())), prefs);
        gSongs.back().LoadText(prefs);
    }
    return !gSongs.empty();
}

template <class Writer> void ExportSongbook(benchmark::State& state, const char* name)
{
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    prefs.printTableOfContents = true;
    const TPath output(DecodeUtf8((gScratch / name).string()));
    for (auto _ : state) {
        Writer writer(output, prefs);
        for (const TSongFile& song : gSongs)
            writer.AddSong(song);
        if (!writer.OutputSongs() || !writer.Close()) {
            state.SkipWithError("export failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(gSongs.size()));
    std::error_code ignored;
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(fs::file_size(gScratch / name, ignored)));
}

void BM_ExportHtml1000(benchmark::State& state)
{
    ExportSongbook<TSongHTMLer>(state, "songbook.html");
}
BENCHMARK(BM_ExportHtml1000)->Unit(benchmark::kMillisecond);

void BM_ExportChordPro1000(benchmark::State& state)
{
    ExportSongbook<TChordProOutput>(state, "songbook.cho");
}
BENCHMARK(BM_ExportChordPro1000)->Unit(benchmark::kMillisecond);

void BM_ExportRtf1000(benchmark::State& state)
{
    ExportSongbook<RTFOutput>(state, "songbook.rtf");
}
BENCHMARK(BM_ExportRtf1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Character classes as the programs see them.
    if (!std::setlocale(LC_CTYPE, ""))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    gScratch = MakeScratchFolder();
    if (gScratch.empty())
        return 1;
    // The benchmark never touches the user's own settings.
    ::setenv("CANTABRIX_HOME", gScratch.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int result = 1;
    {
        QGuiApplication application(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (LoadCorpus()) {
            benchmark::RunSpecifiedBenchmarks();
            result = 0;
        }
        benchmark::Shutdown();
        gSongs.clear();
    }
    std::error_code ignored;
    fs::remove_all(gScratch, ignored);
    return result;
}
