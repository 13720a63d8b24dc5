// Lookup rules of a chord map and the lifetime of the definitions it hands out.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "chords/ChordMap.h"

using namespace Cantabrix;

namespace {

constexpr std::uint8_t x = kFretMuted;
constexpr std::uint8_t u = kFretAbsent;

TChordDef Def(const wchar_t* name, TFrets frets, std::uint8_t source, const wchar_t* key = L"")
{
    TChordDef def(name, frets, 1, source);
    def.SetKeySignature(key);
    return def;
}

std::vector<std::wstring> NamesAndKeys(const std::vector<TChordDef>& defs)
{
    std::vector<std::wstring> result;
    for (const TChordDef& def : defs)
        result.push_back(def.Name() + L"|" + def.KeySignature());
    return result;
}

class ChordMapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        map.AddIfAbsent(Def(L"C", {x, 3, 2, 0, 1, 0}, kSourceBuiltin));
        map.AddIfAbsent(Def(L"Cm", {x, 3, 5, 5, 4, 3}, kSourceBuiltin));
        map.AddIfAbsent(Def(L"Am", {x, 0, 2, 2, 1, 0}, kSourceBuiltin));
        map.AddIfAbsent(Def(L"G7", {3, 2, 0, 0, 0, 1}, kSourceBuiltin));
        map.AddIfAbsent(Def(L"C", {0, 0, 0, 3, u, u}, kSourceBuiltin));
    }

    ChordMap map;
    const TChordDef keyG = Def(L"G", {3, 2, 0, 0, 0, 3}, kSourceBuiltin);
    const TChordDef keyD = Def(L"D", {x, x, 0, 2, 3, 2}, kSourceBuiltin);
};

TEST_F(ChordMapTest, KeySignatureWinsOnlyInItsKey)
{
    const TChordDef& inG = map.Add(Def(L"G7", {3, 5, 3, 4, 3, 3}, kSourceUser, L"G"));
    EXPECT_EQ(map.Find(L"G7", &keyG), &inG);
    EXPECT_EQ(map.Find(L"G7", L"G"), &inG);
    const TChordDef* plain = map.Find(L"G7", &keyD);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->KeySignature().empty());
    EXPECT_EQ(map.Find(L"G7"), plain);

    // A definition that exists only for one key is not found without that key.
    map.Add(Def(L"Gadd9", {3, 0, 0, 2, 0, 3}, kSourceUser, L"G"));
    EXPECT_EQ(map.Find(L"Gadd9"), nullptr);
    EXPECT_EQ(map.Find(L"Gadd9", &keyD), nullptr);
    EXPECT_NE(map.Find(L"Gadd9", &keyG), nullptr);
}

TEST_F(ChordMapTest, NamesAreCaseSensitiveAndMapsDoNotFallBack)
{
    EXPECT_NE(map.Find(L"Am"), nullptr);
    EXPECT_EQ(map.Find(L"am"), nullptr);
    EXPECT_EQ(map.Find(L"AM"), nullptr);
    // Am is only a guitar chord; C exists for both instruments and differs.
    EXPECT_EQ(map.FindFourString(L"Am"), nullptr);
    ASSERT_NE(map.FindFourString(L"C"), nullptr);
    EXPECT_TRUE(map.FindFourString(L"C")->IsFourString());
    EXPECT_FALSE(map.Find(L"C")->IsFourString());
    EXPECT_EQ(map.SixStringCount(), 4u);
    EXPECT_EQ(map.FourStringCount(), 1u);

    // Only both strings 5 and 6 absent make a ukulele definition.
    map.Add(Def(L"Odd", {0, 0, 0, 3, 0, u}, kSourceUser));
    EXPECT_NE(map.Find(L"Odd"), nullptr);
    EXPECT_EQ(map.FindFourString(L"Odd"), nullptr);
}

