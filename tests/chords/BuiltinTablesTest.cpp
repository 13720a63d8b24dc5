// Musical check of every built-in fingering: the notes a row makes sound must be the notes its name
// asks for, and the shape must be one a hand can hold. A wrong row shows up on every printed grid.
#include "chords/BuiltinTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace Cantabrix;

namespace {

// A fret cell holds 0 for an open string, 1 to 13 for a row counted from the base fret, or one of
// these two marks above that range.
constexpr int kAbsent = 14; // u
constexpr int kMuted = 15;  // x

// Half-steps above the root. Enharmonic intervals share a value (the #9 sounds as a minor third).
enum : int
{
    // Each value is used as a bit position by Tones, so the root is bit 0, the bit CheckMusic adds
    // to every set of required notes.
    kRoot = 0,
    kFlat9 = 1,
    kNinth = 2, // also the 2 of sus2 and add2
    kSharp9 = 3,
    kMinor3 = 3,
    kMajor3 = 4,
    kFourth = 5, // also the 11
    kFlat5 = 6,
    kSharp11 = 6,
    kFifth = 7,
    kSharp5 = 8,
    kSixth = 9, // also the 13 and the diminished seventh
    kDim7 = 9,
    kFlat7 = 10,
    kMajor7 = 11,
};

using TMask = unsigned; // bit n = the note n half-steps above the root

// Builds the set as bits: {0, 4, 7} gives 1 + 16 + 128 = 145. Intervals must not be negative,
// since the remainder would be negative too and the shift undefined.
constexpr TMask Tones(std::initializer_list<int> intervals)
{
    TMask mask = 0;
    // The remainder folds intervals beyond an octave, so 14 sets the same bit as 2.
    for (int i : intervals)
        mask |= 1u << (i % 12);
    return mask;
}

// How the quality part of a name (the text between the root and an optional "/bass") is read.
// `may` lists every note that is allowed to sound, `must` the notes that have to sound besides the
// root, which always has to. The fifth is optional unless it is altered. `bass` is the interval that
// must be the lowest note when the quality itself names one.
struct TReading
{
    // Compared with the whole text after the root, never as a prefix, so "m" does not catch "m7"
    // and the order of the rows does not matter.
    const wchar_t* quality;
    // Bits count from the chord's root, not from C; CheckMusic moves them to real notes with
    // Transpose.
    TMask may;
    TMask must;
    // Used only in failure messages, to show which reading a row was judged by.
    const char* howRead;
    // The default -1 leaves the root as the expected lowest note. Only "m/C#m" sets it, because
    // that text is matched whole and never reaches the slash handling in ReadName.
    int bass = -1;
};

// clang-format off
const TReading kReadings[] = {
    // Plain qualities.
    {L"",         Tones({kRoot, kMajor3, kFifth}),                 Tones({kMajor3}),                    "major triad"},
    {L"maj",      Tones({kRoot, kMajor3, kFifth}),                 Tones({kMajor3}),                    "major triad"},
    {L"m",        Tones({kRoot, kMinor3, kFifth}),                 Tones({kMinor3}),                    "minor triad"},
    {L"min",      Tones({kRoot, kMinor3, kFifth}),                 Tones({kMinor3}),                    "minor triad"},
    {L"+",        Tones({kRoot, kMajor3, kSharp5}),                Tones({kMajor3, kSharp5}),           "augmented"},
    {L"aug",      Tones({kRoot, kMajor3, kSharp5}),                Tones({kMajor3, kSharp5}),           "augmented"},
    {L"dim",      Tones({kRoot, kMinor3, kFlat5, kDim7}),          Tones({kMinor3, kFlat5}),            "diminished, triad or seventh"},
    {L"5",        Tones({kRoot, kFifth}),                          Tones({kFifth}),                     "power chord"},
    {L"6",        Tones({kRoot, kMajor3, kFifth, kSixth}),         Tones({kMajor3, kSixth}),            "major sixth"},
    {L"m6",       Tones({kRoot, kMinor3, kFifth, kSixth}),         Tones({kMinor3, kSixth}),            "minor sixth"},
    {L"min6",     Tones({kRoot, kMinor3, kFifth, kSixth}),         Tones({kMinor3, kSixth}),            "minor sixth"},
    {L"7",        Tones({kRoot, kMajor3, kFifth, kFlat7}),         Tones({kMajor3, kFlat7}),            "dominant seventh"},
    {L"m7",       Tones({kRoot, kMinor3, kFifth, kFlat7}),         Tones({kMinor3, kFlat7}),            "minor seventh"},
    {L"min7",     Tones({kRoot, kMinor3, kFifth, kFlat7}),         Tones({kMinor3, kFlat7}),            "minor seventh"},
    {L"maj7",     Tones({kRoot, kMajor3, kFifth, kMajor7}),        Tones({kMajor3, kMajor7}),           "major seventh"},
    {L"9",        Tones({kRoot, kMajor3, kFifth, kFlat7, kNinth}), Tones({kMajor3, kFlat7, kNinth}),    "dominant ninth"},
    {L"m9",       Tones({kRoot, kMinor3, kFifth, kFlat7, kNinth}), Tones({kMinor3, kFlat7, kNinth}),    "minor ninth"},
    {L"maj9",     Tones({kRoot, kMajor3, kFifth, kMajor7, kNinth}), Tones({kMajor3, kMajor7, kNinth}),  "major ninth"},
    // Players drop the third of an eleventh chord (it clashes with the 11), and the ninth with it.
    {L"11",       Tones({kRoot, kMajor3, kFifth, kFlat7, kNinth, kFourth}), Tones({kFlat7, kFourth}),   "eleventh, third optional"},
    {L"m11",      Tones({kRoot, kMinor3, kFifth, kFlat7, kNinth, kFourth}), Tones({kMinor3, kFlat7, kFourth}), "minor eleventh, ninth optional"},
    // A thirteenth keeps third, seventh and 13; the 11 is left out as players do.
    {L"13",       Tones({kRoot, kMajor3, kFifth, kFlat7, kNinth, kSixth}), Tones({kMajor3, kFlat7, kSixth}), "dominant thirteenth"},
    {L"sus",      Tones({kRoot, kFourth, kFifth}),                 Tones({kFourth}),                    "suspended fourth"},
    {L"sus4",     Tones({kRoot, kFourth, kFifth}),                 Tones({kFourth}),                    "suspended fourth"},
    {L"sus2",     Tones({kRoot, kNinth, kFifth}),                  Tones({kNinth}),                     "suspended second"},
    {L"7sus4",    Tones({kRoot, kFourth, kFifth, kFlat7}),         Tones({kFourth, kFlat7}),            "seventh, suspended fourth"},
    {L"7sus2",    Tones({kRoot, kNinth, kFifth, kFlat7}),          Tones({kNinth, kFlat7}),             "seventh, suspended second"},
    {L"add9",     Tones({kRoot, kMajor3, kFifth, kNinth}),         Tones({kMajor3, kNinth}),            "major triad with the ninth"},
    {L"(add9)",   Tones({kRoot, kMajor3, kFifth, kNinth}),         Tones({kMajor3, kNinth}),            "major triad with the ninth"},
    {L"madd9",    Tones({kRoot, kMinor3, kFifth, kNinth}),         Tones({kMinor3, kNinth}),            "minor triad with the ninth"},
    {L"m(add9)",  Tones({kRoot, kMinor3, kFifth, kNinth}),         Tones({kMinor3, kNinth}),            "minor triad with the ninth"},
    {L"m7b5",     Tones({kRoot, kMinor3, kFlat5, kFlat7}),         Tones({kMinor3, kFlat5, kFlat7}),    "half-diminished"},
    {L"mmaj7",    Tones({kRoot, kMinor3, kFifth, kMajor7}),        Tones({kMinor3, kMajor7}),           "minor with major seventh"},
    {L"m(maj7)",  Tones({kRoot, kMinor3, kFifth, kMajor7}),        Tones({kMinor3, kMajor7}),           "minor with major seventh"},
    {L"7#9",      Tones({kRoot, kMajor3, kFifth, kFlat7, kSharp9}), Tones({kMajor3, kFlat7, kSharp9}),  "seventh, sharp ninth"},
    {L"7(#9)",    Tones({kRoot, kMajor3, kFifth, kFlat7, kSharp9}), Tones({kMajor3, kFlat7, kSharp9}),  "seventh, sharp ninth"},
    {L"7b9",      Tones({kRoot, kMajor3, kFifth, kFlat7, kFlat9}), Tones({kMajor3, kFlat7, kFlat9}),    "seventh, flat ninth"},
    {L"7(b9)",    Tones({kRoot, kMajor3, kFifth, kFlat7, kFlat9}), Tones({kMajor3, kFlat7, kFlat9}),    "seventh, flat ninth"},
    {L"7(b5)",    Tones({kRoot, kMajor3, kFlat5, kFlat7}),         Tones({kMajor3, kFlat5, kFlat7}),    "seventh, flat fifth"},
    {L"m#5",      Tones({kRoot, kMinor3, kSharp5}),                Tones({kMinor3, kSharp5}),           "minor, sharp fifth"},
    {L"m(#5)",    Tones({kRoot, kMinor3, kSharp5}),                Tones({kMinor3, kSharp5}),           "minor, sharp fifth"},
    {L"m9(maj7)", Tones({kRoot, kMinor3, kFifth, kMajor7, kNinth}), Tones({kMinor3, kMajor7, kNinth}),  "minor ninth with major seventh"},

    // Unusual spellings found in the table, and how they are read.
    {L"4",        Tones({kRoot, kFourth, kFifth}),                 Tones({kFourth}),                    "A4, C4: old shorthand for sus4"},
    {L"7+",       Tones({kRoot, kMajor3, kSharp5, kFlat7}),        Tones({kMajor3, kSharp5, kFlat7}),   "A7+: seventh with raised fifth (7#5), not maj7"},
    {L"7+5",      Tones({kRoot, kMajor3, kSharp5, kFlat7}),        Tones({kMajor3, kSharp5, kFlat7}),   "B7+5: seventh with raised fifth"},
    {L"7(9+)",    Tones({kRoot, kMajor3, kFifth, kFlat7, kSharp9}), Tones({kMajor3, kFlat7, kSharp9}),  "A7(9+): seventh, sharp ninth"},
    {L"7(5b)",    Tones({kRoot, kMajor3, kFlat5, kFlat7}),         Tones({kMajor3, kFlat5, kFlat7}),    "E7(5b): seventh, flat fifth"},
    {L"7(11)",    Tones({kRoot, kMajor3, kFifth, kFlat7, kFourth}), Tones({kMajor3, kFlat7, kFourth}),  "E7(11): seventh with added 11, third kept"},
    {L"9(11)",    Tones({kRoot, kMajor3, kFifth, kFlat7, kNinth, kFourth}), Tones({kFlat7, kFourth}),   "C9(11): an eleventh chord"},
    {L"9sus",     Tones({kRoot, kFourth, kFifth, kFlat7, kNinth}), Tones({kFourth, kFlat7, kNinth}),    "A9sus: ninth, suspended fourth"},
    {L"11/13",    Tones({kRoot, kMajor3, kFourth, kFifth, kFlat7, kNinth, kSixth}), Tones({kFlat7, kFourth, kSixth}),
                                                                                                        "B11/13: thirteenth with the 11 (not a slash chord), third optional"},
    {L"6sus4",    Tones({kRoot, kFourth, kFifth, kSixth}),         Tones({kFourth, kSixth}),            "sixth, suspended fourth"},
    {L"6(sus4)",  Tones({kRoot, kFourth, kFifth, kSixth}),         Tones({kFourth, kSixth}),            "sixth, suspended fourth"},
    {L"7(sus4)",  Tones({kRoot, kFourth, kFifth, kFlat7}),         Tones({kFourth, kFlat7}),            "seventh, suspended fourth"},
    {L"maj7sus4", Tones({kRoot, kFourth, kFifth, kMajor7}),        Tones({kFourth, kMajor7}),           "major seventh, suspended fourth"},
    {L"sus9",     Tones({kRoot, kNinth, kFifth}),                  Tones({kNinth}),                     "Csus9: the ninth replaces the third, as sus2"},
    {L"add2",     Tones({kRoot, kMajor3, kFifth, kNinth}),         Tones({kMajor3, kNinth}),            "Cadd2/B: major triad with the second"},
    {L"9add6",    Tones({kRoot, kMajor3, kFifth, kSixth, kNinth, kFlat7}), Tones({kMajor3, kSixth, kNinth}),
                                                                                                        "D9add6: six-nine; the seventh may sound (13 reading)"},
    {L"9(add6)",  Tones({kRoot, kMajor3, kFifth, kSixth, kNinth, kFlat7}), Tones({kMajor3, kSixth, kNinth}),
                                                                                                        "D9(add6): as D9add6"},
    {L"m#7",      Tones({kRoot, kMinor3, kFifth, kMajor7}),        Tones({kMinor3, kMajor7}),           "Am#7, Dm#7: minor with major (raised) seventh"},
    {L"m(#7)",    Tones({kRoot, kMinor3, kFifth, kMajor7}),        Tones({kMinor3, kMajor7}),           "Dm(#7): minor with major seventh"},
    {L"m(7#)",    Tones({kRoot, kMinor3, kFifth, kMajor7}),        Tones({kMinor3, kMajor7}),           "Am(7#): minor with major seventh"},
    {L"m6(5b)",   Tones({kRoot, kMinor3, kFlat5, kSixth}),         Tones({kMinor3, kFlat5, kSixth}),    "Dm6(5b): minor sixth, flat fifth (= diminished seventh)"},
    {L"m7-5",     Tones({kRoot, kMinor3, kFlat5, kFlat7}),         Tones({kMinor3, kFlat5, kFlat7}),    "F#m7-5: half-diminished"},
    {L"m7sus4",   Tones({kRoot, kMinor3, kFourth, kFifth, kFlat7}), Tones({kFourth, kFlat7}),           "Am7sus4: minor seventh with the fourth; minor third may sound"},
    {L"msus4",    Tones({kRoot, kMinor3, kFourth, kFifth}),        Tones({kFourth}),                    "Emsus4: minor with the fourth; minor third may sound"},
    {L"m(sus4)",  Tones({kRoot, kMinor3, kFourth, kFifth}),        Tones({kFourth}),                    "Em(sus4): as Emsus4"},
    {L"msus9",    Tones({kRoot, kMinor3, kFifth, kNinth}),         Tones({kMinor3, kNinth}),            "Bmsus9: minor with the ninth (the m only means something if the third sounds)"},
    {L"m(sus9)",  Tones({kRoot, kMinor3, kFifth, kNinth}),         Tones({kMinor3, kNinth}),            "Bm(sus9): as Bmsus9"},
    {L"m9maj7",   Tones({kRoot, kMinor3, kFifth, kMajor7, kNinth}), Tones({kMinor3, kMajor7, kNinth}),  "G#m9maj7: minor ninth with major seventh"},
    {L"+7+11",    Tones({kRoot, kMajor3, kSharp5, kFlat7, kSharp11}), Tones({kMajor3, kSharp5, kFlat7, kSharp11}),
                                                                                                        "F+7+11: augmented seventh with sharp eleventh"},
    {L"maj7(+5)", Tones({kRoot, kMajor3, kSharp5, kMajor7}),       Tones({kMajor3, kSharp5, kMajor7}),  "Fmaj7(+5): major seventh, raised fifth"},
    {L"m/C#m",    Tones({kRoot, kMinor3, kFifth}),                 Tones({kMinor3}),                    "F#m/C#m: F#m over its fifth C# (the second m is a slip)", kFifth},
};
// clang-format on
// Not in the table above: "add" followed by a note letter (BaddE, B(addE), CaddD, C(addD), FaddG),
// read as the major triad plus that note, which has to sound; and "X/Y" with a note Y, read as X
// over the bass note Y.

// Names listed in a single space-separated text, in load order.
const wchar_t* const kSixStringOrder =
    L"Ab Ab+ Ab4 Ab7 Ab11 Absus Absus4 Abdim Abmaj Abmaj7 Abmin Abm Abm7 A A+ A4 A6 A7 A7+ A7(9+) A9 A11 A13 "
    L"A7sus4 A9sus Asus Asus2 Asus4 Adim Amaj Amaj7 Adim Amin A/D A/F# A/G# Am Am#7 Am(7#) Am6 Am7 Am7sus4 "
    L"Am9 Am/G Amadd9 Am(add9) A# A#+ A#4 A#7 A#sus A#sus4 A#maj A#maj7 A#dim A#min A#m A#m7 Bb Bb+ Bb4 Bb6 "
    L"Bb7 Bb9 Bb11 Bbsus Bbsus4 Bbmaj Bbmaj7 Bbdim Bbmin Bbm Bbm7 Bbm9 B B+ B4 B7 B7+ B7+5 B7#9 B7(#9) B9 "
    L"B11 "
    L"B11/13 B13 Bsus Bsus4 Bmaj Bmaj7 Bdim Bmin B/F# BaddE B(addE) BaddE/F# Bm Bm6 Bm7 Bmmaj7 Bm(maj7) "
    L"Bmsus9 Bm(sus9) Bm7b5 C C+ C4 C6 C7 C9 C9(11) C11 Csus Csus2 Csus4 Csus9 Cmaj Cmaj7 Cmin Cdim C/B "
    L"Cadd2/B CaddD C(addD) Cadd9 C(add9) Cm Cm7 Cm11 C# C#+ C#4 C#7 C#7(b5) C#sus C#sus4 C#maj C#maj7 C#dim "
    L"C#min C#add9 C#(add9) C#m C#m7 Db Db+ Db7 Dbsus Dbsus4 Dbmaj Dbmaj7 Dbdim Dbmin Dbm Dbm7 D D+ D4 D6 D7 "
    L"D7#9 D7(#9) D9 D11 Dsus Dsus2 Dsus4 D7sus2 D7sus4 Dmaj Dmaj7 Ddim Dmin D/A D/B D/C D/C# D/E D/G D5/E "
    L"Dadd9 D(add9) D9add6 D9(add6) Dm Dm6(5b) Dm7 Dm#5 Dm(#5) Dm#7 Dm(#7) Dm/A Dm/B Dm/C Dm/C# Dm9 D# D#+ "
    L"D#4 D#7 D#sus D#sus4 D#maj D#maj7 D#dim D#min D#m D#m7 Eb Eb+ Eb4 Eb7 Ebsus Ebsus4 Ebmaj Ebmaj7 Ebdim "
    L"Ebadd9 Eb(add9) Ebmin Ebm Ebm7 E E+ E5 E6 E7 E7#9 E7(#9) E7(5b) E7b9 E7(b9) E7(11) E9 E11 Esus Esus4 "
    L"Emaj Emaj7 Edim Emin Em Em6 Em7 Em/B Em/D Em7/D Emsus4 Em(sus4) Emadd9 Em(add9) F F+ F+7+11 F4 F6 F7 "
    L"F9 F11 Fsus Fsus4 Fmaj Fmaj7 Fdim Fmin F/A F/C F/D F/G F7/A Fmaj7/A Fmaj7/C Fmaj7(+5) Fadd9 F(add9) "
    L"FaddG FaddG Fm Fm6 Fm7 Fmmaj7 F# F#+ F#7 F#9 F#11 F#sus F#sus4 F#maj F#maj7 F#dim F#min F#/E F#4 F#m "
    L"F#m6 F#m7 F#m7-5 F#m/C#m Gb Gb+ Gb7 Gb9 Gbsus Gbsus4 Gbmaj Gbmaj7 Gbdim Gbmin Gbm Gbm7 G G+ G4 G6 G7 "
    L"G7+ G7b9 G7(b9) G7#9 G7(#9) G9 G9(11) G11 Gsus Gsus4 G6sus4 G6(sus4) G7sus4 G7(sus4) Gmaj Gmaj7 "
    L"Gmaj7sus4 Gmaj9 Gmin Gdim Gadd9 G(add9) G/A G/B G/D G/F# Gm Gm6 Gm7 Gm/Bb G# G#+ G#4 G#7 G#sus G#sus4 "
    L"G#maj G#maj7 G#dim G#min G#m G#m6 G#m7 G#m9maj7 G#m9(maj7)";

// The order matters: the table is compared row by row with these 17 roots, each followed by all 15
// endings, 255 names in all.
const wchar_t* const kFourStringRoots[] = {L"A",  L"A#", L"Ab", L"B", L"Bb", L"C", L"C#", L"D", L"D#",
                                           L"Db", L"E",  L"Eb", L"F", L"F#", L"G", L"G#", L"Gb"};
// The empty ending comes first and gives the plain root name. A row's index is 15 times the root's
// index plus the ending's index, so "Abm7" is row 2 * 15 + 9 = 39.
const wchar_t* const kFourStringEndings[] = {L"",   L"+",  L"6",   L"7",    L"9",   L"aug",  L"dim", L"m",
                                             L"m6", L"m7", L"maj", L"maj7", L"min", L"min6", L"min7"};

// Splits at white space, so the adjacent literals of kSixStringOrder must keep the blank at the
// end of each piece; without it the last name of one piece and the first of the next would merge.
std::vector<std::wstring> SplitWords(std::wstring_view text)
{
    std::vector<std::wstring> words;
    std::wistringstream in{std::wstring(text)};
    for (std::wstring word; in >> word;)
        words.push_back(word);
    return words;
}

// Pitch class of a note name at the start of `text` (C = 0), with its length; nothing if none.
std::optional<std::pair<int, std::size_t>> ReadNote(std::wstring_view text)
{
    // Half-steps above C for the natural notes. Only these capitals count as notes, which is why
    // "H7" has no reading.
    static const std::map<wchar_t, int> kLetters = {{L'C', 0}, {L'D', 2}, {L'E', 4}, {L'F', 5},
                                                    {L'G', 7}, {L'A', 9}, {L'B', 11}};
    if (text.empty() || !kLetters.count(text[0]))
        return std::nullopt;
    int pc = kLetters.at(text[0]);
    std::size_t length = 1;
    // At most one accidental is read. A flat adds 11 instead of subtracting 1, so the value stays
    // positive for the remainder below: Bb is 11 + 11 = 22, which becomes 10, and Cb is 11.
    if (text.size() > 1 && text[1] == L'#')
        ++pc, ++length;
    else if (text.size() > 1 && text[1] == L'b')
        pc += 11, ++length;
    // The length tells callers where the note ends, so they can go on from there or insist that
    // nothing follows. The remainder also brings B# from 12 to 0.
    return std::make_pair(pc % 12, length);
}

// What a name asks for, with every interval taken from the root.
struct TIntended
{
    // Pitch class from 0 to 11 with C = 0; the masks and the bass below are relative to it.
    int root = 0;
    TMask may = 0;
    // Leaves out the root, which CheckMusic adds itself.
    TMask must = 0;
    int bass = -1; // interval of the note that must be lowest, -1 for none
    std::string howRead;
};

// Reads the root, then tries everything after it as one quality, and only if that fails splits off
// a bass note at the last slash. Gives nothing when any part of the name is left unexplained, so
// an unknown spelling fails the test instead of passing unchecked.
std::optional<TIntended> ReadName(std::wstring_view name)
{
    const auto root = ReadNote(name);
    if (!root)
        return std::nullopt;
    TIntended intended;
    intended.root = root->first;
    std::wstring_view rest = name.substr(root->second);

    // Fills in the reading only when it succeeds, so the failed attempt on the whole text leaves
    // nothing behind for the second attempt on the part before the slash.
    auto quality = [&](std::wstring_view text) -> bool {
        for (const TReading& reading : kReadings) {
            if (text == reading.quality) {
                intended.may = reading.may;
                intended.must = reading.must;
                intended.bass = reading.bass;
                intended.howRead = reading.howRead;
                return true;
            }
        }
        // "addE", "(addE)": the major triad and the named note.
        std::wstring_view inner = text;
        // Takes off one pair of parentheses, so "(addE)" is read like "addE". Spellings such as
        // "(add9)" have already been found in the table above.
        if (inner.size() > 2 && inner.front() == L'(' && inner.back() == L')')
            inner = inner.substr(1, inner.size() - 2);
        if (inner.substr(0, 3) == L"add") {
            const auto added = ReadNote(inner.substr(3));
            // The note has to use up the rest of the text: for "addE" both sides are 1. Anything
            // after the note makes the quality unknown.
            if (added && added->second == inner.size() - 3) {
                // Adding 12 keeps the remainder from going negative: in BaddE, E is 4 and B is 11,
                // so 4 - 11 + 12 = 5, the fourth.
                const int interval = (added->first - intended.root + 12) % 12;
                intended.may = Tones({kRoot, kMajor3, kFifth, interval});
                intended.must = Tones({kMajor3, interval});
                intended.howRead = "major triad with the named note";
                return true;
            }
        }
        return false;
    };

    // Tried before any split because a slash can belong to the quality: "11/13" and "m/C#m" would
    // otherwise be cut, and neither "13" nor "C#m" is a bare note, so both names would be
    // rejected.
    if (quality(rest))
        return intended;
    // For "Cadd2/B" the rest is "add2/B", giving the quality "add2" and the bass B. For "A/D" the
    // part before the slash is empty, which is the plain major triad.
    const std::size_t slash = rest.rfind(L'/');
    if (slash == std::wstring_view::npos || !quality(rest.substr(0, slash)))
        return std::nullopt;
    const auto bass = ReadNote(rest.substr(slash + 1));
    // The bass note must reach the end of the name; in "add2/B" the slash is at 4, so 6 - 4 - 1 =
    // 1 character is expected.
    if (!bass || bass->second != rest.size() - slash - 1)
        return std::nullopt;
    // The interval upwards from the root: in A/G# it is 8 - 9 + 12 = 11.
    intended.bass = (bass->first - intended.root + 12) % 12;
    // The bass may be foreign to the chord, as the E in D/E is, so it has to be allowed or
    // CheckMusic would report it as a wrong note.
    intended.may |= 1u << intended.bass;
    intended.howRead += " over the bass note";
    return intended;
}

struct TInstrument
{
    const char* label;
    // Cells from this index up to the sixth must hold kAbsent, which CheckShape verifies.
    int strings;
    int openPitch[6]; // MIDI numbers of the open strings, string 1 first
    // Whether the lowest note is compared with the root or the named bass.
    bool checkBass;
    // Counts strings, not different notes, so doubled notes count each time.
    int minSounding;
};
// From E2 (40) to E4 (64), low string first, so that index 0 of a row is the low E string.
const TInstrument kGuitar = {"guitar", 6, {40, 45, 50, 55, 59, 64}, true, 3};
// The first string (67) is tuned above the second (60), so shapes do not rise from string to
// string and the lowest note is not checked. The two trailing zeros are never read, because the
// loop over pitches stops at the string count. The minimum of 4 demands that all strings sound.
const TInstrument kUkulele = {"ukulele", 4, {67, 60, 64, 69, 0, 0}, false, 4};

// Cuts each character to a char, which keeps ASCII text intact; that is enough for the chord names
// listed here.
std::string Narrow(std::wstring_view text)
{
    return std::string(text.begin(), text.end());
}

// Prints the cells as stored, with rows relative to the base fret, for example "Ab [1 3 3 2 1 1
// base 4]". All six cells are shown, so a ukulele row ends in "u u".
std::string Describe(const TBuiltinChordRow& row)
{
    std::ostringstream out;
    out << Narrow(row.name) << " [";
    for (int s = 0; s < 6; ++s)
        out << (s ? " " : "")
            << (row.frets[s] == kMuted    ? std::string("x")
                : row.frets[s] == kAbsent ? std::string("u")
                                          : std::to_string(row.frets[s]));
    out << " base " << int(row.baseFret) << "]";
    return out.str();
}

// Indexed by pitch class and spelled with sharps only, so a Bb appears in the messages as A#.
const char* const kNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Expects pitch classes counted from C, not intervals, so masks from a reading go through
// Transpose first. Bits 0, 4 and 7 give "C E G".
std::string NoteList(TMask pcs)
{
    std::string text;
    for (int pc = 0; pc < 12; ++pc)
        if (pcs & (1u << pc))
            text += std::string(text.empty() ? "" : " ") + kNoteNames[pc];
    return text;
}

// Rotates the twelve bits by the root: a major triad {0, 4, 7} on D (2) becomes {2, 6, 9}. Bits
// that pass 11 wrap round, so the fifth of Bb is 7 + 10 = 17, which is 5, an F.
TMask Transpose(TMask intervals, int root)
{
    TMask pcs = 0;
    for (int i = 0; i < 12; ++i)
        if (intervals & (1u << i))
            pcs |= 1u << ((i + root) % 12);
    return pcs;
}

// The notes the row makes sound, checked against what its name asks for.
void CheckMusic(const TBuiltinChordRow& row, const TInstrument& instrument)
{
    SCOPED_TRACE(Describe(row));
    const auto intended = ReadName(row.name);
    // The assertion leaves only this function, so the caller's loop still checks the remaining
    // rows. It has to stop here because the reading is used below.
    ASSERT_TRUE(intended) << "no reading for this name";
    // A base fret of 0 is counted as 1 here, so the pitches stay meaningful; CheckShape reports
    // such a row.
    const int base = row.baseFret > 1 ? row.baseFret : 1;

    TMask sounding = 0;
    // Starts above every pitch the table can give, so the first sounding string replaces it.
    int lowestPitch = 1000;
    int soundingStrings = 0;
    for (int s = 0; s < instrument.strings; ++s) {
        const int fret = row.frets[s];
        if (fret == kMuted || fret == kAbsent)
            continue;
        // An open string ignores the base fret, while row 1 lies on the base fret itself. For Ab
        // with base 4 and row 1 on the low string, 40 + 4 - 1 + 1 = 44, and 44 % 12 = 8 is Ab.
        const int pitch = instrument.openPitch[s] + (fret == 0 ? 0 : base - 1 + fret);
        // MIDI numbers divisible by 12 are Cs, so the remainder is the pitch class; octave
        // doublings fall on the same bit.
        sounding |= 1u << (pitch % 12);
        // Compares pitches rather than taking the first string that sounds, so the result does not
        // depend on the tuning rising from string to string.
        lowestPitch = std::min(lowestPitch, pitch);
        ++soundingStrings;
    }
    const TMask allowed = Transpose(intended->may, intended->root);
    // The root is added here because the readings leave it out of their required notes.
    const TMask required = Transpose(intended->must | Tones({kRoot}), intended->root);
    // A second trace beside the first, so every failure below shows the notes heard and the notes
    // expected as well as the row.
    SCOPED_TRACE("sounds " + NoteList(sounding) + "; name read as " + intended->howRead + ", may sound " +
                 NoteList(allowed) + ", must sound " + NoteList(required));

    EXPECT_GE(soundingStrings, instrument.minSounding);
    // What remains after removing the allowed notes is wrong: an F sounding in a C major triad
    // leaves bit 5 set.
    EXPECT_EQ(sounding & ~allowed, 0u) << "notes outside the chord: " << NoteList(sounding & ~allowed);
    // The opposite difference finds required notes that no string plays. An optional note such as
    // a plain fifth is in neither difference when it is left out.
    EXPECT_EQ(required & ~sounding, 0u) << "missing: " << NoteList(required & ~sounding);
    // With no string sounding, lowestPitch would still be 1000, and 1000 % 12 = 4 would be judged
    // as an E.
    if (instrument.checkBass && soundingStrings > 0) {
        // Without a named bass the root is the lowest note: anything else would print as an inversion.
        const int bass = (intended->root + std::max(intended->bass, 0)) % 12;
        // A bass of -1 was raised to 0, the root itself. For A/G# the expected note is (9 + 11) %
        // 12 = 8, a G#.
        EXPECT_EQ(lowestPitch % 12, bass) << "lowest note is " << kNoteNames[lowestPitch % 12];
    }
}

// Grid values in range, a span a hand can reach, and finger numbers that fit the frets.
void CheckShape(const TBuiltinChordRow& row, const TInstrument& instrument)
{
    SCOPED_TRACE(Describe(row));
    EXPECT_GE(row.baseFret, 1);
    EXPECT_LE(row.baseFret, 12);
    // Start values that any stopped string replaces; a maxRow still at 0 after the loop means that
    // no string is stopped.
    int minRow = 100;
    int maxRow = 0;
    // Runs over all six cells even for four strings, so that the surplus cells are checked for the
    // absent mark.
    for (int s = 0; s < 6; ++s) {
        const int fret = row.frets[s];
        EXPECT_LE(fret, 15);
        if (s >= instrument.strings) {
            EXPECT_EQ(fret, kAbsent) << "string " << s + 1;
            continue;
        }
        // An existing string may be open, stopped or, on the guitar, muted, but never marked
        // absent.
        EXPECT_NE(fret, kAbsent) << "string " << s + 1;
        if (instrument.strings == 4) {
            EXPECT_NE(fret, kMuted) << "string " << s + 1 << ": ukulele shapes are strummed on all strings";
        }
        // Leaves out open strings and the two marks, so only stopped strings decide which rows the
        // shape covers.
        if (fret >= 1 && fret <= 13) {
            minRow = std::min(minRow, fret);
            maxRow = std::max(maxRow, fret);
        }
    }
    if (maxRow > 0) {
        // The grid draws four frets, so a shape must fit in four rows: a dot in row 5 would land below
        // the grid, on the finger numbers. That also rules out five-fret stretches.
        EXPECT_LE(maxRow, 4) << "fretted rows " << minRow << ".." << maxRow << " run past the grid";
        // Otherwise the same shape could be written with a higher base fret and smaller rows. At
        // base 1 the first row may stay empty, as in Bm {x, 2, 4, 4, 3, 2}.
        if (row.baseFret > 1) {
            EXPECT_EQ(minRow, 1) << "a shape drawn from a base fret starts on its first row";
        }
    } else {
        // Together with the lower limit checked at the top, this leaves 1 as the only base fret
        // for a shape without stopped strings.
        EXPECT_LE(row.baseFret, 1) << "an all-open shape sits at the nut";
    }

    // Fingering is optional as a whole: a row without any finger number is done here, but a single
    // number means that every stopped string needs one.
    bool anyFinger = false;
    for (int s = 0; s < 6; ++s)
        anyFinger = anyFinger || row.fingers[s] != 0;
    if (!anyFinger)
        return;
    for (int s = 0; s < 6; ++s) {
        const int fret = row.frets[s];
        // Includes the string count, so a finger number in a cell beyond the instrument's strings
        // fails below.
        const bool fretted = s < instrument.strings && fret >= 1 && fret <= 13;
        EXPECT_LE(row.fingers[s], 4) << "string " << s + 1;
        if (fretted) {
            EXPECT_NE(row.fingers[s], 0) << "string " << s + 1 << " is stopped without a finger";
        } else {
            EXPECT_EQ(row.fingers[s], 0) << "string " << s + 1 << " has a finger but is not stopped";
        }
    }
    // Visits each pair of strings once, with a below b, so the loops between them can run from a +
    // 1 to b - 1.
    for (int a = 0; a < 6; ++a) {
        for (int b = a + 1; b < 6; ++b) {
            const int fa = row.fingers[a];
            const int fb = row.fingers[b];
            // Open, muted and absent strings carry no finger and take no part in the comparison.
            if (fa == 0 || fb == 0)
                continue;
            if (fa == fb) {
                // One finger on several strings is a barre: one row, nothing open underneath.
                EXPECT_EQ(row.frets[a], row.frets[b]) << "finger " << fa << " on two rows";
                // Only an open string is ruled out under the barre; a muted one is accepted, and a
                // stopped one is judged in the next loop.
                for (int m = a + 1; m < b; ++m)
                    EXPECT_NE(row.frets[m], 0)
                        << "open string " << m + 1 << " under the barre of finger " << fa;
                // A string between the barre's ends may be stopped on the barre's row or higher
                // up, but not behind it. In {1, 3, 3, 2, 1, 1} with finger 1 on the outer strings,
                // the rows between are 3, 3, 2 and 1, none below 1. The range test skips the
                // marks.
                for (int m = a + 1; m < b; ++m) {
                    if (row.frets[m] >= 1 && row.frets[m] <= 13) {
                        EXPECT_GE(row.frets[m], row.frets[a]) << "string " << m + 1 << " below the barre";
                    }
                }
            } else {
                // Fingers keep their order along the neck: a lower-numbered finger is never further up.
                const int lowFinger = fa < fb ? a : b;
                // Together with lowFinger this sorts the pair by finger number, whichever string
                // comes first. Equal rows pass, so three fingers may share a row, as three
                // adjacent stopped strings in an open A can.
                const int highFinger = fa < fb ? b : a;
                EXPECT_LE(row.frets[lowFinger], row.frets[highFinger])
                    << "finger " << int(row.fingers[lowFinger]) << " above finger "
                    << int(row.fingers[highFinger]);
            }
        }
    }
}

// The outer loop goes over the roots, so all endings of A come before the first name on A#, which
// is the order the table is compared in.
std::vector<std::wstring> ExpectedFourStringNames()
{
    std::vector<std::wstring> names;
    for (const wchar_t* root : kFourStringRoots)
        for (const wchar_t* ending : kFourStringEndings)
            names.push_back(std::wstring(root) + ending);
    return names;
}

// Returns the first row with the name, or null when there is none. The comparison is of the text,
// not of the pointers, and the result points into the given array.
const TBuiltinChordRow* FindRow(const TBuiltinChordRow* rows, std::size_t count, std::wstring_view name)
{
    for (std::size_t i = 0; i < count; ++i)
        if (name == rows[i].name)
            return &rows[i];
    return nullptr;
}

} // namespace

