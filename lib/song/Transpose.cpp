// Keys and capo of a song as shown to the user, transposing a song to a named
// key, and the key sets that limit chord grids.

#include "song/Transpose.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

#include "chords/CXChords.h"
#include "chords/ChordNames.h"
#include "chords/ChordPlacement.h"
#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

namespace {

// The settings the key operations read, taken from the process's settings
// under the store lock (a full snapshot per call would be wasteful for the
// print list, which asks for every entry).
TCXPrefValues KeySettings()
{
    const TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    // Only the three members assigned below come from the settings; the rest keep their defaults,
    // so this object suits the key operations and not code that reads other preferences.
    TCXPrefValues values;
    // Held until the function returns, so the three values belong together; the caller then works
    // on its copy without the lock.
    const auto lock = prefs.Lock();
    values.useCapo = prefs.useCapo;
    values.maxCapo = prefs.maxCapo;
    values.doReMi = prefs.doReMi;
    return values;
}

// Guitar entry of the chord table for the name, without key signature.
const Cantabrix::TChordDef* TableEntry(std::wstring_view name)
{
    return Cantabrix::TCXChords::Instance().Find(name);
}

// Calls f for each run of characters without white space: " C  Am " gives "C" and "Am". The views
// point into the list, so f must not keep them longer than the list lives.
template <class F> void ForEachToken(const std::wstring& list, F&& f)
{
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && std::iswspace(list[i]))
            ++i;
        const std::size_t start = i;
        while (i < list.size() && !std::iswspace(list[i]))
            ++i;
        // Trailing white space leaves start at the end of the list; the test keeps an empty token
        // from reaching f.
        if (i > start)
            f(std::wstring_view(list).substr(start, i - start));
    }
}

// Where the chords go under the key at the index (or without a key).
Cantabrix::TChordPlacement Placement(const std::vector<Cantabrix::TChordDef>& keys, int32_t index, int capo,
                                     int transposition, const TCXPrefValues& prefs)
{
    Cantabrix::TChordPlacementInput input;
    if (!keys.empty()) {
        // An index out of range takes the nearest key: with two keys, 5 becomes 1 and -1 becomes
        // 0. The test for an empty list has to come first, as clamp needs a lower bound no greater
        // than the upper.
        const Cantabrix::TChordDef& key = keys[static_cast<std::size_t>(
            std::clamp<int32_t>(index, 0, static_cast<int32_t>(keys.size()) - 1))];
        input.hasKey = true;
        input.keyName = key.Name();
        input.keyMajor = key.IsMajor();
    }
    input.capo = capo;
    input.transposition = transposition;
    input.useCapo = prefs.useCapo;
    input.maxCapo = prefs.maxCapo;
    return Cantabrix::PlaceChords(input);
}

// The key moved by the amount: the chord table's entry for the moved name,
// else the key as it was (a name the table lacks is not moved).
const Cantabrix::TChordDef* MovedKey(const Cantabrix::TChordDef& key, int halfSteps)
{
    // This returns a pointer to the caller's own key, as does the fallback below, so the result
    // may point into the song's key list and is valid only while that list is unchanged.
    if (halfSteps == 0)
        return &key;
    if (const Cantabrix::TChordDef* moved = TableEntry(Cantabrix::TransposeChordName(key.Name(), halfSteps)))
        return moved;
    return &key;
}

std::wstring KeyName(const Cantabrix::TChordDef& key, const TCXPrefValues& prefs)
{
    return prefs.doReMi ? Cantabrix::DoReMiName(key) : key.Name();
}

} // namespace

int8_t TSongFile::ChordShiftAt(int32_t keyIndex, const TCXPrefValues& prefs) const
{
    return static_cast<int8_t>(Placement(mKeys, keyIndex, mCapo, mTransposition, prefs).chordShift);
}

int8_t TSongFile::ChordShift(const TCXPrefValues& prefs) const
{
    // A negative current key counts as the first one; Placement limits an index that is too high.
    return ChordShiftAt(std::max(mCurrentKey, 0), prefs);
}

