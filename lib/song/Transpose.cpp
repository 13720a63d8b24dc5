// Keys and capo of a song as shown to the user, transposing a song to a named
// key, and the key sets that limit chord grids.

#include "song/Transpose.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

#include "chords/CXChords.h"
#include "chords/ChordNames.h"
#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

namespace {

// The settings the key operations read, taken from the process's settings
// under the store lock (a full snapshot per call would be wasteful for the
// print list, which asks for every entry).
TCXPrefValues KeySettings()
{
    const TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    TCXPrefValues values;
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

template <class F> void ForEachToken(const std::wstring& list, F&& f)
{
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && std::iswspace(list[i]))
            ++i;
        const std::size_t start = i;
        while (i < list.size() && !std::iswspace(list[i]))
            ++i;
        if (i > start)
            f(std::wstring_view(list).substr(start, i - start));
    }
}

} // namespace

int8_t TSongFile::ChordShift(const TCXPrefValues& prefs) const
{
    if (prefs.useCapo) {
        // The capo absorbs a shift it can reach, and the chord shapes stay.
        const int shift = (mTransposition + mCapo) % 12;
        return static_cast<int8_t>(shift < 0 || shift > prefs.maxCapo ? shift : 0);
    }
    int shift = mCapo + mTransposition;
    if (!mKeys.empty()) {
        const std::size_t index = std::min<std::size_t>(std::max(mCurrentKey, 0), mKeys.size() - 1);
        const Cantabrix::TChordDef* key = &mKeys[index];
        if (shift != 0)
            if (const Cantabrix::TChordDef* moved =
                    TableEntry(Cantabrix::TransposeChordName(key->Name(), shift)))
                key = moved;
        // A flat key is shown by a negative shift, so its chords are spelled with flats.
        if (Cantabrix::KeySignatureCode(*key) < 0)
            shift -= 12;
    }
    return static_cast<int8_t>(shift);
}

int8_t TSongFile::ChordShift() const
{
    return ChordShift(KeySettings());
}

int8_t TSongFile::CapoFret(const TCXPrefValues& prefs) const
{
    if (!prefs.useCapo)
        return 0;
    if (mTransposition == 0)
        return mCapo;
    const int fret = (mCapo + mTransposition) % 12;
    return static_cast<int8_t>(fret >= 0 && fret <= prefs.maxCapo ? fret : 0);
}

int8_t TSongFile::CapoFret() const
{
    return CapoFret(KeySettings());
}

const Cantabrix::TChordDef* TSongFile::DisplayedKey(int32_t index, const TCXPrefValues& prefs) const
{
    if (mKeys.empty())
        return nullptr;
    index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(mKeys.size()) - 1);
    const Cantabrix::TChordDef* key = &mKeys[static_cast<std::size_t>(index)];
    // First the concert key under the capo, then the shift.
    if (const int8_t capo = CapoFret(prefs); capo > 0)
        if (const Cantabrix::TChordDef* moved = TableEntry(Cantabrix::TransposeChordName(key->Name(), capo)))
            key = moved;
    if (const int8_t shift = ChordShift(prefs); shift != 0)
        if (const Cantabrix::TChordDef* moved = TableEntry(Cantabrix::TransposeChordName(key->Name(), shift)))
            key = moved;
    return key;
}

const Cantabrix::TChordDef* TSongFile::DisplayedKey(int32_t index) const
{
    return DisplayedKey(index, KeySettings());
}

std::wstring TSongFile::KeyText(const TCXPrefValues& prefs) const
{
    if (!mKeys.empty()) {
        std::wstring text;
        for (std::size_t i = 0; i < mKeys.size(); ++i) {
            if (i > 0)
                text += L'\u2192';
            const Cantabrix::TChordDef* key = DisplayedKey(static_cast<int32_t>(i), prefs);
            text += prefs.doReMi ? Cantabrix::DoReMiName(*key) : key->Name();
        }
        if (const int8_t capo = CapoFret(prefs); capo > 0)
            text += L" (Capo " + std::to_wstring(capo) + L")";
        return text;
    }
    const int shift = ChordShift(prefs);
    if (shift == 0)
        return {};
    wchar_t buffer[8];
    std::swprintf(buffer, 8, L"%+d", shift);
    return buffer;
}

std::wstring TSongFile::KeyText() const
{
    return KeyText(KeySettings());
}

void TransposeToKey(TSongFile& song, const Cantabrix::TChordDef& target)
{
    song.SetTransposition(0);
    const Cantabrix::TChordDef* current = song.DisplayedKey(std::max(song.CurrentKeyIndex(), 0));
    if (!current)
        return;
    // The amount carries the sign of the target's code, so that a flat target
    // key spells the chords with flats; it may reach +-35, which
    // TransposeChordName reduces.
    const int targetCode = Cantabrix::KeySignatureCode(target);
    const int amount = targetCode - Cantabrix::KeySignatureCode(*current) + (targetCode >= 0 ? 12 : -12);
    song.SetTransposition(static_cast<int8_t>(amount));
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
    const Cantabrix::TChordDef* key = shown ? TableEntry(shown->Name()) : nullptr;
    if (!key) {
        items.grayedStringId = kKeyMenuStringNoKey;
        return items;
    }
    for (const Cantabrix::TChordDef* def : key->IsMajor() ? sets.major : sets.minor) {
        items.keys.push_back(def);
        items.texts.push_back(prefs.doReMi ? Cantabrix::DoReMiName(*def) : def->Name());
    }
    return items;
}

TChordSet FriendlyKeySet(const TCXPrefValues& prefs)
{
    if (prefs.printUnfriendlyGrids)
        return {};
    return ChordTableEntries(prefs.GetDataValue(kKeyKeysFriendlyGrids));
}

TChordSet NoGridSet(const TCXPrefValues& prefs)
{
    return ChordTableEntries(prefs.GetDataValue(kKeyChordsNoGrids));
}
