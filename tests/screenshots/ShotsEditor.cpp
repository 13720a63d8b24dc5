// The song editor on an example song with a mistake in it: the text with
// its colours, line numbers and the warning, beside the printed page or the
// slide.
#include "ShotRegistry.h"

#include "editor/SongEditor.h"
#include "editor/SongPreviewView.h"
#include "editor/SongTextEdit.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

namespace {

QImage EditorShot(bool slides)
{
    QTemporaryDir folder;
    QFile example(cxshots::ExamplesDir() + QStringLiteral("/songs/amazing-grace.cho"));
    QByteArray text = example.open(QIODevice::ReadOnly) ? example.readAll() : QByteArray("{title: Song}\n");
    // A mistake for the warning marks to show.
    const qsizetype firstBreak = text.indexOf('\n');
    text.insert(firstBreak + 1, "{capo: two}\n");
    const QString path = folder.filePath(QStringLiteral("amazing-grace.cho"));
    QFile song(path);
    song.open(QIODevice::WriteOnly);
    song.write(text);
    song.close();

    TSongEditorServices services;
    services.slideSize = [] { return QSize(1280, 720); };
    CSongEditor* editor = OpenSongEditor(path, services);
    editor->resize(1200, 720);
    editor->SetShowSlides(slides);
    editor->TextEdit()->GoTo(2, 1);
    const QDeadlineTimer deadline(10000);
    QEventLoop loop;
    while (
        !deadline.hasExpired() &&
        (editor->ShownGeneration() != editor->SubmittedGeneration() || !editor->Preview()->HasSheets() ||
         editor->Preview()->Result().SheetCount() == 0 ||
         editor->Preview()->Result().pixelWidth != editor->Preview()->SheetPixelWidth() ||
         (editor->Preview()->Result().sheet.width() > editor->Preview()->Result().sheet.height()) != slides))
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    loop.processEvents(QEventLoop::AllEvents, 50);
    QImage image = editor->grab().toImage();
    editor->close();
    return image;
}

} // namespace

CX_SHOT("song-editor")
{
    return EditorShot(false);
}

CX_SHOT("song-editor-slide")
{
    return EditorShot(true);
}
