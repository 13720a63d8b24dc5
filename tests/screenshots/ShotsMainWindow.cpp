// The main window with the example songs listed and the example songbook
// loaded, with the mini preview shown and hidden.
#include "ShotRegistry.h"

#include "prefs/CXPrefs.h"
#include "shell/CX02Dlg.h"

#include <QAbstractItemView>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>

namespace {

QImage MainWindowShot(bool preview)
{
    // These changes go to the shared settings and are saved before the window is constructed;
    // nothing here puts the old values back.
    TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    prefs.songsPath = TPath((cxshots::ExamplesDir() + QStringLiteral("/songs")).toStdWString());
    prefs.songsPathRecurse = false;
    prefs.miniPreview = preview;
    prefs.Save();

    TStartupOptions options;
    options.songbookPath = (cxshots::ExamplesDir() + QStringLiteral("/demo.sgb")).toStdWString();
    CCX02Dlg dlg(options);
    dlg.resize(960, 620);
    QEventLoop scan;
    QObject::connect(&dlg, &CCX02Dlg::scanFinished, &scan, &QEventLoop::quit);
    // The timer caps the wait at ten seconds: if the scan never reports its end, exec() still
    // returns and the picture is taken as things stand.
    QTimer::singleShot(10000, &scan, &QEventLoop::quit);
    dlg.show();
    scan.exec();
    // Row 2 is the third song; whole rows are selected and any earlier selection is dropped.
    dlg.SongList()->selectionModel()->select(dlg.SongList()->model()->index(2, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    dlg.PrintList()->setCurrentIndex(dlg.PrintList()->model()->index(0, 0));
    // Handles the events the two selections left pending, for at most 100 ms, so that the grab
    // shows their effect.
    QEventLoop loop;
    loop.processEvents(QEventLoop::AllEvents, 100);
    QImage image = dlg.grab().toImage();
    dlg.close();
    return image;
}

} // namespace

CX_SHOT("main-window")
{
    return MainWindowShot(true);
}

CX_SHOT("main-window-no-preview")
{
    return MainWindowShot(false);
}
