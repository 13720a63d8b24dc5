// The directives that later song files use: how their names resolve next to
// the older names, what the reader reports for them, and the recall of a
// chorus across a full page.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/Codepage.h"
#include "song/Directives.h"
#include "song/SongFile.h"
#include "tests/song/LoggingVisitor.h"
#include "tests/song/SongTestUtil.h"

using SongTest::DefaultPrefs;
using SongTest::TempFile;
using SongTest::Walk;

namespace {

// The directive table as it stood before the newer names were added, written
// out row by row: every name it resolves must still resolve the same way.
std::wstring OldResolve(std::wstring_view name)
{
    // Compares at most ten characters, so a longer name matches once its first ten agree:
    // "start_of_c" and "start_of_chorus" both give start_of_chorus. An empty name compares nothing
    // and matches whatever form is asked about first.
    auto prefixOf = [&](std::wstring_view form) {
        const std::size_t n = std::min<std::size_t>(name.size(), 10);
        // A name that runs past the end of a short form is compared with L'\0' there, so "titles"
        // fails against "title" at its sixth letter.
        for (std::size_t i = 0; i < n; ++i)
            if (name[i] != (i < form.size() ? form[i] : L'\0'))
                return false;
        return true;
    };
    struct Row
    {
        // An empty short1 or short2 means the row has no such abbreviation.
        std::wstring_view form, short1, short2;
    };
    // The first matching row wins, so the order decides what an ambiguous prefix means: "s" is
    // subtitle, "start_of_" is start_of_chorus and "e" is end_of_chorus.
    const Row before[] = {{L"subtitle", L"su", L"st"},
                          {L"start_of_chorus", L"soc", {}},
                          {L"end_of_chorus", L"eoc", {}},
                          {L"start_of_tab", L"sot", {}},
                          {L"end_of_tab", L"eot", {}}};
    for (const Row& row : before)
        if (prefixOf(row.form) || name == row.short1 || name == row.short2)
            return std::wstring(row.form);
    if ((name.size() > 1 && prefixOf(L"column_break")) || name == L"colb")
        return L"column_break";
    // Order matters here as well: "n" and "new_" give new_song, and "new_p" gives
    // new_physical_page before new_page is tried.
    const Row after[] = {{L"comment", L"c", {}},
                         {L"artist", {}, {}},
                         {L"copyright", {}, {}},
                         {L"guitar_comment", L"gc", {}},
                         {L"title", L"t", {}},
                         {L"new_song", L"ns", {}},
                         {L"new_physical_page", L"npp", {}},
                         {L"new_page", L"np", {}}};
    for (const Row& row : after)
        if (prefixOf(row.form) || (!row.short1.empty() && name == row.short1))
            return std::wstring(row.form);
    // The two data prefixes are families: whatever follows the underscore is accepted, and the
    // result is the family name, not the full name.
    if (name.starts_with(L"data_") || name.starts_with(L"d_"))
        return L"data_";
    if (prefixOf(L"footer") || name == L"f")
        return L"footer";
    // Only the start is checked, without the ten-character limit or a check of what follows, so
    // "defxyz" is still define. The key test below works the same way with "keyx".
    if (name.starts_with(L"def"))
        return L"define";
    if (name.starts_with(L"key") || name == L"k")
        return L"key";
    // These names have no abbreviations and allow no extra letters: "cap" and "capos" both stay
    // unresolved.
    for (std::wstring_view exact : {L"capo", L"meta", L"image"})
        if (name == exact)
            return std::wstring(exact);
    // An empty result means the name was unknown, which leaves it free for a newer directive.
    return {};
}

std::wstring NewResolve(std::wstring_view name)
{
    // Resolve answers null for an unknown name. Turning that into an empty string gives the same
    // convention as OldResolve, so results can be compared directly.
    const wchar_t* form = SongDirective::Resolve(name);
    return form ? std::wstring(form) : std::wstring();
}

// Answers `code` the `nth` time (from 1) it sees the line `at`.
struct AnswerAt
{
    std::string at;
    int nth;
    int code;
    // Keeps counting for the life of the object, also when a walk is continued, so the code is
    // given once and not again on later sightings.
    int seen = 0;
    // The && keeps other lines from being counted. With nth 2 the first matching line gets
    // kOutputContinue, the second gets the code, and the third gets kOutputContinue again.
    int operator()(const std::string& line) { return line == at && ++seen == nth ? code : kOutputContinue; }
};

// Leaves the newer operations to the visitor base class, as a destination
// that does not know them does.
class BaseDefaultsVisitor : public LoggingVisitor
{
public:
    using LoggingVisitor::LoggingVisitor;
    int StyledComment(TCommentStyle style, const wchar_t* text) override
    {
        // The qualified call skips the logging override and runs the base default. An unqualified
        // call would dispatch back to this method and never end. What the default does in turn is
        // still logged by LoggingVisitor, which is how the test sees it.
        return TSongOutput::StyledComment(style, text);
    }
    int StartOfSection(TSongSection section, const wchar_t* label) override
    {
        return TSongOutput::StartOfSection(section, label);
    }
    int EndOfSection(TSongSection section) override { return TSongOutput::EndOfSection(section); }
    int StartOfGrid() override { return TSongOutput::StartOfGrid(); }
    int EndOfGrid() override { return TSongOutput::EndOfGrid(); }
    int RecallChorus(const wchar_t* label) override { return TSongOutput::RecallChorus(label); }
    // The reader's choice to replay the chorus after the label depends on this answer, so it has
    // to come from the base class too.
    bool ReplaysRecalledChorus() const override { return TSongOutput::ReplaysRecalledChorus(); }
};

} // namespace

