#pragma once

#include <memory>

#include "export/TextMeasurer.h"

// Widths in the real fonts (through fontconfig, so "Times New Roman" and
// "Arial" become their metric-compatible Liberation faces), measured at the
// outline advances (unhinted, in sixteenths of a pixel) with an em of
// |lfHeight| pixels: the document sizes its fonts as ems from the same
// tenths of a point, so the widths keep the proportions a word processor
// lays the text out with. Advances are cached per character, so a long
// export measures each character of a font once. Needs a running
// QGuiApplication.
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
