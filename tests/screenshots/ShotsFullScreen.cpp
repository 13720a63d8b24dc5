// The full-screen window: a song slide, a blank slide and a transition
// caught half-way, on the offscreen screen with the settings of a first
// start (no projector blank, so that the slide shows at once).
#include "ShotRegistry.h"

#include <QDBusConnection>
#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QTime>

#include "fullscreen/FullScreenWnd.h"
#include "fullscreen/PerformanceWnd.h"
#include "fullscreen/StageWnd.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"

namespace {

TCXPrefValues ShotPrefs()
{
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    prefs.slideProjector = false;
    return prefs;
}

// Opens the window on the examples' songs and moves on `steps` slides.
QImage Shoot(TCXPrefValues prefs, int steps, bool halfWayThrough = false)
{
    CCX02FullScreenWnd window(prefs);
    window.SetScreenSaverBus(QDBusConnection(QStringLiteral("cx-shots-no-bus")));
    std::int64_t now = 0;
    window.SetClock([&] { return now; });
    const QDir songs(cxshots::ExamplesDir() + QStringLiteral("/songs"));
    for (const QString& name : {QStringLiteral("amazing-grace.cho"), QStringLiteral("scarborough-fair.cho")})
        window.AddSong(TSongFile(TPath(songs.filePath(name).toStdWString()), prefs));
    if (!window.Create(0))
        return {};
    window.grab();
    for (int i = 0; i < steps; ++i) {
        window.Navigate(CCX02FullScreenWnd::kRequestNext);
        now += halfWayThrough && i + 1 == steps ? std::int64_t(prefs.transitionTime * 0.5e9) : 10'000'000'000;
        window.grab();
    }
    const QImage image = window.grab().toImage();
    window.close();
    return image;
}

} // namespace

CX_SHOT("fullscreen-slide")
{
    return Shoot(ShotPrefs(), 1);
}

CX_SHOT("fullscreen-blank")
{
    return Shoot(ShotPrefs(), 0);
}

CX_SHOT("fullscreen-transition-half-way")
{
    TCXPrefValues prefs = ShotPrefs();
    prefs.transition = CCX02FullScreenWnd::kTransitionWipeLeftToRight;
    prefs.transitionTime = 1.0f;
    // From the first song's slide to the second's.
    prefs.blankBetweenSongs = false;
    return Shoot(prefs, 2, true);
}

// The musicians' stage view: a song with a capo on the current slide, its
// next slide smaller below, the place in the show and the clock.
CX_SHOT("fullscreen-stage-view")
{
    TCXPrefValues prefs = ShotPrefs();
    const QDir songs(cxshots::ExamplesDir() + QStringLiteral("/songs"));
    std::vector<TSongFile> entries;
    for (const QString& name : {QStringLiteral("amazing-grace.cho"), QStringLiteral("scarborough-fair.cho"),
                                QStringLiteral("shenandoah.cho")})
        entries.emplace_back(TPath(songs.filePath(name).toStdWString()), prefs);
    CCX02StageWnd stage(prefs, entries, QGuiApplication::primaryScreen());
    stage.SetTimeSource([] { return QTime(19, 42); });
    stage.ShowSlide(1, 0);
    const QImage image = stage.grab().toImage();
    stage.close();
    return image;
}

// The performance view on the musician's own screen, a few seconds into the
// autoscroll of a song.
CX_SHOT("fullscreen-performance-view")
{
    TCXPrefValues prefs = ShotPrefs();
    const QDir songs(cxshots::ExamplesDir() + QStringLiteral("/songs"));
    std::vector<TSongFile> entries;
    entries.emplace_back(TPath(songs.filePath(QStringLiteral("the-water-is-wide.cho")).toStdWString()), prefs);
    CCX02PerformanceWnd window(prefs, entries);
    std::int64_t now = 0;
    window.SetClock([&] { return now; });
    if (!window.Create(QGuiApplication::primaryScreen()))
        return {};
    QTest::keyClick(&window, Qt::Key_Space);
    now += 8'000'000'000;
    const QImage image = window.grab().toImage();
    window.close();
    return image;
}
