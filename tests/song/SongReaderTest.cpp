// The reader's order of calls, warnings and recovery, checked as transcripts
// of a logging visitor. Expected transcripts are written from the reading
// rules: one line per visitor call.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chords/CXChords.h"
#include "platform/Codepage.h"
#include "song/SongChecker.h"
#include "song/SongFile.h"
#include "tests/song/LoggingVisitor.h"
#include "tests/song/SongTestUtil.h"

using SongTest::DefaultPrefs;
using SongTest::TempFile;
using SongTest::Walk;

namespace {

struct ReaderCase
{
    const char* name;
    std::string text;
    std::string expected;
    std::function<void(TCXPrefValues&)> settings = nullptr;
    int8_t transposition = 0;
};

void RunCases(const std::vector<ReaderCase>& cases)
{
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCXPrefValues prefs = DefaultPrefs();
        if (c.settings)
            c.settings(prefs);
        EXPECT_EQ(Walk(c.text, prefs, c.transposition), c.expected);
    }
}

} // namespace

// Calls come line by line. For "[C]Hello [G]world" the row opens before the first chord, each
// chord gets the text to its left in that line, "" and then "Hello ", the row closes, and only
// then the whole line follows. BeginSongBody comes once before the first output of the body, not
// before titles, and ChordGrids ends the song even when no chord was used.
TEST(SongReader, SplitsLinesIntoChordsTextAndComments)
{
    // A chord is delivered before its line is complete, but text waits for the line end. So in
    // "[G]abc {c: x}" the comment follows Chord G, "abc " is lost and no EndChordRow comes, while
    // " rest" after a directive still reaches the line end and is delivered. In "c\n\rd" the LF
    // ends c and the CR ends an empty line, hence the LyricLine "" between them.
    RunCases({
        {"chords over lyrics", "[C]Hello [G]world\n",
         "BeginSongBody\nBeginChordRow\nChord C \"\"\nChord G \"Hello \"\nEndChordRow\n"
         "LyricLine \"Hello world\"\nChordGrids C G\n"},
        {"chord-only line gets no lyric line with auto space", "[C] [G]\n",
         "BeginSongBody\nBeginChordRow\nChord C \"\"\nChord G \" \"\nEndChordRow\nChordGrids C G\n"},
        {"each used chord once, ordered by name", "[G]a [C]b\n[G]c [Am]d\n",
         "BeginSongBody\nBeginChordRow\nChord G \"\"\nChord C \"a \"\nEndChordRow\nLyricLine \"a b\"\n"
         "BeginChordRow\nChord G \"\"\nChord Am \"c \"\nEndChordRow\nLyricLine \"c d\"\nChordGrids Am C G\n"},
        {"hash at line start is a comment line, elsewhere text", "# note\n # note\n",
         "BeginSongBody\nLyricLine \" # note\"\nChordGrids\n"},
        {"brackets and hash are text in a tab", "{sot}\n|--[0]--|\n#5\n{eot}\n",
         "BeginSongBody\nStartOfTab\nLyricLine \"|--[0]--|\"\nLyricLine \"#5\"\nEndOfTab\nChordGrids\n"},
        {"text before a directive is dropped, its chords are not", "[G]abc {c: x}\n",
         "BeginSongBody\nBeginChordRow\nChord G \"\"\nComment \" x\"\nChordGrids G\n"},
        {"text after a directive is a line of its own", "{c: x} rest\n",
         "BeginSongBody\nComment \" x\"\nLyricLine \" rest\"\nChordGrids\n"},
        {"either bracket closes a chord or a directive", "[G}x\n{title: y]\n",
         "BeginSongBody\nBeginChordRow\nChord G \"\"\nEndChordRow\nLyricLine \"x\"\nTitle \"y\"\nChordGrids "
         "G\n"},
        {"a brace inside a directive starts it again", "{x{title: y}\n", "Title \"y\"\nChordGrids\n"},
        {"a chord closed inside a directive drops the directive", "{title: [G] x}\nz\n",
         "BeginSongBody\nBeginChordRow\nChord G \"\"\nLyricLine \"z\"\nChordGrids G\n"},
        {"CR LF, CR and LF each end one line; LF CR ends two", "a\r\nb\rc\n\rd",
         "BeginSongBody\nLyricLine \"a\"\nLyricLine \"b\"\nLyricLine \"c\"\nLyricLine \"\"\nLyricLine \"d\"\n"
         "ChordGrids\n"},
        {"last line without a line break is read", "Hello",
         "BeginSongBody\nLyricLine \"Hello\"\nChordGrids\n"},
        {"empty directive is ignored", "{}\n", "ChordGrids\n"},
    });
}

