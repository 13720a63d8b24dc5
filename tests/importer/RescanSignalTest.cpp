// The rescan signal after a save, heard by a listener on the session bus. The
// tests run on a private bus of their own (dbus-run-session); without any bus
// they are skipped, and saving must still work.
#include "platform/RescanSignal.h"
#include "ImporterDlg.h"
#include "ImporterTestSupport.h"
#include "RescanBroadcast.h"
#include "prefs/Singleton.h"

#include <QDBusConnection>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class TRescanListener : public QObject
{
    Q_OBJECT
public:
    int heard = 0;
public slots:
    void Heard() { ++heard; }
};

class RescanSignal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSongs =
            fs::temp_directory_path() /
            ("cx-rescan-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(mSongs);
        fs::create_directories(mSongs);
        TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        prefs.songsPath = TPath(mSongs.wstring());
        mDialog = std::make_unique<CCXImporterDlg>(mPrompts, prefs);
        mDialog->TitleEdit()->setText(QStringLiteral("T"));
        mDialog->SongTextEdit()->setPlainText(QStringLiteral("C\nla"));
        mPrompts.saveAnswer = QString::fromStdWString((mSongs / "song.txt").wstring());
    }
    void TearDown() override
    {
        mDialog.reset();
        fs::remove_all(mSongs);
    }

    // A second connection to the session bus, subscribed as the main window is.
    bool Listen(QDBusConnection& bus, TRescanListener& listener)
    {
        return bus.connect(QString(), QLatin1String(cx::rescan::kObjectPath),
                           QLatin1String(cx::rescan::kInterface), QLatin1String(cx::rescan::kMember),
                           &listener, SLOT(Heard()));
    }

    TRecordingPrompts mPrompts;
    fs::path mSongs;
    std::unique_ptr<CCXImporterDlg> mDialog;
};

TEST_F(RescanSignal, ASavedSongIsAnnouncedOnTheSessionBus)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run through ctest, which gives each test a private one)";
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("cx-listener"));
    ASSERT_TRUE(bus.isConnected());
    TRescanListener listener;
    ASSERT_TRUE(Listen(bus, listener));

    QTest::mouseClick(mDialog->SaveButton(), Qt::LeftButton);
    ASSERT_TRUE(fs::exists(mSongs / "song.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&listener] { return listener.heard > 0; }, 5000));
    EXPECT_EQ(listener.heard, 1);

    // A cancelled save, a failed write and a missing title send nothing.
    mPrompts.saveAnswer.clear();
    QTest::mouseClick(mDialog->SaveButton(), Qt::LeftButton);
    mPrompts.saveAnswer = QString::fromStdWString((mSongs / "missing" / "song.txt").wstring());
    QTest::mouseClick(mDialog->SaveButton(), Qt::LeftButton);
    mDialog->TitleEdit()->setText(QStringLiteral(" "));
    QTest::mouseClick(mDialog->SaveButton(), Qt::LeftButton);
    // A signal sent now is a marker: everything sent before it has arrived.
    BroadcastRescan(QDBusConnection::sessionBus());
    EXPECT_TRUE(QTest::qWaitFor([&listener] { return listener.heard > 1; }, 5000));
    EXPECT_EQ(listener.heard, 2);
    QDBusConnection::disconnectFromBus(QStringLiteral("cx-listener"));
}

TEST_F(RescanSignal, WithoutABusTheSongIsStillSaved)
{
    const QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/cx-bus"), QStringLiteral("cx-none"));
    ASSERT_FALSE(none.isConnected());
    mDialog->SetRescanBus(none);
    QTest::mouseClick(mDialog->SaveButton(), Qt::LeftButton);
    EXPECT_TRUE(fs::exists(mSongs / "song.txt"));
    EXPECT_TRUE(mPrompts.errors.isEmpty());
    EXPECT_TRUE(mPrompts.warnings.isEmpty());
    EXPECT_FALSE(BroadcastRescan(none));
    QDBusConnection::disconnectFromBus(QStringLiteral("cx-none"));
}

} // namespace

#include "RescanSignalTest.moc"
