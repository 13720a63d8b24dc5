// Where a song's chords are printed, which capo goes with them, which key
// sounds, and the spelling of chords moved into a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chords/ChordNames.h"
#include "chords/ChordPlacement.h"
#include "platform/Codepage.h"

using namespace Cantabrix;

namespace {

std::string Moved(const std::vector<std::wstring>& chords, int halfSteps)
{
    std::string text;
    for (const std::wstring& chord : chords) {
        if (!text.empty())
            text += ' ';
        text += EncodeUtf8(TransposeChordName(chord, halfSteps));
    }
    return text;
}

} // namespace

// What a musician reads: the printed chords, the capo printed with them, the
// key that sounds, and the capo offered as a hint for the written shapes.
TEST(ChordPlacement, PrintedChordsCapoAndSoundingKey)
{
    struct TCase
    {
        const char* name;
        const wchar_t* key; // nullptr: the song names no key
        std::vector<std::wstring> chords;
        int capo;
        int transposition;
        bool useCapo;
        std::string printed;
        int shownCapo;
        std::string sounding;
        int shapesCapo;
    };
    const TCase cases[] = {
        // A transposition never invents a capo the printed chords do not use.
        {"Greensleeves up 2", L"Am", {L"Am", L"C", L"G", L"E7"}, 0, 2, true, "Bm D A F#7", 0, "Bm", 2},
        // The song's own capo stays with its shapes.
        {"Shenandoah with its capo", L"D", {L"D", L"G", L"A7", L"Bm"}, 2, 0, true, "D G A7 Bm", 2, "E", -1},
        // To Key G from the sounding E: F shapes (spelled in F) with the capo 2.
        {"Shenandoah to G", L"D", {L"D", L"G", L"A7", L"Bm"}, 2, 15, true, "F Bb C7 Dm", 2, "G", 5},
        // "Use Capo" off: the capo is taken out, the chords sound as printed.
        {"Shenandoah, capo taken out",
         L"D",
         {L"D", L"G", L"A7", L"Bm"},
         2,
         0,
         false,
         "E A B7 C#m",
         0,
         "E",
         2},
        {"Shenandoah to G, capo taken out",
         L"D",
         {L"D", L"G", L"A7", L"Bm"},
         2,
         15,
         false,
         "G C D7 Em",
         0,
         "G",
         5},
        // A flat key is spelled with flats whichever way the chords moved.
        {"C up 10 is B flat", L"C", {L"C", L"F", L"G7", L"Dm"}, 0, 10, true, "Bb Eb F7 Cm", 0, "Bb", -1},
        {"E up 4 is A flat", L"E", {L"E", L"A", L"B7", L"C#m"}, 0, 4, true, "Ab Db Eb7 Fm", 0, "Ab", 4},
        {"F down 3 is D", L"F", {L"F", L"Bb", L"C7"}, 0, -3, true, "D G A7", 0, "D", -1},
        {"capo 2 down 2: the written shapes need none", L"D", {L"D", L"G"}, 2, -2, true, "C F", 2, "D", 0},
        // Above "Max Capo" the song's own capo is still what it says.
        {"a capo above Max Capo", L"C", {L"C", L"G"}, 9, 0, true, "C G", 9, "A", -1},
        // Without a key the direction moved decides, as always.
        {"no key, up 3", nullptr, {L"C", L"A"}, 2, 3, true, "D# C", 2, "", -1},
        {"no key, down 1", nullptr, {L"D", L"A"}, 0, -1, true, "Db Ab", 0, "", -1},
        {"no key, capo taken out", nullptr, {L"C"}, 2, 0, false, "D", 0, "", -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChordPlacementInput input;
        input.hasKey = c.key != nullptr;
        input.keyName = c.key ? c.key : L"";
        input.keyMajor = c.key ? IsMajorChordName(c.key) : true;
        input.capo = c.capo;
        input.transposition = c.transposition;
        input.useCapo = c.useCapo;
        input.maxCapo = 7;
        const TChordPlacement placement = PlaceChords(input);
        EXPECT_EQ(Moved(c.chords, placement.chordShift), c.printed);
        EXPECT_EQ(placement.capo, c.shownCapo);
        if (c.key) {
            EXPECT_EQ(EncodeUtf8(TransposeChordName(c.key, placement.soundingShift)), c.sounding);
        }
        EXPECT_EQ(placement.shapesCapo, c.shapesCapo);
    }
}

TEST(ChordPlacement, SpellingFollowsTheKeyReached)
{
    struct TCase
    {
        const wchar_t* key;
        int halfSteps;
        int expected;
    };
    const TCase cases[] = {
        {L"C", 10, -2},    // B flat
        {L"Bb", 5, -7},    // E flat
        {L"Am", 3, -9},    // C minor
        {L"Am", -2, -2},   // G minor
        {L"Dm", 2, 2},     // E minor
        {L"Dm", -10, 2},   // E minor, however reached
        {L"C#m", -12, 12}, // a respelling lands on sharps
        {L"A#", 12, -12},  // B flat respelled
        // Where the key reached does not decide, the direction does: a key
        // chosen by name keeps its spelling.
        {L"A", 4, 4},     // C sharp
        {L"F", -4, -4},   // D flat
        {L"E", 2, 2},     // F sharp
        {L"E", -10, -10}, // G flat
        {L"G", 5, 5},     // C
        {L"Em", 5, 5},    // A minor
        {L"G", 0, 0},
        {L"Xyz", 5, 5}, // no root
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(EncodeUtf8(c.key) + " " + std::to_string(c.halfSteps));
        EXPECT_EQ(SpelledShift(c.key, IsMajorChordName(c.key), c.halfSteps), c.expected);
    }
    EXPECT_EQ(RootPitch(L"Gb"), 6);
    EXPECT_EQ(RootPitch(L"Cb"), 11);
    EXPECT_EQ(RootPitch(L"B#m"), 0);
    EXPECT_EQ(RootPitch(L"am"), -1);
}
