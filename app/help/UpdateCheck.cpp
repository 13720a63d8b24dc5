/*
 * Asks a web address for a version text and, when that text sorts after the program's own, offers
 * the download page. BeginUpdateCheck creates a CUpdateCheck that frees itself; Start settles the
 * stored yes/no choice, Request sends the query, and OnReadyRead and OnFinished gather the body in
 * mBody. mReply is non-null just while a request is in flight, which is what Running() reports.
 * The prompts come through TUpdateCheckPrompts, so the flow itself opens no window.
 */
#include "help/UpdateCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <optional>

#include "cx/UpdateCheck.h"
#include "platform/Version.h"
#include "prefs/CXPrefs.h"
#include "prefs/Singleton.h"

namespace {

// Both addresses are replaced as a pair, so overriding one means supplying the other too.
struct TAddresses
{
    QString check;
    QString download;
};

// An empty optional means that the built-in addresses apply. This differs from an override holding
// an empty check address, which switches the check off.
std::optional<TAddresses>& Override()
{
    static std::optional<TAddresses> addresses;
    return addresses;
}

// A request that hangs must not keep the check alive for ever.
constexpr int kTransferTimeoutMs = 30000;

} // namespace

QString UpdateCheckAddress()
{
    return Override() ? Override()->check : QStringLiteral(CX_UPDATE_CHECK_URL);
}

QString DownloadPageAddress()
{
    return Override() ? Override()->download : QStringLiteral(CX_DOWNLOAD_URL);
}

bool UpdateCheckAvailable()
{
    return !UpdateCheckAddress().isEmpty();
}

void SetUpdateCheckAddresses(const QString& checkAddress, const QString& downloadPage)
{
    Override() = TAddresses{checkAddress, downloadPage};
}

void ResetUpdateCheckAddresses()
{
    Override().reset();
}

// For "1|3.0|x" the bars are at 1 and 5, so three characters from position 2 give "3.0". A missing
// bar, an empty reply or equal versions all give false.
bool ReplyReportsNewerVersion(const QByteArray& reply, const std::wstring& ownVersion)
{
    if (reply.isEmpty() || reply.size() >= kUpdateReplyLimit)
        return false;
    const qsizetype first = reply.indexOf('|');
    if (first < 0)
        return false;
    const qsizetype second = reply.indexOf('|', first + 1);
    if (second < 0)
        return false;
    // One character per byte, as the server writes plain ASCII.
    const std::wstring latest = QString::fromLatin1(reply.mid(first + 1, second - first - 1)).toStdWString();
    return ownVersion < latest;
}

// ---------------------------------------------------------------------------

QString UpdateCheckQuestion()
{
    return QStringLiteral("Would you like Cantabrix to check online for a newer version each time it "
                          "starts?\n\nYou can change this later on the General page of the Options.");
}

// ---------------------------------------------------------------------------

CUpdateCheck::CUpdateCheck(std::unique_ptr<TUpdateCheckPrompts> prompts, QObject* parent)
    : QObject(parent), mPrompts(std::move(prompts))
{
}

CUpdateCheck::~CUpdateCheck()
{
    // Aborting makes the reply finish, so OnFinished can still run here, while the members it uses
    // exist.
    if (mReply)
        mReply->abort();
}

bool CUpdateCheck::Start()
{
    const QString address = UpdateCheckAddress();
    if (address.isEmpty() || Running())
        return false;
    TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    std::wstring remind = prefs.GetDataValue(kKeyRemindUpdateCheck);
    // Nothing stored yet means the user was never asked. The answer is saved at once, so the
    // question does not return at the next start even if this request fails.
    if (remind.empty()) {
        remind = mPrompts->AskCheckAutomatically() ? L"yes" : L"no";
        prefs.SetDataValue(kKeyRemindUpdateCheck, remind);
        prefs.Save();
    }
    // The text cannot be empty here, so front() is valid. The comparison is case-sensitive: "Yes"
    // counts as no.
    if (remind.front() != L'y')
        return false;
    Request(address);
    return true;
}

void CUpdateCheck::Request(const QString& address)
{
    if (!mNetwork)
        mNetwork = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("CX02 update check"));
    // Always the server's current answer, and nothing kept on disk.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A transfer that stalls this long is aborted and reaches OnFinished as an error, thus as "no
    // newer version".
    request.setTransferTimeout(kTransferTimeoutMs);
    // The body and the flag belong to one request; leftovers would be joined to the next reply.
    mBody.clear();
    mTooLong = false;
    mReply = mNetwork->get(request);
    connect(mReply, &QNetworkReply::readyRead, this, &CUpdateCheck::OnReadyRead);
    connect(mReply, &QNetworkReply::finished, this, &CUpdateCheck::OnFinished);
}

void CUpdateCheck::OnReadyRead()
{
    if (!mReply || mTooLong)
        return;
    // Asking just for the room left keeps mBody at 512 bytes or fewer: with 500 held and 40
    // waiting, 12 are read.
    mBody += mReply->read(kUpdateReplyLimit - mBody.size());
    // A reply of the limit's length or more is not a version reply; reading
    // further would only waste the user's bandwidth.
    if (mBody.size() >= kUpdateReplyLimit) {
        // Set before abort(), because OnFinished may run inside that call and must already see the
        // flag.
        mTooLong = true;
        mReply->abort();
    }
}

void CUpdateCheck::OnFinished()
{
    QNetworkReply* reply = mReply;
    // Cleared before any prompt is shown, so Running() is false from here on.
    mReply = nullptr;
    if (!reply)
        return;
    // The reply is the sender of the signal being handled, so it may not be deleted on the spot.
    reply->deleteLater();
    bool newer = false;
    if (!mTooLong && reply->error() == QNetworkReply::NoError) {
        // Picks up bytes not yet read when the reply finished. If they fill the body to the limit,
        // ReplyReportsNewerVersion rejects it.
        if (mBody.size() < kUpdateReplyLimit)
            mBody += reply->read(kUpdateReplyLimit - mBody.size());
        newer = ReplyReportsNewerVersion(mBody, VersionText());
    }
    const QString download = DownloadPageAddress();
    // Without a download page there is nothing to offer.
    if (newer && !download.isEmpty() && mPrompts->AskDownload())
        mPrompts->OpenDownloadPage(download);
    // The flag tells whether a newer version was found, not whether the user chose to download it.
    emit Finished(newer);
}

void BeginUpdateCheck(QObject* owner, std::unique_ptr<TUpdateCheckPrompts> prompts)
{
    if (!UpdateCheckAvailable())
        return;
    auto* check = new CUpdateCheck(std::move(prompts), owner);
    // Connected before Start, so the end of the request cannot be missed. When Start returns false
    // no Finished follows, and the object is released below instead.
    QObject::connect(check, &CUpdateCheck::Finished, check, &QObject::deleteLater);
    if (!check->Start())
        check->deleteLater();
}