int8_t TSongFile::ChordShift() const
{
    return ChordShift(KeySettings());
}

int8_t TSongFile::CapoFret(const TCXPrefValues& prefs) const
{
    // The song keeps its capo while "Use Capo" is off; it is merely reported as 0.
    return prefs.useCapo ? mCapo : 0;
}

int8_t TSongFile::CapoFret() const
{
    return CapoFret(KeySettings());
}

const Cantabrix::TChordDef* TSongFile::PrintedKey(int32_t index, const TCXPrefValues& prefs) const
{
    if (mKeys.empty())
        return nullptr;
    // Limited here as well as in Placement, because the index also subscripts mKeys directly.
    index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(mKeys.size()) - 1);
    // chordShift moves the key as the chords are written; DisplayedKey uses soundingShift instead,
    // which includes the capo.
    return MovedKey(mKeys[static_cast<std::size_t>(index)],
                    Placement(mKeys, index, mCapo, mTransposition, prefs).chordShift);
}

const Cantabrix::TChordDef* TSongFile::PrintedKey(int32_t index) const
{
    return PrintedKey(index, KeySettings());
}

const Cantabrix::TChordDef* TSongFile::DisplayedKey(int32_t index, const TCXPrefValues& prefs) const
{
    if (mKeys.empty())
        return nullptr;
    index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(mKeys.size()) - 1);
    const Cantabrix::TChordPlacement placement = Placement(mKeys, index, mCapo, mTransposition, prefs);
    // Both the printed chords and the capo under them make the sound.
    return MovedKey(mKeys[static_cast<std::size_t>(index)], placement.soundingShift);
}

const Cantabrix::TChordDef* TSongFile::DisplayedKey(int32_t index) const
{
    return DisplayedKey(index, KeySettings());
}

std::wstring TSongFile::KeyText(const TCXPrefValues& prefs) const
{
    std::wstring text;
    if (!mKeys.empty()) {
        // The displayed keys are joined by arrows, so keys shown as G and A read "G→A".
        for (std::size_t i = 0; i < mKeys.size(); ++i) {
            if (i > 0)
                text += L'\u2192';
            text += KeyName(*DisplayedKey(static_cast<int32_t>(i), prefs), prefs);
        }
    } else if (const int shift = ChordShift(prefs); shift != 0) {
        // Without a key only the shift can be shown, such as "+3". It comes from an int8_t, so the
        // longest text is "-128", which fits with its terminator.
        wchar_t buffer[8];
        std::swprintf(buffer, 8, L"%+d", shift);
        text = buffer;
    }
    // The capo goes in parentheses after other text, as in "G (Capo 2)", and stands alone as "Capo
    // 2" when there is neither key nor shift.
    if (const int8_t capo = CapoFret(prefs); capo > 0)
        text += text.empty() ? CapoNote(prefs) : L" (" + CapoNote(prefs) + L")";
    return text;
}

std::wstring TSongFile::KeyText() const
{
    return KeyText(KeySettings());
}

std::wstring TSongFile::CapoNote(const TCXPrefValues& prefs) const
{
    const int8_t capo = CapoFret(prefs);
    return capo > 0 ? L"Capo " + std::to_wstring(capo) : std::wstring();
}

std::wstring TSongFile::KeyHint(const TCXPrefValues& prefs) const
{
    if (mKeys.empty())
        return {};
    const int32_t index = std::max(mCurrentKey, 0);
    const Cantabrix::TChordPlacement placement = Placement(mKeys, index, mCapo, mTransposition, prefs);
    // A negative shapesCapo means there are no other shapes to suggest, while 0 is a real
    // suggestion: to play without a capo.
    if (placement.shapesCapo < 0)
        return {};
    // Names the song's own key, not the moved one: key G with shapesCapo 3 gives "or G shapes with
    // capo 3".
    const std::wstring shapes =
        L"or " +
        KeyName(mKeys[static_cast<std::size_t>(std::min<std::size_t>(index, mKeys.size() - 1))], prefs) +
        L" shapes ";
    return placement.shapesCapo == 0 ? shapes + L"without capo"
                                     : shapes + L"with capo " + std::to_wstring(placement.shapesCapo);
}