TEST(DirectiveNames, EveryOldNameAndAbbreviationResolvesAsBefore)
{
    // Abbreviations and odd names that cutting down the long forms below would not all produce.
    // "x", "x_", "ci" and "cb" were unknown to the old table and are skipped in the comparison.
    std::vector<std::wstring> names = {L"su",    L"st",  L"soc",    L"eoc",  L"sot",    L"eot",  L"colb",
                                       L"c",     L"gc",  L"t",      L"ns",   L"npp",    L"np",   L"f",
                                       L"k",     L"d_x", L"data_x", L"keyx", L"define", L"capo", L"meta",
                                       L"image", L"x",   L"x_",     L"ci",   L"cb"};
    // The newer long forms are listed with the old ones because their prefixes are where clashes
    // arise: "ti" from time must stay title, "ar" from arranger must stay artist, and "start_of_"
    // from start_of_verse must stay start_of_chorus.
    for (std::wstring_view form : {L"subtitle",
                                   L"start_of_chorus",
                                   L"end_of_chorus",
                                   L"start_of_tab",
                                   L"end_of_tab",
                                   L"column_break",
                                   L"comment",
                                   L"artist",
                                   L"copyright",
                                   L"guitar_comment",
                                   L"title",
                                   L"new_song",
                                   L"new_physical_page",
                                   L"new_page",
                                   L"footer",
                                   L"comment_italic",
                                   L"comment_box",
                                   L"highlight",
                                   L"start_of_verse",
                                   L"end_of_verse",
                                   L"start_of_bridge",
                                   L"end_of_bridge",
                                   L"start_of_grid",
                                   L"end_of_grid",
                                   L"chorus",
                                   L"album",
                                   L"year",
                                   L"tempo",
                                   L"time",
                                   L"duration",
                                   L"composer",
                                   L"lyricist",
                                   L"arranger"}) {
        // Starts at one character, since an empty name would match the first row of the old table.
        for (std::size_t n = 1; n <= form.size(); ++n)
            names.emplace_back(form.substr(0, n));
        // The extra letter tests both sides of the ten-character limit: "titles" is unknown, while
        // in "start_of_choruss" the added letter lies beyond the limit and changes nothing.
        names.push_back(std::wstring(form) + L"s");
    }
    int resolvedBefore = 0;
    for (const std::wstring& name : names) {
        const std::wstring before = OldResolve(name);
        // Names the old table did not know may now resolve to anything, so they are left to the
        // next test.
        if (before.empty())
            continue;
        ++resolvedBefore;
        EXPECT_EQ(NewResolve(name), before) << EncodeUtf8(name);
    }
    // Guards against an empty success: if OldResolve stopped recognising names, the loop would
    // skip them and pass without comparing much.
    EXPECT_GT(resolvedBefore, 150);
}

