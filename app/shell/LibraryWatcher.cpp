/*
 * Reports additions, changes and removals in a folder tree through callbacks, from inotify events
 * while watches can be had and from timed comparisons otherwise. Watch() drops the old state,
 * opens the inotify descriptor and walks the tree through AddFolder(). ReadEvents() and Poll()
 * then turn what they find into paths in mPending and mGoneFolders, and the mSettle timer leads to
 * Report(), which hands both sets to the callbacks. mFolders holds the known folders;
 * mWatchFolders and mListings have to be kept in step with it.
 */
#include "shell/LibraryWatcher.h"

#include <cerrno>
#include <vector>

#include <QSocketNotifier>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a song file or a folder of songs can go through. IN_CLOSE_WRITE,
// not IN_MODIFY: a file being written is read once it is complete.
constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool Hidden(const char* name)
{
    // The library skips names that begin with "." (and so "." and "..").
    return name[0] == '.';
}

std::string Join(const std::string& folder, const char* name)
{
    // A folder that ends in "/" gets no second one: "/" and "a" give "/a", "/songs" and "a" give
    // "/songs/a".
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsFolder(const std::string& path)
{
    struct stat st
    {
    };
    // stat() follows symbolic links, so a link to a folder counts as one; a path that can't be
    // read counts as no folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// Only wires the timers; nothing is watched until Watch() is called. mSettle is single-shot and
// starting it again restarts the pause, so changes at 0 and 100 ms are reported together at about
// 250 ms.
CLibraryWatcher::CLibraryWatcher(TCallbacks callbacks, QObject* parent, std::size_t maxWatches)
    : QObject(parent), mCallbacks(std::move(callbacks)), mMaxWatches(maxWatches)
{
    mSettle.setSingleShot(true);
    mSettle.setInterval(kSettleMilliseconds);
    connect(&mSettle, &QTimer::timeout, this, &CLibraryWatcher::Report);
    mPoll.setInterval(kPollMilliseconds);
    connect(&mPoll, &QTimer::timeout, this, &CLibraryWatcher::Poll);
}

CLibraryWatcher::~CLibraryWatcher()
{
    Stop();
}

void CLibraryWatcher::Stop()
{
    // The notifier goes before the descriptor is closed, since it must not listen on a closed or
    // reused number. Closing the descriptor also releases its inotify watches, so none is removed
    // singly.
    mNotifier.reset();
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    mWatchFolders.clear();
    mFolders.clear();
    mListings.clear();
    mPending.clear();
    mGoneFolders.clear();
    mPolling = false;
    mSettle.stop();
    mPoll.stop();
}

void CLibraryWatcher::Watch(const std::string& folder, bool recurse)
{
    Stop();
    mRoot = folder;
    mRecurse = recurse;
    if (folder.empty())
        return;
    mFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (mFd >= 0) {
        mNotifier = std::make_unique<QSocketNotifier>(mFd, QSocketNotifier::Read);
        connect(mNotifier.get(), &QSocketNotifier::activated, this, &CLibraryWatcher::ReadEvents);
    }
    AddFolder(folder, false);
}

bool CLibraryWatcher::AddWatch(const std::string& folder)
{
    // Once polling has begun no further watch is asked for. With mMaxWatches at 2, the third
    // folder finds two entries in mWatchFolders and is refused, which makes AddFolder() switch to
    // polling.
    if (mFd < 0 || mPolling || (mMaxWatches != 0 && mWatchFolders.size() >= mMaxWatches))
        return false;
    const int wd = ::inotify_add_watch(mFd, folder.c_str(), kEvents);
    if (wd < 0)
        return false;
    mWatchFolders[wd] = folder;
    mFolders[folder] = wd;
    return true;
}

// Registers a folder and, when recursing, those below it. reportFiles is false for the first walk,
// whose files are no news, and true for a folder that turns up later, whose files are. A folder
// already known returns at once.
void CLibraryWatcher::AddFolder(const std::string& folder, bool reportFiles)
{
    // The watch is set before the folder is read, so a file arriving in between shows up in the
    // reading, as an event, or both; mPending is a set and keeps it once.
    if (mFolders.count(folder))
        return;
    if (!AddWatch(folder)) {
        // Out of watches (or none to be had): from now on every folder is
        // compared with what it held, the watched ones included.
        mFolders[folder] = -1;
        StartPolling();
    }
    // The baseline for the next Poll(); without it every entry would look new there.
    if (mPolling)
        mListings[folder] = List(folder);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (Hidden(entry->d_name))
            continue;
        const std::string path = Join(folder, entry->d_name);
        // Some file systems don't fill in d_type and give DT_UNKNOWN; only then is the extra
        // stat() spent.
        const bool isFolder = entry->d_type == DT_DIR || (entry->d_type == DT_UNKNOWN && IsFolder(path));
        if (isFolder) {
            if (mRecurse)
                AddFolder(path, reportFiles);
        } else if (reportFiles) {
            Note(path);
        }
    }
    ::closedir(dir);
}

void CLibraryWatcher::ForgetFolder(const std::string& folder)
{
    // The slash keeps siblings apart: forgetting "/songs/rock" takes "/songs/rock/live" along but
    // leaves "/songs/rocket".
    const std::string prefix = folder + "/";
    for (auto it = mFolders.begin(); it != mFolders.end();) {
        if (it->first == folder || it->first.starts_with(prefix)) {
            if (it->second >= 0) {
                ::inotify_rm_watch(mFd, it->second);
                mWatchFolders.erase(it->second);
            }
            mListings.erase(it->first);
            it = mFolders.erase(it);
        } else {
            ++it;
        }
    }
}

// Drains the inotify queue. The descriptor is non-blocking, so read() returns -1 when nothing is
// left and the loop ends instead of hanging the window.
void CLibraryWatcher::ReadEvents()
{
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(mFd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Moves on before the event is looked at, so that each "continue" below reaches the
            // next one. Events vary in length: a 16-byte header with "a.txt" padded to 16 bytes
            // takes 32.
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: every folder is read again, once this
                // handler has returned (the notifier is replaced).
                QTimer::singleShot(0, this, [this] {
                    const std::string root = mRoot;
                    Watch(root, mRecurse);
                    for (const auto& [folder, wd] : mFolders)
                        for (const auto& [name, entry] : List(folder))
                            if (!entry.folder)
                                Note(Join(folder, name.c_str()));
                });
                return;
            }
            // Events may still be queued for a folder that ForgetFolder() has dropped, among them
            // the IN_IGNORED that removing a watch causes; their descriptor is no longer in the
            // map.
            const auto folder = mWatchFolders.find(event->wd);
            if (folder == mWatchFolders.end())
                continue;
            // For a subfolder the event of its parent, which carries the name, does the work; the
            // root has no watched parent, so it is noted here.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                if (folder->second == mRoot)
                    mGoneFolders.insert(folder->second);
                continue;
            }
            if (event->len == 0 || Hidden(event->name))
                continue;
            const std::string path = Join(folder->second, event->name);
            if (event->mask & IN_ISDIR) {
                if (!mRecurse)
                    continue;
                // Files may have been put into the new folder before its watch existed, so those
                // found in it are reported too.
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    AddFolder(path, true);
                else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                    ForgetFolder(path);
                    mGoneFolders.insert(path);
                }
                mSettle.start();
                continue;
            }
            Note(path);
        }
    }
}

