#pragma once

// The song-folder scan: one worker thread at a time walks the songs folder;
// the songs it finds reach the user-interface thread in batches through
// queued calls, so a large library does not flood the event loop. The worker
// never touches a widget.

#include "prefs/CXPrefs.h"
#include "song/Library.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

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
        // The scan ended without being stopped.
        std::function<void()> finished;
    };
    void SetHandlers(THandlers handlers) { mHandlers = std::move(handlers); }

    // Starts a scan of the settings' songs folder, after stopping a running
    // one. False when the thread could not be started.
    bool Start(const TCXPrefValues& prefs);
    // Makes a running scan stop and waits for it while events keep flowing.
    // Songs it found but did not deliver yet are dropped; no "finished".
    void Stop();
    bool Running() const { return mThread.joinable() && !mScanDone.load(); }
    bool HasThread() const { return mThread.joinable(); }

    // Longest time songs wait on the worker before they are handed over.
    static constexpr int kBatchMilliseconds = 40;

private:
    void Body(TCXPrefValues prefs, unsigned generation);
    void Deliver(unsigned generation, std::vector<std::unique_ptr<TLibraryEntry>> songs, std::size_t count);

    THandlers mHandlers;
    std::thread mThread;
    std::atomic<bool> mScanDone{true};
    std::atomic<bool> mAbortScan{false};
    // Incremented by every Start and Stop: queued calls of an older scan are
    // recognised and dropped.
    std::atomic<unsigned> mGeneration{0};
};
