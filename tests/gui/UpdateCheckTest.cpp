// The update check against a small web server on 127.0.0.1 run by the test
// itself: the reply rule, the stored answer, no request when the user said no
// or the build has no address, and silence on every failure.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "help/UpdateCheck.h"
#include "platform/Version.h"
#include "prefs/CXPrefs.h"
#include "prefs/Singleton.h"

namespace {

// Answers every request with one fixed body and counts the requests.
class TVersionServer
{
public:
    // The body is fixed for the life of the object, so a test that needs another reply makes
    // another server.
    explicit TVersionServer(QByteArray body) : mBody(std::move(body))
    {
        // No port is given, so the system picks a free one. Address() reads it back, which is why
        // it works only after this call.
        EXPECT_TRUE(mServer.listen(QHostAddress::LocalHost));
        QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* socket = mServer.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces. The bytes are collected until the blank line
                    // that ends the header, and only then is the request counted and answered.
                    mRequest += socket->readAll();
                    if (!mRequest.contains("\r\n\r\n"))
                        return;
                    ++mRequests;
                    // The length is taken from the body itself, so an empty body is still a
                    // complete reply and not a broken one.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                  QByteArray::number(mBody.size()) + "\r\nConnection: close\r\n\r\n" + mBody);
                    // This closes the connection only after the bytes just written have gone out.
                    socket->disconnectFromHost();
                });
                // The socket is the sender of this signal, so its deletion waits for the event
                // loop instead of happening inside the call.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Address() const
    {
        return QStringLiteral("http://127.0.0.1:%1/cx02/version.txt").arg(mServer.serverPort());
    }
    int Requests() const { return mRequests; }
    const QByteArray& Request() const { return mRequest; }

private:
    QTcpServer mServer;
    QByteArray mBody;
    QByteArray mRequest;
    int mRequests = 0;
};

class TFakePrompts : public TUpdateCheckPrompts
{
public:
    // The log lives outside the prompts because each CUpdateCheck takes its prompts by unique_ptr.
    // The test can still read the log when both are gone.
    struct TLog
    {
        int askedCheck = 0;
        int askedDownload = 0;
        QStringList opened;
        bool answerCheck = true;
        bool answerDownload = true;
    };
    explicit TFakePrompts(TLog& log) : mLog(log) {}
    bool AskCheckAutomatically() override
    {
        ++mLog.askedCheck;
        return mLog.answerCheck;
    }
    bool AskDownload() override
    {
        ++mLog.askedDownload;
        return mLog.answerDownload;
    }
    void OpenDownloadPage(const QString& address) override { mLog.opened << address; }

private:
    // A reference, so the log must outlive the prompts; the fixture's member does.
    TLog& mLog;
};

// The fake only records this address and never opens it, so nothing has to listen there.
const QString kDownload = QStringLiteral("http://127.0.0.1:1/download.html");

class UpdateCheckTest : public ::testing::Test
{
protected:
    // The addresses and the stored answer outlast a single test, so both are put back here.
    // Otherwise the next test would start with this one's server address and answer.
    void TearDown() override
    {
        ResetUpdateCheckAddresses();
        SetRemind(L"");
    }
    static void SetRemind(const std::wstring& value)
    {
        TSingleton<TCXPrefs>::Instance().SetDataValue(kKeyRemindUpdateCheck, value);
    }
    static std::wstring Remind()
    {
        return TSingleton<TCXPrefs>::Instance().GetDataValue(kKeyRemindUpdateCheck);
    }

    // Runs one start-up check; the result is whether a newer version was
    // reported, or nothing when no request was made.
    std::optional<bool> Run()
    {
        CUpdateCheck check(std::make_unique<TFakePrompts>(log));
        // The spy is connected before Start(), so no signal can slip past it.
        QSignalSpy finished(&check, &CUpdateCheck::Finished);
        if (!check.Start())
            return std::nullopt;
        // The wait runs the event loop, which also drives the test's server on this same thread.
        // It ends at the first signal or after ten seconds, and a timeout fails the test.
        EXPECT_TRUE(finished.wait(10000));
        // Finished must come exactly once; a second signal gives the same empty result as none.
        if (finished.count() != 1)
            return std::nullopt;
        return finished.front().front().toBool();
    }

    // Every check in a test writes to this one log, so a test that runs several resets it in
    // between.
    TFakePrompts::TLog log;
};

} // namespace

TEST(UpdateReplyRule, VersionBetweenTheFirstTwoBarsComparedAsText)
{
    const std::wstring own = L"2.14.5.1";
    struct Case
    {
        QByteArray reply;
        bool newer;
    };
    const Case cases[] = {
        {"|2.15.0.0|", true},
        {"latest|2.15.0.0|2001-01-01|", true},
        {"|2.9|", true}, // text, not numbers
        {"|2.14.5.1|", false},
        {"|2.14.5.10|", true},
        {"|2.14.5.0|", false},
        {"|10.0.0.0|", false}, // "1" sorts before "2"
        {"2.15.0.0", false},
        {"|2.15.0.0", false},
        {"||", false},
        {"", false},
        {"|2.15.0.0|" + QByteArray(501, ' '), true},  // 511 bytes
        {"|2.15.0.0|" + QByteArray(502, ' '), false}, // 512 bytes: not used
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplyReportsNewerVersion(c.reply, own), c.newer) << c.reply.left(40).toStdString();
}