// Additions, changes and removals all end here as a bare path, so whoever takes fileChanged has to
// look whether the file still exists.
void CLibraryWatcher::Note(const std::string& path)
{
    mPending.insert(path);
    mSettle.start();
}

void CLibraryWatcher::Report()
{
    std::set<std::string> gone;
    std::set<std::string> files;
    // Both sets are emptied before the first callback, so a callback that leads to new changes or
    // calls Watch() doesn't disturb the loops. Folders go first: if one is removed and made again
    // within the pause, its new files are reported after its removal.
    gone.swap(mGoneFolders);
    files.swap(mPending);
    for (const std::string& folder : gone)
        if (mCallbacks.folderGone)
            mCallbacks.folderGone(folder);
    for (const std::string& path : files)
        if (mCallbacks.fileChanged)
            mCallbacks.fileChanged(path);
}

// Switches to comparing for good, until Stop(). Folders already known get their baseline now,
// including the one AddFolder() has just entered with -1.
void CLibraryWatcher::StartPolling()
{
    if (mPolling)
        return;
    mPolling = true;
    for (const auto& [folder, wd] : mFolders)
        mListings[folder] = List(folder);
    mPoll.start();
    // Stop() leaves mPollingSaid alone, so a later Watch() that also ends in polling doesn't
    // announce it again.
    if (!mPollingSaid && mCallbacks.pollingStarted) {
        mPollingSaid = true;
        mCallbacks.pollingStarted();
    }
}