// No broken bracket here stops the walk. Scanner warnings come before the output of their line, so
// they stand even ahead of BeginSongBody, while "Undefined chord" comes inside the chord row,
// directly before its Chord call.
TEST(SongReader, WarnsAndRecoversFromBrokenBrackets)
{
    // Inside an open chord both "[" and "{" are ordinary characters of the name, so "[C[D]x" looks
    // up "C[D". A line end inside a chord or directive drops what was open and keeps the text
    // before it: "ab[G" gives "ab". An undefined chord is still delivered but is kept out of
    // ChordGrids.
    RunCases({
        {"line ends inside a chord: no chord, text kept", "ab[G\ncd\n",
         "Warning \"Line ends while in a chord!\"\nBeginSongBody\nLyricLine \"ab\"\nLyricLine "
         "\"cd\"\nChordGrids\n"},
        {"line ends inside a directive: directive dropped", "x{title: y\nz\n",
         "Warning \"Line ends while in a directive!\"\nBeginSongBody\nLyricLine \"x\"\nLyricLine \"z\"\n"
         "ChordGrids\n"},
        {"chord within a chord goes on", "[C[D]x\n",
         "Warning \"Opening a chord within a chord!\"\nBeginSongBody\nBeginChordRow\n"
         "Warning \"Undefined chord: C[D\"\nChord C[D \"\"\nEndChordRow\nLyricLine \"x\"\nChordGrids\n"},
        {"directive within a chord goes on as the chord", "[C{D]x\n",
         "Warning \"Opening a directive within a chord!\"\nBeginSongBody\nBeginChordRow\n"
         "Warning \"Undefined chord: C{D\"\nChord C{D \"\"\nEndChordRow\nLyricLine \"x\"\nChordGrids\n"},
        {"stray closing brackets are dropped", "a]b}c\n",
         "Warning \"']' or '}' found with no matching '[' or '{'\"\n"
         "Warning \"']' or '}' found with no matching '[' or '{'\"\nBeginSongBody\nLyricLine "
         "\"abc\"\nChordGrids\n"},
        {"undefined chord is delivered but gets no grid", "[Xyz]a [C]b\n",
         "BeginSongBody\nBeginChordRow\nWarning \"Undefined chord: Xyz\"\nChord Xyz \"\"\nChord C \"a \"\n"
         "EndChordRow\nLyricLine \"a b\"\nChordGrids C\n"},
    });
}

