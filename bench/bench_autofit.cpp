// "Auto Fit": finding the size of a 60-line song with chords on every line,
// at 1920 × 1080 with real fonts, from a set size at which its lines do not
// fit. Target: under 30 ms a song (it runs once, when the song's first slide
// is laid out).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QGuiApplication>
#include <QImage>

#include "fullscreen/AutoFit.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "render/qt/QtSurface.h"
#include "song/SongFile.h"

namespace fs = std::filesystem;

namespace {

fs::path gScratch;

TCXPrefValues Prefs()
{
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    // Sizes for a large hall, larger than the song's lines allow.
    for (LOGFONTW& font : prefs.fsFonts)
        font.lfHeight *= 4;
    prefs.autoFitMinPoints = 12;
    return prefs;
}

fs::path SixtyLineSong()
{
    const fs::path file = gScratch / "sixty.cho";
    std::ofstream out(file, std::ios::trunc);
    out << "{title: Sixty Lines}\n{key: G}\n";
    for (int i = 0; i < 60; ++i)
        out << "[G]When the [D/F#]night has [Em7]come and the [Cmaj7]land is dark, line " << i << "\n";
    return file;
}

void BM_FitSixtyLineSong(benchmark::State& state)
{
    const TCXPrefValues prefs = Prefs();
    const TSongFile song(TPath(DecodeUtf8(SixtyLineSong().string())), prefs);
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    TQtSurface surface(image);
    const int width = 1920 * 80 / 100; // margins of 10 %
    int tenths = 0;
    for (auto _ : state) {
        TAutoFit fit(prefs, surface);
        tenths = fit.FitTenths(CollectFitLines(song, prefs), width);
        benchmark::DoNotOptimize(tenths);
    }
    state.counters["points"] = tenths / 10.0;
}
BENCHMARK(BM_FitSixtyLineSong)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    gScratch = fs::temp_directory_path() / ("cx-bench-autofit-" + std::to_string(::getpid()));
    fs::create_directories(gScratch);
    setenv("CANTABRIX_HOME", gScratch.c_str(), 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(gScratch, ignored);
    return 0;
}
