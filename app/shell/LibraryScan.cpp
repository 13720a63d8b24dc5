/*
 * Scans the songs folder on a worker thread and brings the results to the handlers. Start creates
 * a TRun that the object and the worker share; Body posts songs in batches, then at most one
 * message, then the finished mark, while the poll timer has Drain empty the mailbox. Stop sets the
 * run's abort flag and lets go of the run, so whatever the worker still posts is never read.
 */
#include "shell/LibraryScan.h"

#include "settings/StringTable.h"
#include "shell/CX02App.h"

#include <QStringList>

#include <chrono>

// ---- Mailbox ----

void TUiMailbox::PostSongs(std::vector<std::unique_ptr<TLibraryEntry>> songs, std::size_t count)
{
    const std::lock_guard lock(mMutex);
    // Songs are appended because an earlier batch may still be waiting, but count is a running
    // total and is replaced: batches posted with counts 10 and 20 leave all 20 songs and count 20.
    for (auto& song : songs)
        mContents.songs.push_back(std::move(song));
    mContents.count = count;
}

void TUiMailbox::PostMessage(const QString& text, bool information)
{
    const std::lock_guard lock(mMutex);
    mContents.messages.emplace_back(text, information);
}

void TUiMailbox::PostFinished(std::vector<std::wstring> skippedFiles)
{
    const std::lock_guard lock(mMutex);
    mContents.skippedFiles = std::move(skippedFiles);
    mContents.finished = true;
}

TUiMailbox::TContents TUiMailbox::Take()
{
    const std::lock_guard lock(mMutex);
    // Swapping in fresh contents also resets count and finished, and the lock is released before
    // any handler runs.
    return std::exchange(mContents, TContents());
}

// ---- Scan ----

CLibraryScan::CLibraryScan(QObject* parent) : QObject(parent), mPoll(new QTimer(this))
{
    mPoll->setInterval(kPollMilliseconds);
    connect(mPoll, &QTimer::timeout, this, [this] { Drain(); });
}

CLibraryScan::~CLibraryScan()
{
    // Destroying a std::thread that is still joinable would terminate the program, so the join
    // must come before mThread goes.
    Shutdown();
}

bool CLibraryScan::Start(const TCXPrefValues& prefs)
{
    Stop();
    auto run = std::make_shared<TRun>();
    // The new worker takes over the thread of the stopped scans and joins
    // it first. Held through a shared pointer: should the new thread not
    // start, the old one is still here to be joined later.
    auto previous = std::make_shared<std::thread>(std::move(mThread));
    try {
        // Body is static and gets copies of its arguments, so the worker holds no pointer to this
        // object.
        mThread = std::thread(&CLibraryScan::Body, run, prefs, previous);
    } catch (const std::exception&) {
        mThread = std::move(*previous);
        return false;
    }
    // Set only once the thread exists, so Running() stays false after a failed start.
    mRun = std::move(run);
    mPoll->start();
    return true;
}

void CLibraryScan::Stop()
{
    if (mRun) {
        mRun->abort.store(true);
        // The worker's own shared pointer keeps the run, and the abort flag the scan reads, alive
        // after this.
        mRun.reset();
    }
    mPoll->stop();
}

void CLibraryScan::Shutdown()
{
    Stop();
    if (mThread.joinable())
        mThread.join();
}

void CLibraryScan::Drain()
{
    if (!mRun) {
        mPoll->stop();
        return;
    }
    // Held here: a handler may start or stop a scan, and what follows
    // belongs to this scan only while it is still the current one.
    const std::shared_ptr<TRun> run = mRun;
    TUiMailbox::TContents contents = run->mailbox.Take();
    if (!contents.songs.empty() && mHandlers.songs)
        mHandlers.songs(std::move(contents.songs), contents.count);
    for (const auto& [text, information] : contents.messages) {
        if (run != mRun)
            return;
        if (mHandlers.message)
            mHandlers.message(text, information);
    }
    if (contents.finished && run == mRun) {
        // Cleared before the handlers below, so Running() is already false inside them and a scan
        // started from the finished handler is left untouched.
        mRun.reset();
        mPoll->stop();
        if (mHandlers.skipped)
            mHandlers.skipped(contents.skippedFiles);
        if (mHandlers.finished)
            mHandlers.finished();
    }
}

