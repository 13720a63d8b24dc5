#pragma once

// Where a song's chords are printed and what is said about them. The printed
// chords are what a musician plays, literally: every other text (the key
// shown in the lists, the capo by the title, the key format codes, the
// exports' {key} and {capo}) describes those chords and is derived here, so
// that all of them agree.

#include <string_view>

namespace Cantabrix {

// The pitch of a name's root, C = 0 ... B = 11, from its first letter and a
// following # or b; -1 when the name does not start with A to G.
int RootPitch(std::wstring_view name);

// An amount equal to halfSteps modulo 12 whose sign makes TransposeChordName
// spell the chords as the key they land in is written: with flats in F, Bb,
// Eb, Ab, Db, Gb and their relative minors, with sharps in G, D, A, E, B,
// F#, C# and theirs. Where the key reached does not decide (C major, A
// minor, Gb/F# and the other keys with two usual names, a key name without
// a root) the sign of halfSteps does, as it always did; so a key chosen by
// name keeps the spelling of that name. 0 stays 0; +-12 respells.
int SpelledShift(std::wstring_view keyName, bool major, int halfSteps);

// What placing a song's chords depends on. The key is the song's key as
// written (at the key index in question), absent when the song names none.
struct TChordPlacementInput
{
    bool hasKey = false;
    std::wstring_view keyName;
    bool keyMajor = true;
    int capo = 0;          // the song's own {capo}, 0 without one
    int transposition = 0; // half-steps chosen by the user
    bool useCapo = true;   // "Use Capo"
    int maxCapo = 7;       // "Max Capo": the highest capo offered as a hint
};

struct TChordPlacement
{
    // The amount by which every chord of the song (and its key) is moved,
    // for TransposeChordName: the transposition, plus the song's capo when
    // "Use Capo" is off, so that the chords then sound as printed.
    int chordShift = 0;
    // The capo the printed chords are played with: the song's own with "Use
    // Capo" on, none with it off. A transposition never adds one.
    int capo = 0;
    // From the written key to the key that sounds (printed key and capo).
    int soundingShift = 0;
    // A capo with which the song's written chord shapes sound the same as
    // the printed chords, offered as a hint only; -1 when there is none to
    // offer (the printed chords are the written shapes, or the capo would
    // lie above "Max Capo").
    int shapesCapo = -1;
};

TChordPlacement PlaceChords(const TChordPlacementInput& input);

} // namespace Cantabrix
