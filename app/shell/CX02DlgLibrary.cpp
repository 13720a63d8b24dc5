// The song list follows the songs folder between scans: a watcher reports
// each song file that changed, and only that row is taken again.
#include "shell/CX02Dlg.h"

#include "platform/Codepage.h"
#include "platform/FileNames.h"
#include "shell/LibraryWatcher.h"
#include "shell/SongListModel.h"

#include <QStatusBar>

void CCX02Dlg::WatchSongsFolder()
{
    CLibraryWatcher::TCallbacks callbacks;
    callbacks.fileChanged = [this](const std::string& path) { RefreshSongEntry(DecodeFileName(path)); };
    callbacks.folderGone = [this](const std::string& folder) { ForgetSongFolder(DecodeFileName(folder)); };
    callbacks.pollingStarted = [this] {
        statusBar()->showMessage(
            QObject::tr("The songs folder has more folders than the system can watch: it is checked "
                        "for changes every few seconds instead."));
    };
    auto* watcher = new CLibraryWatcher(std::move(callbacks), this);
    watcher->setObjectName(QStringLiteral("libraryWatcher"));
    connect(this, &CCX02Dlg::scanFinished, watcher, [watcher] {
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
