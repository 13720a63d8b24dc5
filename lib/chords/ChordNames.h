#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "chords/ChordDef.h"

namespace Cantabrix {

// Note spellings used by transposition. The sharp table rises by a half-step
// per index from A, the flat table falls by a half-step per index from G.
extern const wchar_t* const kSharpNotes[12];
extern const wchar_t* const kFlatNotes[12];

// Moves every upper-case note letter A..G of the text (with a following # or b)
// by the given half-steps: sharps for a positive amount, flats for a negative
// one, so +12 / -12 respell without moving. Other characters stay. Results are
// memoised for the life of the process; safe to call from any thread.
std::wstring TransposeChordName(std::wstring_view text, int halfSteps);

// Entries in the transposition memo (it only grows).
std::size_t TransposeMemoSize();

// The key's relative major as half-steps above C, negative for a key written
// with flats (C major counts as flat: -12; A minor is 0).
int KeySignatureCode(std::wstring_view keyName, bool major);
inline int KeySignatureCode(const TChordDef& key)
{
    return KeySignatureCode(key.Name(), key.IsMajor());
}

// C D E F G A B (upper case only) become Do Re Mi Fa Sol La Si.
std::wstring DoReMiSpelling(std::wstring_view name);
// The record's do-re-mi name, computed on first use and kept in the record.
inline const std::wstring& DoReMiName(const TChordDef& def)
{
    return def.DoReMiName();
}

} // namespace Cantabrix
