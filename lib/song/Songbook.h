#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Path.h"

class TCXPrefValues;
class TSongFile;
class TSongLibrary;

// One line of a songbook file: a song named by its file name alone, so that a
// songbook does not depend on where the songs folder lies.
struct TSongbookEntry
{
    std::wstring fileName;
    int8_t transposition = 0;
    bool printChords = true;
    // The autoscroll speed set for the entry (lines per minute), 0 for none.
    // Written as a word of its own only when set: older readers skip words
    // they do not know, so such a songbook still opens there.
    int16_t scrollSpeed = 0;

    bool operator==(const TSongbookEntry&) const = default;
};

// The entry that saves a songbook row: the last component of the song's
// path, its transposition and its print-chords flag.
TSongbookEntry SongbookEntryFor(const TSongFile& song);

// The bytes of a songbook file: UTF-16LE with a byte-order mark, the header
// "# Cantabrix <version>", then one line per entry
// «"name" Transpose=-2 PrintChords=yes», followed by « ScrollSpeed=14» when
// the entry has a speed, every line ended by a bare line feed.
std::string SongbookFileBytes(const std::vector<TSongbookEntry>& entries);

// Writes the file, replacing an existing one only once the new content is
// completely on disk. False (and *error set to the system's errno) when it
// cannot be written; an existing file is then left as it was.
bool WriteSongbook(const TPath& path, const std::vector<TSongbookEntry>& entries, int* error = nullptr);

// Reads the entries of a songbook text: UTF-16LE when it starts with a
// byte-order mark, else 8-bit text in the "ANSI" code page, which ends at its
// first empty line. Lines that begin with "#" are comments. Lines are read in
// pieces of at most 259 characters, each piece read as a line of its own, as
// the program always has. Never fails: what cannot be read is skipped.
std::vector<TSongbookEntry> ParseSongbook(std::string_view bytes);

// Whether the bytes can be a songbook: text (no control characters but tab,
// line ends and, in 8-bit files, the end-of-file mark) with the header line
// or at least one entry line (a quoted file name). An empty file, random
// bytes and ordinary text are not.
bool IsSongbookText(std::string_view bytes);

enum class TSongbookReadStatus
{
    Ok,
    Missing,    // the file does not exist
    Unreadable, // it exists but cannot be read
    NotSongbook // it is read, but it is not a songbook (IsSongbookText); no entries
};

TSongbookReadStatus ReadSongbook(const TPath& path, std::vector<TSongbookEntry>& entries);

// The songbook's songs, found in the library by file name (the first match in
// list order). Each is a copy of the library's song with "Print Grids" from
// the settings and the entry's transposition and print-chords flag. Entries
// that name no song of the library are left out and, when asked for, their
// names are added to *missing.
std::vector<TSongFile> ResolveSongbook(const std::vector<TSongbookEntry>& entries,
                                       const TSongLibrary& library, const TCXPrefValues& prefs,
                                       std::vector<std::wstring>* missing = nullptr);
