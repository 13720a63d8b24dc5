#include "export/qt/QtTextMeasurer.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>

#include "export/AdvanceCache.h"
#include "render/qt/QtFont.h"

namespace {

QFont MakeFont(const LOGFONTW& record)
{
    QFont font = QFontOfRecord(record);
    font.setKerning(false);
    // Unhinted outline advances: hinting rounds each glyph to whole pixels,
    // which word processors laying out for paper do not, and over a line the
    // rounding adds up to points.
    font.setHintingPreference(QFont::PreferNoHinting);
    // The document sets each style's size as an em (\fs, from the same
    // tenths of a point), so the fonts are measured at that em: an em of
    // |lfHeight| pixels keeps the ratio of the two fonts the document's.
    const int height = record.lfHeight;
    font.setPixelSize(height == 0 ? 120 : std::max(1, std::abs(height)));
    return font;
}

} // namespace

struct TQtTextMeasurer::TFontCache
{
    explicit TFontCache(const LOGFONTW& record) : metrics(MakeFont(record)) {}

    int Advance(wchar_t c)
    {
        return advances.Advance(c, [this](wchar_t uncached) { return Measure(uncached); });
    }

    // In sixteenths of a pixel, so that sums of advances do not gather the
    // rounding of every character.
    int Measure(wchar_t c) const
    {
        const char32_t point = static_cast<char32_t>(c);
        return static_cast<int>(std::lround(metrics.horizontalAdvance(QString::fromUcs4(&point, 1)) * 16.0));
    }

    QFontMetricsF metrics;
    TAdvanceCache advances;
};

TQtTextMeasurer::TQtTextMeasurer(const LOGFONTW& normal, const LOGFONTW& chord)
{
    mFonts[0] = std::make_unique<TFontCache>(normal);
    mFonts[1] = std::make_unique<TFontCache>(chord);
}

TQtTextMeasurer::~TQtTextMeasurer() = default;

bool TQtTextMeasurer::Available()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

int TQtTextMeasurer::TextWidth(TMeasureFont font, std::wstring_view text)
{
    TFontCache& cache = *mFonts[font == TMeasureFont::kNormal ? 0 : 1];
    int width = 0;
    for (const wchar_t c : text)
        width += cache.Advance(c);
    return width;
}
