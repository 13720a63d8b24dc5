// Keys and capo as shown for a song, transposing to a named key, and the key
// sets of the "To Key" menu.

#include <gtest/gtest.h>

#include <string>

#include "chords/CXChords.h"
#include "platform/Codepage.h"
#include "song/SongFile.h"
#include "song/Transpose.h"
#include "tests/song/SongTestUtil.h"

using SongTest::DefaultPrefs;
using SongTest::TempFile;

namespace {

// Joins the names in the order the set yields them, so comparing the string checks the order as
// well as the content.
std::string Names(const TChordSet& set)
{
    std::string names;
    for (const Cantabrix::TChordDef* def : set) {
        if (!names.empty())
            names += ' ';
        names += EncodeUtf8(def->Name());
    }
    return names;
}

} // namespace

// The Key column, the capo and the hint describe the printed chords.
TEST(SongKeys, ShiftCapoKeyTextAndHint)
{
    // The first fields are the song text and the settings; the last four are what the song must
    // report. Shift is the change applied to the written chords, and capo is the fret that remains
    // to be set on the instrument.
    struct KeyCase
    {
        const char* name;
        std::string song;
        // When off, the song's capo is folded into the shift: key D with capo 2 reports shift 2,
        // capo 0 and key E.
        bool useCapo;
        int8_t transposition;
        bool doReMi;
        // May differ by an octave from the transposition asked for, so that its sign fits the new
        // key: C up 5 is F, a flat key, and gives 5 - 12 = -7, while D down 3 is B, a sharp key,
        // and gives -3 + 12 = 9. Without a key the number stays as asked.
        int shift;
        int capo;
        // Names the key that sounds, capo included: D shapes with capo 2 read "E (Capo 2)".
        // Without a key it shows the shift, or the capo if there is no shift, and stays empty if
        // there is neither.
        std::wstring keyText;
        // Offers the written shapes as another way to the same sound. It is empty when the chords
        // are already printed as written, and when no key is known.
        std::wstring hint;
    };
    const KeyCase cases[] = {
        {"the song's capo stays with its shapes", "{key: D}\n{capo: 2}\n", true, 0, false, 0, 2,
         L"E (Capo 2)", L""},
        {"transposed under the song's capo", "{key: D}\n{capo: 2}\n", true, -3, false, 9, 2, L"Db (Capo 2)",
         L""},
        {"a transposition invents no capo", "{key: Am}\n", true, 2, false, 2, 0, L"Bm",
         L"or Am shapes with capo 2"},
        {"no hint above Max Capo", "{key: D}\n", true, 9, false, 9, 0, L"B", L""},
        {"the written shapes without capo", "{key: D}\n{capo: 2}\n", true, -2, false, -2, 2, L"D (Capo 2)",
         L"or D shapes without capo"},
        {"Use Capo off takes the capo out", "{key: D}\n{capo: 2}\n", false, 0, false, 2, 0, L"E",
         L"or D shapes with capo 2"},
        {"a flat key stays", "{key: F}\n", false, 0, false, 0, 0, L"F", L""},
        {"C up 5 is F, with flats", "{key: C}\n", false, 5, false, -7, 0, L"F", L"or C shapes with capo 5"},
        {"F up 1 is F sharp", "{key: F}\n", false, 1, false, 1, 0, L"F#", L"or F shapes with capo 1"},
        {"C up 10 is B flat", "{key: C}\n", true, 10, false, -2, 0, L"Bb", L""},
        {"no keys: the shift", "[C]x\n", false, 3, false, 3, 0, L"+3", L""},
        {"no keys, no shift: nothing", "[C]x\n", false, 0, false, 0, 0, L"", L""},
        {"no keys, negative shift", "[C]x\n", true, -3, false, -3, 0, L"-3", L""},
        {"no keys, the capo", "{capo: 2}\n[C]x\n", true, 0, false, 0, 2, L"Capo 2", L""},
        {"no keys, shift and capo", "{capo: 2}\n[C]x\n", true, 1, false, 1, 2, L"+1 (Capo 2)", L""},
        {"no keys, capo taken out", "{capo: 2}\n[C]x\n", false, 0, false, 2, 0, L"+2", L""},
        {"two keys in do-re-mi", "{key: C}\n{key: D}\n", false, 2, true, 2, 0, L"Re\u2192Mi",
         L"or Do shapes with capo 2"},
        {"two keys in do-re-mi with capo", "{key: C}\n{key: D}\n{capo: 2}\n", true, 0, true, 0, 2,
         L"Re\u2192Mi (Capo 2)", L""},
        {"an unknown key keeps its name", "{key: Xyz}\n", false, 2, false, 2, 0, L"Xyz", L""},
    };
    for (const KeyCase& c : cases) {
        // Adds the case name to every failure reported until the end of the loop body, as several
        // checks share one row.
        SCOPED_TRACE(c.name);
        TCXPrefValues prefs = DefaultPrefs();
        prefs.useCapo = c.useCapo;
        // Fixes the highest fret a hint may suggest. C up 5 gets one, while D up 9 and C up 10 lie
        // above 7 and get none.
        prefs.maxCapo = 7;
        prefs.doReMi = c.doReMi;
        TempFile file(c.song);
        TSongFile song(file.Path(), prefs);
        // Applied after reading, so the results show that shift and key text are worked out from
        // the present transposition.
        song.SetTransposition(c.transposition);
        EXPECT_EQ(song.ChordShift(prefs), c.shift);
        EXPECT_EQ(song.CapoFret(prefs), c.capo);
        EXPECT_EQ(song.KeyText(prefs), c.keyText);
        EXPECT_EQ(song.KeyHint(prefs), c.hint);
    }
}