// A setting can change the calls themselves, not only their content. With grids off, chords off or
// a key that is not friendly, ChordGrids is not called at all, unlike the call with no names that
// a song without chords gets.
TEST(SongReader, FollowsTheSongsSettings)
{
    // With auto space off, even the chordless line "Hi" sends EndChordRow, so a visitor must
    // accept that call without an open row. With chords off, "   Hello    world " loses its
    // leading spaces and keeps one in each later run, also at the end. Transposing by 2 moves G to
    // A and Em to F#m, in the rows and in the grids alike.
    RunCases({
        {"auto space off: every line ends a chord row and has a lyric line", "Hi\n[C] [G]\n",
         "EndChordRow\nBeginSongBody\nLyricLine \"Hi\"\nBeginChordRow\nChord C \"\"\nChord G \" "
         "\"\nEndChordRow\n"
         "LyricLine \" \"\nChordGrids C G\n",
         [](TCXPrefValues& p) { p.autoSpace = false; }},
        {"print chords off: lyrics only, spaces collapsed, tabs and guitar comments dropped",
         "   Hello    world \n[C]a [G] b\n{sot}\n|-0-|\n{eot}\n{gc: x}\n{c: y}\n",
         "BeginSongBody\nLyricLine \"Hello world \"\nLyricLine \"a b\"\nComment \" y\"\n",
         [](TCXPrefValues& p) { p.printChords = false; }},
        {"transposition moves chord names", "[G]x [Em]y\n",
         "BeginSongBody\nBeginChordRow\nChord A \"\"\nChord F#m \"x \"\nEndChordRow\nLyricLine \"x y\"\n"
         "ChordGrids A F#m\n",
         nullptr, 2},
        {"ukulele mode looks in the four-string table only", "[C]a [Asus4]b\n",
         "BeginSongBody\nBeginChordRow\nChord C \"\"\nWarning \"Undefined chord: Asus4\"\nChord Asus4 \"a "
         "\"\n"
         "EndChordRow\nLyricLine \"a b\"\nChordGrids C\n",
         [](TCXPrefValues& p) { p.ukuleleMode = true; }},
        {"print grids off: no grids", "[C]a\n",
         "BeginSongBody\nBeginChordRow\nChord C \"\"\nEndChordRow\n"
         "LyricLine \"a\"\n",
         [](TCXPrefValues& p) { p.printGrids = false; }},
        {"chords without grids are left out", "[C]a [G]b\n",
         "BeginSongBody\nBeginChordRow\nChord C \"\"\nChord G \"a \"\nEndChordRow\nLyricLine \"a b\"\n"
         "ChordGrids C\n",
         [](TCXPrefValues& p) { p.SetDataValue(kKeyChordsNoGrids, L"G Bb"); }},
        {"song in an unfriendly key gets no grids", "{key: Eb}\n[C]a\n",
         "Key Eb\nBeginSongBody\nBeginChordRow\nChord C \"\"\nEndChordRow\nLyricLine \"a\"\n",
         [](TCXPrefValues& p) {
             // Limits the grids to songs in the listed keys. Eb is not among C, G and D, so the
             // walk ends with the lyric line.
             p.printUnfriendlyGrids = false;
             p.SetDataValue(kKeyKeysFriendlyGrids, L"C G D");
         }},
        {"song in a friendly key gets its grids", "{key: G}\n[C]a\n",
         "Key G\nBeginSongBody\nBeginChordRow\nChord C \"\"\nEndChordRow\nLyricLine \"a\"\nChordGrids C\n",
         [](TCXPrefValues& p) {
             p.printUnfriendlyGrids = false;
             p.SetDataValue(kKeyKeysFriendlyGrids, L"C G D");
         }},
        {"song without a key keeps its grids", "[C]a\n",
         "BeginSongBody\nBeginChordRow\nChord C \"\"\nEndChordRow\nLyricLine \"a\"\nChordGrids C\n",
         [](TCXPrefValues& p) {
             p.printUnfriendlyGrids = false;
             p.SetDataValue(kKeyKeysFriendlyGrids, L"C G D");
         }},
        {"a defined chord gets a grid unused", "{define: Gx base-fret 1 frets 3 2 0 0 0 3}\n[C]a\n",
         "BeginSongBody\nBeginChordRow\nChord C \"\"\nEndChordRow\nLyricLine \"a\"\nChordGrids C Gx\n"},
        {"unless unused grids are off", "{define: Gx base-fret 1 frets 3 2 0 0 0 3}\n[C]a\n",
         "BeginSongBody\nBeginChordRow\nChord C \"\"\nEndChordRow\nLyricLine \"a\"\nChordGrids C\n",
         [](TCXPrefValues& p) { p.printUnusedGrids = false; }},
        {"a definition for a key is found while the song is in that key",
         "{define: C base-fret 3 frets x 1 3 3 3 1 key G}\n{key: G}\n[C]a\n{key: D}\n[C]b\n",
         "Key G\nBeginSongBody\nBeginChordRow\nChord C@G \"\"\nEndChordRow\nLyricLine \"a\"\nKey "
         "D\nBeginChordRow\n"
         "Chord C \"\"\nEndChordRow\nLyricLine \"b\"\nChordGrids C C@G\n"},
    });
}

