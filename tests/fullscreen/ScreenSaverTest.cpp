// Keeping the screen saver away over D-Bus: against a screen-saver service
// of the test's own on a private bus, and with no bus or no service at all.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "SlideTestSupport.h"
#include "fullscreen/FullScreenWnd.h"
#include "fullscreen/ScreenSaverInhibitor.h"

namespace {

// Stands in for the desktop's screen saver.
class TFakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    int inhibits = 0;
    QList<uint> released;
    QString application;

public slots:
    uint Inhibit(const QString& applicationName, const QString& /*reason*/)
    {
        ++inhibits;
        application = applicationName;
        // A different cookie for each call, 4001 and then 4002, lets a test tell which request was
        // given back.
        return 4000u + uint(inhibits);
    }
    void UnInhibit(uint cookie) { released.append(cookie); }
};

// A private session bus for the test, ended with the object.
class TPrivateBus
{
public:
    TPrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // With --nofork the daemon stays this process's child, so the destructor can end it. It
        // prints its address on standard output.
        mDaemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address")});
        if (!mDaemon.waitForStarted(5000))
            return;
        QByteArray line;
        (void)QTest::qWaitFor(
            [&] {
                // Output may arrive in pieces, so it is gathered until the line is complete. If
                // none comes, the address stays empty and Ready is false.
                line += mDaemon.readAllStandardOutput();
                return line.contains('\n');
            },
            5000);
        address = QString::fromUtf8(line).trimmed();
    }
    ~TPrivateBus()
    {
        // Qt keeps connections by name for the whole process. Unless they are dropped here, the
        // next test's connectToBus would get the old connection back instead of one to its own
        // bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("cx-test-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("cx-test-service"));
        mDaemon.kill();
        mDaemon.waitForFinished(5000);
    }
    bool Ready() const { return !address.isEmpty(); }
    QDBusConnection Client() const
    {
        // Client and service have different names, hence separate connections, and their calls
        // pass through the daemon.
        return QDBusConnection::connectToBus(address, QStringLiteral("cx-test-client"));
    }
    QDBusConnection Service() const
    {
        return QDBusConnection::connectToBus(address, QStringLiteral("cx-test-service"));
    }

    QString address;

private:
    QProcess mDaemon;
};

// The fake service registered on the bus.
bool Serve(const TPrivateBus& bus, TFakeScreenSaver& saver)
{
    // The object is registered without passing ownership, so the saver must stay alive while a
    // test uses it.
    QDBusConnection service = bus.Service();
    return service.isConnected() && service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")) &&
           service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                  QDBusConnection::ExportAllSlots);
}

} // namespace

TEST(ScreenSaver, InhibitedWhileWantedAndReleasedWithItsCookie)
{
    TPrivateBus bus;
    if (!bus.Ready())
        GTEST_SKIP() << "no dbus-daemon";
    TFakeScreenSaver saver;
    ASSERT_TRUE(Serve(bus, saver));

    TScreenSaverInhibitor inhibitor(bus.Client());
    inhibitor.Inhibit(QStringLiteral("Cantabrix"), QStringLiteral("slides"));
    // The fake service lives in this same thread, so waiting has to run the event loop: it serves
    // the call as well as the reply.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitor.Held(); }, 5000));
    EXPECT_EQ(1, saver.inhibits);
    EXPECT_EQ(QStringLiteral("Cantabrix"), saver.application);
    // Asking again while held asks nothing more.
    inhibitor.Inhibit(QStringLiteral("Cantabrix"), QStringLiteral("slides"));

    inhibitor.Release();
    // Held drops at once, while the service hears of it only when the event loop runs.
    EXPECT_FALSE(inhibitor.Held());
    EXPECT_TRUE(QTest::qWaitFor([&] { return saver.released.size() == 1; }, 5000));
    EXPECT_EQ(QList<uint>{4001u}, saver.released);
    // Counted after UnInhibit has arrived, so a second request sent before it would show by now.
    EXPECT_EQ(1, saver.inhibits);

    // Released before the answer came: the cookie is given back when it does.
    inhibitor.Inhibit(QStringLiteral("Cantabrix"), QStringLiteral("slides"));
    // No event loop runs between the two calls, so the reply can't have been handled yet.
    inhibitor.Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return saver.released.size() == 2; }, 5000));
    EXPECT_EQ(4002u, saver.released.back());
    EXPECT_FALSE(inhibitor.Held());
}

TEST(ScreenSaver, NoServiceOrNoBusFailsNothing)
{
    // No bus at all.
    TScreenSaverInhibitor offline(QDBusConnection(QStringLiteral("cx-no-such-bus")));
    offline.Inhibit(QStringLiteral("Cantabrix"), QStringLiteral("slides"));
    // Wanted follows the request and Held the grant, so without a bus the first is true alone.
    EXPECT_TRUE(offline.Wanted());
    EXPECT_FALSE(offline.Held());
    offline.Release();
    EXPECT_FALSE(offline.Wanted());

    // A bus without a screen saver on it.
    TPrivateBus bus;
    if (!bus.Ready())
        GTEST_SKIP() << "no dbus-daemon";
    TScreenSaverInhibitor inhibitor(bus.Client());
    bool answered = false;
    // Starts as the opposite of what is expected, so false can only come from the signal.
    bool granted = true;
    QObject::connect(&inhibitor, &TScreenSaverInhibitor::answered, [&](bool ok) {
        answered = true;
        granted = ok;
    });
    inhibitor.Inhibit(QStringLiteral("Cantabrix"), QStringLiteral("slides"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    EXPECT_FALSE(granted);
    EXPECT_FALSE(inhibitor.Held());
    inhibitor.Release();
}

TEST(ScreenSaver, KeptAwayWhileTheWindowIsOpen)
{
    TPrivateBus bus;
    if (!bus.Ready())
        GTEST_SKIP() << "no dbus-daemon";
    TFakeScreenSaver saver;
    ASSERT_TRUE(Serve(bus, saver));

    SlideTest::TSongFolder folder;
    TCXPrefValues prefs = SlideTest::SlidePrefs();
    CCX02FullScreenWnd wnd(prefs);
    // Given before Create, so that the request made for the open window reaches the fake service
    // on the private bus.
    wnd.SetScreenSaverBus(bus.Client());
    wnd.AddSong(folder.Song("a.cho", SlideTest::SongText("Alpha", 1), prefs));
    ASSERT_TRUE(wnd.Create(0));
    // Opening must lead to exactly one request, and close, with the window object still alive,
    // must give it back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return saver.inhibits == 1; }, 5000));
    EXPECT_TRUE(saver.released.isEmpty());
    wnd.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return saver.released.size() == 1; }, 5000));
}

#include "ScreenSaverTest.moc"
