// The importer tells every running main window to rescan with a signal on
// the session bus. Without a bus there is nothing to hear and no error.
#include "ShellTestSupport.h"

#include "shell/SongListModel.h"

#include <QDBusConnection>
#include <QDBusMessage>

using namespace cxtest;

namespace {

class RescanSignal : public TWindowFixture
{
};

TEST_F(RescanSignal, EveryWindowRescansWhenTheImporterSaysSo)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    AddSong("a.txt", "Alpha");
    Open();
    ASSERT_EQ(dlg->SongModel().rowCount(), 1);
    AddSong("b.txt", "Beta");
    const QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/"), QStringLiteral("org.quillfen.Cantabrix"), QStringLiteral("CX02_Rescan"));
    ASSERT_TRUE(QDBusConnection::sessionBus().send(signal));
    WaitForScan();
    EXPECT_EQ(dlg->SongModel().rowCount(), 2);
}

} // namespace