TEST(DirectiveNames, NewNamesResolveByLongFormPrefixAndShortForm)
{
    // The shortest usable prefix depends on what older names already hold: "te" needs two letters
    // because "t" is title, "arr" three because "ar" is artist, and "comp" four because "com" is
    // comment. An empty second text means the name must not resolve: "xfoo" lacks the underscore,
    // and "timex" and "choruses" run past a short form.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"comment_italic", L"comment_italic"},
        {L"ci", L"comment_italic"},
        {L"comment_i", L"comment_italic"},
        {L"comment_box", L"comment_box"},
        {L"cb", L"comment_box"},
        {L"highlight", L"highlight"},
        {L"h", L"highlight"},
        {L"start_of_verse", L"start_of_verse"},
        {L"sov", L"start_of_verse"},
        {L"start_of_v", L"start_of_verse"},
        {L"end_of_verse", L"end_of_verse"},
        {L"eov", L"end_of_verse"},
        {L"start_of_bridge", L"start_of_bridge"},
        {L"sob", L"start_of_bridge"},
        {L"end_of_bridge", L"end_of_bridge"},
        {L"eob", L"end_of_bridge"},
        {L"start_of_grid", L"start_of_grid"},
        {L"sog", L"start_of_grid"},
        {L"end_of_grid", L"end_of_grid"},
        {L"eog", L"end_of_grid"},
        {L"chorus", L"chorus"},
        {L"ch", L"chorus"},
        {L"album", L"album"},
        {L"year", L"year"},
        {L"tempo", L"tempo"},
        {L"te", L"tempo"},
        {L"time", L"time"},
        {L"duration", L"duration"},
        {L"composer", L"composer"},
        {L"comp", L"composer"},
        {L"lyricist", L"lyricist"},
        {L"arranger", L"arranger"},
        {L"arr", L"arranger"},
        {L"x_anything", L"x_"},
        {L"x_", L"x_"},
        {L"xfoo", L""},
        {L"timex", L""},
        {L"choruses", L""},
    };
    for (const auto& [name, form] : cases)
        EXPECT_EQ(NewResolve(name), form) << EncodeUtf8(name);
}

TEST(DirectiveNames, SamplerSongReportsEveryNewDirective)
{
    const TCXPrefValues prefs = DefaultPrefs();
    TSongFile song(TPath(DecodeUtf8(TEST_DATA_DIR "/song/directives/sampler.cho")), prefs);
    LoggingVisitor visitor(prefs);
    EXPECT_EQ(song.Output(visitor), kOutputDone);
    // Expected three times below: where the chorus is sung, and after each of the two recalls,
    // since a replay sends the same calls as the original.
    const std::string chorus =
        "StartOfChorus\nBeginChordRow\nChord C \"\"\nChord G \"Sing it \"\nEndChordRow\n"
        "LyricLine \"Sing it out\"\nEndOfChorus\n";
    // Comment texts and labels keep the space after the colon, and a recall without a label is
    // logged bare. The closing chord list names a chord once however often it is used, so the
    // replays add nothing to it.
    EXPECT_EQ(visitor.Transcript(),
              "Title \"Directive Sampler\"\nBeginSongBody\nStyledComment italic \" Play softly\"\n"
              "StartOfSection verse \" Verse 1\"\nBeginChordRow\nChord G \"\"\nChord D \"Amazing \"\n"
              "EndChordRow\nLyricLine \"Amazing grace\"\nEndOfSection verse\n" +
                  chorus +
                  "StyledComment box \" Boxed note\"\nStyledComment highlight \" Watch out\"\n"
                  "StartOfSection bridge \" Bridge\"\nBeginChordRow\nChord Em \"\"\nEndChordRow\n"
                  "LyricLine \"Over the bridge\"\nEndOfSection bridge\nStartOfGrid\n"
                  "LyricLine \"| G . . . | C . . . |\"\nEndOfGrid\nRecallChorus \" Chorus again\"\n" +
                  chorus + "RecallChorus\n" + chorus + "ChordGrids C D Em G\n");

    // Data directives send no call to the visitor; their values are read from the song after the
    // walk, without a leading space.
    const std::vector<std::pair<std::wstring, std::wstring>> data = {{L"album", L"Songs of Today"},
                                                                     {L"year", L"1999"},
                                                                     {L"tempo", L"96"},
                                                                     {L"time", L"3/4"},
                                                                     {L"duration", L"3:15"},
                                                                     {L"composer", L"A. Writer"},
                                                                     {L"lyricist", L"B. Poet"},
                                                                     {L"arranger", L"C. Band"}};
    // The "(none)" fallback makes a missing key fail with a readable difference instead of an
    // access to an empty optional.
    for (const auto& [key, value] : data)
        EXPECT_EQ(song.DataValue(key).value_or(L"(none)"), value) << EncodeUtf8(key);
    // An x_ name is recognised but not kept, neither under its full name nor with the prefix
    // removed.
    EXPECT_FALSE(song.DataValues().count(L"x_custom"));
    EXPECT_FALSE(song.DataValues().count(L"custom"));
}

