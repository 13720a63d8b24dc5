#pragma once

#include <string>
#include <vector>

#include "chords/ChordDef.h"
#include "chords/ChordMap.h"
#include "song/ChordSet.h"

class TCXPrefValues;
class TSongFile;

// Sets the song's transposition so that its current key is shown as the
// target key. The amount carries the sign of the target's key signature code,
// so the chords are spelled with flats exactly when the target is a flat key;
// the key already shown gives +-12, a respelling. Without a key the
// transposition becomes 0.
// The key is the one that sounds (with the song's capo when "Use Capo" is on).
void TransposeToKey(TSongFile& song, const Cantabrix::TChordDef& target);
void TransposeToKey(TSongFile& song, const Cantabrix::TChordDef& target, const TCXPrefValues& prefs);

// The keys offered by the "To Key" menu: the guitar entries of the chord
// table named by the space-separated list ("Keys Transpose"), split by their
// major flag. Names the table lacks are dropped. The sets keep the table's
// definitions valid while they live, also when the user's chords that were
// among them are replaced meanwhile.
struct TTransposeKeySets
{
    TChordSet major;
    TChordSet minor;
    Cantabrix::ChordMap::TReader reader;
};
TTransposeKeySets TransposeKeySets(const std::wstring& keysTranspose);

// What the "To Key" menu shows for a song (or for none). With a usable key
// (the displayed current key is a chord-table entry): one item per key of the
// set that matches its major flag, for commands kKeyMenuFirstCommand + index,
// texts in do-re-mi spelling when "Do Re Mi" is on. Without one: no items and
// the string-table entry of the single grayed item.
inline constexpr int kKeyMenuFirstCommand = 4000;
inline constexpr int kKeyMenuStringNoSong = 131; // "Right-click on a song in the print list ..."
inline constexpr int kKeyMenuStringNoKey = 132;  // "The key signature has not been set for this song"
struct TKeyMenuItems
{
    std::vector<const Cantabrix::TChordDef*> keys;
    std::vector<std::wstring> texts;
    int grayedStringId = 0; // 0 when the menu has its key items (possibly none)
};
TKeyMenuItems KeyMenuItems(const TTransposeKeySets& sets, const TSongFile* song, const TCXPrefValues& prefs);

// The guitar entries (no key signature) of the chord table named by the
// space-separated list; names the table lacks are dropped.
TChordSet ChordTableEntries(const std::wstring& names);

// Grid limiting sets of one walk. Friendly keys: empty when "Print
// Unfriendly Grids" is on, else the entries of "Keys Friendly Grids". No-grid
// chords: the entries of "Chords No Grids".
TChordSet FriendlyKeySet(const TCXPrefValues& prefs);
TChordSet NoGridSet(const TCXPrefValues& prefs);