TEST_F(ChordMapTest, AddReplacesTheFingeringButEarlierPointersStayIntact)
{
    const TChordDef* builtin = map.Find(L"C");
    ASSERT_NE(builtin, nullptr);
    const TChordDef& user = map.Add(Def(L"C", {x, 3, 2, 0, 1, 3}, kSourceUser));
    EXPECT_EQ(map.Find(L"C"), &user);
    EXPECT_EQ(user.Frets(), (TFrets{x, 3, 2, 0, 1, 3}));
    EXPECT_EQ(user.Source(), kSourceUser);
    // Whoever held the built-in C still reads a whole, unchanged record.
    EXPECT_EQ(builtin->Frets(), (TFrets{x, 3, 2, 0, 1, 0}));
    EXPECT_EQ(builtin->DefinitionText(), L"{define: C base-fret 1 frets x 3 2 0 1 0}");
    // Cm is untouched.
    EXPECT_EQ(map.Find(L"Cm")->Source(), kSourceBuiltin);
    // A song's walk adds its definitions again; the same values keep the same record.
    EXPECT_EQ(&map.Add(Def(L"C", {x, 3, 2, 0, 1, 3}, kSourceUser)), &user);
    EXPECT_FALSE(map.AddIfAbsent(Def(L"C", {0, 0, 0, 0, 0, 0}, kSourceBuiltin)));
    EXPECT_EQ(map.Find(L"C"), &user);
}

TEST_F(ChordMapTest, UserDefinitionsAreOrderedByNameThenKey)
{
    map.Add(Def(L"Bb", {x, 1, 3, 3, 3, 1}, kSourceUser));
    map.Add(Def(L"A", {x, 0, 2, 2, 2, 0}, kSourceUser, L"G"));
    map.Add(Def(L"A", {5, 7, 7, 6, 5, 5}, kSourceUser));
    map.Add(Def(L"a", {x, 0, 2, 2, 2, 0}, kSourceUser));
    map.Add(Def(L"Em", {0, 2, 2, 0, 0, 0}, kSourceSong)); // song definitions are not user definitions
    map.Add(Def(L"G", {0, 2, 3, 2, u, u}, kSourceUser));
    EXPECT_EQ(NamesAndKeys(map.UserDefinitions()), (std::vector<std::wstring>{L"A|", L"A|G", L"Bb|", L"a|"}));
    EXPECT_EQ(NamesAndKeys(map.UserDefinitionsFourString()), (std::vector<std::wstring>{L"G|"}));
    // Every definition, whatever its source, for restating a song's own map.
    EXPECT_EQ(
        NamesAndKeys(map.Definitions()),
        (std::vector<std::wstring>{L"A|", L"A|G", L"Am|", L"Bb|", L"C|", L"Cm|", L"Em|", L"G7|", L"a|"}));
    EXPECT_EQ(NamesAndKeys(map.DefinitionsFourString()), (std::vector<std::wstring>{L"C|", L"G|"}));
}

