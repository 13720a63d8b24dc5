#pragma once

// The line tests and the chord-over-lyric merge of the chords-over-lyrics
// converter (TSongImporter). Lines are taken as they come from the source,
// without their line break.

#include "import/ImportThresholds.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class TImportLineKind
{
    kBlank,
    kTablature,
    kChords,         // a chord line of kind 1 (chord characters, or a rhythm line)
    kChordsExtended, // a chord line of kind 2 (only the extended character set fits)
    kLyric
};

// The line without the white space at its end.
std::wstring_view TrimLineEnd(std::wstring_view line);

// Tablature such as «e|---0---3---|»: enough dashes, the first one close to
// the start of the text, and either enough digits or a plausible number of
// string names and technique letters.
bool IsTablatureLine(std::wstring_view line, const TImportThresholds& thresholds);

// 0 for a lyric line, else 1 or 2 as for TImportLineKind::kChords and
// kChordsExtended. Every chord line holds at least one note letter.
int ChordLineKind(std::wstring_view line, bool rhythmNotes);

// Blank, then tablature, then chord line, else lyric; trailing white space
// is ignored.
TImportLineKind ClassifyImportLine(std::wstring_view line, const TImportThresholds& thresholds);

// Appends the chord line merged into the lyric line (or alone, without a
// lyric) as ChordPro, ended by "\n". Each chord goes in front of the lyric
// character in its column; a tab in the chord line advances to the next
// multiple of 8.
void MergeChordLine(std::wstring_view chords, std::optional<std::wstring_view> lyric, std::wstring& out);

// A line that only names a part of the song: "Verse 1:", "Chorus:",
// "[Bridge]", "[Intro]". The colon form is taken only with the usual names
// of parts (so that a lyric ending in a colon stays a lyric); in brackets
// any name is a label, unless it is a chord. Verses, choruses and bridges
// become sections of the song; the other parts keep their name as a
// comment.
enum class TSectionKind
{
    kVerse,
    kChorus,
    kBridge,
    kOther
};
struct TSectionLabel
{
    TSectionKind kind;
    std::wstring_view label; // as written, without brackets or colon
};
std::optional<TSectionLabel> SectionLabel(std::wstring_view line, bool rhythmNotes);

// A labelled chord line such as "Intro: G D Em C": the length of the label
// with its colon when what follows it is a chord line (whose kind, 1 or 2,
// goes to kind), else 0.
std::size_t ChordLineLabelLength(std::wstring_view line, bool rhythmNotes, int& kind);