// A chord defined again within the song stands for its latest definition
// from there on, in every walk, however often it was met before.
TEST(SongReader, ARedefinedChordTakesItsNewDefinition)
{
    // Records the base fret with each name, as the two definitions of Qx share the name and differ
    // only there. Chord does not call Log, so these entries go to a list of their own.
    class TBaseFrets : public LoggingVisitor
    {
    public:
        using LoggingVisitor::LoggingVisitor;
        std::vector<std::string> chords;
        int Chord(const Cantabrix::TChordDef& chord, const wchar_t*) override
        {
            chords.push_back(Name(chord) + " " + std::to_string(chord.BaseFret()));
            return kOutputContinue;
        }
    };
    const TCXPrefValues prefs = DefaultPrefs();
    // The first line holds Qx twice before it is defined again, so a result kept from the first
    // lookup would show as "Qx 2" in the last line, where "Qx 5" is expected.
    TempFile file("{define: Qx base-fret 2 frets 0 2 2 1 0 0}\n[Qx]a [Qx]b [C]\n"
                  "{define: Qx base-fret 5 frets 0 2 2 1 0 0}\n[Qx]c [C]\n");
    TSongFile song(file.Path(), prefs);
    // The second walk over the same song must begin with base fret 2 again, although the first one
    // ended with 5.
    for (int walk = 0; walk < 2; ++walk) {
        TBaseFrets visitor(prefs);
        song.Output(visitor);
        EXPECT_EQ(visitor.chords, (std::vector<std::string>{"Qx 2", "Qx 2", "C 1", "Qx 5", "C 1"})) << walk;
    }
}

