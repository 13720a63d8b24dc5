#pragma once

// Rewrites of ChordPro text that the editor's commands make: transposing
// the chords written in the text, and turning chords-over-lyrics text into
// ChordPro. Each returns the changes as replacements, so that the editor
// applies them as one step of its undo history and the cursor stays put.

#include <string>
#include <vector>

struct TTextReplacement
{
    std::size_t from = 0;   // in characters of the text
    std::size_t length = 0; // characters replaced
    std::wstring text;
};

// The chords ("[C]") of the part from..to of the text, and the values of
// its {key} directives, moved by halfSteps with the program's spelling
// (sharps up, flats down; +-12 respells). Chords in tab and grid blocks are
// text and stay; so do {define}s. In text order.
std::vector<TTextReplacement> TransposeChordProText(const std::wstring& text, int halfSteps,
                                                    std::size_t from = 0,
                                                    std::size_t to = std::wstring::npos);

// Chords-over-lyrics text turned into ChordPro lines by the importer's
// conversion, without the heading the importer gives a whole song. Empty
// when nothing could be converted.
std::wstring ChordsOverLyricsToChordPro(const std::wstring& text);
