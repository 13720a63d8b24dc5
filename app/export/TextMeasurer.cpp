/*
 * Measures text by fixed per-character widths, and picks between that and real font metrics
 * depending on whether the fonts could be made ready.
 */
#include "export/TextMeasurer.h"

#include <cstdlib>

#include "export/FreeTypeTextMeasurer.h"

namespace {

int FixedSize(const LOGFONTW& font)
{
    return font.lfHeight == 0 ? 10 : std::abs(font.lfHeight);
}

} // namespace

TFixedTextMeasurer::TFixedTextMeasurer(const LOGFONTW& normal, const LOGFONTW& chord)
    : mSizes{FixedSize(normal), FixedSize(chord)}
{
}

int TFixedTextMeasurer::TextWidth(TMeasureFont font, std::wstring_view text)
{
    const int size = mSizes[font == TMeasureFont::kNormal ? 0 : 1];
    if (mCharWidths.empty())
        return size * static_cast<int>(text.size());
    int width = 0;
    for (const wchar_t c : text) {
        const auto own = mCharWidths.find(c);
        // With size 120, an own width of 5 gives 120 * 5 / 10 = 60. The division truncates for
        // each character, not once for the sum.
        width += own == mCharWidths.end() ? size : size * own->second / 10;
    }
    return width;
}

std::unique_ptr<TTextMeasurer> MakeScreenTextMeasurer(const LOGFONTW& normal, const LOGFONTW& chord)
{
    auto fonts = std::make_unique<TFreeTypeTextMeasurer>(normal, chord);
    if (fonts->Ready())
        return fonts;
    return std::make_unique<TFixedTextMeasurer>(normal, chord);
}
