#pragma once

// Page contents as Qt's PDF engine writes them, made shorter with the same
// drawing: one text operator per glyph becomes one per run of text, and
// saved-and-restored graphics states in which nothing is drawn go. Part of
// the finishing pass (PdfFinish.h). No Qt here.

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/PdfSyntax.h"

// A composite font's glyph advances (its /W and /DW), in thousandths of the
// font size, by two-byte character code.
struct TPdfFontWidths
{
    double defaultWidth = 1000;
    std::unordered_map<unsigned, double> widths;

    double Width(unsigned code) const
    {
        const auto found = widths.find(code);
        return found == widths.end() ? defaultWidth : found->second;
    }
};

// Resource name of the font (without "/") -> its advances. Fonts missing
// here keep one operator per string.
using TPdfPageFonts = std::map<std::string, TPdfFontWidths, std::less<>>;

// Writes the shorter contents to `out`. Glyphs keep their positions: each
// gap between two glyphs that the font's own advance does not give is kept
// as an adjustment in the run, to a ten-thousandth of the size. False (out
// unspecified) for contents outside what this understands (inline images,
// character or word spacing, damaged syntax): they are kept as they are.
bool TightenPageContent(std::string_view content, const TPdfPageFonts& fonts, std::string& out);

// Reads a /W array into `widths`; false when it is not one.
bool ReadPdfWidths(const pdf::TValue& array, TPdfFontWidths& widths);
