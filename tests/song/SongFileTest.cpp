// What a song gathers when it is constructed, its data values, and the base
// behaviour of the output visitor.

#include <gtest/gtest.h>

#include <string>

#include "song/SongFile.h"
#include "song/SongOutput.h"
#include "song/TitleAndKeyDetector.h"
#include "tests/song/LoggingVisitor.h"
#include "tests/song/SongTestUtil.h"

using SongTest::DefaultPrefs;
using SongTest::TempFile;

TEST(SongFile, ConstructionGathersMetadataAsWritten)
{
    TCXPrefValues prefs = DefaultPrefs();
    prefs.transpose = 2;
    prefs.printChords = false;
    TempFile file("{title: First}\n{title: Second}\n{st: Sub}\n{artist: A}\n{artist:  B}\n{copyright: C1}\n"
                  "{key: G}\n{key: Xyz}\n{capo: 3}\n{data_Album: A}\n{d_album: B}\n{meta: Year 1999}\n"
                  "{footer: %t}\n[C]x\n");
    TSongFile song(file.Path(), prefs);

    EXPECT_EQ(song.Title(), L"Second");
    EXPECT_EQ(song.Subtitle(), L"Sub");
    EXPECT_EQ(song.Artists(), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(song.Copyright(), L"C1");
    ASSERT_EQ(song.Keys().size(), 2u);
    // Keys are gathered untransposed; the transposition is set afterwards.
    EXPECT_EQ(song.Keys()[0].Name(), L"G");
    EXPECT_EQ(song.Keys()[1].Name(), L"Xyz");
    EXPECT_EQ(song.Transposition(), 2);
    EXPECT_EQ(song.Capo(), 3);
    EXPECT_FALSE(song.PrintChords());
    EXPECT_FALSE(song.HasText());

    EXPECT_EQ(song.DataValue(L" Album "), L"A"); // the first occurrence wins
    EXPECT_EQ(song.DataValue(L"year"), L"1999");
    EXPECT_EQ(song.FooterFormat(prefs), L"%t");
    EXPECT_FALSE(song.DataValue(L"nothing", prefs).has_value());

    // A copy carries the metadata and the per-entry settings.
    TSongFile copy(song);
    EXPECT_EQ(copy.Title(), L"Second");
    EXPECT_EQ(copy.Capo(), 3);
    EXPECT_EQ(copy.DataValue(L"album"), L"A");
}

TEST(SongFile, DataValuesFallBackToTheSettings)
{
    TCXPrefValues prefs = DefaultPrefs();
    prefs.SetDataValue(L"Band", L"The Band");
    prefs.SetDataValue(kKeyFormatFooter, L"%p");
    TempFile file("{title: T}\n{d_band: Own}\n");
    TSongFile song(file.Path(), prefs);
    EXPECT_EQ(song.DataValue(L"BAND", prefs), L"Own");
    TempFile other("{title: T}\n");
    TSongFile plain(other.Path(), prefs);
    // The settings are asked with the key as given (their keys keep their case).
    EXPECT_EQ(plain.DataValue(L"Band", prefs), L"The Band");
    EXPECT_FALSE(plain.DataValue(L"band", prefs).has_value());
    EXPECT_EQ(plain.FooterFormat(prefs), L"%p");
}

TEST(SongFile, DetectorKeepsTheLastTitleAndEveryArtistAndKey)
{
    TitleAndKeyDetector detector(DefaultPrefs());
    EXPECT_EQ(detector.Title(L"a"), kOutputContinue);
    EXPECT_EQ(detector.Title(L"b"), kOutputContinue);
    EXPECT_EQ(detector.Artist(L"x"), kOutputContinue);
    EXPECT_EQ(detector.Artist(L"y"), kOutputContinue);
    EXPECT_EQ(detector.Copyright(L"c"), kOutputContinue);
    EXPECT_EQ(detector.Key(Cantabrix::TChordDef(L"Am", {}, 0, Cantabrix::kSourceSong)), kOutputContinue);
    EXPECT_EQ(detector.LyricLine(L"ignored"), kOutputContinue);
    EXPECT_EQ(detector.title, L"b");
    EXPECT_EQ(detector.artists, (std::vector<std::wstring>{L"x", L"y"}));
    EXPECT_EQ(detector.copyright, L"c");
    ASSERT_EQ(detector.keys.size(), 1u);
    EXPECT_EQ(detector.keys[0].Name(), L"Am");
}

namespace {
// Leaves GuitarComment to the base class.
class PlainVisitor : public LoggingVisitor
{
public:
    using LoggingVisitor::LoggingVisitor;
    int GuitarComment(const wchar_t* text) override { return TSongOutput::GuitarComment(text); }
    int Warning(const wchar_t* text) override { return TSongOutput::Warning(text); }
};
} // namespace

TEST(SongOutput, GuitarCommentForwardsToComment)
{
    TempFile file("{gc: x}\n{c: x}\n");
    const TCXPrefValues prefs = DefaultPrefs();
    TSongFile song(file.Path(), prefs);
    PlainVisitor visitor(prefs);
    song.Output(visitor);
    EXPECT_EQ(visitor.Transcript(), "BeginSongBody\nComment \" x\"\nComment \" x\"\nChordGrids\n");
}

TEST(SongOutput, WarningWritesOnlyWithDebugOutputErrors)
{
    TCXPrefValues prefs = DefaultPrefs();
    prefs.debugOutputErrors = false;
    {
        PlainVisitor quiet(prefs);
        testing::internal::CaptureStderr();
        EXPECT_EQ(quiet.Warning(L"Not in a tab."), kOutputContinue);
        EXPECT_EQ(quiet.WarningNarrow("narrow"), kOutputContinue);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    prefs.debugOutputErrors = true;
    PlainVisitor loud(prefs);
    testing::internal::CaptureStderr();
    EXPECT_EQ(loud.Warning(L"Undefined chord: Hm\u00e9"), kOutputContinue);
    EXPECT_EQ(loud.WarningNarrow("narrow"), kOutputContinue);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING:  Undefined chord: Hm\xc3\xa9\nWARNING:  narrow\n");
}

TEST(SongOutput, TakesItsSnapshotAtConstruction)
{
    TCXPrefs& live = TSingleton<TCXPrefs>::Instance();
    const int32_t songsPerPage = live.songsPerPage;
    const bool doReMi = live.doReMi;
    PlainVisitor visitor;
    {
        const auto lock = live.Lock();
        live.songsPerPage = 4;
        live.doReMi = !doReMi;
    }
    EXPECT_EQ(visitor.songsPerPage, songsPerPage);
    EXPECT_EQ(visitor.Prefs().songsPerPage, songsPerPage);
    EXPECT_EQ(visitor.doReMi, doReMi);
    EXPECT_EQ(visitor.songCounter, 0);
    EXPECT_FALSE(visitor.writingTableOfContents);
    {
        const auto lock = live.Lock();
        live.songsPerPage = songsPerPage;
        live.doReMi = doReMi;
    }
}

TEST(SongOutput, ChordSetOrdersByNameFollowedByKeySignature)
{
    Cantabrix::TChordDef a(L"A", {}, 1, 1);
    Cantabrix::TChordDef am(L"Am", {}, 1, 1);
    Cantabrix::TChordDef aWithKey(L"A", {}, 1, 1);
    aWithKey.SetKeySignature(L"m"); // "A" + "m" reads as "Am": one entry
    Cantabrix::TChordDef ab(L"Ab", {}, 1, 1);
    TChordSet set{&am, &ab, &a, &aWithKey};
    ASSERT_EQ(set.size(), 3u);
    auto it = set.begin();
    EXPECT_EQ((*it++)->Name(), L"A");
    EXPECT_EQ((*it++)->Name(), L"Ab");
    EXPECT_EQ((*it++)->Name(), L"Am");
}