TEST(BuiltinTablesTest, SixStringNamesInLoadOrder)
{
    const std::vector<std::wstring> expected = SplitWords(kSixStringOrder);
    // Both sizes are asserted before the loop, so expected[i] cannot run past the end when a name
    // is added on one side only.
    ASSERT_EQ(expected.size(), 361u);
    ASSERT_EQ(kSixStringRowCount, 361u);
    for (std::size_t i = 0; i < kSixStringRowCount; ++i)
        EXPECT_EQ(kSixStringRows[i].name, expected[i]) << "row " << i;
    // 361 names with 359 distinct ones leave two repeats: Adim and FaddG are each listed twice. A
    // new accidental duplicate would change this count.
    std::set<std::wstring> distinct(expected.begin(), expected.end());
    EXPECT_EQ(distinct.size(), 359u);
}

TEST(BuiltinTablesTest, FourStringNamesAreEveryRootWithEveryEnding)
{
    const std::vector<std::wstring> expected = ExpectedFourStringNames();
    // 17 roots times 15 endings; as in the six-string test, the sizes must agree before the rows
    // are compared by index.
    ASSERT_EQ(kFourStringRowCount, 255u);
    ASSERT_EQ(expected.size(), 255u);
    for (std::size_t i = 0; i < kFourStringRowCount; ++i)
        EXPECT_EQ(kFourStringRows[i].name, expected[i]) << "row " << i;
}

