#include "shell/LibraryScan.h"

#include "shell/CX02App.h"
#include "shell/StringTable.h"

#include <QMetaObject>
#include <QStringList>

#include <chrono>

CLibraryScan::CLibraryScan(QObject* parent) : QObject(parent) {}

CLibraryScan::~CLibraryScan()
{
    mGeneration.fetch_add(1);
    mAbortScan.store(true);
    if (mThread.joinable())
        mThread.join();
}

bool CLibraryScan::Start(const TCXPrefValues& prefs)
{
    Stop();
    const unsigned generation = mGeneration.fetch_add(1) + 1;
    mAbortScan.store(false);
    mScanDone.store(false);
    try {
        mThread = std::thread(&CLibraryScan::Body, this, prefs, generation);
    } catch (const std::exception&) {
        mScanDone.store(true);
        return false;
    }
    return true;
}

void CLibraryScan::Stop()
{
    if (!mThread.joinable())
        return;
    while (!mScanDone.load()) {
        mAbortScan.store(true);
        WaitDispatching(250, [this] { return mScanDone.load(); });
    }
    mGeneration.fetch_add(1);
    mThread.join();
}

void CLibraryScan::Deliver(unsigned generation, std::vector<std::unique_ptr<TLibraryEntry>> songs,
                           std::size_t count)
{
    auto batch = std::make_shared<std::vector<std::unique_ptr<TLibraryEntry>>>(std::move(songs));
    QMetaObject::invokeMethod(
        this,
        [this, generation, batch, count] {
            if (generation == mGeneration.load() && mHandlers.songs)
                mHandlers.songs(std::move(*batch), count);
        },
        Qt::QueuedConnection);
}

void CLibraryScan::Body(TCXPrefValues prefs, unsigned generation)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::unique_ptr<TLibraryEntry>> batch;
    auto lastDelivery = Clock::now();
    std::size_t found = 0;
    auto post = [this, generation](std::function<void()> call) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, call = std::move(call)] {
                if (generation == mGeneration.load())
                    call();
            },
            Qt::QueuedConnection);
    };

    {
        TBackgroundJob job;
        TLibraryScanResult result;
        try {
            TLibraryScanOptions options;
            options.folder = prefs.songsPath;
            options.recurse = prefs.songsPathRecurse;
            options.prefs = &prefs;
            options.abort = &mAbortScan;
            options.take = [&](std::unique_ptr<TLibraryEntry> entry) {
                batch.push_back(std::move(entry));
                ++found;
            };
            // Called at every tenth song and at the end of each folder.
            options.progress = [&](std::size_t count) {
                const auto now = Clock::now();
                if (!batch.empty() && now - lastDelivery >= std::chrono::milliseconds(kBatchMilliseconds)) {
                    Deliver(generation, std::move(batch), count);
                    batch.clear();
                    lastDelivery = now;
                }
            };
            TSongLibrary unused;
            result = ScanLibrary(options, unused);
        } catch (const std::exception& error) {
            result.status = TLibraryScanStatus::Failed;
            result.error = error.what();
        }
        if (!batch.empty() || found == 0)
            Deliver(generation, std::move(batch), found);

        if (!mAbortScan.load()) {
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
            // The songs of a subfolder that could not be read are missing
            // from the list: the message names each such folder.
            if (!result.skippedFolders.empty() && result.status != TLibraryScanStatus::FolderMissing) {
                QStringList names;
                if (result.status == TLibraryScanStatus::Failed && !result.lastPath.empty())
                    names << QString::fromStdWString(result.lastPath);
                for (const TSkippedFolder& skipped : result.skippedFolders)
                    names << QString::fromStdWString(skipped.path);
                text = CxFormat(CxStr::kScanProblemFile, names.join(QLatin1Char('\n')));
                information = true;
            }
            if (!text.isEmpty())
                post([this, text, information] {
                    if (mHandlers.message)
                        mHandlers.message(text, information);
                });
        }
    }
    if (!mAbortScan.load())
        post([this] {
            if (mHandlers.finished)
                mHandlers.finished();
        });
    mScanDone.store(true);
    mAbortScan.store(false);
}