TEST_F(ChordMapTest, ReplaceUserDefinitionsKeepsOthersAndRestoresBuiltins)
{
    const TChordDef* builtinC = map.Find(L"C");
    const TChordDef* oldUserC = &map.Add(Def(L"C", {x, 3, 2, 0, 1, 3}, kSourceUser));
    const TChordDef* oldUserE = &map.Add(Def(L"E7sus", {0, 2, 0, 2, 0, 0}, kSourceUser));
    map.Add(Def(L"Song", {0, 0, 0, 0, 0, 0}, kSourceSong));
    const TChordDef* ukeUser = &map.Add(Def(L"Uke", {0, 0, 0, 1, u, u}, kSourceUser));

    TChordDef fromEditor = Def(L"Dsus2", {x, x, 0, 2, 3, 0}, 0); // the source becomes "user"
    const std::vector<TChordDef> replacement{fromEditor, Def(L"Cm", {x, 3, 1, 0, 4, x}, kSourceUser)};
    map.ReplaceUserDefinitions(replacement);

    EXPECT_EQ(NamesAndKeys(map.UserDefinitions()), (std::vector<std::wstring>{L"Cm|", L"Dsus2|"}));
    EXPECT_EQ(map.Find(L"Dsus2")->Source(), kSourceUser);
    EXPECT_EQ(map.Find(L"E7sus"), nullptr);
    // The user C is gone, so the built-in C is back rather than C being undefined.
    EXPECT_EQ(map.Find(L"C"), builtinC);
    EXPECT_NE(map.Find(L"Song"), nullptr);
    EXPECT_EQ(map.FindFourString(L"Uke"), ukeUser);
    // Definitions handed out before the replacement are still readable.
    EXPECT_EQ(oldUserC->Frets(), (TFrets{x, 3, 2, 0, 1, 3}));
    EXPECT_EQ(oldUserE->Name(), L"E7sus");

    // The user Cm now hides the built-in one; replacing with nothing restores it.
    map.ReplaceUserDefinitions({});
    EXPECT_EQ(map.Find(L"Cm")->Source(), kSourceBuiltin);
    EXPECT_EQ(map.Find(L"Cm")->Frets(), (TFrets{x, 3, 5, 5, 4, 3}));

    map.ReplaceUserDefinitionsFourString({});
    EXPECT_EQ(map.FindFourString(L"Uke"), nullptr);
    EXPECT_NE(map.FindFourString(L"C"), nullptr);
}

// Whoever keeps looked-up definitions across lookups learns of every change
// from the generation, which no two maps share.
TEST_F(ChordMapTest, EveryChangeRaisesTheGeneration)
{
    ChordMap other(map);
    EXPECT_NE(other.Generation(), map.Generation());
    std::uint64_t seen = map.Generation();
    map.Find(L"C");
    map.AddIfAbsent(Def(L"C", {0, 0, 0, 0, 0, 0}, kSourceBuiltin)); // present: no change
    EXPECT_EQ(map.Generation(), seen);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"Add",
         [&] {
             map.Add(Def(L"New", {0, 0, 0, 0, 0, 0}, kSourceUser));
         }},
        {"AddIfAbsent",
         [&] {
             map.AddIfAbsent(Def(L"Newer", {0, 0, 0, 0, 0, 0}, kSourceBuiltin));
         }},
        {"ReplaceUserDefinitions", [&] { map.ReplaceUserDefinitions({}); }},
        {"assignment", [&] { map = other; }},
        {"Clear", [&] { map.Clear(); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        EXPECT_NE(map.Generation(), seen) << name;
        EXPECT_NE(map.Generation(), other.Generation()) << name;
        seen = map.Generation();
    }
}

TEST_F(ChordMapTest, CopiesAreIndependent)
{
    ChordMap copy(map);
    copy.Add(Def(L"New", {0, 0, 0, 0, 0, 0}, kSourceUser));
    EXPECT_EQ(map.Find(L"New"), nullptr);
    EXPECT_EQ(copy.Find(L"C"), map.Find(L"C")); // records are shared, never changed

    const TChordDef* held = map.Find(L"Am");
    map = copy;
    EXPECT_NE(map.Find(L"New"), nullptr);
    EXPECT_EQ(held->Name(), L"Am");
    map.Clear();
    EXPECT_EQ(map.Find(L"Am"), nullptr);
    EXPECT_EQ(held->Frets(), (TFrets{x, 0, 2, 2, 1, 0}));
}

} // namespace

