#pragma once

// The reader's warnings about a song, each with the place it arose, for the
// song editor's marks and for "cantabrix check".

#include <string>
#include <vector>

#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

struct TSongWarning
{
    TTextPlace place;
    std::wstring text;

    bool operator==(const TSongWarning& other) const
    {
        return place.line == other.place.line && place.column == other.place.column && text == other.text;
    }
};

struct TSongCheck
{
    bool readable = false; // false: the file gave no text (missing, unreadable, empty)
    // In order of their places; a warning met again (a chorus shown once more)
    // is listed once.
    std::vector<TSongWarning> warnings;
};

// Walks songs with the given settings, chords looked up whatever "Print
// Chords" says, and gathers every warning the reader reports. Made once for
// many songs: it keeps its own copy of the settings.
class TSongChecker
{
public:
    explicit TSongChecker(const TCXPrefValues& prefs);
    // The song's own settings (transposition, ukulele) apply. The song is
    // walked (its text loaded) and left as it was otherwise.
    TSongCheck Check(TSongFile& song) const;

private:
    TCXPrefValues mPrefs;
};