std::wstring TSongFile::KeyHint() const
{
    return KeyHint(KeySettings());
}

void TransposeToKey(TSongFile& song, const Cantabrix::TChordDef& target, const TCXPrefValues& prefs)
{
    // DisplayedKey includes the transposition, so it is cleared before the current key is read.
    // The new amount thus counts from the untransposed song and does not add to the old one.
    song.SetTransposition(0);
    const Cantabrix::TChordDef* current = song.DisplayedKey(std::max(song.CurrentKeyIndex(), 0), prefs);
    if (!current)
        return;
    // The amount carries the sign of the target's code, so that a flat target
    // key spells the chords with flats; it may reach +-35, which
    // TransposeChordName reduces.
    const int targetCode = Cantabrix::KeySignatureCode(target);
    // With target code -3 and current code 2 this gives -3 - 2 - 12 = -17. Equal codes give 12 or
    // -12, never 0.
    const int amount = targetCode - Cantabrix::KeySignatureCode(*current) + (targetCode >= 0 ? 12 : -12);
    song.SetTransposition(static_cast<int8_t>(amount));
}

void TransposeToKey(TSongFile& song, const Cantabrix::TChordDef& target)
{
    TransposeToKey(song, target, KeySettings());
}

TChordSet ChordTableEntries(const std::wstring& names)
{
    TChordSet set;
    ForEachToken(names, [&](std::wstring_view name) {
        if (const Cantabrix::TChordDef* def = TableEntry(name))
            set.insert(def);
    });
    return set;
}

TTransposeKeySets TransposeKeySets(const std::wstring& keysTranspose)
{
    TTransposeKeySets sets;
    // Taken before the lookup, so that the entries are already protected when their pointers go
    // into the sets.
    sets.reader = Cantabrix::ChordMap::TReader(Cantabrix::TCXChords::Instance());
    for (const Cantabrix::TChordDef* def : ChordTableEntries(keysTranspose))
        (def->IsMajor() ? sets.major : sets.minor).insert(def);
    return sets;
}

TKeyMenuItems KeyMenuItems(const TTransposeKeySets& sets, const TSongFile* song, const TCXPrefValues& prefs)
{
    TKeyMenuItems items;
    if (!song) {
        items.grayedStringId = kKeyMenuStringNoSong;
        return items;
    }
    const Cantabrix::TChordDef* shown = song->DisplayedKey(std::max(song->CurrentKeyIndex(), 0), prefs);
    // The displayed key may be the song's own definition when the table lacks the moved name, so
    // it is looked up again by name. A null result covers both a song without keys and a key
    // outside the table.
    const Cantabrix::TChordDef* key = shown ? TableEntry(shown->Name()) : nullptr;
    if (!key) {
        items.grayedStringId = kKeyMenuStringNoKey;
        return items;
    }
    // keys and texts grow together, so one index serves both and the menu command. The pointers
    // are not owned and rely on the reader in sets.
    for (const Cantabrix::TChordDef* def : key->IsMajor() ? sets.major : sets.minor) {
        items.keys.push_back(def);
        items.texts.push_back(prefs.doReMi ? Cantabrix::DoReMiName(*def) : def->Name());
    }
    return items;
}

TChordSet FriendlyKeySet(const TCXPrefValues& prefs)
{
    // The switch overrides the list, which is then not even read.
    if (prefs.printUnfriendlyGrids)
        return {};
    return ChordTableEntries(prefs.GetDataValue(kKeyKeysFriendlyGrids));
}

TChordSet NoGridSet(const TCXPrefValues& prefs)
{
    return ChordTableEntries(prefs.GetDataValue(kKeyChordsNoGrids));
}
