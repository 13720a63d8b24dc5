// Line tests and the chord-over-lyric merge of the chords-over-lyrics importer.
#include "import/ImportLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

const char* KindName(TImportLineKind kind)
{
    switch (kind) {
    case TImportLineKind::kBlank:
        return "blank";
    case TImportLineKind::kTablature:
        return "tablature";
    case TImportLineKind::kChords:
        return "chords";
    case TImportLineKind::kChordsExtended:
        return "chords (extended set)";
    case TImportLineKind::kLyric:
        return "lyric";
    }
    return "?";
}

struct TClassifyCase
{
    const wchar_t* line;
    bool rhythmNotes;
    TImportLineKind expected;
};

using enum TImportLineKind;

const TClassifyCase kClassifyCases[] = {
    {L"", false, kBlank},
    {L"  \t \r", false, kBlank},
    {L"C  G  Am  F", false, kChords},
    {L"Bb/D  F#m7   C#m9  ", false, kChords},
    {L"Am", false, kChords},
    {L"    G", false, kChords},
    // A colon and the letters I, n, o lie outside every chord set.
    {L"Intro: C G", false, kLyric},
    {L"A man", false, kLyric},
    // Chord characters without a note letter are no chord line.
    {L"2 7 9 #", false, kLyric},
    // Only the extended set takes these, which makes them doubtful.
    {L"Cmaj7 Dsus4", false, kChordsExtended},
    {L"G\tD", false, kChordsExtended},
    {L"Dead", false, kChordsExtended},
    {L"e|---0---3---|", false, kTablature},
    // String names only, no fret digits.
    {L"E|-----------|", false, kTablature},
    {L"   e|--3--|", false, kTablature},
    // No string names and no digits: not tablature, and no chord line either.
    {L"|-----------|", false, kLyric},
    {L"Verse 1 ----", false, kLyric},
    {L"--- Chorus ---", false, kLyric},
    {L"e|--", false, kLyric},
    // Rhythm lines: any text with a rhythm mark and a note letter, but only
    // with "Rhythm Notes" on.
    {L"G / / / | C / / /", true, kChords},
    {L"G / / / | C / / /", false, kLyric},
    {L"Love me / do", true, kChords},
    {L"(G)   (D)", true, kChords},
    {L"(G)   (D)", false, kChordsExtended},
    {L"C . . . G", true, kChords},
    {L"C . . . G", false, kChordsExtended},
    {L"(G) (D)", true, kChordsExtended},
};

class ClassifyImportLineTest : public ::testing::TestWithParam<TClassifyCase>
{
};

TEST_P(ClassifyImportLineTest, Kind)
{
    const TClassifyCase& c = GetParam();
    TImportThresholds thresholds;
    thresholds.rhythmNotes = c.rhythmNotes;
    EXPECT_STREQ(KindName(ClassifyImportLine(c.line, thresholds)), KindName(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Lines, ClassifyImportLineTest, ::testing::ValuesIn(kClassifyCases));

struct TTablatureCase
{
    const wchar_t* line;
    std::function<void(TImportThresholds&)> adjust;
    bool expected;
};

TEST(IsTablatureLineTest, Thresholds)
{
    const TTablatureCase cases[] = {
        {L"e|---0---3---|", [](TImportThresholds&) {}, true},
        {L"e|---0---3---|", [](TImportThresholds& t) { t.tabDashesMin = 10; }, false},
        {L"e|---0---3---|", [](TImportThresholds& t) { t.tabDashesMin = 9; }, true},
        {L"e|---0---3---|", [](TImportThresholds& t) { t.tabDashesWithin = 2; }, false},
        {L"  e|---0---|", [](TImportThresholds& t) { t.tabDashesWithin = 3; }, true},
        {L"e|---0---|", [](TImportThresholds& t) { t.tabDigitsMin = 2; }, true}, // the string name still fits
        {L"e|---0---|",
         [](TImportThresholds& t) {
             t.tabDigitsMin = 2;
             t.tabNotesMin = 2;
         },
         false},
        {L"|-h---p---|", [](TImportThresholds&) {}, false},
        {L"|-h---p---|", [](TImportThresholds& t) { t.tabNotesMin = 0; }, true},
        {L"E|--b--r--|", [](TImportThresholds&) {}, true},
        {L"E|--b--r--|", [](TImportThresholds& t) { t.tabStrokesMax = 1; }, false},
        {L"E|--b--r--|", [](TImportThresholds& t) { t.tabStrokesMin = 3; }, false},
        {L"G|-------|D|", [](TImportThresholds& t) { t.tabNotesMax = 1; }, false},
        // No dash at all is never tablature, even when no dashes are required.
        {L"e 1 2 3", [](TImportThresholds& t) { t.tabDashesMin = 0; }, false},
    };
    for (const TTablatureCase& c : cases) {
        TImportThresholds thresholds;
        c.adjust(thresholds);
        EXPECT_EQ(IsTablatureLine(c.line, thresholds), c.expected)
            << "line «" << ::testing::PrintToString(std::wstring(c.line)) << "»";
    }
}

struct TMergeCase
{
    const wchar_t* chords;
    std::optional<const wchar_t*> lyric;
    const wchar_t* expected;
};

const TMergeCase kMergeCases[] = {
    {L"G       D", L"Amazing grace", L"[G]Amazing [D]grace\n"},
    // Alone, spaces have no lyric to copy.
    {L"Am  C", std::nullopt, L"[Am][C]\n"},
    {L"C", L"Hello", L"[C]Hello\n"},
    {L"   G", L"Hello world", L"Hel[G]lo world\n"},
    // A long chord takes as many lyric columns as it has characters.
    {L"Am7   D", L"Yesterday all", L"[Am7]Yester[D]day all\n"},
    // Chords beyond the end of the lyric follow it.
    {L"C       G       Am", L"Hi", L"[C]Hi[G][Am]\n"},
    // A tab advances to the next multiple of 8.
    {L"\tG", L"Once upon a time", L"Once upo[G]n a time\n"},
    {L"C\tG", L"abcdefghijk", L"[C]abcdefgh[G]ijk\n"},
    {L"\t\tG", L"short", L"short[G]\n"},
    // In rhythm notation a "(" groups the rest of the line into one chord.
    {L"G / (C D)", std::nullopt, L"[G][/][(C D)]\n"},
    {L"(C D)", std::nullopt, L"[(C][D)]\n"},
    {L"G / / /", L"Oh my darling", L"[G]Oh[/] m[/]y [/]darling\n"},
};

class MergeChordLineTest : public ::testing::TestWithParam<TMergeCase>
{
};

TEST_P(MergeChordLineTest, Merge)
{
    const TMergeCase& c = GetParam();
    std::wstring out = L"before\n";
    std::optional<std::wstring_view> lyric;
    if (c.lyric)
        lyric = *c.lyric;
    MergeChordLine(c.chords, lyric, out);
    EXPECT_EQ(out, std::wstring(L"before\n") + c.expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, MergeChordLineTest, ::testing::ValuesIn(kMergeCases));

} // namespace