TEST_F(UpdateCheckTest, RepliesOfTheServer)
{
    // This program's version is 1.0.0.0 or later; the replies are chosen
    // around the version it really has.
    const QByteArray own = QString::fromStdWString(VersionText()).toLatin1();
    struct Case
    {
        QByteArray body;
        bool newer;
    };
    const Case cases[] = {
        {"|99.15.0.0|", true},
        {"|9.9|", true},
        {"|" + own + "|", false},
        {own, false},                                 // no bars
        {"", false},                                  // empty
        {"|99.0.0.0|" + QByteArray(590, ' '), false}, // 600 bytes
    };
    SetRemind(L"yes");
    for (const Case& c : cases) {
        // A new server for each case starts its count at zero, so exactly one request can be
        // expected below.
        TVersionServer server(c.body);
        SetUpdateCheckAddresses(server.Address(), kDownload);
        log = {};
        // A reply that can't be used gives false, not an empty result, because the request was
        // made and the check did finish.
        EXPECT_EQ(Run(), std::optional<bool>(c.newer)) << c.body.left(20).toStdString();
        EXPECT_EQ(server.Requests(), 1);
        EXPECT_TRUE(server.Request().contains("User-Agent: CX02 update check"))
            << server.Request().toStdString();
        EXPECT_EQ(log.askedDownload, c.newer ? 1 : 0);
        EXPECT_EQ(log.opened, c.newer ? QStringList{kDownload} : QStringList{});
        EXPECT_EQ(log.askedCheck, 0);
    }
}

TEST_F(UpdateCheckTest, NoDownloadWhenTheUserSaysNo)
{
    TVersionServer server("|99.0.0.0|");
    SetUpdateCheckAddresses(server.Address(), kDownload);
    SetRemind(L"yes");
    log.answerDownload = false;
    EXPECT_EQ(Run(), std::optional<bool>(true));
    EXPECT_EQ(log.askedDownload, 1);
    EXPECT_TRUE(log.opened.isEmpty());
}

TEST_F(UpdateCheckTest, ConnectionRefusedIsSilent)
{
    // A port is taken and given up again at the end of the block, so a connection to it is
    // refused.
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    SetUpdateCheckAddresses(QStringLiteral("http://127.0.0.1:%1/version.txt").arg(port), kDownload);
    SetRemind(L"yes");
    // A failed connection still ends with Finished, carrying false, so it looks the same as having
    // no newer version.
    EXPECT_EQ(Run(), std::optional<bool>(false));
    EXPECT_EQ(log.askedDownload, 0);
}

TEST_F(UpdateCheckTest, FirstStartAsksOnceAndStoresTheAnswer)
{
    for (const bool answer : {true, false}) {
        TVersionServer server("|99.0.0.0|");
        SetUpdateCheckAddresses(server.Address(), kDownload);
        SetRemind(L"");
        log = {};
        log.answerCheck = answer;
        // Yes leads to a request and so to a result; no makes Start() return false, which Run()
        // turns into an empty one.
        EXPECT_EQ(Run().has_value(), answer);
        EXPECT_EQ(log.askedCheck, 1);
        EXPECT_EQ(Remind(), answer ? L"yes" : L"no");
        EXPECT_EQ(server.Requests(), answer ? 1 : 0);

        // The answer was saved with the settings.
        TCXPrefs reloaded;
        // A second object loads the settings itself, so an answer kept only in the singleton would
        // not pass.
        reloaded.Load();
        EXPECT_EQ(reloaded.GetDataValue(kKeyRemindUpdateCheck), answer ? L"yes" : L"no");

        // The next start does not ask again.
        log = {};
        // The result is not looked at, since it differs with the stored answer; only the missing
        // question matters here.
        Run();
        EXPECT_EQ(log.askedCheck, 0);
    }
}

TEST_F(UpdateCheckTest, NoRequestWithoutConsentOrAddress)
{
    TVersionServer server("|99.0.0.0|");
    // Only the exact text "yes" counts as consent. A capital letter or another word means no
    // request, and no new question either.
    for (const wchar_t* stored : {L"no", L"Yes", L"nope", L"0"}) {
        SetUpdateCheckAddresses(server.Address(), kDownload);
        SetRemind(stored);
        EXPECT_EQ(Run(), std::nullopt);
        EXPECT_EQ(log.askedCheck, 0);
    }
    // A build without an address never asks and never connects, whatever is
    // stored.
    SetUpdateCheckAddresses(QString(), kDownload);
    EXPECT_FALSE(UpdateCheckAvailable());
    for (const wchar_t* stored : {L"", L"yes"}) {
        SetRemind(stored);
        EXPECT_EQ(Run(), std::nullopt);
        EXPECT_EQ(log.askedCheck, 0);
    }
    // The server counts requests only while the event loop runs, so a stray connection gets 50 ms
    // to show up before the count is read.
    QTest::qWait(50);
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(Remind(), L"yes"); // left as it was, not asked for
}
