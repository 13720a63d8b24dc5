#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Path.h"
#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

// One song of the library as the song list shows it. The song keeps no
// decoded text; an output loads it again when the song is walked.
struct TLibraryEntry
{
    // Reads the song file with the given settings; the texts stay empty.
    TLibraryEntry(TPath path, const TCXPrefValues& prefs);
    // The same for a file the folder listing reported as a regular file.
    TLibraryEntry(TPath path, const TCXPrefValues& prefs, TSongFile::TListedRegularFile listed);
    // A copy of the song; the texts stay empty.
    explicit TLibraryEntry(const TSongFile& song);

    // Fills the texts and the sort key (not the sort title) from the settings.
    void MakeTexts(const TCXPrefValues& prefs);
    // The song's file name (the last component of its path), empty when none.
    const std::wstring& FileName() const;

    TSongFile song;
    std::wstring displayTitle; // column "Song"
    std::wstring sortTitle;    // order of column "Song"; empty where sortKey is made
    std::wstring keyText;      // column "Key"
    std::wstring artistText;   // column "Artist"
    // The collation key of the sort title (CollationKeyNoCaseNoWidth), so
    // that inserting into a long list does not collate texts again and again.
    std::string sortKey;
};

enum class TLibraryColumn
{
    Song,
    Key,
    Artist
};

// The song list: entries kept in the order of their sort titles, compared the
// way the user's locale sorts text with case and width ignored. Songs with
// equal sort titles stay in the order they were inserted.
class TSongLibrary
{
public:
    TSongLibrary() = default;
    TSongLibrary(TSongLibrary&&) noexcept = default;
    TSongLibrary& operator=(TSongLibrary&&) noexcept = default;

    // Inserts after every entry whose sort title is not greater; a song that
    // sorts after all others is appended without a search. Returns its index.
    // The list must be in sort-title order (as a scan leaves it).
    std::size_t Insert(std::unique_ptr<TLibraryEntry> entry);
    // The same for a copy of the song, with its texts made from the settings.
    std::size_t Insert(const TSongFile& song, const TCXPrefValues& prefs);
    // Inserts many entries at once, with the same result as inserting them one
    // by one in the order given, without moving the list once per entry.
    void InsertAll(std::vector<std::unique_ptr<TLibraryEntry>> entries);
    void Clear() { mEntries.clear(); }

    std::size_t Size() const { return mEntries.size(); }
    bool Empty() const { return mEntries.empty(); }
    const TLibraryEntry& operator[](std::size_t index) const { return *mEntries[index]; }

    // The first entry in list order whose song file name is exactly the
    // name (code unit by code unit, case matters).
    std::optional<std::size_t> FindByFileName(std::wstring_view fileName) const;
    // The entry of the song file at the path (compared as written).
    std::optional<std::size_t> FindByPath(const TPath& path) const;
    // Takes the entry out of the list; the others keep their order.
    std::unique_ptr<TLibraryEntry> Take(std::size_t index);

    // Reorders by a column's text (a header click); equal texts keep their
    // relative order.
    void Sort(TLibraryColumn column, bool descending);

private:
    std::vector<std::unique_ptr<TLibraryEntry>> mEntries;
};

enum class TLibraryScanStatus
{
    Ok,
    FolderMissing, // the songs folder does not exist or is no folder: nothing was listed
    Unreadable,    // the songs folder exists but cannot be read
    Failed,        // the walk stopped on an error; the songs listed before it stay
    Aborted        // the abort flag was raised
};

struct TLibraryScanOptions
{
    TPath folder;         // "Songs Path"
    bool recurse = false; // "Songs Path Recurse"
    // Songs take their flags and transposition from these settings, and the
    // list texts are made with them. Required.
    const TCXPrefValues* prefs = nullptr;
    // Checked after every folder entry; the walk stops soon after it is set.
    const std::atomic<bool>* abort = nullptr;
    // Called with the number of songs listed so far, at every tenth song and
    // at the end of every folder.
    std::function<void(std::size_t count)> progress;
    // Called for every song listed, with its index in the library at that moment.
    std::function<void(const TLibraryEntry& entry, std::size_t index)> added;
    // When set, every song listed is handed over to it, in the order found,
    // instead of going into the library (which stays as it was; `added` is
    // not called). For a caller that keeps the list somewhere else.
    std::function<void(std::unique_ptr<TLibraryEntry> entry)> take;
    // False: the entries' list texts and sort keys are not made (for a
    // caller that takes the songs and never shows or orders them).
    bool makeTexts = true;
    // When set, called for every song listed on the thread that read it,
    // before the song is handed on: up to two reading threads call it at
    // once, each with an entry of its own, so that work on every song runs
    // beside the reading. With keepText the song still holds its decoded
    // text when it is called, and the file is read only once.
    std::function<void(TLibraryEntry& entry)> prepare;
    bool keepText = false;
};

// A subfolder the walk could not read; it went on with the rest.
struct TSkippedFolder
{
    std::wstring path; // as shown to the user (DisplayFileName)
    std::string error; // the system's reason
};

struct TLibraryScanResult
{
    TLibraryScanStatus status = TLibraryScanStatus::Ok;
    std::size_t count = 0; // songs listed by this scan
    std::wstring lastPath; // the file being read when the walk failed; empty if none
    std::string error;     // what went wrong, for diagnostics
    // In the order met. Their songs are missing from the list, whatever the
    // status says about the rest of the walk.
    std::vector<TSkippedFolder> skippedFolders;
    // Files read that are not songs (empty, unreadable, binary, no title),
    // as shown to the user, in the order met.
    std::vector<std::wstring> skippedFiles;
};

// Walks the songs folder (and its subfolders when recursion is on) and lists
// every file that yields a title. Names that begin with "." are skipped,
// files and folders alike; every other file is read as a song, whatever its
// extension. Within one folder entries are visited in byte order of their
// names, so equal titles come out in the same order on every machine. A
// folder reached again through a symbolic link is not walked twice. A
// subfolder that cannot be read is recorded in the result and left out.
//
// Runs on any thread; it touches nothing but the library it is given and the
// callbacks, which run on the scanning thread.
TLibraryScanResult ScanLibrary(const TLibraryScanOptions& options, TSongLibrary& library);
