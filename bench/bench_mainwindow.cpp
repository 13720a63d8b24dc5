// Time from the start of the main window to the last song of a large
// library listed, and the process's memory then.
//
//   CX_BENCH_CORPUS=/path/to/songs bench_mainwindow
// Without CX_BENCH_CORPUS a corpus of 10,000 songs is made in a temporary
// folder with /work/shared/bench/make-corpus (or $CX_MAKE_CORPUS).
#include <benchmark/benchmark.h>

#include "prefs/CXPrefs.h"
#include "shell/CX02App.h"
#include "shell/CX02Dlg.h"
#include "shell/SongListModel.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

QString gCorpus;

// Kilobytes of a /proc/self/status line ("VmRSS", "VmHWM").
long StatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

// Processor time of the whole process (every thread), in milliseconds.
double ProcessCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void BM_StartToLastRow(benchmark::State& state)
{
    TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    prefs.songsPath = TPath(gCorpus.toStdWString());
    prefs.songsPathRecurse = true;
    prefs.miniPreview = true;
    int rows = 0;
    int iteration = 0;
    double cpuSum = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuMilliseconds();
        CCX02App::InitInstance({});
        auto dlg = std::make_unique<CCX02Dlg>(TStartupOptions{});
        QEventLoop loop;
        QObject::connect(dlg.get(), &CCX02Dlg::scanFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        dlg->resize(1000, 700);
        dlg->show();
        loop.exec();
        // The rows are on the screen once the pending paint is done.
        QCoreApplication::processEvents();
        rows = dlg->SongModel().rowCount();
        const double cpu = ProcessCpuMilliseconds() - cpuBefore;
        state.PauseTiming();
        cpuSum += cpu;
        state.counters["rows"] = rows;
        // Both threads (the window's and the scan's), per window.
        state.counters["process_cpu_ms"] = cpuSum / ++iteration;
        state.counters["rss_MB"] = double(StatusKilobytes("VmRSS")) / 1024.0;
        state.counters["peak_rss_MB"] = double(StatusKilobytes("VmHWM")) / 1024.0;
        // The first window is the one a user starts; later ones find the
        // heap the earlier ones left.
        if (iteration == 1) {
            state.counters["first_cpu_ms"] = cpu;
            state.counters["first_peak_rss_MB"] = state.counters["peak_rss_MB"];
        }
        dlg.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToLastRow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (!std::setlocale(LC_CTYPE, ""))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("CANTABRIX_HOME", home.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    const double appPeak = double(StatusKilobytes("VmHWM")) / 1024.0;

    QTemporaryDir corpusDir;
    gCorpus = qEnvironmentVariable("CX_BENCH_CORPUS");
    if (gCorpus.isEmpty()) {
        const QString maker =
            qEnvironmentVariable("CX_MAKE_CORPUS", QStringLiteral("/work/shared/bench/make-corpus"));
        gCorpus = corpusDir.path() + QStringLiteral("/songs");
        if (QProcess::execute(
                maker, {QStringLiteral("-n"), QStringLiteral("10000"), QStringLiteral("-q"), gCorpus}) != 0) {
            std::fprintf(stderr, "bench_mainwindow: cannot make the corpus with %s\n", qPrintable(maker));
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "bench_mainwindow: %.1f MB resident before the window (the application object)\n",
                 appPeak);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