// Many names may be shortened, and the first table entry that begins with the given letters is
// taken: {new_p} gives NewPhysicalPage, while {new_pa} no longer fits that name and gives NewPage.
// Not every name can be shortened, {ke} is unknown, and a longer form such as {subtitles} is
// unknown as well. Chorus state is a flag and not a depth, so after two starts one {eoc} closes it
// and the next end warns.
TEST(SongReader, HandlesDirectivesByNameAndPrefix)
{
    // What an empty value does depends on the directive: {t} delivers Title "", {su:  }, {c} and
    // {key:} deliver nothing, and {capo} warns with "(null)" for the value. Values keep the space
    // after the colon in comments but not in titles. Image attributes are matched with their case,
    // so SRC=x is ignored; absent ones become width 0, height 0, scale 1, center 0 and border 1,
    // and a scale of 0 or nan also becomes 1.
    RunCases({
        {"names are matched without regard to case", "{Title: X}\n{TITLE: Y}\n",
         "Title \"X\"\nTitle \"Y\"\nChordGrids\n"},
        {"title value loses its leading space, meta title keeps it",
         "{title:   Foo}\n{meta: title   Foo}\n{t}\n",
         "Title \"Foo\"\nTitle \"  Foo\"\nTitle \"\"\nChordGrids\n"},
        {"a space does not end a name", "{title Foo}\n{title : Foo}\n{subtitles: x}\n{ke: x}\n{:}\n",
         "Warning \"Invalid Directive : [title foo]\"\nWarning \"Invalid Directive : [title ]\"\n"
         "Warning \"Invalid Directive : [subtitles]\"\nWarning \"Invalid Directive : [ke]\"\n"
         "Warning \"Invalid Directive : []\"\nChordGrids\n"},
        {"abbreviations resolve in table order",
         "{s: a}\n{st: b}\n{su:  }\n{sta}\n{e}\n{e}\n{start_of_t}\n{eot}\n{co}\n{com: c}\n{c}\n{g: d}\n{a: "
         "Ann}\n"
         "{cop: me}\n{n}\n{new_p}\n{new_pa}\n{colb}\n{npp}\n{np}\n{ns}\n",
         "Subtitle \"a\"\nSubtitle \"b\"\nBeginSongBody\nStartOfChorus\nEndOfChorus\n"
         "Warning \"Not in a chorus.\"\nStartOfTab\nEndOfTab\nColumnBreak\nComment \" c\"\nGuitarComment \" "
         "d\"\n"
         "Artist \"Ann\"\nCopyright \"me\"\nChordGrids\nNewSong\nNewPhysicalPage\nNewPage\nColumnBreak\n"
         "NewPhysicalPage\nNewPage\nChordGrids\nNewSong\nChordGrids\n"},
        {"choruses do not nest", "{soc}\n{start_of_chorus}\n{eoc}\n{end_of_chorus}\n{eot}\n",
         "BeginSongBody\nStartOfChorus\nStartOfChorus\nEndOfChorus\nWarning \"Not in a chorus.\"\n"
         "Warning \"Not in a tab.\"\nChordGrids\n"},
        {"new song passes the chords so far and starts afresh", "[C]a\n{ns}\n[G]b\n",
         "BeginSongBody\nBeginChordRow\nChord C \"\"\nEndChordRow\nLyricLine \"a\"\nChordGrids C\nNewSong\n"
         "BeginChordRow\nChord G \"\"\nEndChordRow\nLyricLine \"b\"\nChordGrids G\n"},
        {"data keys must not be empty", "{data_: x}\n{d_}\n",
         "Warning \"Invalid data key\"\nWarning \"Invalid data key\"\nChordGrids\n"},
        {"capo outside 1 to 99 or not a number",
         "{capo: 0}\n{capo: 100}\n{capo: x}\n{capo}\n{meta: capo 200}\n",
         "Warning \"Invalid capo :  0\"\nWarning \"Invalid capo :  100\"\nWarning \"Invalid capo :  x\"\n"
         "Warning \"Invalid capo : (null)\"\nWarning \"Invalid capo : 200\"\nChordGrids\n"},
        {"keys are transposed with the song; unknown keys pass as written",
         "{key: Am}\n{key: Xyz}\n{key:}\n{k: C}\n{meta: key D}\n",
         "Key Bm\nKey Xyz\nKey D\nKey E\nChordGrids\n", nullptr, 2},
        {"meta passes artist, copyright and subtitle",
         "{meta: artist  Bob}\n{meta: copyright (c) me}\n"
         "{meta: subtitle  S}\n{meta}\n{meta: lonely}\n",
         "Artist \" Bob\"\nCopyright \"(c) me\"\nSubtitle \"S\"\nWarning \"Invalid meta key\"\nChordGrids\n"},
        {"broken chord definitions", "{define: Q}\n{define}\n{define Q}\n",
         "Warning \"Invalid chord definition : [define :  Q]\"\n"
         "Warning \"Invalid chord definition : [define : (null)]\"\n"
         "Warning \"Invalid chord definition : [define q : (null)]\"\nChordGrids\n"},
        {"a chord named in the directive's name", "{define Gy base-fret 1 frets 3 2 0 0 0 3}\n[Gy]a\n",
         "BeginSongBody\nBeginChordRow\nChord Gy \"\"\nEndChordRow\nLyricLine \"a\"\nChordGrids Gy\n"},
        {"image attributes",
         "{image: src='my song.png' width=200}\n{image: src=pic.png}\n{image: SRC=x}\n"
         "{image: src=\"a b.png\" scale=0 center=1 border=0 height=30 title='T x'}\n"
         "{image: width=12 scale=nan center=0}\n{image}\n",
         "Image \"my song.png\" 200 0 1 0 1 \"\"\nImage \"pic.png\" 0 0 1 0 1 \"\"\nImage \"\" 0 0 1 0 1 "
         "\"\"\n"
         "Image \"a b.png\" 0 30 1 1 0 \"T x\"\nImage \"\" 12 0 1 0 1 \"\"\nImage \"\" 0 0 1 0 1 "
         "\"\"\nChordGrids\n"},
        {"image scale is read as a number", "{image: src=x scale=0.5}\n",
         "Image \"x\" 0 0 0.5 0 1 \"\"\nChordGrids\n"},
    });
}