// What the reader hands to every destination agrees with the Key column: the
// printed chords and {key}, for Shenandoah (D, capo 2) sent to the key G.
TEST(SongKeys, PrintedChordsAgreeWithTheKeyColumn)
{
    struct TCase
    {
        bool useCapo;
        std::wstring keyText;
        std::string transcript;
    };
    // Written in D with capo 2, the song sounds in E, and G is three semitones higher. With the
    // capo kept, the shapes go up 3: D to F and G to Bb. With the capo taken out they go up 3 + 2
    // = 5: D to G and G to C. Both ways sound the same.
    const TCase cases[] = {
        {true, L"G (Capo 2)",
         "Key F\nBeginSongBody\nBeginChordRow\nChord F \"\"\nChord Bb \"a \"\nEndChordRow\nLyricLine \"a "
         "b\"\n"},
        {false, L"G",
         "Key G\nBeginSongBody\nBeginChordRow\nChord G \"\"\nChord C \"a \"\nEndChordRow\nLyricLine \"a "
         "b\"\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.useCapo ? "Use Capo on" : "Use Capo off");
        TCXPrefValues prefs = DefaultPrefs();
        prefs.useCapo = c.useCapo;
        // The expected transcripts hold no call for chord grids, so grids are switched off.
        prefs.printGrids = false;
        TempFile file("{key: D}\n{capo: 2}\n[D]a [G]b\n");
        TSongFile song(file.Path(), prefs);
        // The preferences are passed so that the capo is taken into account: G is the key to be
        // heard, not the key of the printed shapes.
        TransposeToKey(song, *Cantabrix::TCXChords::Instance().Find(L"G"), prefs);
        EXPECT_EQ(song.KeyText(prefs), c.keyText);
        LoggingVisitor visitor(prefs);
        song.Output(visitor);
        EXPECT_EQ(visitor.Transcript(), c.transcript);
    }
}

TEST(SongKeys, DisplayedKeyClampsTheIndex)
{
    const TCXPrefValues prefs = DefaultPrefs();
    TempFile file("{key: C}\n{key: D}\n");
    TSongFile song(file.Path(), prefs);
    // Stops the test on null, because the next line uses the pointer. Index 7 lies past the two
    // keys and falls back to the last.
    ASSERT_NE(song.DisplayedKey(7, prefs), nullptr);
    EXPECT_EQ(song.DisplayedKey(7, prefs)->Name(), L"D");
    EXPECT_EQ(song.DisplayedKey(-1, prefs)->Name(), L"C");
    // Clamping needs at least one key; without any the result is null, so callers have to check
    // it.
    TempFile keyless("[C]x\n");
    EXPECT_EQ(TSongFile(keyless.Path(), prefs).DisplayedKey(0, prefs), nullptr);
}

TEST(SongKeys, TransposeToKeyTakesTheSignOfTheTarget)
{
    struct TargetCase
    {
        const char* from;
        const wchar_t* to;
        int amount;
    };
    // Whole octaves are added on top of the step without changing the chord names: 14 is 2 + 12,
    // -26 is -2 - 24, 31 is 7 + 24 and 23 is 11 + 12. The flat key F gives a negative amount; the
    // sharp keys A, G and E give positive ones.
    const TargetCase cases[] = {{"G", L"A", 14}, {"G", L"F", -26}, {"C", L"G", 31}, {"F", L"E", 23}};
    const TCXPrefValues prefs = DefaultPrefs();
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + EncodeUtf8(c.to));
        TempFile file(std::string("{key: ") + c.from + "}\n");
        TSongFile song(file.Path(), prefs);
        // A leftover transposition that must have no effect: the amount is counted from the
        // written key and replaces the 5 instead of adding to it.
        song.SetTransposition(5);
        const Cantabrix::TChordDef* target = Cantabrix::TCXChords::Instance().Find(c.to);
        ASSERT_NE(target, nullptr);
        TransposeToKey(song, *target);
        EXPECT_EQ(song.Transposition(), c.amount);
    }

    // With no key to count from, the transposition goes back to 0 and does not stay at 5.
    TempFile keyless("[C]x\n");
    TSongFile song(keyless.Path(), prefs);
    song.SetTransposition(5);
    TransposeToKey(song, *Cantabrix::TCXChords::Instance().Find(L"A"));
    EXPECT_EQ(song.Transposition(), 0);
}