TEST(BuiltinTablesTest, RepeatedNamesCarryTheSameShape)
{
    // The loader keeps only the first row of a name; a different second row would be dead data that
    // looks like a choice.
    for (std::size_t i = 0; i < kSixStringRowCount; ++i) {
        // Starting after i compares each pair once and never a row with itself.
        for (std::size_t j = i + 1; j < kSixStringRowCount; ++j) {
            // The string view makes this a comparison of text; two plain pointers would be
            // compared by address.
            if (std::wstring_view(kSixStringRows[i].name) != kSixStringRows[j].name)
                continue;
            SCOPED_TRACE(Narrow(kSixStringRows[i].name));
            // All six cells and the base fret must agree; finger numbers are not compared.
            EXPECT_TRUE(
                std::equal(kSixStringRows[i].frets, kSixStringRows[i].frets + 6, kSixStringRows[j].frets));
            EXPECT_EQ(kSixStringRows[i].baseFret, kSixStringRows[j].baseFret);
        }
    }
}

// Compares a few rows with shapes written out by hand, so the tables are also held to fixed
// fingerings and not only to the rules of the checkers, which several shapes of one chord could
// satisfy.
TEST(BuiltinTablesTest, WellKnownShapes)
{
    struct TCase
    {
        // Chooses the table to search, since names such as A, C and F occur in both with different
        // shapes.
        bool ukulele;
        const wchar_t* name;
        unsigned char frets[6];
        unsigned char baseFret;
    };
    const unsigned char x = kMuted;
    const unsigned char u = kAbsent;
    // Ab is the F shape moved up: the same rows with base 4 instead of 1 lie three frets higher,
    // and F plus three half-steps is Ab. The ukulele shapes fill their last two cells with the
    // absent mark.
    const TCase cases[] = {
        {false, L"A", {x, 0, 2, 2, 2, 0}, 1},  {false, L"C", {x, 3, 2, 0, 1, 0}, 1},
        {false, L"E", {0, 2, 2, 1, 0, 0}, 1},  {false, L"F", {1, 3, 3, 2, 1, 1}, 1},
        {false, L"Bm", {x, 2, 4, 4, 3, 2}, 1}, {false, L"Ab", {1, 3, 3, 2, 1, 1}, 4},
        {true, L"C", {0, 0, 0, 3, u, u}, 1},   {true, L"G", {0, 2, 3, 2, u, u}, 1},
        {true, L"A", {2, 1, 0, 0, u, u}, 1},   {true, L"F", {2, 0, 1, 0, u, u}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.ukulele ? "ukulele " : "guitar ") + Narrow(c.name));
        const TBuiltinChordRow* row = c.ukulele ? FindRow(kFourStringRows, kFourStringRowCount, c.name)
                                                : FindRow(kSixStringRows, kSixStringRowCount, c.name);
        // The row is dereferenced below, so a missing name ends the whole test here.
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(std::equal(c.frets, c.frets + 6, row->frets)) << Describe(*row);
        EXPECT_EQ(row->baseFret, c.baseFret);
    }
}

