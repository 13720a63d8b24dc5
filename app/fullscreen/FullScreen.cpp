/*
 * Opens the slide window or the performance view and keeps at most one of them registered. Each
 * opening first deletes what is there, then builds a window from a snapshot of the settings and
 * registers it once Create has succeeded. The registers are QPointers, which turn null by
 * themselves when a window is destroyed after closing.
 */
#include "fullscreen/FullScreen.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "fullscreen/FullScreenWnd.h"
#include "fullscreen/PerformanceWnd.h"

namespace {

QPointer<CCX02FullScreenWnd>& Current()
{
    static QPointer<CCX02FullScreenWnd> window;
    return window;
}

QPointer<CCX02PerformanceWnd>& CurrentPerformance()
{
    static QPointer<CCX02PerformanceWnd> window;
    return window;
}

} // namespace

CCX02FullScreenWnd* OpenFullScreen(const std::vector<TSongFile>& entries, int selectedEntry, bool instant,
                                   QWidget* mainWindow)
{
    DeleteFullScreen();
    const TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    auto* window = new CCX02FullScreenWnd(prefs, mainWindow);
    // The songs have to be in before Create, because AddSong ignores those that come later.
    for (const TSongFile& song : entries)
        window->AddSong(song);
    const bool fromSelected = !instant && prefs.startFromSelected;
    // A selected entry of -1 needs no special case: Create seeks only for entries above 0 and
    // otherwise begins at the first slide.
    const int start = fromSelected ? selectedEntry : 0;
    if (!window->Create(start)) {
        delete window;
        return nullptr;
    }
    // The signal is emitted from inside the window's own closeEvent, so the deletion has to wait
    // for the event loop.
    QObject::connect(window, &CCX02FullScreenWnd::closed, window, &QObject::deleteLater);
    Current() = window;
    return window;
}

CCX02FullScreenWnd* CurrentFullScreen()
{
    return Current().data();
}

void DeleteFullScreen()
{
    // Deleting through a null pointer does nothing, so this works with either window open or none.
    delete Current().data();
    Current() = nullptr;
    delete CurrentPerformance().data();
    CurrentPerformance() = nullptr;
}

CCX02PerformanceWnd* OpenPerformanceView(const std::vector<TSongFile>& entries, int startEntry,
                                         const std::vector<int>& linesPerMinute, QWidget* mainWindow)
{
    DeleteFullScreen();
    // The musician's own screen: the one the main window is on.
    QScreen* screen = mainWindow && mainWindow->screen() ? mainWindow->screen() : QGuiApplication::primaryScreen();
    const TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    auto* window = new CCX02PerformanceWnd(prefs, entries, linesPerMinute, mainWindow);
    if (!window->Create(screen, startEntry)) {
        delete window;
        return nullptr;
    }
    QObject::connect(window, &CCX02PerformanceWnd::closed, window, &QObject::deleteLater);
    CurrentPerformance() = window;
    return window;
}

CCX02PerformanceWnd* CurrentPerformanceView()
{
    return CurrentPerformance().data();
}
