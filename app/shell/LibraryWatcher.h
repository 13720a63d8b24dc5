#pragma once

// Keeps the song list in step with the songs folder while the program runs:
// a song file added, changed, renamed or removed by any program is reported
// within a moment, one file at a time, so the list takes that one row again
// instead of scanning the folder. The system's change notification watches
// each folder (not each file); when it cannot watch them all, the folders
// are compared with what was last seen every few seconds instead.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <QObject>
#include <QTimer>

class QSocketNotifier;

class CLibraryWatcher : public QObject
{
public:
    struct TCallbacks
    {
        // A file that may be a song was added, changed or removed.
        std::function<void(const std::string& path)> fileChanged;
        // A folder and everything in it went away (removed or moved out).
        std::function<void(const std::string& folder)> folderGone;
        // Said once when the folders are checked periodically instead.
        std::function<void()> pollingStarted;
    };

    // maxWatches: the most folders watched by notification before checking
    // periodically (0: as many as the system allows).
    explicit CLibraryWatcher(TCallbacks callbacks, QObject* parent = nullptr, std::size_t maxWatches = 0);
    ~CLibraryWatcher() override;

    // Starts watching the folder (and its subfolders when recursing), in
    // place of whatever was watched before.
    void Watch(const std::string& folder, bool recurse);
    void Stop();

    bool Polling() const { return mPolling; }
    std::size_t WatchedFolders() const { return mFolders.size(); }
    // Collected changes are reported after this pause, so that a file
    // written in several steps is read once.
    static constexpr int kSettleMilliseconds = 150;
    static constexpr int kPollMilliseconds = 2000;

private:
    struct TEntry
    {
        std::int64_t mtime = 0;
        std::int64_t mtimeNsec = 0;
        std::uint64_t size = 0;
        bool folder = false;
    };
    using TListing = std::map<std::string, TEntry>;

    void AddFolder(const std::string& folder, bool reportFiles);
    bool AddWatch(const std::string& folder);
    void ReadEvents();
    void Note(const std::string& path);
    void Report();
    void StartPolling();
    void Poll();
    static TListing List(const std::string& folder);
    void ForgetFolder(const std::string& folder);

    TCallbacks mCallbacks;
    std::size_t mMaxWatches;
    std::string mRoot;
    bool mRecurse = false;
    int mFd = -1;
    std::unique_ptr<QSocketNotifier> mNotifier;
    std::map<int, std::string> mWatchFolders; // watch descriptor -> folder
    std::map<std::string, int> mFolders;      // folder -> watch descriptor (-1 when polled)
    bool mPolling = false;
    bool mPollingSaid = false;
    std::map<std::string, TListing> mListings; // polling: what each folder held
    std::set<std::string> mPending;
    std::set<std::string> mGoneFolders;
    QTimer mSettle;
    QTimer mPoll;
};
