// Full screen from the main window: the songbook, or the songs selected in
// the song list, shown as slides on the screen the settings choose.
#include <algorithm>

#include <QEvent>
#include <QObject>

#include "fullscreen/FullScreen.h"
#include "fullscreen/FullScreenWnd.h"
#include "fullscreen/PerformanceWnd.h"
#include "settings/StringTable.h"
#include "shell/CX02Dlg.h"
#include "shell/ShellHooks.h"

namespace {

// The full-screen window does not outlive the main window: it goes when the
// main window closes.
class TCloseWithMainWindow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            DeleteFullScreen();
        return QObject::eventFilter(watched, event);
    }
};

void CloseWithMainWindow(CCX02Dlg& dlg)
{
    const QString filterName = QStringLiteral("cxCloseFullScreenWithMainWindow");
    if (!dlg.findChild<QObject*>(filterName, Qt::FindDirectChildrenOnly)) {
        auto* filter = new TCloseWithMainWindow(&dlg);
        filter->setObjectName(filterName);
        dlg.installEventFilter(filter);
    }
}

// The songbook's entries remember the speed set for them; songs of the song
// list have no entry to keep it in.
void OpenPerformance(CCX02Dlg& dlg, const std::vector<TSongFile>& songs, int startEntry, bool entries)
{
    if (songs.empty())
        return;
    CloseWithMainWindow(dlg);
    CCX02PerformanceWnd* window = OpenPerformanceView(songs, startEntry, {}, &dlg);
    if (!window) {
        dlg.Prompts().Message(QObject::tr("Failed to Create Full Screen Window"));
        return;
    }
    if (entries)
        QObject::connect(window, &CCX02PerformanceWnd::speedChanged, &dlg,
                         [&dlg](int song, int linesPerMinute) { dlg.SetEntryScrollSpeed(song, linesPerMinute); });
}

void Open(CCX02Dlg& dlg, const std::vector<TSongFile>& songs, int selectedEntry, bool instant)
{
    CloseWithMainWindow(dlg);
    CCX02FullScreenWnd* window = OpenFullScreen(songs, selectedEntry, instant, &dlg);
    if (!window) {
        dlg.Prompts().Message(QObject::tr("Failed to Create Full Screen Window"));
        return;
    }
    window->setWindowTitle(CxString(CxStr::kFullScreenViewTitle));
}

} // namespace

void ShowFullScreen(CCX02Dlg& dlg)
{
    Open(dlg, dlg.PrintListSongs(), dlg.SelectedPrintListIndex(), false);
}

void ShowInstantFullScreen(CCX02Dlg& dlg)
{
    if (TSingleton<TCXPrefs>::Instance().Snapshot().instantPerformanceView)
        OpenPerformance(dlg, dlg.SelectedSongListSongs(), 0, false);
    else
        Open(dlg, dlg.SelectedSongListSongs(), 0, true);
}

void ShowPerformanceView(CCX02Dlg& dlg)
{
    OpenPerformance(dlg, dlg.PrintListSongs(), std::max(0, dlg.SelectedPrintListIndex()), true);
}