TEST(DirectiveNames, ReaderCasesOfTheNewDirectives)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string expected;
        // Has a default so that only the case that turns chords off needs to give it.
        bool printChords = true;
    };
    // Some results are easy to miss. A recall inside an open chorus gives no warning and no
    // replay, even though a finished chorus exists. A comment with no text sends no call at all,
    // while a section with a blank label still opens and closes. With chords off, the grid's
    // start, lines and end vanish together, as does the closing ChordGrids call.
    const std::vector<Case> cases = {
        {"the last chorus is recalled", "{soc}\nA\n{eoc}\n{soc}\nB\n{eoc}\n{chorus}\n",
         "BeginSongBody\nStartOfChorus\nLyricLine \"A\"\nEndOfChorus\nStartOfChorus\nLyricLine \"B\"\n"
         "EndOfChorus\nRecallChorus\nStartOfChorus\nLyricLine \"B\"\nEndOfChorus\nChordGrids\n"},
        {"no chorus to recall: the label alone", "{chorus: Refrain}\n",
         "BeginSongBody\nRecallChorus \" Refrain\"\nWarning \"No chorus to recall.\"\nChordGrids\n"},
        {"an unfinished chorus is not recalled", "{soc}\nA\n{chorus}\n",
         "BeginSongBody\nStartOfChorus\nLyricLine \"A\"\nRecallChorus\nWarning \"No chorus to recall.\"\n"
         "Warning \"Chorus not closed.\"\nChordGrids\n"},
        {"within a chorus only the label", "{soc}\nA\n{eoc}\n{soc}\n{chorus: x}\n{eoc}\n",
         "BeginSongBody\nStartOfChorus\nLyricLine \"A\"\nEndOfChorus\nStartOfChorus\nRecallChorus \" x\"\n"
         "EndOfChorus\nChordGrids\n"},
        {"blank labels are none", "{sov:   }\n{eov}\n{ci}\n",
         "BeginSongBody\nStartOfSection verse\nEndOfSection verse\nChordGrids\n"},
        {"a grid keeps its brackets and ends only once", "{sog}\n[x]\n{eog}\n{eog}\n",
         "BeginSongBody\nStartOfGrid\nLyricLine \"[x]\"\nEndOfGrid\nWarning \"Not in a "
         "grid.\"\nChordGrids\n"},
        {"without chords a grid shows nothing", "{sog}\n| G |\n{eog}\n{ci: soft}\n",
         "BeginSongBody\nStyledComment italic \" soft\"\n", false},
        {"names are matched without case", "{CI: a}\n{Highlight: b}\n{X_Mine: c}\n",
         "BeginSongBody\nStyledComment italic \" a\"\nStyledComment highlight \" b\"\nChordGrids\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made afresh for each case, so turning chords off in one does not carry over to the next.
        TCXPrefValues prefs = DefaultPrefs();
        prefs.printChords = c.printChords;
        EXPECT_EQ(Walk(c.text, prefs), c.expected);
    }
}

