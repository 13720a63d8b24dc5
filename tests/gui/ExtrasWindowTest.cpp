// The help commands and the start-up update check as the main window runs
// them: its prompts ask the questions, its desktop opens the download page.
#include "ShellTestSupport.h"

#include <QAction>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBrowser>

#include "help/HelpWindow.h"
#include "help/UpdateCheck.h"
#include "settings/StringTable.h"
#include "ui/CX02Ids.h"

namespace {

// Answers every request with "|99.0.0.0|" and counts the requests.
class TNewerVersionServer
{
public:
    // Listening without a port number lets the system choose a free one, so Address() is
    // meaningful only once this constructor has run.
    TNewerVersionServer()
    {
        EXPECT_TRUE(mServer.listen(QHostAddress::LocalHost));
        QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting connections, so the loop
            // takes them until none is left.
            while (QTcpSocket* socket = mServer.nextPendingConnection()) {
                // The count goes up when a connection is accepted, before anything is read, so
                // even a client that connects and sends nothing is counted.
                ++requests;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n|99.0.0.0|");
                    // Closing this way still sends the bytes waiting to be written, so the answer
                    // isn't cut off.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Address() const
    {
        return QStringLiteral("http://127.0.0.1:%1/version").arg(mServer.serverPort());
    }
    int requests = 0;

private:
    QTcpServer mServer;
};

const QString kDownload = QStringLiteral("https://download.invalid/cantabrix");

class ExtrasWindowTest : public cxtest::TWindowFixture
{
protected:
    // The addresses and the remembered answer live outside the fixture, so they are put back here;
    // otherwise the next test would start with this one's server address or its "yes" or "no".
    void TearDown() override
    {
        cxtest::TWindowFixture::TearDown();
        ResetUpdateCheckAddresses();
        cxtest::Prefs().SetDataValue(kKeyRemindUpdateCheck, L"");
    }
    // Counts exact matches only: a prompt that merely contains the text adds nothing.
    int Asked(const QString& text) const
    {
        int count = 0;
        for (const auto& asked : prompts->asked)
            count += asked.text == text ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(ExtrasWindowTest, UpdateCheckOffersTheDownloadPage)
{
    // Opening without addresses keeps the window's own start-up check quiet, as
    // NoAddressNoQuestion shows, so the call below is the only one that reaches the server.
    SetUpdateCheckAddresses(QString(), QString());
    Open();
    // The window's start-up call, once the prompts can be answered.
    TNewerVersionServer server;
    SetUpdateCheckAddresses(server.Address(), kDownload);
    // A stored "yes" lets the check run without asking permission first, which leaves the queued
    // Yes for the new-version prompt. If the permission question came up, it would use up that
    // answer.
    cxtest::Prefs().SetDataValue(kKeyRemindUpdateCheck, L"yes");
    prompts->answers.push_back(TPromptAnswer::Yes);
    dlg->StartUpdateCheck();
    // The server runs in this same thread, so it can only answer while the event loop turns. The
    // macro keeps the loop running until the page is opened or 10 seconds have passed.
    QTRY_COMPARE_WITH_TIMEOUT(desktop->opened, QStringList{kDownload}, 10000);
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(Asked(CxString(CxStr::kNewVersion)), 1);
    EXPECT_EQ(Asked(UpdateCheckQuestion()), 0);
}

TEST_F(ExtrasWindowTest, FirstStartAsksAndANoIsKept)
{
    TNewerVersionServer server;
    SetUpdateCheckAddresses(server.Address(), kDownload);
    Open(); // no answers queued: the question is answered No
    EXPECT_EQ(Asked(UpdateCheckQuestion()), 1);
    EXPECT_EQ(cxtest::Prefs().GetDataValue(kKeyRemindUpdateCheck), L"no");
    // Runs the event loop for a moment, so that a request sent in spite of the No would reach the
    // server and be counted before the zero is checked.
    QTest::qWait(100);
    EXPECT_EQ(server.requests, 0);
    EXPECT_TRUE(desktop->opened.isEmpty());
}

TEST_F(ExtrasWindowTest, NoAddressNoQuestion)
{
    SetUpdateCheckAddresses(QString(), QString());
    Open();
    EXPECT_EQ(Asked(UpdateCheckQuestion()), 0);
    EXPECT_EQ(cxtest::Prefs().GetDataValue(kKeyRemindUpdateCheck), L"");
}

TEST_F(ExtrasWindowTest, HelpCommandsShareOneWindow)
{
    SetUpdateCheckAddresses(QString(), QString());
    Open();
    dlg->Action(CxCmd::kFormattingCodesHelp)->trigger();
    // The pointer is kept for the whole test, and each later lookup must return this same object.
    CHelpDialog* help = ExistingHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Sample Output")));

    dlg->Action(CxCmd::kReleaseNotes)->trigger();
    EXPECT_EQ(ExistingHelpWindow(), help);
    EXPECT_EQ(help->Browser()->source(), HelpPageUrl(QLatin1String(kHelpReleaseNotesPage)));

    // Closing may only hide the window. The next command has to show the same object again, and
    // the pointer held here is still used afterwards.
    help->close();
    dlg->Action(CxCmd::kHelpPageLayout)->trigger();
    EXPECT_EQ(ExistingHelpWindow(), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Browser()->source(), HelpPageUrl(QStringLiteral("output_printer_layout.htm")));

    dlg->Action(CxCmd::kHelpIndex)->trigger();
    EXPECT_EQ(help->Browser()->source(), HelpPageUrl(QLatin1String(kHelpIndexPage)));
    dlg->Action(CxCmd::kHelpContents)->trigger();
    EXPECT_EQ(help->Browser()->source(), HelpPageUrl(QLatin1String(kHelpContentsPage)));
    dlg->Action(CxCmd::kHelpSearch)->trigger();
    EXPECT_EQ(help->Browser()->source(), HelpPageUrl(QLatin1String(kHelpSearchPage)));
    // No prompt was shown for any of them.
    EXPECT_TRUE(prompts->asked.empty());
}