TEST(BuiltinTablesTest, EveryGuitarRowSoundsItsChord)
{
    // Each call sets its own trace and returns on its own, so one bad row does not hide those
    // after it.
    for (std::size_t i = 0; i < kSixStringRowCount; ++i)
        CheckMusic(kSixStringRows[i], kGuitar);
}

TEST(BuiltinTablesTest, EveryUkuleleRowSoundsItsChord)
{
    // The same check with the ukulele's tuning: every string has to sound, but the lowest note is
    // free.
    for (std::size_t i = 0; i < kFourStringRowCount; ++i)
        CheckMusic(kFourStringRows[i], kUkulele);
}

TEST(BuiltinTablesTest, EveryGuitarRowIsPlayable)
{
    // Separate from the sound check, because a shape can give the right notes and still be
    // impossible to hold or draw.
    for (std::size_t i = 0; i < kSixStringRowCount; ++i)
        CheckShape(kSixStringRows[i], kGuitar);
}

TEST(BuiltinTablesTest, EveryUkuleleRowIsPlayable)
{
    // Muted strings fail here as well, and the fifth and sixth cells must hold the absent mark.
    for (std::size_t i = 0; i < kFourStringRowCount; ++i)
        CheckShape(kFourStringRows[i], kUkulele);
}

TEST(BuiltinTablesTest, ReadingOfNamesCatchesWrongNotes)
{
    // The checker itself: a few readings written out by hand, including the slash and "add" forms.
    struct TCase
    {
        const wchar_t* name;
        int root;
        // The notes are given as plain intervals rather than the named constants, so a wrong
        // constant would show up here.
        TMask may;
        int bass;
    };
    // Bbm7 covers a flat root, 11 + 11 - 12 = 10. In BaddE/F# the added E is interval 5 and the
    // bass F# is 6 - 11 + 12 = 7, already the fifth, so the mask gains no further bit. F#m/C#m and
    // B11/13 cover slashes that belong to the quality.
    const TCase cases[] = {
        {L"C", 0, Tones({0, 4, 7}), -1},
        {L"Bbm7", 10, Tones({0, 3, 7, 10}), -1},
        {L"Cadd2/B", 0, Tones({0, 2, 4, 7, 11}), 11},
        {L"BaddE/F#", 11, Tones({0, 4, 5, 7}), 7},
        {L"F#m/C#m", 6, Tones({0, 3, 7}), 7},
        {L"B11/13", 11, Tones({0, 2, 4, 5, 7, 9, 10}), -1},
        {L"A7+", 9, Tones({0, 4, 8, 10}), -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const auto reading = ReadName(c.name);
        // Needed before the reading is dereferenced in the lines below.
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->root, c.root);
        EXPECT_EQ(reading->may, c.may);
        EXPECT_EQ(reading->bass, c.bass);
    }
    // The three ways to fail: no root note, a quality that is unknown and has no slash, and a
    // slash followed by something that is not a note.
    EXPECT_FALSE(ReadName(L"H7"));
    EXPECT_FALSE(ReadName(L"Cxyz"));
    EXPECT_FALSE(ReadName(L"C/Q"));
}
