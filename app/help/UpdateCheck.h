#pragma once

// The update check: shortly after start the program may ask the maker's web
// server for the number of the latest version and offer the download page
// when it is newer. The two addresses are fixed when the program is built
// (CX_UPDATE_CHECK_URL, CX_DOWNLOAD_URL); a build without a check address
// never asks the user and never makes a request.
//
// The request runs asynchronously on the user-interface thread's event loop
// (QNetworkAccessManager), so nothing here touches a widget from another
// thread. Every network failure ends silently as "no newer version".

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>

class QNetworkAccessManager;

// True when the build has an update-check address; otherwise the General
// options page disables its "Automatically check for updates" box.
bool UpdateCheckAvailable();
// The address asked, and the page offered for download.
QString UpdateCheckAddress();
QString DownloadPageAddress();
// For tests: a different address to ask (and page to offer); an empty
// address stands for a build without one. ResetUpdateCheckAddresses goes
// back to the build's.
void SetUpdateCheckAddresses(const QString& checkAddress, const QString& downloadPage);
void ResetUpdateCheckAddresses();

// Replies are read up to this many bytes; a reply that long is not used.
inline constexpr qsizetype kUpdateReplyLimit = 512;

// The reply rule: the latest version is the text between the first and the
// second "|" of the reply (one character per byte); it is newer when the
// program's own version text sorts before it, comparing the texts character
// by character (so "2.9" is newer than "2.14.5.1").
bool ReplyReportsNewerVersion(const QByteArray& reply, const std::wstring& ownVersion);

// The questions the check asks and the browser it opens; the main window
// answers them through its own prompts and desktop, tests directly.
class TUpdateCheckPrompts
{
public:
    virtual ~TUpdateCheckPrompts() = default;
    // UpdateCheckQuestion(), asked once.
    virtual bool AskCheckAutomatically() = 0;
    // String 301: a newer version exists, download it now?
    virtual bool AskDownload() = 0;
    virtual void OpenDownloadPage(const QString& address) = 0;
};

// The question asked once, when the user has not yet said whether to check.
QString UpdateCheckQuestion();

class CUpdateCheck : public QObject
{
    Q_OBJECT
public:
    CUpdateCheck(std::unique_ptr<TUpdateCheckPrompts> prompts, QObject* parent = nullptr);
    ~CUpdateCheck() override;

    // The start-up decision: with no check address nothing happens. An
    // empty "Remind Update Check" asks the user once and stores "yes" or
    // "no"; a value beginning with a lower-case "y" starts the request.
    // Returns whether a request was started.
    bool Start();
    bool Running() const { return mReply != nullptr; }

signals:
    // Once per request, on the user-interface thread, after the download
    // question (if any) was answered.
    void Finished(bool newerVersion);

private:
    void Request(const QString& address);
    void OnReadyRead();
    void OnFinished();

    std::unique_ptr<TUpdateCheckPrompts> mPrompts;
    QNetworkAccessManager* mNetwork = nullptr;
    QPointer<QNetworkReply> mReply;
    QByteArray mBody;
    bool mTooLong = false;
};

// The start-up call: a check owned by `owner` that deletes itself when done.
// Nothing at all happens in a build without a check address.
void BeginUpdateCheck(QObject* owner, std::unique_ptr<TUpdateCheckPrompts> prompts);
