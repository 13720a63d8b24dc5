// The song editor's live preview: from a keystroke to the preview showing
// the text with it (laid out off the user-interface thread with the print
// preview's routine, the real renderer and fonts, then painted), for a
// 60-line and a 600-line song; and from a keystroke to the text repainted
// while a layout of the long song runs.
#include <benchmark/benchmark.h>

#include "editor/SongEditor.h"
#include "editor/SongPreviewView.h"
#include "editor/SongTextEdit.h"
#include "shell/PrintPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <clocale>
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
    services.paintPages = [](const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                             TDrawingSurface& surface) { return PaintPreviewPages(songs, prefs, surface); };
    CSongEditor* editor = OpenSongEditor(path, services);
    editor->resize(1280, 800);
    editor->show();
    return editor;
}

void WaitShown(CSongEditor* editor)
{
    while (editor->ShownGeneration() != editor->SubmittedGeneration() || !editor->Preview()->HasPicture())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

void BM_KeystrokeToPreview(benchmark::State& state)
{
    CSongEditor* editor = OpenEditor(int(state.range(0)));
    CSongTextEdit* text = editor->TextEdit();
    WaitShown(editor);
    text->moveCursor(QTextCursor::End);
    double layout = 0;
    for (auto _ : state) {
        // The user paused before this keystroke: nothing is being laid out.
        QTest::qWait(100);
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(text, Qt::Key_A);
        WaitShown(editor);
        editor->Preview()->viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        layout += editor->Preview()->Result().layoutMilliseconds;
    }
    state.counters["layout_ms"] = benchmark::Counter(layout / double(state.iterations()));
    state.counters["pages"] = editor->Preview()->Result().sheets;
    editor->TextEdit()->document()->setModified(false);
    editor->close();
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
    for (auto _ : state) {
        QTest::keyClick(text, Qt::Key_B); // starts a layout
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(text, Qt::Key_C); // typed while it runs
        text->viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        WaitShown(editor);
    }
    editor->TextEdit()->document()->setModified(false);
    editor->close();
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
