// Full screen at 1920 × 1080: drawing one slide (background, the laid-out
// song with real fonts, the arrows) and composing one transition frame of
// each kind and putting it on the window. Targets: a slide under 30 ms, a
// transition frame under 8 ms (60 frames a second).
//
// The songs are the examples of the source tree, shown with the slide
// settings of a first start (18-point fonts, two columns).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QWindow>

#include "fullscreen/FullScreenWnd.h"
#include "fullscreen/SlideShow.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "render/qt/QtSurface.h"
#include "song/SongFile.h"

namespace fs = std::filesystem;

namespace {

std::vector<TSongFile> ExampleSongs(const TCXPrefValues& prefs)
{
    std::vector<TSongFile> songs;
    for (const auto& entry : fs::directory_iterator(fs::path(CX_SOURCE_DIR) / "examples" / "songs"))
        if (entry.path().extension() == ".cho")
            songs.emplace_back(TPath(DecodeUtf8(entry.path().string())), prefs);
    return songs;
}

// Until the window can be painted on.
void WaitExposed(QWidget& window)
{
    QElapsedTimer waited;
    waited.start();
    while ((!window.windowHandle() || !window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TCXPrefValues Prefs()
{
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    prefs.blankFirst = prefs.blankBetweenSongs = prefs.blankLast = false;
    prefs.slideProjector = false;
    return prefs;
}

void BM_SlideDrawn(benchmark::State& state)
{
    const TCXPrefValues prefs = Prefs();
    TSlideShow show(prefs);
    for (const TSongFile& song : ExampleSongs(prefs))
        show.AddSong(song);
    show.Complete(1920, 1080);
    QImage slide(1920, 1080, QImage::Format_RGB32);
    const QColor background(0, 0, 0);
    bool first = true;
    for (auto _ : state) {
        TQtSurface surface(slide);
        if (first || !show.Move(TSlideShow::kMoveNext, surface))
            show.Move(TSlideShow::kMoveFirst, surface);
        first = false;
        surface.Painter().fillRect(slide.rect(), background);
        show.Render(surface, true);
        benchmark::DoNotOptimize(slide.constBits());
    }
    state.counters["slides/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SlideDrawn)->Unit(benchmark::kMillisecond);

// The whole change of slide in the window: the step and the paint.
void BM_SlideChangeInWindow(benchmark::State& state)
{
    TCXPrefValues prefs = Prefs();
    prefs.transition = 0;
    CCX02FullScreenWnd wnd(prefs);
    wnd.SetScreenSaverBus(QDBusConnection(QStringLiteral("cx-bench-no-bus")));
    for (const TSongFile& song : ExampleSongs(prefs))
        wnd.AddSong(song);
    wnd.Create(0);
    WaitExposed(wnd);
    wnd.repaint();
    for (auto _ : state) {
        wnd.Navigate(wnd.Show().OnLast() ? CCX02FullScreenWnd::kRequestFirst
                                         : CCX02FullScreenWnd::kRequestNext);
        wnd.repaint();
    }
    wnd.close();
}
BENCHMARK(BM_SlideChangeInWindow)->Unit(benchmark::kMillisecond);

// One frame half-way through a transition: composed and put on the window.
void BM_TransitionFrame(benchmark::State& state)
{
    TCXPrefValues prefs = Prefs();
    prefs.transition = std::int32_t(state.range(0));
    prefs.transitionTime = 1.0f;
    CCX02FullScreenWnd wnd(prefs);
    wnd.SetScreenSaverBus(QDBusConnection(QStringLiteral("cx-bench-no-bus")));
    std::int64_t now = 0;
    wnd.SetClock([&] { return now; });
    for (const TSongFile& song : ExampleSongs(prefs))
        wnd.AddSong(song);
    wnd.Create(0);
    WaitExposed(wnd);
    wnd.repaint();
    wnd.Navigate(CCX02FullScreenWnd::kRequestNext);
    now = 500'000'000;
    wnd.repaint(); // the step; the frames follow
    for (auto _ : state)
        wnd.repaint();
    if (wnd.Request() != CCX02FullScreenWnd::kRequestTransitionRunning)
        state.SkipWithError("no transition running");
    wnd.close();
}
BENCHMARK(BM_TransitionFrame)
    ->ArgName("transition")
    ->Arg(CCX02FullScreenWnd::kTransitionAlphaBlend)
    ->Arg(CCX02FullScreenWnd::kTransitionWipeDiagonal)
    ->Arg(CCX02FullScreenWnd::kTransitionWipeLeftToRight)
    ->Arg(CCX02FullScreenWnd::kTransitionWipeTopToBottom)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A 1920 × 1080 screen, and no settings of the user's.
    const fs::path scratch =
        fs::temp_directory_path() / ("cx-bench-fullscreen-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    setenv("CANTABRIX_HOME", scratch.c_str(), 1);
    const fs::path screens = scratch / "screens.json";
    {
        std::FILE* file = std::fopen(screens.c_str(), "w");
        if (file) {
            std::fputs(R"({"screens": [{"name": "Projector", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                       R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
                       file);
            std::fclose(file);
        }
    }
    if (std::string(std::getenv("QT_QPA_PLATFORM")) == "offscreen")
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return 0;
}
