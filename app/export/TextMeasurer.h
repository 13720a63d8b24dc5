#pragma once

// Text widths in the two printer fonts that the RTF export lines chords up
// with: the Normal (lyric) font and the Chord font. Only the ratio of widths
// matters, so the fonts are made from the records as the settings store them
// (lfHeight in tenths of a point used as the em in pixels: ten times too
// large, and all the more precise for it).
//
// Widths are sums of per-character advances, with no kerning between
// characters, which is how the measuring this export was designed around
// behaves; so appending a character never makes a text narrower.

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/WinTypes.h"

enum class TMeasureFont
{
    kNormal,
    kChord
};

class TTextMeasurer
{
public:
    virtual ~TTextMeasurer() = default;
    virtual int TextWidth(TMeasureFont font, std::wstring_view text) = 0;
};

// Fixed metrics for tests, in the manner of the recording drawing surface:
// with e = |lfHeight| of the font (10 when lfHeight is 0), every character,
// blanks included, advances e units, unless SetCharWidth gives it its own
// width in tenths of e. So a Normal font of 120 makes «Hello» 600 wide.
class TFixedTextMeasurer : public TTextMeasurer
{
public:
    TFixedTextMeasurer(const LOGFONTW& normal, const LOGFONTW& chord);

    void SetCharWidth(wchar_t ch, int tenthsOfSize) { mCharWidths[ch] = tenthsOfSize; }
    int TextWidth(TMeasureFont font, std::wstring_view text) override;

private:
    std::array<int, 2> mSizes{};
    std::unordered_map<wchar_t, int> mCharWidths;
};

// Makes the measurer for a document from the printer Normal and Chord fonts.
using TTextMeasurerFactory =
    std::function<std::unique_ptr<TTextMeasurer>(const LOGFONTW& normal, const LOGFONTW& chord)>;

// The real fonts, as Qt would measure them (FreeTypeTextMeasurer.h), without
// needing Qt; on a system without fonts the fixed metrics stand in so that
// the export still produces a usable document.
std::unique_ptr<TTextMeasurer> MakeScreenTextMeasurer(const LOGFONTW& normal, const LOGFONTW& chord);
