// The song list follows the songs folder between scans: a watcher reports
// each song file that changed, and only that row is taken again.
#include <QStatusBar>

#include "platform/Codepage.h"
#include "platform/FileNames.h"
#include "shell/CX02Dlg.h"
#include "shell/LibraryWatcher.h"
#include "shell/ShellHooks.h"
#include "shell/SongListModel.h"

void StartLibraryWatch(CCX02Dlg& dlg)
{
    CLibraryWatcher::TCallbacks callbacks;
    callbacks.fileChanged = [&dlg](const std::string& path) { dlg.RefreshSongEntry(DecodeFileName(path)); };
    callbacks.folderGone = [&dlg](const std::string& folder) {
        dlg.ForgetSongFolder(DecodeFileName(folder));
    };
    callbacks.pollingStarted = [&dlg] {
        dlg.statusBar()->showMessage(
            QObject::tr("The songs folder has more folders than the system can watch: it is checked "
                        "for changes every few seconds instead."));
    };
    auto* watcher = new CLibraryWatcher(std::move(callbacks), &dlg);
    watcher->setObjectName(QStringLiteral("libraryWatcher"));
    QObject::connect(&dlg, &CCX02Dlg::scanFinished, watcher, [watcher] {
        const TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        watcher->Watch(prefs.songsPath.NativeText(), prefs.songsPathRecurse);
    });
}

void CCX02Dlg::RefreshSongEntry(const std::wstring& path)
{
    // A scan in progress reads the folder itself; its rows must not be
    // doubled by reports of the same files.
    if (ScanRunning())
        return;
    const TPath file(path);
    if (mSongModel->RefreshSong(file, TSingleton<TCXPrefs>::Instance().Snapshot()))
        UpdateSongCountLabel();
    // The songbook's entries of that name take the file as it is now, or
    // become missing when it went away, or are found again when it is back.
    if (const std::wstring* name = file.FileName())
        RelinkSongbook(name);
}

void CCX02Dlg::ForgetSongFolder(const std::wstring& folder)
{
    if (ScanRunning())
        return;
    mSongModel->RemoveSongsUnder(folder);
    UpdateSongCountLabel();
    RelinkSongbook();
}
