#include "song/Library.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Codepage.h"
#include "platform/Collate.h"
#include "platform/FileDescriptor.h"
#include "platform/FileNames.h"
#include "song/SongTitles.h"

TLibraryEntry::TLibraryEntry(TPath path, const TCXPrefValues& prefs) : song(std::move(path), prefs) {}

TLibraryEntry::TLibraryEntry(TPath path, const TCXPrefValues& prefs, TSongFile::TListedRegularFile listed)
    : song(std::move(path), prefs, listed)
{
}

TLibraryEntry::TLibraryEntry(const TSongFile& song) : song(song) {}

void TLibraryEntry::MakeTexts(const TCXPrefValues& prefs)
{
    artistText = ArtistText(song);
    displayTitle = MakeDisplayTitle(song.Title(), song.Subtitle(), artistText, prefs.reorderTitlesAAnThe);
    // The key is all the list orders by: kept beside it, the sort title
    // would hold every title of a long list once more.
    sortTitle.clear();
    sortKey = CollationKeyNoCaseNoWidth(MakeSortTitle(displayTitle, artistText));
    keyText = song.KeyText(prefs);
}

const std::wstring& TLibraryEntry::FileName() const
{
    static const std::wstring kNone;
    const std::wstring* name = song.Path().FileName();
    return name ? *name : kNone;
}

std::size_t TSongLibrary::Insert(std::unique_ptr<TLibraryEntry> entry)
{
    if (entry->sortKey.empty() && !entry->sortTitle.empty())
        entry->sortKey = CollationKeyNoCaseNoWidth(entry->sortTitle);
    const std::string& key = entry->sortKey;
    const std::size_t n = mEntries.size();
    std::size_t at = n;
    if (n > 0 && key <= mEntries.back()->sortKey) {
        // Upper bound: equal titles keep the order in which they were found.
        std::size_t low = 0;
        std::size_t high = n;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (key < mEntries[middle]->sortKey)
                high = middle;
            else
                low = middle + 1;
        }
        at = low;
    }
    mEntries.insert(mEntries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    return at;
}

std::size_t TSongLibrary::Insert(const TSongFile& song, const TCXPrefValues& prefs)
{
    auto entry = std::make_unique<TLibraryEntry>(song);
    entry->MakeTexts(prefs);
    return Insert(std::move(entry));
}

namespace {

// An entry to be ordered, with the first bytes of its sort key beside it:
// most comparisons end there and never reach the entry or its key's bytes,
// which lie scattered over the heap.
struct TSortRow
{
    std::uint64_t head;
    TLibraryEntry* entry;

    explicit TSortRow(TLibraryEntry* e) : head(0), entry(e)
    {
        const std::string& key = e->sortKey;
        for (std::size_t i = 0; i < sizeof head; ++i)
            head = head << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    }
    bool operator<(const TSortRow& other) const
    {
        if (head != other.head)
            return head < other.head;
        // Equal heads: the keys are equal up to their eighth byte, or one
        // ended before it (a key holds no zero bytes).
        return entry->sortKey < other.entry->sortKey;
    }
};

} // namespace

void TSongLibrary::InsertAll(std::vector<std::unique_ptr<TLibraryEntry>> entries)
{
    for (std::unique_ptr<TLibraryEntry>& entry : entries)
        if (entry->sortKey.empty() && !entry->sortTitle.empty())
            entry->sortKey = CollationKeyNoCaseNoWidth(entry->sortTitle);
    // Room first: nothing below can fail once the entries are let go.
    mEntries.reserve(mEntries.size() + entries.size());
    std::vector<TSortRow> rows;
    rows.reserve(mEntries.size() + entries.size());
    for (std::unique_ptr<TLibraryEntry>& entry : mEntries)
        rows.emplace_back(entry.release());
    const std::size_t old = rows.size();
    for (std::unique_ptr<TLibraryEntry>& entry : entries)
        rows.emplace_back(entry.release());
    entries.clear();
    // Stable throughout: equal titles keep the list's entries first, then the
    // new ones in the order given.
    std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(old), rows.end());
    std::inplace_merge(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(old), rows.end());
    mEntries.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        mEntries[i].reset(rows[i].entry);
}

std::optional<std::size_t> TSongLibrary::FindByFileName(std::wstring_view fileName) const
{
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i]->FileName() == fileName)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> TSongLibrary::FindByPath(const TPath& path) const
{
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i]->song.Path() == path)
            return i;
    return std::nullopt;
}

std::unique_ptr<TLibraryEntry> TSongLibrary::Take(std::size_t index)
{
    std::unique_ptr<TLibraryEntry> entry = std::move(mEntries[index]);
    mEntries.erase(mEntries.begin() + std::ptrdiff_t(index));
    return entry;
}