TEST(DirectiveNames, VisitorBaseShowsNewElementsAsTheirNearestKind)
{
    const TCXPrefValues prefs = DefaultPrefs();
    TempFile file("{soc}\nA\n{eoc}\n{ci: i}\n{cb: b}\n{highlight: h}\n{sob: Bridge}\nB\n{eob}\n{sog}\n| G |\n"
                  "{eog}\n{chorus: Again}\n");
    TSongFile song(file.Path(), prefs);
    BaseDefaultsVisitor visitor(prefs);
    song.Output(visitor);
    // The three comment styles, the bridge label and the recall label all arrive as plain
    // comments, and the grid arrives as a tab. The end of the bridge leaves no trace. The chorus
    // follows the recall label, so the base class asks for the replay.
    EXPECT_EQ(
        visitor.Transcript(),
        "BeginSongBody\nStartOfChorus\nLyricLine \"A\"\nEndOfChorus\nComment \" i\"\nComment \" b\"\n"
        "Comment \" h\"\nComment \" Bridge\"\nLyricLine \"B\"\nStartOfTab\nLyricLine \"| G |\"\nEndOfTab\n"
        "Comment \" Again\"\nStartOfChorus\nLyricLine \"A\"\nEndOfChorus\nChordGrids\n");
}

TEST(DirectiveNames, VisitorThatWritesTheRecallGetsNoReplay)
{
    const TCXPrefValues prefs = DefaultPrefs();
    TempFile file("{soc}\nA\n{eoc}\n{chorus: Again}\n");
    TSongFile song(file.Path(), prefs);
    LoggingVisitor visitor(prefs);
    // With the replay off, the transcript goes from the recall straight to ChordGrids; the
    // destination is expected to refer to the chorus itself.
    visitor.replaysChorus = false;
    song.Output(visitor);
    EXPECT_EQ(visitor.Transcript(), "BeginSongBody\nStartOfChorus\nLyricLine \"A\"\nEndOfChorus\n"
                                    "RecallChorus \" Again\"\nChordGrids\n");
}

TEST(DirectiveNames, RecalledChorusGoesOnAfterAFullPage)
{
    const TCXPrefValues prefs = DefaultPrefs();
    // The line after the recall shows that reading returns to the right place in the song once the
    // replay is over.
    TempFile file("{soc}\nA\nB\n{eoc}\n{chorus: Again}\nz\n");
    TSongFile song(file.Path(), prefs);
    LoggingVisitor visitor(prefs);
    // The first "B" belongs to the chorus as sung; answering at the second makes the page fill up
    // in the middle of the replay.
    visitor.respond = AnswerAt{"LyricLine \"B\"", 2, kOutputPageFull};
    EXPECT_EQ(song.Output(visitor), kOutputPageFull);
    // The refused line is in the transcript because it is logged before the answer is given. It
    // did not fit, so it must come again on the next page.
    EXPECT_EQ(visitor.Transcript(),
              "BeginSongBody\nStartOfChorus\nLyricLine \"A\"\nLyricLine \"B\"\nEndOfChorus\n"
              "RecallChorus \" Again\"\nStartOfChorus\nLyricLine \"A\"\nLyricLine \"B\"\n");
    visitor.Clear();
    // The page renderer passes the chorus state it tracked: still in the chorus.
    EXPECT_EQ(song.ContinueOutput(true, false), kOutputDone);
    // The new page resumes at the refused line inside the replay: no second StartOfChorus and no
    // "A", but the EndOfChorus still due, then the rest of the song.
    EXPECT_EQ(visitor.Transcript(),
              "BeginSongBody\nLyricLine \"B\"\nEndOfChorus\nLyricLine \"z\"\nChordGrids\n");

    // A fresh walk starts the recall from the chorus's start again.
    visitor.Clear();
    // Removes the page-full answer, so this walk does not depend on the count left from the
    // earlier ones.
    visitor.respond = nullptr;
    EXPECT_EQ(song.Output(visitor), kOutputDone);
    EXPECT_EQ(visitor.Transcript(),
              "BeginSongBody\nStartOfChorus\nLyricLine \"A\"\nLyricLine \"B\"\nEndOfChorus\n"
              "RecallChorus \" Again\"\nStartOfChorus\nLyricLine \"A\"\nLyricLine \"B\"\n"
              "EndOfChorus\nLyricLine \"z\"\nChordGrids\n");
}
