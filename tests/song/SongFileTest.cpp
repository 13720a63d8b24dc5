// What a song gathers when it is constructed, its data values, and the base
// behaviour of the output visitor.

#include <gtest/gtest.h>

#include <string>

#include "chords/ChordMap.h"
#include "platform/Codepage.h"

#include "song/SongFile.h"
#include "song/SongOutput.h"
#include "song/TitleAndKeyDetector.h"
#include "tests/song/LoggingVisitor.h"
#include "tests/song/SongTestUtil.h"

using SongTest::DefaultPrefs;
using SongTest::TempFile;

// Repeated directives do not all behave alike here: the last title replaces the first, artists and
// keys pile up in file order, and for a data value the first occurrence stays.
TEST(SongFile, ConstructionGathersMetadataAsWritten)
{
    TCXPrefValues prefs = DefaultPrefs();
    prefs.transpose = 2;
    prefs.printChords = false;
    // {data_Album: A} and {d_album: B} name one key, since the two prefixes mean the same and case
    // does not count. A {meta} name that no directive claims, such as Year, becomes a data value
    // too.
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

    // A lookup ignores case and outer spaces: " Album " finds what {data_Album: A} stored.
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

namespace {

// Everything a constructed song shows of its construction walk, as text.
std::string Gathered(const TSongFile& song)
{
    // The tests below compare songs by this text alone, so a field left out here goes uncompared.
    // Values are quoted as in a transcript, so an empty title shows as "" and a trailing space
    // stays visible.
    std::string all = "title " + LoggingVisitor::Quote(song.Title().c_str());
    all += "\nsubtitle " + LoggingVisitor::Quote(song.Subtitle().c_str());
    for (const std::wstring& artist : song.Artists())
        all += "\nartist " + LoggingVisitor::Quote(artist.c_str());
    all += "\ncopyright " + LoggingVisitor::Quote(song.Copyright().c_str());
    for (const Cantabrix::TChordDef& key : song.Keys())
        all += "\nkey " + LoggingVisitor::Name(key);
    all += "\ncapo " + std::to_string(song.Capo());
    all += "\ncurrent key " + std::to_string(song.CurrentKeyIndex());
    for (const auto& [key, value] : song.DataValues())
        all += "\ndata " + EncodeUtf8(key) + "=" + EncodeUtf8(value);
    for (const auto& defs : {song.SongChords().Definitions(), song.SongChords().DefinitionsFourString()})
        for (const Cantabrix::TChordDef& def : defs)
            all += "\ndefine " + EncodeUtf8(def.DefinitionText());
    return all;
}

} // namespace

TEST(SongFile, ConstructionReadsTheSameFromBytesAsFromDecodedText)
{
    // Without debug output the construction walk follows a UTF-8 or ANSI
    // file's bytes; with it, and for 16-bit text, it scans the decoded text.
    // Both must gather the same, also where brackets, comment lines, tabs,
    // line breaks and the line buffer make directives count or not.
    const std::string longLine(1024, 'x');
    // The checks at the end pick cases by index, so a new case belongs at the end of the list. The
    // case with a NUL passes its length: 21 characters, the NUL and 20 more make 42. Without the
    // length the string would stop at the NUL.
    const std::string cases[] = {
        "{artist: A}\n[G]x {artist: B}\n",
        "[G{artist: In a chord}]\n{a: After}\n",
        "{artist: [G]x}\n{artist: a{artist: Restarted}\n",
        "{artist: unclosed\n{artist: Next}\n",
        "# {artist: comment}\n # {artist: Not a comment}\n",
        "{sot}\n# {artist: In a tab}\n[{artist: x]\n{artist: Tab [x]}\n{eot}\n{artist: No tab [x]}\n",
        "{c: x} #{artist: Spaced}\n{c: x}#{artist: Comment}\n{c: x}\n#{artist: Comment}\n",
        "{c: x}\r\n\r#{artist: Comment}\n{c: x}\n\r{artist: After CR}\r{artist: Lone CR}\r",
        longLine + "#{artist: Cut}\n{artist: After the cut}\n",
        std::string(1000, 'x') + "[G]" + std::string(30, 'y') + "#{artist: Not cut}\n",
        std::string(1000, 'x') + "[G]" + std::string(24, 'y') + "#{artist: Cut}\n",
        std::string("{artist: Before NUL}\n\0{artist: After NUL}\n", 42),
        "]}{artist: Stray}\n[G}{artist: Brace closes}\n[]{artist: Empty chord}\n[G\n{artist: Open chord}\n",
        "{key: G}\n{k: Xyz}\n{meta: key D}\n{define: X base-fret 1 frets 0 2 2 1 0 0}\n{define Y base-fret 1 "
        "frets x 0 2 2 1 0}\n{define: bad}\n{meta: capo 4}\n{capo: x}\n{d_x: 1}\n{meta: Year  1999 }\n",
        "{soc}\n{eoc}\n{eoc}\n{title: Caf\xc3\xa9 \xff\xc3}\n{copyright: C}\n{footer: %t}\n{title: Last}",
        "\n\n{title: Late}\n[C]la\n{new_song}\n{st: Second song}\n{image: src=x.png}\n{x}\n{:}\n{}\n",
    };
    for (const bool printChords : {true, false}) {
        for (const std::string& text : cases) {
            SCOPED_TRACE(testing::PrintToString(text) + (printChords ? " with chords" : " without chords"));
            TCXPrefValues prefs = DefaultPrefs();
            prefs.printChords = printChords;
            prefs.debugOutputErrors = false;
            TempFile file(text);
            const std::string fromBytes = Gathered(TSongFile(file.Path(), prefs));

            prefs.debugOutputErrors = true;
            // With debug output on, the broken cases write their warnings to standard error. The
            // capture keeps them out of the test log and must be ended by GetCapturedStderr before
            // the next round, since gtest allows one capture at a time.
            testing::internal::CaptureStderr();
            const std::string fromText = Gathered(TSongFile(file.Path(), prefs));
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(fromBytes, fromText);

            prefs.debugOutputErrors = false;
            // Every case starts with two ASCII characters, which mark 16-bit text.
            TempFile wide(EncodeUtf16LE(DecodeUtf8(text)));
            EXPECT_EQ(fromBytes, Gathered(TSongFile(wide.Path(), prefs)));
        }
    }

    // A few of the cases by hand.
    const TCXPrefValues prefs = DefaultPrefs();
    // The deduced return type is a plain vector, so the list is copied out before the temporary
    // song and file go away.
    const auto artists = [&](const std::string& text) {
        TempFile file(text);
        return TSongFile(file.Path(), prefs).Artists();
    };
    using TArtists = std::vector<std::wstring>;
    // The brace opens inside "[G", where it is only chord text, so the directive never starts; {a:
    // After} on the next line counts through its abbreviation.
    EXPECT_EQ(artists(cases[1]), TArtists{L"After"});
    // Two rules meet here: "[G]" inside the first directive drops it, and the second brace in
    // "{artist: a{artist: Restarted}" throws away "artist: a" and starts again.
    EXPECT_EQ(artists(cases[2]), TArtists{L"Restarted"});
    EXPECT_EQ(artists(cases[4]), TArtists{L"Not a comment"});
    // Outside the tab "[x]" is a chord, which drops the directive.
    EXPECT_EQ(artists(cases[5]), (TArtists{L"In a tab", L"Tab [x]"}));
    // A lone CR ends a line as LF does. So the "#" after "\r\n\r" stands at a line start and hides
    // its directive, while both directives that follow a CR directly are read.
    EXPECT_EQ(artists(cases[7]), (TArtists{L"After CR", L"Lone CR"}));
    // The line buffer is full after 1024 characters and starts again empty, so the "#" that
    // follows counts as the start of a line and the rest up to the break is a comment.
    EXPECT_EQ(artists(cases[8]), TArtists{L"After the cut"});
    // Chord brackets do not fill the buffer. Here 1000 x and 24 of the 30 y make 1024, the buffer
    // starts again, and the 6 y left stand before the "#", which is therefore text.
    EXPECT_EQ(artists(cases[9]), TArtists{L"Not cut"});
    // With 24 y the buffer is emptied exactly before the "#", so the directive is part of a
    // comment line and no artist is left.
    EXPECT_EQ(artists(cases[10]), TArtists{});
    EXPECT_EQ(artists(cases[11]), TArtists{L"Before NUL"});
}

TEST(SongFile, GivenTextStandsInForTheFile)
{
    // The song editor's text, saved or not, walked under the song's own path.
    const TCXPrefValues prefs = DefaultPrefs();
    const std::string text = "{title: Given}\n{artist: \xc3\x89}\n[C]la \x01\n{define: Q base-fret 1 frets 0 2 2 1 0 0}\n";
    // The file under the song's path holds other words than the text given, so any read of the
    // disk would show up in the comparisons.
    TempFile file("{title: On disk}\n[G]x\n");
    TempFile same(text);
    TSongFile given(file.Path(), DecodeUtf8(text), prefs);
    EXPECT_EQ(given.Path().Text(), file.Path().Text());
    EXPECT_EQ(Gathered(given), Gathered(TSongFile(same.Path(), prefs)));

    LoggingVisitor fromFile(prefs);
    TSongFile(same.Path(), prefs).Output(fromFile);
    // A file changed or gone meanwhile is not read: the text stays the given one.
    file.Write("{title: Changed}\n");
    TSongFile copy(given);
    for (TSongFile* song : {&given, &copy, &given}) {
        // Printing lets go of each song's text after it; a given one stays.
        song->ReleaseText();
        LoggingVisitor walk(prefs);
        EXPECT_EQ(song->Output(walk), kOutputDone);
        EXPECT_EQ(walk.Transcript(), fromFile.Transcript());
    }
    // An empty text counts as given too: the file at this path has a title by now, yet the song
    // reports no text instead of reading it.
    EXPECT_EQ(TSongFile(file.Path(), L"", prefs).Output(fromFile), kOutputNoText);
}

TEST(SongFile, VisitorThatIgnoresChordsSeesEverythingElse)
{
    // The scanner skips what only chords and lines would show, and nothing more.
    class ChordBlind : public LoggingVisitor
    {
    public:
        using LoggingVisitor::LoggingVisitor;
        bool IgnoresChords() const override { return true; }
    };
    // The broken pieces matter: "[G" without an end and the stray "]" raise scanner warnings,
    // which do not depend on defined chords and must still reach a visitor that ignores chords.
    const std::string text = "{title: T}\n[C]Hello [Xyz]world\n[G\n{soc}\n]stray\n{sot}\n|-[0]-|\n{eot}\n"
                             "{define: Q base-fret 1 frets 0 2 2 1 0 0}\n[Q] [D]\n{eoc}\n{c: x}\n";
    TCXPrefValues prefs = DefaultPrefs();
    prefs.printGrids = true;
    prefs.printUnusedGrids = true;
    prefs.debugOutputErrors = false;
    for (const bool autoSpace : {true, false}) {
        SCOPED_TRACE(autoSpace ? "auto space" : "no auto space");
        prefs.autoSpace = autoSpace;
        TempFile file(text);
        TSongFile song(file.Path(), prefs);
        LoggingVisitor full(prefs);
        song.Output(full);
        ChordBlind blind(prefs);
        song.Output(blind);

        std::string expected;
        for (const std::string& line : full.lines) {
            const bool chordLine = line.starts_with("Chord ") || line.starts_with("ChordGrids") ||
                                   line == "BeginChordRow" || line == "EndChordRow" ||
                                   line.starts_with("LyricLine ") ||
                                   line.starts_with("Warning \"Undefined chord");
            if (!chordLine)
                expected += line + "\n";
        }
        EXPECT_EQ(blind.Transcript(), expected);
        // Guards against an empty comparison: if the full walk had no chord lines, both
        // transcripts would agree without proving anything.
        EXPECT_NE(expected, full.Transcript());
    }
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
    // The detector is called directly, without a reader or a file. Each call answers
    // kOutputContinue, even for a lyric line it has no use for, as another code would end the walk
    // early.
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
    // Also handed to the base class, so a warning goes to standard error, if anywhere, and leaves
    // no line in the transcript.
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
    // Both directives appear as Comment, because the base class's GuitarComment calls the virtual
    // Comment, which logs. The space after the colon stays in the text, and ChordGrids comes even
    // with no chord.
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
        // EXPECT lines go on after a failure, so this is reached either way; an ASSERT above would
        // return first and leave the changed settings to later tests.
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
    // The set holds pointers, so the four definitions must outlive it. It takes am first; aWithKey
    // compares equal to it and is left out, which is why the last name read below is Am and not A.
    TChordSet set{&am, &ab, &a, &aWithKey};
    ASSERT_EQ(set.size(), 3u);
    auto it = set.begin();
    EXPECT_EQ((*it++)->Name(), L"A");
    EXPECT_EQ((*it++)->Name(), L"Ab");
    EXPECT_EQ((*it++)->Name(), L"Am");
}