void TSongLibrary::Sort(TLibraryColumn column, bool descending)
{
    // One collation key per row, so that sorting collates each text once.
    std::vector<std::pair<std::string, std::unique_ptr<TLibraryEntry>>> rows;
    rows.reserve(mEntries.size());
    for (std::unique_ptr<TLibraryEntry>& entry : mEntries) {
        std::string key;
        switch (column) {
        case TLibraryColumn::Song:
            key = entry->sortKey.empty() ? CollationKeyNoCaseNoWidth(entry->sortTitle) : entry->sortKey;
            break;
        case TLibraryColumn::Key:
            key = CollationKeyNoCaseNoWidth(entry->keyText);
            break;
        case TLibraryColumn::Artist:
            key = CollationKeyNoCaseNoWidth(entry->artistText);
            break;
        }
        rows.emplace_back(std::move(key), std::move(entry));
    }
    std::stable_sort(rows.begin(), rows.end(), [descending](const auto& a, const auto& b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    for (std::size_t i = 0; i < rows.size(); ++i)
        mEntries[i] = std::move(rows[i].second);
}

namespace {

// A run of files that follow one another in a folder, read as songs by the
// scanning thread and, when there is one, a second reading thread. Each file
// has its own slot, so the songs can be handed on in the order of the run
// whichever thread read them.
class TFileRun
{
public:
    TFileRun(const std::wstring& prefix, const TLibraryScanOptions& options)
        : mPrefix(prefix), mOptions(options)
    {
    }

    void Add(std::string name, bool regular) { mFiles.push_back({std::move(name), regular}); }
    std::size_t Size() const { return mFiles.size(); }
    bool Empty() const { return mFiles.empty(); }

    // Prepares the slots; no thread may work on the run before. The files
    // are opened relative to the open folder, or by their paths when it is -1.
    void Open(int folder)
    {
        mFolder = folder;
        mSlots = std::make_unique<TSlot[]>(mFiles.size());
        mNext.store(0, std::memory_order_relaxed);
    }

    // Reads files of the run until none is left (or the scan is stopped).
    // Returns after one file when `once` is set.
    void Work(bool once = false)
    {
        for (;;) {
            if (mOptions.abort && mOptions.abort->load(std::memory_order_relaxed)) {
                mNext.store(mFiles.size(), std::memory_order_relaxed);
                return;
            }
            const std::size_t index = mNext.fetch_add(1, std::memory_order_relaxed);
            if (index >= mFiles.size())
                return;
            Read(index);
            if (once)
                return;
        }
    }
    bool Exhausted() const { return mNext.load(std::memory_order_relaxed) >= mFiles.size(); }
    bool Done(std::size_t index) const { return mSlots[index].done.load(std::memory_order_acquire); }

    // The song of a file that was read, null when the file has no title.
    // Rethrows what went wrong while reading it.
    std::unique_ptr<TLibraryEntry> Take(std::size_t index)
    {
        TSlot& slot = mSlots[index];
        if (slot.error)
            std::rethrow_exception(slot.error);
        return std::move(slot.entry);
    }
    std::wstring Path(std::size_t index) const { return mPrefix + DecodeFileName(mFiles[index].name); }

    void Clear()
    {
        mFiles.clear();
        mSlots.reset();
    }

private:
    struct TFile
    {
        std::string name;
        bool regular;
    };
    struct TSlot
    {
        std::unique_ptr<TLibraryEntry> entry;
        std::exception_ptr error;
        std::atomic<bool> done{false};
    };

    void Read(std::size_t index)
    {
        TSlot& slot = mSlots[index];
        const TFile& file = mFiles[index];
        try {
            // Anything but a regular file (a pipe, a device) is left to the
            // song's own checks, which never open it.
            auto entry =
                file.regular
                    ? std::make_unique<TLibraryEntry>(
                          TPath(Path(index)), *mOptions.prefs,
                          TSongFile::TListedRegularFile{mFolder, file.name.c_str(), mOptions.keepText})
                    : std::make_unique<TLibraryEntry>(TPath(Path(index)), *mOptions.prefs);
            if (!entry->song.Title().empty()) {
                if (mOptions.makeTexts)
                    entry->MakeTexts(*mOptions.prefs);
                if (mOptions.prepare)
                    mOptions.prepare(*entry);
                slot.entry = std::move(entry);
            }
        } catch (...) {
            slot.error = std::current_exception();
        }
        slot.done.store(true, std::memory_order_release);
    }

    int mFolder = -1;
    const std::wstring& mPrefix;
    const TLibraryScanOptions& mOptions;
    std::vector<TFile> mFiles;
    std::unique_ptr<TSlot[]> mSlots;
    std::atomic<std::size_t> mNext{0};
};

// The second reading thread: it joins the scanning thread on each run long
// enough to be shared, and waits in between.
class TSecondReader
{
public:
    TSecondReader() : mThread([this] { Loop(); }) {}
    ~TSecondReader()
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mQuit = true;
        }
        mWake.notify_one();
        mThread.join();
    }
    TSecondReader(const TSecondReader&) = delete;
    TSecondReader& operator=(const TSecondReader&) = delete;

    // Starts working on the run; returns at once.
    void Join(TFileRun& run)
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mRun = &run;
            mBusy = true;
        }
        mWake.notify_one();
    }
    // Waits until this thread no longer touches the run it joined.
    void Leave()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mIdle.wait(lock, [this] { return !mBusy; });
    }

