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

TEST(SongKeys, ShiftCapoAndKeyText)
{
    struct KeyCase
    {
        const char* name;
        std::string song;
        bool useCapo;
        int8_t transposition;
        bool doReMi;
        int shift;
        int capo;
        std::wstring keyText;
    };
    const KeyCase cases[] = {
        {"capo absorbs the shift", "{key: D}\n{capo: 2}\n", true, 0, false, 0, 2, L"E (Capo 2)"},
        {"a shift below zero stays", "{key: D}\n{capo: 2}\n", true, -3, false, -1, 0, L"Db"},
        {"a shift above Max Capo stays", "{key: D}\n", true, 9, false, 9, 0, L"B"},
        {"without capo the capo moves the key", "{key: D}\n{capo: 2}\n", false, 0, false, 2, 0, L"E"},
        {"a flat key shows a negative shift", "{key: F}\n", false, 0, false, -12, 0, L"F"},
        {"C up 5 is the flat key F", "{key: C}\n", false, 5, false, -7, 0, L"F"},
        {"F up 1 is F sharp", "{key: F}\n", false, 1, false, 1, 0, L"F#"},
        {"C up 10 is A sharp", "{key: C}\n", false, 10, false, 10, 0, L"A#"},
        {"no keys: the shift", "[C]x\n", false, 3, false, 3, 0, L"+3"},
        {"no keys, no shift: nothing", "[C]x\n", false, 0, false, 0, 0, L""},
        {"no keys, negative shift", "[C]x\n", true, -3, false, -3, 0, L"-3"},
        {"two keys in do-re-mi", "{key: C}\n{key: D}\n", false, 2, true, 2, 0, L"Re\u2192Mi"},
        {"two keys in do-re-mi with capo", "{key: C}\n{key: D}\n", true, 2, true, 0, 2,
         L"Re\u2192Mi (Capo 2)"},
        {"an unknown key keeps its name", "{key: Xyz}\n", false, 2, false, 2, 0, L"Xyz"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCXPrefValues prefs = DefaultPrefs();
        prefs.useCapo = c.useCapo;
        prefs.maxCapo = 7;
        prefs.doReMi = c.doReMi;
        TempFile file(c.song);
        TSongFile song(file.Path(), prefs);
        song.SetTransposition(c.transposition);
        EXPECT_EQ(song.ChordShift(prefs), c.shift);
        EXPECT_EQ(song.CapoFret(prefs), c.capo);
        EXPECT_EQ(song.KeyText(prefs), c.keyText);
    }
}

TEST(SongKeys, DisplayedKeyClampsTheIndex)
{
    const TCXPrefValues prefs = DefaultPrefs();
    TempFile file("{key: C}\n{key: D}\n");
    TSongFile song(file.Path(), prefs);
    ASSERT_NE(song.DisplayedKey(7, prefs), nullptr);
    EXPECT_EQ(song.DisplayedKey(7, prefs)->Name(), L"D");
    EXPECT_EQ(song.DisplayedKey(-1, prefs)->Name(), L"C");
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
    const TargetCase cases[] = {{"G", L"A", 14}, {"G", L"F", -26}, {"C", L"G", 31}, {"F", L"E", 23}};
    const TCXPrefValues prefs = DefaultPrefs();
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + EncodeUtf8(c.to));
        TempFile file(std::string("{key: ") + c.from + "}\n");
        TSongFile song(file.Path(), prefs);
        song.SetTransposition(5);
        const Cantabrix::TChordDef* target = Cantabrix::TCXChords::Instance().Find(c.to);
        ASSERT_NE(target, nullptr);
        TransposeToKey(song, *target);
        EXPECT_EQ(song.Transposition(), c.amount);
    }

    TempFile keyless("[C]x\n");
    TSongFile song(keyless.Path(), prefs);
    song.SetTransposition(5);
    TransposeToKey(song, *Cantabrix::TCXChords::Instance().Find(L"A"));
    EXPECT_EQ(song.Transposition(), 0);
}

TEST(SongKeys, KeyMenuSetsFromKeysTranspose)
{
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
    TKeyMenuItems items = KeyMenuItems(sets, &songInG, prefs);
    EXPECT_EQ(items.grayedStringId, 0);
    EXPECT_EQ(texts(items), "A Ab B Bb C C# D Db E Eb F F# G Gb");
    ASSERT_EQ(items.keys.size(), 14u);
    EXPECT_EQ(items.keys[0]->Name(), L"A");

    prefs.doReMi = true;
    TempFile inAm("{key: Am}\n");
    TSongFile songInAm(inAm.Path(), prefs);
    EXPECT_EQ(texts(KeyMenuItems(sets, &songInAm, prefs)), "Lam Rem Mim");

    TempFile unknown("{key: Xyz}\n");
    TSongFile songUnknown(unknown.Path(), prefs);
    EXPECT_EQ(KeyMenuItems(sets, &songUnknown, prefs).grayedStringId, kKeyMenuStringNoKey);
    EXPECT_TRUE(KeyMenuItems(sets, &songUnknown, prefs).keys.empty());
    EXPECT_EQ(KeyMenuItems(sets, nullptr, prefs).grayedStringId, kKeyMenuStringNoSong);
}

TEST(SongKeys, GridLimitingSets)
{
    TCXPrefValues prefs = DefaultPrefs();
    prefs.SetDataValue(kKeyKeysFriendlyGrids, L"C  G Am Nope");
    prefs.SetDataValue(kKeyChordsNoGrids, L"E7");
    prefs.printUnfriendlyGrids = true;
    EXPECT_TRUE(FriendlyKeySet(prefs).empty());
    prefs.printUnfriendlyGrids = false;
    EXPECT_EQ(Names(FriendlyKeySet(prefs)), "Am C G");
    EXPECT_EQ(Names(NoGridSet(prefs)), "E7");
}