// Overlong input is cut without stopping the walk. In the last case the buffer is emptied at 1024
// of the 1500 characters, and only the 476 after it are delivered at the line end.
TEST(SongReader, KeepsItsBuffersWithinTheirLimits)
{
    const TCXPrefValues prefs = DefaultPrefs();

    // A directive is cut to 2047 characters: "c:" and 2045 characters of value.
    EXPECT_EQ(Walk("{c:" + std::string(3000, 'x') + "}\n", prefs),
              "BeginSongBody\nComment \"" + std::string(2045, 'x') + "\"\nChordGrids\n");

    // A formatted warning is cut to 1023 characters.
    const std::string warning = "Invalid Directive : [" + std::string(2000, 'z');
    // The prefix has 21 characters, so 1002 letters fit into the 1023 and the closing bracket is
    // cut off. The letters are written as Z and come back as z, because directive names are put in
    // lower case first.
    EXPECT_EQ(Walk("{" + std::string(2000, 'Z') + "}\n", prefs),
              "Warning \"" + warning.substr(0, 1023) + "\"\nChordGrids\n");

    // A line of more than 1024 characters loses what was gathered at the cut.
    EXPECT_EQ(Walk(std::string(1500, 'a') + "\n", prefs),
              "BeginSongBody\nLyricLine \"" + std::string(476, 'a') + "\"\nChordGrids\n");
}

namespace {

// A visitor that answers `code` the first time it sees the line `at`.
struct Answer
{
    std::string at;
    int code;
    // Lets the code be given once only. A resumed walk can deliver the same line again, and a
    // second kOutputPageFull there would stop it before it got any further.
    bool done = false;
    // std::function keeps its own copy of this object, so done changes inside visitor.respond, and
    // each assignment of a new Answer starts with it unset.
    int operator()(const std::string& line)
    {
        if (!done && line == at) {
            done = true;
            return code;
        }
        return kOutputContinue;
    }
};

} // namespace

// A full page makes the song keep its place, and ContinueOutput goes on from there. The place is
// the start of the line being read, so chords delivered before the page ran full come again. For a
// page or column break it lies behind the directive, as the break would otherwise be met again
// after each resume.
TEST(SongReader, FullPageResumesAtTheStartOfTheLine)
{
    struct ResumeCase
    {
        const char* name;
        std::string text;
        std::string fullAt;
        bool chorus; // the chorus state the caller passes to ContinueOutput
        std::string first;
        std::string resumed;
    };
    // In "a\n{colb} b\n" the walk resumes in the middle of a line and gives " b". With "abc {c:
    // x}" it resumes at the line start, but "abc " is dropped before the comment again, so only
    // the comment repeats. BeginSongBody is sent again after each resume, and an open chorus is
    // known only from the caller: passing false for it makes its {eoc} warn.
    const std::vector<ResumeCase> cases = {
        {"a line is delivered again from its first chord", "one\n[G]two\nthree\n", "LyricLine \"two\"", false,
         "BeginSongBody\nLyricLine \"one\"\nBeginChordRow\nChord G \"\"\nEndChordRow\nLyricLine \"two\"\n",
         "BeginSongBody\nBeginChordRow\nChord G \"\"\nEndChordRow\nLyricLine \"two\"\nLyricLine \"three\"\n"
         "ChordGrids G\n"},
        {"a page break is not repeated", "a\n{np}\nb\n", "NewPage", false,
         "BeginSongBody\nLyricLine \"a\"\nNewPage\n", "BeginSongBody\nLyricLine \"b\"\nChordGrids\n"},
        {"a column break is not repeated", "a\n{colb} b\n", "ColumnBreak", false,
         "BeginSongBody\nLyricLine \"a\"\nColumnBreak\n", "BeginSongBody\nLyricLine \" b\"\nChordGrids\n"},
        {"a line after a page break is repeated", "{np}\nb\nc\n", "LyricLine \"b\"", false,
         "NewPage\nBeginSongBody\nLyricLine \"b\"\n",
         "BeginSongBody\nLyricLine \"b\"\nLyricLine \"c\"\nChordGrids\n"},
        {"a comment repeats its whole line", "abc {c: x}\nz\n", "Comment \" x\"", false,
         "BeginSongBody\nComment \" x\"\n", "BeginSongBody\nComment \" x\"\nLyricLine \"z\"\nChordGrids\n"},
        {"the caller's chorus state carries on", "{soc}\nA\nB\n{eoc}\n", "LyricLine \"B\"", true,
         "BeginSongBody\nStartOfChorus\nLyricLine \"A\"\nLyricLine \"B\"\n",
         "BeginSongBody\nLyricLine \"B\"\nEndOfChorus\nChordGrids\n"},
        {"without it the end of the chorus warns", "{soc}\nA\nB\n{eoc}\n", "LyricLine \"B\"", false,
         "BeginSongBody\nStartOfChorus\nLyricLine \"A\"\nLyricLine \"B\"\n",
         "BeginSongBody\nLyricLine \"B\"\nWarning \"Not in a chorus.\"\nChordGrids\n"},
    };
    const TCXPrefValues prefs = DefaultPrefs();
    for (const ResumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.text);
        TSongFile song(file.Path(), prefs);
        LoggingVisitor visitor(prefs);
        visitor.respond = Answer{c.fullAt, kOutputPageFull};
        EXPECT_EQ(song.Output(visitor), kOutputPageFull);
        EXPECT_EQ(visitor.Transcript(), c.first);
        visitor.Clear();
        // Takes no visitor: the song goes on with the one given to Output, which must therefore
        // still be alive.
        EXPECT_EQ(song.ContinueOutput(c.chorus, false), kOutputDone);
        EXPECT_EQ(visitor.Transcript(), c.resumed);
    }
}

