// Transposition of chord names, key signature codes and do-re-mi spelling.
#include <gtest/gtest.h>

#include <climits>

#include "chords/ChordDef.h"
#include "chords/ChordNames.h"

using namespace Cantabrix;

namespace {

struct TTransposeCase
{
    const wchar_t* text;
    int halfSteps;
    const wchar_t* expected;
};

const TTransposeCase kTransposeCases[] = {
    {L"Bb", 1, L"B"},
    {L"B", 1, L"C"},
    {L"E", -1, L"Eb"},
    {L"Cb", 1, L"C"},
    {L"E#", 0, L"E#"},
    {L"E#", 12, L"F"},
    {L"A#", -12, L"Bb"}, // +-12 respells without moving
    {L"Bb", 12, L"A#"},
    {L"C/E", 2, L"D/F#"}, // the bass moves too
    {L"Am7/G", -2, L"Gm7/F"},
    {L"Dsus4", 5, L"Gsus4"},
    {L"am", 5, L"am"}, // lower-case letters never move
    {L"am", -3, L"am"},
    {L"N.C.", 2, L"N.D."}, // every upper-case note letter moves, wherever it stands
    {L"xyz 123", 4, L"xyz 123"},
    {L"", 3, L""},
    {L"F#m7", -1, L"Fm7"},
    {L"Ab", -1, L"G"},
    {L"G#", 1, L"A"},
    {L"Gb", -1, L"F"},
    {L"B#", 1, L"C#"},
    {L"G", 35, L"F#"},     // reduced by 12: up 11
    {L"C", -35, L"Db"},    // down 11
    {L"C", INT_MIN, L"E"}, // |INT_MIN| = 12 * 178956970 + 8: down 8
    {L"Cmaj7(b5)", 3, L"D#maj7(b5)"},
};

TEST(TransposeChordName, ExamplesTable)
{
    for (const TTransposeCase& c : kTransposeCases) {
        SCOPED_TRACE(testing::Message() << "text #" << (&c - kTransposeCases) << " by " << c.halfSteps);
        EXPECT_EQ(TransposeChordName(c.text, c.halfSteps), c.expected);
        // The second call is served by the memo and must agree.
        EXPECT_EQ(TransposeChordName(c.text, c.halfSteps), c.expected);
    }
}

TEST(TransposeChordName, MemoGrowsOnlyForNonZeroAmounts)
{
    const std::size_t before = TransposeMemoSize();
    EXPECT_EQ(TransposeChordName(L"Memo-F", 0), L"Memo-F");
    EXPECT_EQ(TransposeMemoSize(), before);
    EXPECT_EQ(TransposeChordName(L"Memo-F", 1), L"Memo-F#");
    EXPECT_EQ(TransposeChordName(L"Memo-F", 1), L"Memo-F#");
    EXPECT_EQ(TransposeMemoSize(), before + 1);
    EXPECT_EQ(TransposeChordName(L"Memo-F", -11), L"Memo-Gb");
    EXPECT_EQ(TransposeMemoSize(), before + 2);
}

// A window open for a whole rehearsal transposes whatever the user's files
// call a chord: the memo stays bounded, and its answers stay right.
TEST(TransposeChordName, MemoStaysBounded)
{
    constexpr std::size_t kCapacity = 4096; // the memo's bound
    constexpr std::size_t kLongestKept = 64;
    for (int i = 0; i < int(kCapacity) * 2 + 10; ++i) {
        const std::wstring name = L"C" + std::to_wstring(i);
        ASSERT_EQ(TransposeChordName(name, 2), L"D" + std::to_wstring(i));
        ASSERT_LE(TransposeMemoSize(), kCapacity);
    }
    const std::wstring longName(kLongestKept + 1, L'A');
    const std::size_t before = TransposeMemoSize();
    std::wstring sharps;
    for (std::size_t i = 0; i < longName.size(); ++i)
        sharps += L"A#";
    EXPECT_EQ(TransposeChordName(longName, 1), sharps);
    EXPECT_EQ(TransposeMemoSize(), before);
    EXPECT_EQ(TransposeChordName(L"Memo-F", 1), L"Memo-F#");
}

TEST(NoteTables, SharpRisesFlatFalls)
{
    EXPECT_STREQ(kSharpNotes[0], L"A");
    EXPECT_STREQ(kSharpNotes[11], L"G#");
    EXPECT_STREQ(kFlatNotes[0], L"G");
    EXPECT_STREQ(kFlatNotes[1], L"Gb");
    EXPECT_STREQ(kFlatNotes[11], L"Ab");
    // The same pitch class sits at index i of the sharp table and 10 - i of the flat one.
    EXPECT_STREQ(kFlatNotes[(10 - 1 + 12) % 12], L"Bb"); // A# in the sharp table
}

struct TKeyCase
{
    const wchar_t* name;
    int expected;
};

const TKeyCase kKeyCases[] = {
    {L"Bbm", -11}, {L"Gm", -2}, {L"Am", 0}, {L"C", -12},   {L"c#", 1}, // major by its name, lower case
    {L"Cb", -1},   {L"D#", 2},  {L"F", -7}, {L"G", 7},     {L"B", 11},
    {L"Ebm", -6},  {L"F#m", 9}, {L"Bm", 2}, {L"BBm", -11}, // two-letter tests ignore case
    {L"cm", 0},                                            // one-letter tests do not
    {L"Hm", 0},    {L"H", 0},   {L"", 0},   {L"Dmaj7", 2}, {L"Cdim", -9},
};

TEST(KeySignatureCode, ExamplesTable)
{
    for (const TKeyCase& c : kKeyCases) {
        SCOPED_TRACE(testing::Message() << "key #" << (&c - kKeyCases));
        const TChordDef key(c.name, TFrets{}, 1, kSourceSong);
        EXPECT_EQ(KeySignatureCode(key), c.expected);
    }
}

TEST(MajorFlag, FollowsTheName)
{
    const std::pair<const wchar_t*, bool> cases[] = {{L"C", true},     {L"Cm", false},   {L"Cm7", false},
                                                     {L"Cdim", false}, {L"Cmaj7", true}, {L"Csus4", true},
                                                     {L"CM7", true},   {L"Cmmaj7", true}};
    for (const auto& [name, major] : cases) {
        SCOPED_TRACE(testing::Message() << "case #" << (&name - &cases[0].first));
        EXPECT_EQ(IsMajorChordName(name), major);
        EXPECT_EQ(TChordDef(name, TFrets{}, 1, kSourceUser).IsMajor(), major);
    }
}

TEST(DoReMiName, SpellsUpperCaseNoteLetters)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"F#m7", L"Fa#m7"}, {L"Bb/D", L"Sib/Re"}, {L"Cmaj7", L"Domaj7"}, {L"G", L"Sol"},
        {L"E/B", L"Mi/Si"},  {L"am", L"am"},       {L"Asus2", L"Lasus2"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(testing::Message() << "case #" << (&name - &cases[0].first));
        EXPECT_EQ(DoReMiSpelling(name), expected);
        TChordDef def(name, TFrets{}, 1, kSourceUser);
        EXPECT_EQ(DoReMiName(def), expected);
    }
}

TEST(DoReMiName, KeptInTheRecordAndClearedByRenaming)
{
    TChordDef def(L"D", TFrets{}, 1, kSourceUser);
    const std::wstring* first = &DoReMiName(def);
    EXPECT_EQ(*first, L"Re");
    EXPECT_EQ(&DoReMiName(def), first);
    def.SetName(L"Em");
    EXPECT_EQ(DoReMiName(def), L"Mim");
    EXPECT_FALSE(def.IsMajor());
}

} // namespace
