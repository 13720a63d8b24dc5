#include "fullscreen/FullScreen.h"

#include <QPointer>

#include "fullscreen/FullScreenWnd.h"

namespace {

QPointer<CCX02FullScreenWnd>& Current()
{
    static QPointer<CCX02FullScreenWnd> window;
    return window;
}

} // namespace

CCX02FullScreenWnd* OpenFullScreen(const std::vector<TSongFile>& entries, int selectedEntry, bool instant,
                                   QWidget* mainWindow)
{
    DeleteFullScreen();
    const TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    auto* window = new CCX02FullScreenWnd(prefs, mainWindow);
    for (const TSongFile& song : entries)
        window->AddSong(song);
    const bool fromSelected = !instant && prefs.startFromSelected;
    const int start = fromSelected ? selectedEntry : 0;
    if (!window->Create(start)) {
        delete window;
        return nullptr;
    }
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
    delete Current().data();
    Current() = nullptr;
}