private:
    // The songs this thread reads are made in the memory pool the C library
    // gives the thread, which grows one page at a time with a system call
    // for each (ten thousand songs made almost two thousand). Taking room
    // for a few thousand songs in large steps and handing it back at once
    // leaves the pool that large for the scan: the memory is given back to
    // the system, only the room stays reserved.
    static void ReservePool()
    {
        constexpr std::size_t kStep = 120 * 1024; // below the size the library maps on its own
        constexpr std::size_t kSteps = 100;
        void* steps[kSteps];
        for (void*& step : steps)
            step = std::malloc(kStep);
        for (std::size_t i = kSteps; i-- > 0;)
            std::free(steps[i]);
    }

    void Loop()
    {
        ReservePool();
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;) {
            mWake.wait(lock, [this] { return mQuit || mRun; });
            if (mQuit)
                return;
            TFileRun* run = std::exchange(mRun, nullptr);
            lock.unlock();
            run->Work();
            lock.lock();
            mBusy = false;
            mIdle.notify_one();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    TFileRun* mRun = nullptr;
    bool mBusy = false;
    bool mQuit = false;
    std::thread mThread;
};

// Runs shorter than this are read by the scanning thread alone: waking the
// second thread would cost more than it saves.
constexpr std::size_t kSharedRunSize = 8;

class TScanner
{
public:
    TScanner(const TLibraryScanOptions& options, TSongLibrary& library, TLibraryScanResult& result)
        : mOptions(options), mLibrary(library), mResult(result)
    {
    }

    bool Aborted() const { return mOptions.abort && mOptions.abort->load(std::memory_order_relaxed); }

    // Puts the songs read so far into the library, whatever ended the walk.
    void Finish() { mLibrary.InsertAll(std::move(mPending)); }
    // True when the abort flag cut the walk short (not when it was raised
    // after the last entry).
    bool Stopped() const { return mStopped; }

    // False when the folder could not be opened; errno tells why.
    bool Walk(const std::string& folder)
    {
        // Opened once: its files are opened relative to it, and the status
        // comes from the open folder.
        TFileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
        if (folderFd.Get() < 0)
            return false;
        struct stat folderStatus;
        if (::fstat(folderFd.Get(), &folderStatus) != 0)
            return false;
        // A symbolic link can lead back into a folder already being walked.
        if (!mVisited.insert({folderStatus.st_dev, folderStatus.st_ino}).second)
            return true;

        // Names with the kind the folder reports, when it reports one.
        std::vector<std::pair<std::string, unsigned char>> names;
        {
            const int listing = ::dup(folderFd.Get());
            if (listing < 0)
                return false;
            DIR* dir = ::fdopendir(listing);
            if (!dir) {
                const int error = errno;
                ::close(listing);
                errno = error;
                return false;
            }
            while (const dirent* entry = ::readdir(dir))
                if (entry->d_name[0] != '.')
                    names.emplace_back(entry->d_name, entry->d_type);
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());

        const std::wstring prefix = DecodeFileName(folder) + L"/";
        TFileRun run(prefix, mOptions);
        for (auto& [name, type] : names) {
            if (mStopped)
                break;
            bool isFolder = type == DT_DIR;
            bool isRegular = type == DT_REG;
            if (type != DT_REG && type != DT_DIR) {
                // Unknown kind or a symbolic link: ask for the attributes.
                struct stat status;
                const int found = folderFd.Get() >= 0 ? ::fstatat(folderFd.Get(), name.c_str(), &status, 0)
                                                      : ::stat((folder + "/" + name).c_str(), &status);
                if (found != 0)
                    continue;
                isFolder = S_ISDIR(status.st_mode);
                isRegular = S_ISREG(status.st_mode);
            }
            if (!isFolder) {
                run.Add(std::move(name), isRegular);
                continue;
            }
            // The files before the folder come first.
            ReadRun(run, folderFd.Get());
            if (mStopped || !mOptions.recurse)
                continue;
            if (Aborted()) {
                mStopped = true;
                break;
            }
            const std::string path = folder + "/" + name;
            // Only the folders being read stay open, however deep the tree.
            folderFd.Reset();
            if (!Walk(path)) {
                const int error = errno;
                mResult.skippedFolders.push_back({DisplayFileName(DecodeFileName(path)), ErrorText(error)});
            }
            // Should it be gone now, the files after it are looked up by path.
            folderFd.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
        }
        ReadRun(run, folderFd.Get());
        if (mOptions.progress)
            mOptions.progress(mResult.count);
        return true;
    }

private:
    // Reads the run's files and hands their songs on in the run's order.
    void ReadRun(TFileRun& run, int folder)
    {
        if (run.Empty() || mStopped) {
            run.Clear();
            return;
        }
        run.Open(folder);
        const bool shared = run.Size() >= kSharedRunSize && SecondReader();
        if (shared)
            mSecond->Join(run);
        std::size_t next = 0;
        std::exception_ptr failure;
        std::size_t failedAt = 0;
        auto handOn = [&](bool all) {
            while (next < run.Size() && !failure && !mStopped && (all || run.Done(next))) {
                if (Aborted()) {
                    mStopped = true;
                    break;
                }
                try {
                    std::unique_ptr<TLibraryEntry> entry = run.Take(next);
                    if (entry)
                        Add(std::move(entry));
                    else
                        mResult.skippedFiles.push_back(DisplayFileName(run.Path(next)));
                } catch (...) {
                    failure = std::current_exception();
                    failedAt = next;
                }
                ++next;
            }
        };
        while (!run.Exhausted() && !failure && !mStopped) {
            run.Work(true);
            handOn(false);
        }
        if (shared)
            mSecond->Leave();
        if (!failure && !mStopped)
            handOn(true);
        if (failure) {
            mResult.lastPath = run.Path(failedAt);
            run.Clear();
            std::rethrow_exception(failure);
        }
        run.Clear();
    }

