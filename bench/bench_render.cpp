// Printing a generated songbook of 1,000 songs to PDF with real fonts, in
// one discrete cell per page and in two: the counting pass and the drawn
// pages together, and the counting pass alone. Reported: pages a second and
// the process's peak resident memory.
//
// The songbook is CX_BENCH_SONGBOOK (its songs beside it), or else one
// generated into a temporary folder with
//   make-corpus -n 1000 --seed 3 --songbook X.sgb DIR
// (make-corpus found through CX_MAKE_CORPUS or beside the source tree in
// shared/bench/).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QGuiApplication>
#include <QMarginsF>
#include <QPdfWriter>

#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "render/MeasureCacheSurface.h"
#include "render/qt/PrintSongbook.h"
#include "render/qt/QtSurface.h"
#include "render/SongPrinter.h"
#include "song/SongFile.h"
#include "song/Songbook.h"

namespace fs = std::filesystem;

namespace {

std::string TempFolder(const char* prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    const char* dir = ::mkdtemp(pattern.data());
    return dir ? dir : "";
}

// Folders made for this run, removed at the end.
std::string gScratch;

std::string SongbookPath(std::string& error)
{
    if (const char* given = std::getenv("CX_BENCH_SONGBOOK"); given && *given)
        return given;
    std::string script;
    if (const char* given = std::getenv("CX_MAKE_CORPUS"); given && *given)
        script = given;
    else
        script = (fs::path(CX_SOURCE_DIR).parent_path() / "shared" / "bench" / "make-corpus").string();
    if (!fs::exists(script)) {
        error = "no songbook: set CX_BENCH_SONGBOOK to a songbook or CX_MAKE_CORPUS to make-corpus";
        return {};
    }
    const std::string book = gScratch + "/c1k.sgb";
    const std::string command =
        "'" + script + "' -q -n 1000 --seed 3 --songbook '" + book + "' '" + gScratch + "/c1k'";
    if (std::system(command.c_str()) != 0) {
        error = "make-corpus failed";
        return {};
    }
    return book;
}

struct TBook
{
    std::string error;
    TCXPrefValues prefs;
    std::vector<TSongFile> songs;
};

TBook& Book()
{
    static TBook book = [] {
        TBook b;
        b.prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        const std::string path = SongbookPath(b.error);
        if (path.empty())
            return b;
        std::vector<TSongbookEntry> entries;
        if (ReadSongbook(TPath(DecodeUtf8(path)), entries) != TSongbookReadStatus::Ok) {
            b.error = "cannot read the songbook " + path;
            return b;
        }
        // The songs beside the songbook, or in the folder of the same name
        // (make-corpus writes X.sgb next to DIR).
        fs::path folder = fs::path(path).parent_path();
        const fs::path named = fs::path(path).replace_extension("");
        if (!entries.empty() && !fs::exists(folder / EncodeUtf8(entries.front().fileName)) &&
            fs::exists(named))
            folder = named;
        for (const TSongbookEntry& entry : entries) {
            b.songs.emplace_back(TPath(DecodeUtf8((folder / EncodeUtf8(entry.fileName)).string())), b.prefs);
            b.songs.back().SetTransposition(entry.transposition);
            b.songs.back().SetPrintChords(entry.printChords);
            // Held, as an output job's copies share it: each walk only
            // checks the file's time.
            b.songs.back().LoadText(b.prefs);
        }
        if (b.songs.empty())
            b.error = "the songbook names no songs";
        return b;
    }();
    return book;
}

double PeakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

TCXPrefValues LayoutPrefs(const TBook& book, int layout)
{
    TCXPrefValues prefs = book.prefs;
    prefs.songsPerPage = layout;
    prefs.printTableOfContents = true;
    return prefs;
}

void BM_PrintPdf(benchmark::State& state)
{
    TBook& book = Book();
    if (!book.error.empty()) {
        state.SkipWithError(book.error.c_str());
        return;
    }
    const TCXPrefValues prefs = LayoutPrefs(book, int(state.range(0)));
    const std::string pdf = gScratch + "/book.pdf";
    double pages = 0;
    for (auto _ : state) {
        const TPrintResult result = WritePdf(book.songs, prefs, pdf, QPageSize::A4);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        pages += result.totalPages;
    }
    state.counters["pages"] = pages / double(state.iterations());
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["MB/file"] = double(fs::file_size(pdf)) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_PrintPdf)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CountPages(benchmark::State& state)
{
    TBook& book = Book();
    if (!book.error.empty()) {
        state.SkipWithError(book.error.c_str());
        return;
    }
    const TCXPrefValues prefs = LayoutPrefs(book, int(state.range(0)));
    QPdfWriter writer(QString::fromStdString(gScratch + "/count.pdf"));
    writer.setResolution(600);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), DefaultOrientation(prefs), QMarginsF(0, 0, 0, 0)));
    TQtSurface pdf(writer);
    TSongPrinter printer(prefs);
    for (const TSongFile& song : book.songs)
        printer.AddSong(song);
    double pages = 0;
    for (auto _ : state) {
        // Measured afresh, as a print job does.
        TMeasureCacheSurface surface(pdf);
        TPrintInfo info;
        printer.BeginDocument(&surface, &info);
        pages += printer.CountPages(&surface, &info);
        printer.EndDocument(&surface, &info);
    }
    state.counters["pages"] = pages / double(state.iterations());
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_CountPages)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Fonts without a display; settings and chordrc in a folder of the
    // benchmark's own, never the user's.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gScratch = TempFolder("cx-bench-render");
    if (!gScratch.empty()) {
        fs::create_directories(gScratch + "/home");
        ::setenv("CANTABRIX_HOME", (gScratch + "/home").c_str(), 1);
    }
    QGuiApplication application(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    std::error_code ignored;
    if (!gScratch.empty())
        fs::remove_all(gScratch, ignored);
    return 0;
}