TEST(SongReader, StopsAtOnceOnAnyOtherCode)
{
    const TCXPrefValues prefs = DefaultPrefs();
    TempFile file("[C]a\nb\n");
    TSongFile song(file.Path(), prefs);
    LoggingVisitor visitor(prefs);
    // 7 is neither kOutputContinue nor kOutputPageFull. Such a code comes back from Output
    // unchanged, and nothing follows the call that gave it, not even EndChordRow or ChordGrids.
    visitor.respond = Answer{"Chord C \"\"", 7};
    EXPECT_EQ(song.Output(visitor), 7);
    EXPECT_EQ(visitor.Transcript(), "BeginSongBody\nBeginChordRow\nChord C \"\"\n");
}

TEST(SongReader, MissingFileGivesNoTextAndNoCalls)
{
    const TCXPrefValues prefs = DefaultPrefs();
    // Construction does not fail on a missing file; it leaves the metadata empty, and only Output
    // reports that there is no text.
    TSongFile song(TPath(L"/nonexistent/cx/song.cho"), prefs);
    EXPECT_TRUE(song.Title().empty());
    LoggingVisitor visitor(prefs);
    EXPECT_EQ(song.Output(visitor), kOutputNoText);
    EXPECT_EQ(song.ContinueOutput(false, false), kOutputContinue);
    EXPECT_TRUE(visitor.lines.empty());

    TempFile empty("");
    TSongFile emptySong(empty.Path(), prefs);
    EXPECT_EQ(emptySong.Output(visitor), kOutputNoText);
    EXPECT_TRUE(visitor.lines.empty());
}

TEST(SongReader, CopyStartsWithoutAPlaceAndSharesTheText)
{
    const TCXPrefValues prefs = DefaultPrefs();
    TempFile file("{title: T}\n[C]a\n");
    TSongFile song(file.Path(), prefs);
    EXPECT_FALSE(song.HasText()); // released after the construction walk

    // A copy that was never output has nothing to resume.
    TSongFile copy(song);
    EXPECT_EQ(copy.ContinueOutput(false, false), kOutputContinue);

    LoggingVisitor visitor(prefs);
    EXPECT_EQ(song.Output(visitor), kOutputDone);
    TSongFile shared(song);
    song.ReleaseText();
    EXPECT_TRUE(shared.HasText());
    file.Write("{title: Changed}\n"); // the shared text is not read again by the copy
    visitor.Clear();
    EXPECT_EQ(shared.ContinueOutput(false, false), kOutputContinue); // no place yet
    EXPECT_EQ(shared.Title(), L"T");
}