    void Add(std::unique_ptr<TLibraryEntry> entry)
    {
        ++mResult.count;
        if (mOptions.take) {
            mOptions.take(std::move(entry));
        } else if (mOptions.added) {
            const std::size_t index = mLibrary.Insert(std::move(entry));
            mOptions.added(mLibrary[index], index);
        } else {
            // Nobody watches the list grow: order it once at the end.
            mPending.push_back(std::move(entry));
        }
        if (mResult.count % 10 == 0 && mOptions.progress)
            mOptions.progress(mResult.count);
    }

    // The second reading thread, started when the first long run comes, on
    // a machine with more than one processor. Null when there is none.
    TSecondReader* SecondReader()
    {
        if (!mSecond && !mNoSecond) {
            mNoSecond = std::thread::hardware_concurrency() < 2;
            if (!mNoSecond) {
                try {
                    mSecond = std::make_unique<TSecondReader>();
                } catch (const std::system_error&) {
                    mNoSecond = true; // no thread to be had: read alone
                }
            }
        }
        return mSecond.get();
    }

    const TLibraryScanOptions& mOptions;
    TSongLibrary& mLibrary;
    TLibraryScanResult& mResult;
    std::set<std::pair<dev_t, ino_t>> mVisited;
    bool mStopped = false;
    std::vector<std::unique_ptr<TLibraryEntry>> mPending;
    std::unique_ptr<TSecondReader> mSecond;
    bool mNoSecond = false;
};

} // namespace

TLibraryScanResult ScanLibrary(const TLibraryScanOptions& options, TSongLibrary& library)
{
    TLibraryScanResult result;
    std::string folder = options.folder.NativeText();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    TFileStatus status;
    if (folder.empty() || !StatFile(folder, status) || !status.isDirectory) {
        result.status = TLibraryScanStatus::FolderMissing;
        if (options.progress)
            options.progress(0);
        return result;
    }
    if (!options.prefs) {
        result.status = TLibraryScanStatus::Failed;
        result.error = "no settings given for the scan";
        return result;
    }

    TScanner scanner(options, library, result);
    bool readable = true;
    try {
        readable = scanner.Walk(folder);
        if (!readable) {
            result.status = TLibraryScanStatus::Unreadable;
            result.error = ErrorText(errno);
        } else {
            result.lastPath.clear();
        }
    } catch (const std::exception& error) {
        result.status = TLibraryScanStatus::Failed;
        result.lastPath = DisplayFileName(result.lastPath);
        result.error = error.what();
    } catch (...) {
        result.status = TLibraryScanStatus::Failed;
        result.lastPath = DisplayFileName(result.lastPath);
        result.error = "unknown error";
    }
    scanner.Finish();
    if (!readable && options.progress)
        options.progress(0);
    if (scanner.Stopped())
        result.status = TLibraryScanStatus::Aborted;
    return result;
}