namespace {

// The user's set as the chords editor hands it back; `variant` changes every
// fingering, so that each variant is a set of new definitions.
std::vector<TChordDef> EditorSet(std::uint8_t variant)
{
    std::vector<TChordDef> defs;
    for (const wchar_t* name : {L"C", L"Dsus2", L"E7sus", L"Fadd9"})
        defs.push_back(Def(name, {x, 3, 2, 0, 1, variant}, kSourceUser));
    defs.push_back(Def(L"G", {3, 2, 0, 0, 0, variant}, kSourceUser, L"G"));
    return defs;
}

TEST_F(ChordMapTest, RetiredDefinitionsAreFreedOnceNoReaderHoldsThem)
{
    map.ReplaceUserDefinitions(EditorSet(0));
    // Confirming the editor without a change keeps every record.
    const TChordDef* userC = map.Find(L"C");
    map.ReplaceUserDefinitions(EditorSet(0));
    EXPECT_EQ(map.Find(L"C"), userC);
    EXPECT_EQ(map.RetiredCount(), 0u);

    // A walk in progress keeps what it looked up, however often the set changes.
    std::optional<ChordMap::TReader> walk(std::in_place, map);
    const TChordDef* heldC = map.Find(L"C");
    const TChordDef* heldG = map.Find(L"G", L"G");
    for (int round = 1; round <= 50; ++round) {
        map.ReplaceUserDefinitions(EditorSet(std::uint8_t(round % 13)));
        // A shorter walk that started later ends: it never saw the held records.
        ChordMap::TReader later(map);
        EXPECT_NE(map.Find(L"C"), nullptr);
    }
    EXPECT_EQ(heldC->Frets(), (TFrets{x, 3, 2, 0, 1, 0}));
    EXPECT_EQ(heldG->DefinitionText(), L"{define: G base-fret 1 frets 3 2 0 0 0 0 key G}");
    // Records retired while the walk runs are kept, each value once at most.
    EXPECT_GT(map.RetiredCount(), 0u);
    EXPECT_LE(map.RetiredCount(), 13u * 5u);

    walk.reset();
    EXPECT_EQ(map.RetiredCount(), 0u);
    EXPECT_EQ(map.ReaderCount(), 0u);
    // The user's C of the last round is live; the built-ins never left.
    EXPECT_EQ(map.Find(L"C")->Frets(), (TFrets{x, 3, 2, 0, 1, 50 % 13}));
    EXPECT_EQ(map.Find(L"Cm")->Source(), kSourceBuiltin);
}

TEST_F(ChordMapTest, CopiedAndMovedReadersHoldTheSameDefinitions)
{
    const TChordDef* held = nullptr;
    std::optional<ChordMap::TReader> copy;
    {
        ChordMap::TReader original(map);
        held = map.Find(L"Am");
        map.Clear();
        copy.emplace(original);
        ChordMap::TReader moved(std::move(original));
        EXPECT_EQ(map.ReaderCount(), 2u);
    }
    // The copy still holds what the original held.
    EXPECT_EQ(held->Frets(), (TFrets{x, 0, 2, 2, 1, 0}));
    EXPECT_EQ(map.RetiredCount(), 5u);
    copy.reset();
    EXPECT_EQ(map.RetiredCount(), 0u);

    ChordMap::TReader none; // holds nothing, frees nothing
    EXPECT_EQ(map.ReaderCount(), 0u);
}

TEST_F(ChordMapTest, AMapNoReaderVisitsKeepsOneRecordPerDistinctDefinition)
{
    // A song that defines C twice with different fingerings, walked again and
    // again: its own map sees the same two definitions on every walk.
    ChordMap song;
    const TChordDef* first = &song.Add(Def(L"C", {x, 3, 2, 0, 1, 0}, kSourceSong));
    const TChordDef* second = &song.Add(Def(L"C", {x, 3, 5, 5, 5, 3}, kSourceSong));
    for (int walk = 0; walk < 100; ++walk) {
        EXPECT_EQ(&song.Add(Def(L"C", {x, 3, 2, 0, 1, 0}, kSourceSong)), first);
        EXPECT_EQ(&song.Add(Def(L"C", {x, 3, 5, 5, 5, 3}, kSourceSong)), second);
    }
    EXPECT_EQ(song.RetiredCount(), 1u);
    EXPECT_EQ(first->Frets(), (TFrets{x, 3, 2, 0, 1, 0}));
}

} // namespace
