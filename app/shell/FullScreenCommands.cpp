/*
 * Opens the full-screen slide window or the performance view for songs taken from the main window.
 * Each command picks the songs and a starting entry, then goes through Open or OpenPerformance.
 * Both first install the event filter that deletes the full-screen window when the main window
 * closes, then report through the window's prompts if no window could be created.
 */
#include "shell/FullScreenCommands.h"

#include "fullscreen/FullScreen.h"
#include "fullscreen/FullScreenWnd.h"
#include "fullscreen/PerformanceWnd.h"
#include "prefs/CXPrefs.h"
#include "prefs/Singleton.h"
#include "settings/StringTable.h"
#include "shell/CX02Dlg.h"

#include <QEvent>

#include <algorithm>

CFullScreenCommands::CFullScreenCommands(CCX02Dlg& window) : QObject(&window), mWindow(window) {}

void CFullScreenCommands::ShowSongbook()
{
    if (mWindow.PrintListCount() == 0) {
        mWindow.Prompts().Message(tr("The songbook is empty, so there is nothing to show full screen.\n"
                                     "Add songs to the songbook first, or select songs in the song list "
                                     "and choose Instant Full Screen."),
                                  TPromptIcon::Information);
        return;
    }
    Open(mWindow.PrintListSongs(), mWindow.SelectedPrintListIndex(), false);
}

void CFullScreenCommands::ShowSelectedSongs()
{
    const std::vector<TSongFile> songs = mWindow.SelectedSongListSongs();
    if (songs.empty())
        return;
    // The setting is read afresh for each command, so a change counts from the next opening
    // without a restart.
    if (TSingleton<TCXPrefs>::Instance().Snapshot().instantPerformanceView)
        OpenPerformance(songs, 0, false);
    else
        Open(songs, 0, true);
}

void CFullScreenCommands::ShowPerformanceView()
{
    // A negative index, such as -1, becomes 0 and starts at the first entry, while 3 stays 3.
    OpenPerformance(mWindow.PrintListSongs(), std::max(0, mWindow.SelectedPrintListIndex()), true);
}

bool CFullScreenCommands::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the main window handles its own close event, and passing the event on
    // lets that handling go ahead.
    if (watched == &mWindow && event->type() == QEvent::Close)
        DeleteFullScreen();
    return QObject::eventFilter(watched, event);
}

void CFullScreenCommands::CloseWithMainWindow()
{
    // The full-screen window does not outlive the main window.
    if (!mWatchingClose) {
        mWindow.installEventFilter(this);
        mWatchingClose = true;
    }
}

// The songbook's entries remember the speed set for them; songs of the song
// list have no entry to keep it in.
void CFullScreenCommands::OpenPerformance(const std::vector<TSongFile>& songs, int startEntry, bool entries)
{
    if (songs.empty())
        return;
    CloseWithMainWindow();
    CCX02PerformanceWnd* window = OpenPerformanceView(songs, startEntry, {}, &mWindow);
    if (!window) {
        mWindow.Prompts().Message(tr("Failed to Create Full Screen Window"));
        return;
    }
    // The song number is passed on unchanged as the entry number, so entries may be true only for
    // a list in songbook order.
    if (entries)
        connect(window, &CCX02PerformanceWnd::speedChanged, &mWindow,
                [this](int song, int linesPerMinute) { mWindow.SetEntryScrollSpeed(song, linesPerMinute); });
}

void CFullScreenCommands::Open(const std::vector<TSongFile>& songs, int selectedEntry, bool instant)
{
    CloseWithMainWindow();
    CCX02FullScreenWnd* window = OpenFullScreen(songs, selectedEntry, instant, &mWindow);
    if (!window) {
        mWindow.Prompts().Message(tr("Failed to Create Full Screen Window"));
        return;
    }
    window->setWindowTitle(CxString(CxStr::kFullScreenViewTitle));
}
