#include "song/Library.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <set>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

#include "platform/Codepage.h"
#include "platform/Collate.h"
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
    sortTitle = MakeSortTitle(displayTitle, artistText);
    sortKey = CollationKeyNoCaseNoWidth(sortTitle);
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

void TSongLibrary::InsertAll(std::vector<std::unique_ptr<TLibraryEntry>> entries)
{
    for (std::unique_ptr<TLibraryEntry>& entry : entries)
        if (entry->sortKey.empty() && !entry->sortTitle.empty())
            entry->sortKey = CollationKeyNoCaseNoWidth(entry->sortTitle);
    auto less = [](const std::unique_ptr<TLibraryEntry>& a, const std::unique_ptr<TLibraryEntry>& b) {
        return a->sortKey < b->sortKey;
    };
    // Stable throughout: equal titles keep the list's entries first, then the
    // new ones in the order given.
    std::stable_sort(entries.begin(), entries.end(), less);
    const std::ptrdiff_t old = static_cast<std::ptrdiff_t>(mEntries.size());
    mEntries.insert(mEntries.end(), std::make_move_iterator(entries.begin()),
                    std::make_move_iterator(entries.end()));
    std::inplace_merge(mEntries.begin(), mEntries.begin() + old, mEntries.end(), less);
}

std::optional<std::size_t> TSongLibrary::FindByFileName(std::wstring_view fileName) const
{
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i]->FileName() == fileName)
            return i;
    return std::nullopt;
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
        struct stat folderStatus;
        if (::stat(folder.c_str(), &folderStatus) != 0)
            return false;
        // A symbolic link can lead back into a folder already being walked.
        if (!mVisited.insert({folderStatus.st_dev, folderStatus.st_ino}).second)
            return true;

        // Names with the kind the folder reports, when it reports one.
        std::vector<std::pair<std::string, unsigned char>> names;
        {
            DIR* dir = ::opendir(folder.c_str());
            if (!dir)
                return false;
            while (const dirent* entry = ::readdir(dir))
                if (entry->d_name[0] != '.')
                    names.emplace_back(entry->d_name, entry->d_type);
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());

        for (const auto& [name, type] : names) {
            if (mStopped || Aborted()) {
                mStopped = true;
                break;
            }
            const std::string path = folder + "/" + name;
            bool isFolder = type == DT_DIR;
            bool isRegular = type == DT_REG;
            if (type != DT_REG && type != DT_DIR) {
                // Unknown kind or a symbolic link: ask for the attributes.
                struct stat status;
                if (::stat(path.c_str(), &status) != 0)
                    continue;
                isFolder = S_ISDIR(status.st_mode);
                isRegular = S_ISREG(status.st_mode);
            }
            if (isFolder) {
                if (mOptions.recurse && !Walk(path)) {
                    const int error = errno;
                    mResult.skippedFolders.push_back(
                        {DisplayFileName(DecodeFileName(path)), ErrorText(error)});
                }
                continue;
            }
            const std::wstring widePath = DecodeFileName(path);
            mResult.lastPath = widePath;
            // Anything else (a pipe, a device) is left to the song's own
            // checks, which never open it.
            auto entry = isRegular ? std::make_unique<TLibraryEntry>(TPath(widePath), *mOptions.prefs,
                                                                     TSongFile::TListedRegularFile{})
                                   : std::make_unique<TLibraryEntry>(TPath(widePath), *mOptions.prefs);
            if (entry->song.Title().empty())
                continue;
            entry->MakeTexts(*mOptions.prefs);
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
        if (mOptions.progress)
            mOptions.progress(mResult.count);
        return true;
    }

private:
    const TLibraryScanOptions& mOptions;
    TSongLibrary& mLibrary;
    TLibraryScanResult& mResult;
    std::set<std::pair<dev_t, ino_t>> mVisited;
    bool mStopped = false;
    std::vector<std::unique_ptr<TLibraryEntry>> mPending;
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
