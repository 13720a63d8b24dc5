// The song editor's live preview: from a keystroke to the preview showing
// the text with it (laid out off the user-interface thread with the print
// preview's routine, the real renderer and fonts, then painted), for a
// 60-line and a 600-line song; and from a keystroke to the text repainted
// while a layout of the long song runs.
#include <benchmark/benchmark.h>

#include "editor/SongEditor.h"
#include "editor/SongPreviewView.h"
#include "editor/SongTextEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <clocale>
#include <ctime>
#include <cstdlib>

namespace {

QTemporaryDir* gFolder = nullptr;

QString MakeSong(int lines)
{
    QString text = QStringLiteral("{title: Benchmark Song}\n{subtitle: %1 lines}\n{key: G}\n").arg(lines);
    const char* const verse[] = {"[G]Walking down the [D]road tonight, the [Em]stars are [C]shining bright\n",
                                 "[G]Every step I [D/F#]take I hear the [Em7]river [Cadd9]sing\n",
                                 "{soc}\n",
                                 "[C]Oh the [G]river, [D]oh the [Em]sea\n",
                                 "{eoc}\n",
                                 "{c: Verse}\n",
                                 "Just words without a chord on this line\n"};
    for (int i = 3; i < lines; ++i)
        text += QString::fromLatin1(verse[i % 7]);
    return text;
}

CSongEditor* OpenEditor(int lines)
{
    const QString path = gFolder->filePath(QStringLiteral("song%1.cho").arg(lines));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(MakeSong(lines).toUtf8());
    file.close();
    TSongEditorServices services;
    CSongEditor* editor = OpenSongEditor(path, services);
    editor->resize(1280, 800);
    editor->show();
    return editor;
}

// CPU time of the calling thread: the user-interface thread's own work,
// apart from the layout thread and the rest of the machine.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void WaitShown(CSongEditor* editor)
{
    while (editor->ShownGeneration() != editor->SubmittedGeneration() || !editor->Preview()->HasSheets())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

void BM_KeystrokeToPreview(benchmark::State& state)
{
    CSongEditor* editor = OpenEditor(int(state.range(0)));
    CSongTextEdit* text = editor->TextEdit();
    WaitShown(editor);
    text->moveCursor(QTextCursor::End);
    double layout = 0;
    double paint = 0;
    for (auto _ : state) {
        // The user paused before this keystroke: nothing is being laid out.
        QTest::qWait(100);
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(text, Qt::Key_A);
        WaitShown(editor);
        const qint64 shown = timer.nsecsElapsed();
        editor->Preview()->viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        paint += double(timer.nsecsElapsed() - shown) / 1e6;
        layout += editor->Preview()->Result().layoutMilliseconds;
    }
    state.counters["layout_ms"] = benchmark::Counter(layout / double(state.iterations()));
    state.counters["paint_ms"] = benchmark::Counter(paint / double(state.iterations()));
    state.counters["pages"] = editor->Preview()->Result().SheetCount();
    editor->TextEdit()->document()->setModified(false);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_KeystrokeToPreview)
    ->Arg(60)
    ->Arg(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

void BM_KeystrokeToTextWhileLayingOut(benchmark::State& state)
{
    CSongEditor* editor = OpenEditor(600);
    CSongTextEdit* text = editor->TextEdit();
    WaitShown(editor);
    text->moveCursor(QTextCursor::End);
    double uiCpu = 0;
    for (auto _ : state) {
        QTest::keyClick(text, Qt::Key_B); // starts a layout
        QElapsedTimer timer;
        timer.start();
        const double cpu = ThreadCpuMs();
        QTest::keyClick(text, Qt::Key_C); // typed while it runs
        text->viewport()->repaint();
        uiCpu += ThreadCpuMs() - cpu;
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        WaitShown(editor);
    }
    state.counters["ui_cpu_ms"] = benchmark::Counter(uiCpu / double(state.iterations()));
    editor->TextEdit()->document()->setModified(false);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_KeystrokeToTextWhileLayingOut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    if (!std::setlocale(LC_CTYPE, ""))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("CANTABRIX_HOME", home.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    QTemporaryDir folder;
    gFolder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
