#pragma once

#include <memory>

#include "export/TextMeasurer.h"

// Widths in the real fonts (through fontconfig, so "Times New Roman" and
// "Arial" become their metric-compatible Liberation faces), measured at the
// screen's resolution with QFontMetrics. A positive lfHeight is the cell
// height (ascent plus descent) in pixels, a negative one the character
// height. Advances are cached per character, so a long export measures each
// character of a font once. Needs a running QGuiApplication.
class TQtTextMeasurer : public TTextMeasurer
{
public:
    TQtTextMeasurer(const LOGFONTW& normal, const LOGFONTW& chord);
    ~TQtTextMeasurer() override;

    int TextWidth(TMeasureFont font, std::wstring_view text) override;

    // True when Qt can make fonts (a QGuiApplication exists).
    static bool Available();

private:
    struct TFontCache;
    std::unique_ptr<TFontCache> mFonts[2];
};