// Reads one level only, with names relative to the folder. A folder that can't be opened gives the
// same empty listing as an empty one, which is why Poll() also asks IsFolder().
CLibraryWatcher::TListing CLibraryWatcher::List(const std::string& folder)
{
    TListing listing;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return listing;
    // On success the stream owns fd and closedir() closes it; on failure fd is still ours to
    // close.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return listing;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (Hidden(entry->d_name))
            continue;
        struct stat st
        {
        };
        // An entry that vanished between readdir() and here is left out, as if already removed.
        if (::fstatat(fd, entry->d_name, &st, 0) != 0)
            continue;
        listing[entry->d_name] = {std::int64_t(st.st_mtim.tv_sec), std::int64_t(st.st_mtim.tv_nsec),
                                  std::uint64_t(st.st_size), S_ISDIR(st.st_mode)};
    }
    ::closedir(dir);
    return listing;
}

void CLibraryWatcher::Poll()
{
    // The inotify events of the folders still watched arrive as well; the
    // comparison finds what they would say and more, and reports it once.
    std::vector<std::string> folders;
    // A copy of the names, because AddFolder() and ForgetFolder() change mFolders during the loop.
    for (const auto& [folder, wd] : mFolders)
        folders.push_back(folder);
    for (const std::string& folder : folders) {
        if (!mFolders.count(folder))
            continue; // gone with a folder above it
        const TListing now = List(folder);
        // The reference stays valid while subfolders are added or forgotten, as std::map doesn't
        // move its other elements.
        TListing& before = mListings[folder];
        if (now.empty() && !IsFolder(folder)) {
            ForgetFolder(folder);
            mGoneFolders.insert(folder);
            mSettle.start();
            continue;
        }
        for (const auto& [name, entry] : now) {
            const auto old = before.find(name);
            const bool changed = old == before.end() || old->second.mtime != entry.mtime ||
                                 old->second.mtimeNsec != entry.mtimeNsec || old->second.size != entry.size ||
                                 old->second.folder != entry.folder;
            if (!changed)
                continue;
            const std::string path = Join(folder, name.c_str());
            if (entry.folder) {
                // A known folder gets a new time whenever something in it is added or removed;
                // that is left to its own listing, and only a name that wasn't a folder before is
                // added.
                if (mRecurse && (old == before.end() || !old->second.folder))
                    AddFolder(path, true);
            } else {
                Note(path);
            }
        }
        for (const auto& [name, entry] : before) {
            if (now.count(name))
                continue;
            const std::string path = Join(folder, name.c_str());
            if (entry.folder) {
                ForgetFolder(path);
                mGoneFolders.insert(path);
                mSettle.start();
            } else {
                Note(path);
            }
        }
        if (mFolders.count(folder))
            mListings[folder] = now;
    }
}