void CLibraryScan::Body(std::shared_ptr<TRun> run, TCXPrefValues prefs, std::shared_ptr<std::thread> previous)
{
    // The join comes before the abort check because a scan stopped at once must still join its
    // predecessor; Shutdown joins only the newest thread. With scans A, B and C, C joins B, which
    // has joined A.
    if (previous->joinable())
        previous->join();
    previous.reset();
    if (run->abort.load())
        return;

    using Clock = std::chrono::steady_clock;
    TBackgroundJob job;
    std::vector<std::unique_ptr<TLibraryEntry>> batch;
    auto lastDelivery = Clock::now();
    std::size_t found = 0;
    const auto deliver = [&](std::size_t count) {
        run->mailbox.PostSongs(std::move(batch), count);
        batch.clear();
    };

    TLibraryScanResult result;
    try {
        TLibraryScanOptions options;
        options.folder = prefs.songsPath;
        options.recurse = prefs.songsPathRecurse;
        options.prefs = &prefs;
        options.abort = &run->abort;
        options.take = [&](std::unique_ptr<TLibraryEntry> entry) {
            batch.push_back(std::move(entry));
            ++found;
        };
        // Called at every tenth song and at the end of each folder.
        options.progress = [&](std::size_t count) {
            const auto now = Clock::now();
            // With a limit of 40 ms, a progress call 25 ms after the last delivery keeps the
            // batch, and one after 50 ms sends it.
            if (!batch.empty() && now - lastDelivery >= std::chrono::milliseconds(kBatchMilliseconds)) {
                deliver(count);
                lastDelivery = now;
            }
        };
        TSongLibrary unused;
        result = ScanLibrary(options, unused);
    } catch (const std::exception& error) {
        // An exception is turned into a status, since one leaving the thread function would end
        // the program; songs already in the batch are still delivered below.
        result.status = TLibraryScanStatus::Failed;
        result.error = error.what();
    }
    if (run->abort.load())
        return;
    // Sends the songs gathered since the last timed delivery, with the full total.
    if (!batch.empty())
        deliver(found);

    QString text;
    bool information = true;
    switch (result.status) {
    case TLibraryScanStatus::FolderMissing:
        text = CxString(CxStr::kSongsFolderUnreadable);
        information = false;
        break;
    case TLibraryScanStatus::Unreadable:
    case TLibraryScanStatus::Failed:
        text = result.lastPath.empty()
                   ? CxString(CxStr::kScanProblem)
                   : CxFormat(CxStr::kScanProblemFile, QString::fromStdWString(result.lastPath));
        break;
    default:
        break;
    }
    // The songs of a subfolder that could not be read are missing from the
    // list: the message names each such folder.
    if (!result.skippedFolders.empty() && result.status != TLibraryScanStatus::FolderMissing) {
        QStringList names;
        // The text built here replaces the one from the switch, so a failed scan's last path is
        // listed first to keep it: last path A with skipped folders B and C gives three lines.
        if (result.status == TLibraryScanStatus::Failed && !result.lastPath.empty())
            names << QString::fromStdWString(result.lastPath);
        for (const TSkippedFolder& skipped : result.skippedFolders)
            names << QString::fromStdWString(skipped.path);
        text = CxFormat(CxStr::kScanProblemFile, names.join(QLatin1Char('\n')));
        information = true;
    }
    if (!text.isEmpty())
        run->mailbox.PostMessage(text, information);
    // Posted last, because Drain lets go of the run once it sees the finished mark.
    run->mailbox.PostFinished(std::move(result.skippedFiles));
}