TEST(SongKeys, KeyMenuSetsFromKeysTranspose)
{
    // The list is split into major and minor keys. The second G adds nothing because the results
    // are sets, and Cb is in the list but not in the major set. Names come out in character order,
    // "#" before "b" before "m", whatever their order in the list.
    const TTransposeKeySets sets =
        TransposeKeySets(L"C G D A E B F# C# F Bb Eb Ab Db Gb Cb Am Em Bm F#m C#m G#m "
                         L"D#m A#m Dm Gm Cm Fm Bbm Ebm Abm G");
    EXPECT_EQ(Names(sets.major), "A Ab B Bb C C# D Db E Eb F F# G Gb");
    EXPECT_EQ(Names(sets.minor), "A#m Abm Am Bbm Bm C#m Cm D#m Dm Ebm Em F#m Fm G#m Gm");
}

TEST(SongKeys, KeyMenuItemsForASong)
{
    const TTransposeKeySets sets = TransposeKeySets(L"C G D A E B F# C# F Bb Eb Ab Db Gb Cb Am Em Dm");
    TCXPrefValues prefs = DefaultPrefs();
    // Joins the menu texts with single spaces so that a whole menu can be compared at once.
    auto texts = [](const TKeyMenuItems& items) {
        std::string all;
        for (const std::wstring& text : items.texts) {
            if (!all.empty())
                all += ' ';
            all += EncodeUtf8(text);
        }
        return all;
    };

    TempFile inG("{key: G}\n");
    TSongFile songInG(inG.Path(), prefs);
    // The song's key picks the set: a song in G is offered the major keys, one in Am the minor
    // keys.
    TKeyMenuItems items = KeyMenuItems(sets, &songInG, prefs);
    EXPECT_EQ(items.grayedStringId, 0);
    EXPECT_EQ(texts(items), "A Ab B Bb C C# D Db E Eb F F# G Gb");
    // Keys and texts run in parallel, so the position of a menu item leads to its key; 14 texts
    // need 14 keys.
    ASSERT_EQ(items.keys.size(), 14u);
    EXPECT_EQ(items.keys[0]->Name(), L"A");

    // Changes the labels but not the order: Am, Dm and Em are still sorted by their letter names
    // and appear as Lam, Rem and Mim.
    prefs.doReMi = true;
    TempFile inAm("{key: Am}\n");
    TSongFile songInAm(inAm.Path(), prefs);
    EXPECT_EQ(texts(KeyMenuItems(sets, &songInAm, prefs)), "Lam Rem Mim");

    TempFile unknown("{key: Xyz}\n");
    TSongFile songUnknown(unknown.Path(), prefs);
    // A key that is not recognized counts as no key. The menu then has no keys to choose from,
    // just the id of a grayed text that gives the reason.
    EXPECT_EQ(KeyMenuItems(sets, &songUnknown, prefs).grayedStringId, kKeyMenuStringNoKey);
    EXPECT_TRUE(KeyMenuItems(sets, &songUnknown, prefs).keys.empty());
    // A null song is a valid argument and has a text of its own, distinct from that for a song
    // without a key.
    EXPECT_EQ(KeyMenuItems(sets, nullptr, prefs).grayedStringId, kKeyMenuStringNoSong);
}

TEST(SongKeys, GridLimitingSets)
{
    TCXPrefValues prefs = DefaultPrefs();
    // The double space and the unknown name are there on purpose: neither may add an entry or keep
    // the names around it from being found.
    prefs.SetDataValue(kKeyKeysFriendlyGrids, L"C  G Am Nope");
    prefs.SetDataValue(kKeyChordsNoGrids, L"E7");
    // When unfriendly grids are printed too, there is nothing to limit, so the set is empty
    // although the list of friendly keys is filled.
    prefs.printUnfriendlyGrids = true;
    EXPECT_TRUE(FriendlyKeySet(prefs).empty());
    prefs.printUnfriendlyGrids = false;
    EXPECT_EQ(Names(FriendlyKeySet(prefs)), "Am C G");
    EXPECT_EQ(Names(NoGridSet(prefs)), "E7");
}
