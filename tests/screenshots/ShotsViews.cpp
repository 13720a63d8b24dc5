// Pictures of the fonts dialog, the page set-up dialog, the print preview
// and the mini preview.
#include "ShotRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "output/FontsDialog.h"
#include "output/MiniPreview.h"
#include "output/PageSetup.h"
#include "output/PrintPreview.h"
#include "prefs/CXPrefs.h"
#include "song/Songbook.h"

namespace {

// There is no wait for exposure here: one round of event handling lets the widget lay itself out
// before it is rendered.
QImage Grab(QWidget& widget)
{
    widget.show();
    QApplication::processEvents();
    return widget.grab().toImage();
}

// The songs of the example songbook, with their transpositions.
std::vector<TSongFile> DemoSongbook(const TCXPrefValues& prefs)
{
    // A songbook that cannot be opened gives an empty list and not an error, so callers must cope
    // with having no songs.
    std::vector<TSongFile> songs;
    QFile file(cxshots::ExamplesDir() + QStringLiteral("/demo.sgb"));
    if (!file.open(QIODevice::ReadOnly))
        return songs;
    // The bytes need a named variable because the string view passed to the parser only points
    // into them.
    const QByteArray bytes = file.readAll();
    const QDir folder(cxshots::ExamplesDir() + QStringLiteral("/songs"));
    for (const TSongbookEntry& entry :
         ParseSongbook(std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
        TSongFile song(TPath(folder.filePath(QString::fromStdWString(entry.fileName)).toStdWString()), prefs);
        // Transposition and chord printing come from the songbook entry, so they are set after the
        // song has been built from its own file.
        song.SetTransposition(entry.transposition);
        song.SetPrintChords(entry.printChords);
        songs.push_back(song);
    }
    return songs;
}

// Gives the live shared settings; the preview shots take a Snapshot() of them to work on a fixed
// copy.
TCXPrefs& Settings()
{
    return TSingleton<TCXPrefs>::Instance();
}

} // namespace

CX_SHOT("fonts-dialog-printer")
{
    const TFontSet printer = FontSetOf(Settings(), TFontSetKind::Printer);
    const TFontSet slides = FontSetOf(Settings(), TFontSetKind::FullScreen);
    CCX02FontsDlg::TOptions options;
    options.caption = FontsDialogCaption(TFontSetKind::Printer);
    options.copyLabel = FontsDialogCopyLabel(TFontSetKind::Printer);
    // This is a bare pointer into the other font set, so that set has to outlive the dialog. It
    // does, being declared first.
    options.copySources = slides.fonts.data();
    CCX02FontsDlg dialog(printer, options);
    dialog.resize(dialog.sizeHint());
    return Grab(dialog);
}

CX_SHOT("fonts-dialog-full-screen")
{
    const TFontSet slides = FontSetOf(Settings(), TFontSetKind::FullScreen);
    const TFontSet printer = FontSetOf(Settings(), TFontSetKind::Printer);
    CCX02FontsDlg::TOptions options;
    options.caption = FontsDialogCaption(TFontSetKind::FullScreen);
    options.copyLabel = FontsDialogCopyLabel(TFontSetKind::FullScreen);
    options.copySources = printer.fonts.data();
    // Only the full-screen variant passes a background colour; the printer variant leaves the
    // option at its default.
    options.background = Settings().colorBackground;
    CCX02FontsDlg dialog(slides, options);
    dialog.resize(480, 560);
    return Grab(dialog);
}

CX_SHOT("page-setup-dialog")
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer is prepared before the dialog is built on it, so the dialog opens with the
    // program's page settings.
    TPrinterSetup::Shared().PreparePageSetup(printer, Settings());
    QPageSetupDialog dialog(&printer);
    dialog.setWindowTitle(TPrinterSetup::Caption(printer));
    return Grab(dialog);
}

CX_SHOT("print-preview")
{
    const TCXPrefValues prefs = Settings().Snapshot();
    const std::vector<TSongFile> songs = DemoSongbook(prefs);
    // The callbacks capture the songs and settings by reference, so both must live as long as the
    // preview. The second callback is left empty.
    CPrintPreview preview(nullptr, {[&] { return songs; }, {}, [&] { return prefs; }});
    preview.resize(1000, 760);
    preview.show();
    // Asks for the pages to be painted now, so that they are there when the window is grabbed.
    preview.View()->updatePreview();
    QApplication::processEvents();
    return preview.grab().toImage();
}

CX_SHOT("mini-preview")
{
    const TCXPrefValues prefs = Settings().Snapshot();
    const std::vector<TSongFile> songs = DemoSongbook(prefs);
    CCX02MiniPreview preview;
    preview.SetPrefsSource([&] { return prefs; });
    preview.resize(420, 320);
    // front() on an empty vector is undefined, so without songs the preview is pictured with none
    // set. The pointer leads into the local list, which outlives the preview.
    if (!songs.empty())
        preview.SetSong(&songs.front());
    return Grab(preview);
}
