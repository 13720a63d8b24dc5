// The song editor from the main window: Edit Song and New Song File open it
// when no other editor program is set, saving updates the song's row of the
// song list, and closing the main window asks about unsaved editors first.
#include "shell/CX02Dlg.h"

#include "editor/SongEditor.h"
#include "output/PageSetup.h"
#include "render/qt/QtSurface.h"

#include <QPointer>
#include <QPrinter>

namespace {

// The printer's page (paper, orientation, printable area) at the printer's
// resolution: the preview measures every text as printing does.
TDeviceCaps PrinterPage()
{
    const TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    QPrinter printer(QPrinter::HighResolution);
    TPrinterSetup::Shared().ApplyTo(printer, prefs);
    const TDeviceCaps caps = TQtSurface::CapsOf(printer);
    if (caps.logPixelsX <= 0 || caps.logPixelsY <= 0 || caps.horzRes <= 0)
        return DefaultPreviewPage(prefs);
    return caps;
}

} // namespace

void CCX02Dlg::OpenSongEditorWindow(const std::wstring& songPath)
{
    TSongEditorServices services;
    services.page = PrinterPage;
    QPointer<CCX02Dlg> window(this);
    services.saved = [window](const QString& path) {
        if (window)
            window->RefreshSongEntry(path.toStdWString());
    };
    CSongEditor* editor = OpenSongEditor(QString::fromStdWString(songPath), services);
    if (editor && !windowIcon().isNull())
        editor->setWindowIcon(windowIcon());
}
