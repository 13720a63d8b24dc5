#pragma once

#include <set>

#include "chords/ChordDef.h"

// Orders chord definitions by the text formed by the name followed directly by
// the key signature, compared code unit by code unit. Two definitions whose
// name and key signature concatenate to the same text count as one entry.
struct TChordDefLess
{
    bool operator()(const Cantabrix::TChordDef* a, const Cantabrix::TChordDef* b) const;
};

// A set of chord definitions as the reader hands it to ChordGrids and as it
// keeps the used, friendly-key and no-grid chords. The set does not own the
// definitions: they live in the process's chord table or in a song.
using TChordSet = std::set<const Cantabrix::TChordDef*, TChordDefLess>;
