// The song editor from the main window: Edit Song and New Song File open it
// when no other editor program is set, saving updates the song's row of the
// song list, and closing the main window asks about unsaved editors first.
#include <cmath>

#include <QPointer>
#include <QPrinter>

#include "editor/SongEditor.h"
#include "render/qt/QtSurface.h"
#include "shell/CX02Dlg.h"
#include "shell/PageSetup.h"
#include "shell/PrintPreview.h"
#include "shell/ShellHooks.h"

namespace {

// The printer's page (paper, orientation, printable area) at the preview's
// resolution.
TDeviceCaps PrinterPage(int dpi)
{
    const TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    QPrinter printer(QPrinter::HighResolution);
    TPrinterSetup::Shared().ApplyTo(printer, prefs);
    TDeviceCaps caps = TQtSurface::CapsOf(printer);
    if (caps.logPixelsX <= 0 || caps.logPixelsY <= 0 || caps.horzRes <= 0)
        return DefaultPreviewPage(dpi);
    const double sx = double(dpi) / caps.logPixelsX;
    const double sy = double(dpi) / caps.logPixelsY;
    auto scale = [](int value, double factor) { return int(std::lround(value * factor)); };
    caps.horzRes = scale(caps.horzRes, sx);
    caps.vertRes = scale(caps.vertRes, sy);
    caps.physicalWidth = scale(caps.physicalWidth, sx);
    caps.physicalHeight = scale(caps.physicalHeight, sy);
    caps.physicalOffsetX = scale(caps.physicalOffsetX, sx);
    caps.physicalOffsetY = scale(caps.physicalOffsetY, sy);
    caps.logPixelsX = caps.logPixelsY = dpi;
    return caps;
}

} // namespace

void OpenSongEditorWindow(CCX02Dlg& dlg, const std::wstring& songPath)
{
    TSongEditorServices services;
    services.page = PrinterPage;
    services.paintPages = [](const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                             TDrawingSurface& surface) { return PaintPreviewPages(songs, prefs, surface); };
    QPointer<CCX02Dlg> window(&dlg);
    services.saved = [window](const QString& path) {
        if (window)
            window->RefreshSongEntry(path.toStdWString());
    };
    CSongEditor* editor = OpenSongEditor(QString::fromStdWString(songPath), services);
    if (editor && dlg.windowIcon().isNull() == false)
        editor->setWindowIcon(dlg.windowIcon());
}

bool CloseSongEditorWindows(CCX02Dlg&)
{
    return CloseAllSongEditors();
}