namespace {

std::string Utf16LE(std::u16string_view text)
{
    std::string bytes;
    // Each unit becomes two bytes, the low one first, so 00E9 gives E9 00. A leading FEFF in the
    // text comes out as the byte-order mark FF FE.
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

} // namespace

// Chords looked up in the table are kept across walks only while the table
// stays as it was: a chord the user defines, or takes back, counts at once.
TEST(SongReader, AChordAddedToTheTableCountsFromTheNextWalk)
{
    TempFile file("{title: T}\n[Xq7]la [Xq7]\n");
    const TCXPrefValues prefs = DefaultPrefs();
    TSongFile song(file.Path(), prefs);
    // The checker is new for each count but the song is the same one, so lookups kept between
    // walks are put to the test.
    const auto warnings = [&] { return TSongChecker(prefs).Check(song).warnings.size(); };
    ASSERT_EQ(warnings(), 2u);
    Cantabrix::TCXChords& table = Cantabrix::TCXChords::Instance();
    // Copied because the table is a shared instance: ReplaceUserDefinitions swaps the whole list,
    // so the new chord is added to what was there, and the old list is put back at the end.
    const std::vector<Cantabrix::TChordDef> before = table.UserDefinitions();
    std::vector<Cantabrix::TChordDef> with = before;
    with.emplace_back(L"Xq7", Cantabrix::TFrets{0, 0, 0, 0, 0, 0}, 1, Cantabrix::kSourceUser);
    table.ReplaceUserDefinitions(with);
    EXPECT_EQ(warnings(), 0u);
    table.ReplaceUserDefinitions(before);
    EXPECT_EQ(warnings(), 2u);
}

TEST(SongReader, WarningsCarryTheirLineAndColumn)
{
    struct PlaceCase
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> expected;
    };
    const std::vector<PlaceCase> cases = {
        {"directives at their opening brace, lines counted across all breaks",
         "{title: T}\r\n{capo: x}\rtext\n  {bogus}\n\n[C]a [Xyz]b\n",
         {"2:1 Invalid capo :  x", "4:3 Invalid Directive : [bogus]", "6:6 Undefined chord: Xyz"}},
        {"a byte-order mark is not a column; scanner warnings where the bracket is",
         "\xEF\xBB\xBFx]y\nab[G\n{define: Q base-fret x}\n",
         {"1:2 ']' or '}' found with no matching '[' or '{'", "2:5 Line ends while in a chord!",
          "3:1 Invalid chord definition : [define :  Q base-fret x]"}},
        {"an unclosed chorus at its start, after the stray end of another",
         "{eoc}\n{soc}\nla\n",
         {"1:1 Not in a chorus.", "2:1 Chorus not closed."}},
        {"long lines, a lone CR after one, and chords alike in their first letters",
         "{title: T}\n" + std::string(37, 'x') + "\r" + std::string(21, 'y') + "[Qq]\n" +
             std::string(9, 'z') + "\r\n[Zzz1][Zzz2]" + std::string(30, ' ') + "[Zzz1]\n",
         {"3:22 Undefined chord: Qq", "5:1 Undefined chord: Zzz1", "5:7 Undefined chord: Zzz2",
          "5:43 Undefined chord: Zzz1"}},
        {"UTF-16 text counts characters",
         Utf16LE(u"\uFEFF\u00e9\u00e9 [\r\n{capo: x}\n"),
         {"1:5 Line ends while in a chord!", "2:1 Invalid capo :  x"}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.bytes);
        const TCXPrefValues prefs = DefaultPrefs();
        TSongFile song(file.Path(), prefs);
        std::vector<std::string> warnings;
        for (const TSongWarning& warning : TSongChecker(prefs).Check(song).warnings)
            warnings.push_back(std::to_string(warning.place.line) + ":" +
                               std::to_string(warning.place.column) + " " + EncodeUtf8(warning.text));
        EXPECT_EQ(warnings, c.expected);
    }
}
