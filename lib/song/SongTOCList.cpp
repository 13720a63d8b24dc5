/*
 * Writes a table of contents into a song output as a song of its own: the heading is its title,
 * and each entry adds one lyric line with an optional page number.
 */
#include "song/SongTOCList.h"

#include <string>

#include "prefs/CXPrefs.h"
#include "song/SongOutput.h"
#include "song/SongTitles.h"

int TSongTOCList::Output(TSongOutput& output) const
{
    // Page numbering and the title order follow the settings of the moment,
    // while the heading and the page arithmetic follow the output's snapshot.
    bool pageNumbering;
    bool reorderTitles;
    {
        TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
        // The inner scope releases the lock before any output call runs.
        auto lock = prefs.Lock();
        pageNumbering = prefs.tableOfContentsPageNumbering;
        reorderTitles = prefs.reorderTitlesAAnThe;
    }
    const TCXPrefValues& snapshot = output.Prefs();

    output.NewSong();
    output.Title(snapshot.tocHeading.c_str());
    for (const TSongFileTOC* entry : mEntries) {
        std::wstring line =
            MakeDisplayTitle(entry->Title(), entry->Subtitle(), ArtistText(*entry), reorderTitles);
        // An entry whose startPage is 0 is still listed, just without a number.
        if (pageNumbering && entry->startPage != 0) {
            int page = entry->startPage;
            // Turns a physical page into a logical one: page 2, cell 1 gives 2*2+1-1 = 4 two-up,
            // or 4*2+1-3 = 6 four-up.
            if (!snapshot.numberPhysicalPagesOnly) {
                if (output.songsPerPage == 2)
                    page = 2 * page + entry->startCell - 1;
                else if (output.songsPerPage == 4)
                    page = 4 * page + entry->startCell - 3;
            }
            line += L"   ... " + std::to_wstring(page);
        }
        output.LyricLine(line.c_str());
        output.BeginSongBody();
    }
    output.NewSong();
    // The result is 1 even when there are no entries.
    return 1;
}
