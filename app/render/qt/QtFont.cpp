/*
 * Translates the typeface, weight and style flags of a font record to a QFont and back, with the
 * size written only on the way back.
 */
#include "render/qt/QtFont.h"

#include <algorithm>
#include <cmath>

QFont QFontOfRecord(const LOGFONTW& record)
{
    QFont font;
    const std::wstring face = FaceName(record);
    if (!face.empty())
        font.setFamily(QString::fromStdWString(face));
    // A weight of 0 means "no preference" in a LOGFONT, so it becomes Normal; others are held to
    // Qt's range of 1 to 1000.
    font.setWeight(record.lfWeight > 0 ? QFont::Weight(std::clamp(int(record.lfWeight), 1, 1000))
                                       : QFont::Normal);
    font.setItalic(record.lfItalic != 0);
    font.setUnderline(record.lfUnderline != 0);
    font.setStrikeOut(record.lfStrikeOut != 0);
    return font;
}

void StoreQFontInRecord(const QFont& font, LOGFONTW& record)
{
    SetFaceName(record, font.family().toStdWString());
    double points = font.pointSizeF();
    // Qt reports -1 points for such a font. The conversion assumes 96 pixels per inch: 16 pixels
    // give 12 points, stored as 120.
    if (points <= 0) // a font given in pixels
        points = font.pixelSize() * 72.0 / 96.0;
    record.lfHeight = std::int32_t(std::lround(points * 10.0));
    record.lfWeight = std::int32_t(font.weight());
    record.lfItalic = font.italic() ? 1 : 0;
    record.lfUnderline = font.underline() ? 1 : 0;
    record.lfStrikeOut = font.strikeOut() ? 1 : 0;
}
