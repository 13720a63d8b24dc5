#pragma once

// The song-folder scan: a worker thread walks the songs folder; the songs it
// finds reach the user-interface thread in batches through a mailbox (a
// mutex-guarded hand-over the worker fills and a timer of the window empties
// while a scan runs), so a large library does not flood the event loop. The
// worker never touches a widget nor calls into Qt's event system, so every
// hand-over goes through the one mutex (and a thread checker sees it).
//
// Starting and stopping never wait: a stopped scan is told to end and is
// left to do so on its own; the next scan's worker joins it before it reads
// the folder, so at most one walks the folder at a time and every thread is
// joined exactly once. Only the destructor and Shutdown() wait, without an
// event loop (a worker never waits for the window).

#include "prefs/CXPrefs.h"
#include "song/Library.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// What a worker hands over to the user-interface thread. Filled by the
// worker, emptied by the window; every member is guarded by the mutex.
class TUiMailbox
{
public:
    struct TContents
    {
        std::vector<std::unique_ptr<TLibraryEntry>> songs;
        std::size_t count = 0;
        std::vector<std::pair<QString, bool>> messages; // text, information
        std::vector<std::wstring> skippedFiles;
        bool finished = false;
    };

    void PostSongs(std::vector<std::unique_ptr<TLibraryEntry>> songs, std::size_t count);
    void PostMessage(const QString& text, bool information);
    void PostFinished(std::vector<std::wstring> skippedFiles);
    // Everything posted so far; the mailbox is empty afterwards.
    TContents Take();

private:
    std::mutex mMutex;
    TContents mContents;
};

class CLibraryScan final : public QObject
{
    Q_OBJECT
public:
    explicit CLibraryScan(QObject* parent = nullptr);
    ~CLibraryScan() override;

    // All run on the user-interface thread.
    struct THandlers
    {
        // Songs found since the last call, and the number found so far.
        std::function<void(std::vector<std::unique_ptr<TLibraryEntry>> songs, std::size_t count)> songs;
        // A message of the scan (201, 202 or 213, already filled in).
        std::function<void(const QString& text, bool information)> message;
        // The scan ended without being stopped; the files it read that were
        // not songs.
        std::function<void()> finished;
        std::function<void(const std::vector<std::wstring>& skippedFiles)> skipped;
    };
    void SetHandlers(THandlers handlers) { mHandlers = std::move(handlers); }

    // Starts a scan of the settings' songs folder, after stopping a running
    // one. False when the thread could not be started.
    bool Start(const TCXPrefValues& prefs);
    // Tells a running scan to stop and returns at once. Songs it found but
    // did not deliver yet are dropped; no "finished".
    void Stop();
    // Stops and waits until every worker has ended (at exit).
    void Shutdown();
    // From Start until "finished" was delivered or the scan was stopped.
    bool Running() const { return mRun != nullptr; }

    // Longest time songs wait on the worker before they are handed over.
    static constexpr int kBatchMilliseconds = 40;
    // How often the window looks into the mailbox while a scan runs.
    static constexpr int kPollMilliseconds = 20;

private:
    struct TRun
    {
        std::atomic<bool> abort{false};
        TUiMailbox mailbox;
    };

    static void Body(std::shared_ptr<TRun> run, TCXPrefValues prefs, std::shared_ptr<std::thread> previous);
    void Drain();

    THandlers mHandlers;
    std::shared_ptr<TRun> mRun; // the scan whose results count
    QTimer* mPoll = nullptr;
    // The thread of the newest scan; it owns (and joins) the ones before it.
    std::thread mThread;
};
