// The chord definition record: packing, the definition text grammar and the
// text form written back.
#include <gtest/gtest.h>

#include <optional>

#include "chords/ChordDef.h"
#include "chords/Chordrc.h"

using namespace Cantabrix;

namespace {

// These tests check a chord definition record from three sides: its packed storage, the text it is
// parsed from and the text it writes back. The parsing tests run tables of accepted and rejected
// input, and the writing tests compare exact strings. The round-trip test joins both halves by
// splitting a written line into name and text, parsing these and expecting an equal record.
constexpr std::uint8_t x = kFretMuted;
// In definition text a muted string may also be given as 15 and an absent one as 14, which the X13
// row below relies on.
constexpr std::uint8_t u = kFretAbsent;

TEST(ChordDef, PacksFretsInThreeBytesAndFingersInNibbles)
{
    TChordDef a(L"A", TFrets{x, 0, 2, 2, 2, 0}, 1, kSourceBuiltin);
    // Two strings share a byte, the earlier one in the low nibble. Muted is 15, so x,0 gives 0x0F,
    // 2,2 gives 0x22 and 2,0 gives 0x02.
    EXPECT_EQ(a.PackedFrets(), (std::array<std::uint8_t, 3>{0x0F, 0x22, 0x02}));
    a.SetFinger(1, 2);
    a.SetFinger(2, 3);
    a.SetFinger(3, 4);
    // String s takes bits 4s to 4s+3, so 2<<4, 3<<8 and 4<<12 add up to 0x4320, and string 0 keeps
    // 0, meaning no finger.
    EXPECT_EQ(a.Fingers(), 0x4320u);
    EXPECT_EQ(a.Finger(0), 0);
    EXPECT_EQ(a.Finger(3), 4);
    EXPECT_EQ(a.Frets(), (TFrets{x, 0, 2, 2, 2, 0}));
    EXPECT_TRUE(a.KeySignature().empty());
    EXPECT_FALSE(a.IsFourString());

    TChordDef uke(L"C", TFrets{0, 0, 0, 3, u, u}, 1, kSourceBuiltin);
    EXPECT_TRUE(uke.IsFourString());
    // String index 4 is open here, not absent, so the record still counts as six-string. Both of
    // the last two strings must be absent.
    TChordDef oneAbsent(L"C", TFrets{0, 0, 0, 3, 0, u}, 1, kSourceBuiltin);
    EXPECT_FALSE(oneAbsent.IsFourString());
    oneAbsent.MakeFourString();
    EXPECT_TRUE(oneAbsent.IsFourString());
}

struct TParseCase
{
    const wchar_t* name;
    // With nullopt the definition has to follow the chord name inside `name`. It differs from an
    // empty string, which is a definition that says nothing.
    std::optional<const wchar_t*> text;
    const wchar_t* expectedName;
    TFrets frets;
    std::uint8_t baseFret;
    std::uint32_t fingers;
    const wchar_t* key;
};

// The short form is the base fret followed by six frets. A base fret of "-" or "x" is read as 0,
// and "x" or "-" among the fingers as finger 0. Fingers are packed from the low nibble up, so 1 3
// 4 2 1 1 becomes 0x112431, which reads backwards.
const TParseCase kParseCases[] = {
    {L"A", L"base-fret 1 frets x 0 2 2 2 0", L"A", {x, 0, 2, 2, 2, 0}, 1, 0, L""},
    // Short form.
    {L"D7", L"1 x x 0 2 1 2", L"D7", {x, x, 0, 2, 1, 2}, 1, 0, L""},
    // Keywords by their first three letters, either case; fingers and key.
    {L"G",
     L"BASE-FRET 3 FRETS 1 3 3 2 1 1 Fingers 1 3 4 2 1 1 KEY G",
     L"G",
     {1, 3, 3, 2, 1, 1},
     3,
     0x112431,
     L"G"},
    // Frets missing at the end of the long form stay open.
    {L"C", L"bas 2 fre 0 0 0 3", L"C", {0, 0, 0, 3, 0, 0}, 2, 0, L""},
    {L"F", L"base-fret 1 frets 2 0 1 0 u u", L"F", {2, 0, 1, 0, u, u}, 1, 0, L""},
    {L"Bm", L"base-fret - frets - 2 4 4 3 2", L"Bm", {x, 2, 4, 4, 3, 2}, 0, 0, L""},
    {L"Bm", L"x x 2 4 4 3 2", L"Bm", {x, 2, 4, 4, 3, 2}, 0, 0, L""},
    {L"E",
     L"base-fret 1 frets 0 2 2 1 0 0 key E fingers 0 2 3 1 x -",
     L"E",
     {0, 2, 2, 1, 0, 0},
     1,
     0x1320,
     L"E"},
    {L"E", L"1 0 2 2 1 0 0 fingers 0 2 3 1 0 0", L"E", {0, 2, 2, 1, 0, 0}, 1, 0x1320, L""},
    {L"X13", L"base-fret 13 frets 13 15 14 0 1 12", L"X13", {13, x, u, 0, 1, 12}, 13, 0, L""},
    // Surplus values and unknown words after the frets are passed over.
    {L"A", L"base-fret 1 frets x 0 2 2 2 0 0 display A", L"A", {x, 0, 2, 2, 2, 0}, 1, 0, L""},
    {L"A", L"\t base-fret\t1  frets x 0 2 2 2 0 ", L"A", {x, 0, 2, 2, 2, 0}, 1, 0, L""},
    // The name as written carries the definition.
    {L"G base-fret 1 frets 3 2 0 0 0 3", std::nullopt, L"G", {3, 2, 0, 0, 0, 3}, 1, 0, L""},
    {L"D7 1 x x 0 2 1 2", std::nullopt, L"D7", {x, x, 0, 2, 1, 2}, 1, 0, L""},
    {L"G junk base-fret 1 frets 3 2 0 0 0 3", std::nullopt, L"G", {3, 2, 0, 0, 0, 3}, 1, 0, L""},
    {L"G base-fret 1", L"frets 3 2 0 0 0 3", L"G", {3, 2, 0, 0, 0, 3}, 1, 0, L""},
};

TEST(ChordDefText, ParsesBothForms)
{
    for (const TParseCase& c : kParseCases) {
        // The index comes from the element's address, so `c` must stay a reference into the table.
        SCOPED_TRACE(testing::Message() << "case #" << (&c - kParseCases));
        std::optional<std::wstring_view> text;
        if (c.text)
            text = *c.text;
        const TChordDef def = TChordDef::FromText(c.name, text, kSourceSong);
        EXPECT_EQ(def.Name(), c.expectedName);
        EXPECT_EQ(def.Frets(), c.frets);
        EXPECT_EQ(def.BaseFret(), c.baseFret);
        EXPECT_EQ(def.Fingers(), c.fingers);
        EXPECT_EQ(def.KeySignature(), c.key);
        EXPECT_EQ(def.Source(), kSourceSong);
        EXPECT_EQ(def.Flag(), 0);
    }
}

TEST(ChordDefText, RejectsMalformedText)
{
    // Numbers just out of range belong here: fret 16 does not fit a nibble, and base fret 256 does
    // not fit a byte.
    const std::pair<const wchar_t*, std::optional<const wchar_t*>> cases[] = {
        {L"A", L"base-fret 1 x 0 2 2 2 0"}, // no "frets" keyword
        {L"X", L"1 2 3"},                   // short form with fewer than seven values
        {L"X", L"1 x x 0 2 1"},
        {L"A", L""},
        {L"A", L"   "},
        {L"A", std::nullopt},
        {L"", L"1 x x 0 2 1 2"},
        {L"A", L"base-fret"},
        {L"A", L"base-fret 1"},
        {L"A", L"base-fret 1 frets x 0 2 y 2 0"},
        {L"A", L"base-fret 1 frets 16 0 0 0 0 0"},
        {L"A", L"base-fret 256 frets x 0 2 2 2 0"},
        {L"A", L"base-fret -1 frets x 0 2 2 2 0"},
        {L"A", L"base-fret 1 frets x 0 2 2 2 0 key"},
        {L"A", L"base-fret 1 frets x 0 2 2 2 0 fingers 1 q"},
        {L"A", L"one x 0 2 2 2 0"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(testing::Message() << "case #" << (&name - &cases[0].first) / 2);
        std::optional<std::wstring_view> definition;
        if (text)
            definition = *text;
        EXPECT_THROW(TChordDef::FromText(name, definition, kSourceSong), TChordDefError);
        // It starts empty, so text found in it afterwards must have come from the failed call.
        std::wstring error;
        EXPECT_FALSE(TChordDef::TryFromText(name, definition, kSourceSong, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ChordDefText, WrittenFormMatchesTheFileFormat)
{
    const TChordDef a(L"A", TFrets{x, 0, 2, 2, 2, 0}, 1, kSourceBuiltin);
    EXPECT_EQ(DefinitionText(a), L"{define: A base-fret 1 frets x 0 2 2 2 0}");

    TChordDef cadd9(L"Cadd9", TFrets{x, 3, 2, 0, 3, 0}, 1, kSourceUser);
    for (int s = 0; s < kStringCount; ++s)
        cadd9.SetFinger(s, std::array<std::uint8_t, 6>{0, 2, 1, 0, 3, 0}[s]);
    // Once a finger is set, all six values are written, zeros included. Without fingers the whole
    // section is left out, as in the first case.
    EXPECT_EQ(DefinitionText(cadd9), L"{define: Cadd9 base-fret 1 frets x 3 2 0 3 0 fingers 0 2 1 0 3 0}");

    TChordDef keyed(L"G7", TFrets{3, 2, 0, 0, 0, 1}, 0, kSourceUser);
    keyed.SetKeySignature(L"G");
    EXPECT_EQ(DefinitionText(keyed), L"{define: G7 base-fret 0 frets 3 2 0 0 0 1 key G}");

    const TChordDef uke(L"C", TFrets{0, 0, 0, 3, u, u}, 1, kSourceUser);
    EXPECT_EQ(DefinitionText(uke), L"{define: C base-fret 1 frets 0 0 0 3 u u}");
}

TEST(ChordDefText, CachedTextFollowsEdits)
{
    TChordDef def(L"E", TFrets{0, 2, 2, 1, 0, 0}, 1, kSourceUser);
    // This read has to come before the edits. Without it no older text would exist, and a setter
    // that failed to drop the cached one would go unnoticed.
    EXPECT_EQ(def.DefinitionText(), L"{define: E base-fret 1 frets 0 2 2 1 0 0}");
    def.SetFret(0, x);
    def.SetBaseFret(2);
    def.SetFinger(5, 1);
    def.SetKeySignature(L"A");
    def.SetName(L"E7");
    EXPECT_EQ(def.DefinitionText(), L"{define: E7 base-fret 2 frets x 2 2 1 0 0 fingers 0 0 0 0 0 1 key A}");
    const TChordDef copy = def;
    EXPECT_EQ(copy.DefinitionText(), def.DefinitionText());
}

TEST(ChordDefText, ReadingTheWrittenTextGivesTheSameDefinition)
{
    TChordDef withEverything(L"F#m7b5", TFrets{2, x, 2, 2, 1, u}, 13, kSourceUser);
    // From the low nibble up this gives strings 0 to 5 the fingers 0 5 4 3 2 1.
    withEverything.SetFingers(0x0123450);
    withEverything.SetKeySignature(L"Em");
    // The array holds copies, so `withEverything` must be complete before this point.
    const TChordDef defs[] = {
        TChordDef(L"A", TFrets{x, 0, 2, 2, 2, 0}, 1, kSourceUser),
        TChordDef(L"Ab", TFrets{1, 3, 3, 2, 1, 1}, 4, kSourceUser),
        TChordDef(L"C", TFrets{0, 0, 0, 3, u, u}, 1, kSourceUser),
        TChordDef(L"Ré°7", TFrets{x, x, 0, 1, 0, 1}, 0, kSourceUser),
        TChordDef(L"C\u266F\U0001D12A", TFrets{x, 4, 3, 1, 2, 1}, 1, kSourceUser),
        withEverything,
    };
    for (const TChordDef& def : defs) {
        SCOPED_TRACE(testing::Message() << "def #" << (&def - defs));
        std::wstring_view name;
        std::wstring_view text;
        ASSERT_TRUE(SplitChordrcLine(def.DefinitionText(), name, text));
        // The written text has no field for the source, so it is passed in again.
        EXPECT_EQ(TChordDef::FromText(name, text, kSourceUser), def);
        EXPECT_TRUE(IsChordrcRepresentable(def));
    }
}

TEST(ChordDefText, NamesThatCannotBeWrittenBackAreRecognised)
{
    // A space ends the name when a line is read, so "A 7" would come back as "A". The last two
    // names hold the control characters 0x1A and 0x85.
    const wchar_t* names[] = {L"A 7", L"Am:", L"", L"A\x1A", L"A\x85m"};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(testing::Message() << "name #" << (&name - names));
        EXPECT_FALSE(IsChordrcRepresentable(TChordDef(name, TFrets{x, 0, 2, 2, 2, 0}, 1, kSourceUser)));
    }
    // Name and frets are the same as in a record that can be written, so only the space in the key
    // can cause the refusal.
    TChordDef spacedKey(L"A", TFrets{x, 0, 2, 2, 2, 0}, 1, kSourceUser);
    spacedKey.SetKeySignature(L"G m");
    EXPECT_FALSE(IsChordrcRepresentable(spacedKey));
}

} // namespace
