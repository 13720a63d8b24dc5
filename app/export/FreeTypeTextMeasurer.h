#pragma once

#include <memory>

#include "export/TextMeasurer.h"

// Widths in the real fonts read with FreeType, chosen by fontconfig as Qt
// chooses them (so "Times New Roman" and "Arial" become their
// metric-compatible Liberation faces, and a character the face lacks is
// measured in the first font of fontconfig's list that has it). Advances are
// the unhinted outline advances at an em of |lfHeight| pixels, in sixteenths
// of a pixel: the figures of TQtTextMeasurer, without starting Qt. Each
// character of a font is measured once.
class TFreeTypeTextMeasurer : public TTextMeasurer
{
public:
    TFreeTypeTextMeasurer(const LOGFONTW& normal, const LOGFONTW& chord);
    ~TFreeTypeTextMeasurer() override;

    int TextWidth(TMeasureFont font, std::wstring_view text) override;

    // False when FreeType or fontconfig could not be started or found no
    // font at all; the fixed metrics stand in then.
    bool Ready() const;

private:
    struct TLibrary;
    struct TFontCache;
    std::shared_ptr<TLibrary> mLibrary;
    std::unique_ptr<TFontCache> mFonts[2];
};
