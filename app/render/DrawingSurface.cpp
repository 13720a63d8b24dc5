/*
 * Holds the rounding arithmetic that turns tenths of a point into device font heights, and the
 * font helper built on it.
 */
#include "render/DrawingSurface.h"

#include <cstdlib>

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    const bool negative = (product < 0) != (c < 0);
    // Adding half the divisor rounds the magnitude: 7 × 1 / 2 becomes (7 + 1) / 2 = 4, and -7
    // gives -4.
    const std::int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
    if (magnitude > INT32_MAX)
        return -1;
    return std::int32_t(negative ? -magnitude : magnitude);
}

std::int32_t DeviceFontHeight(std::int32_t tenthsOfPoint, int dpiY)
{
    return -std::abs(MulDiv(dpiY, tenthsOfPoint, 720));
}

TFontHandle TDrawingSurface::CreatePointFont(const LOGFONTW& tenthsRecord)
{
    LOGFONTW device = tenthsRecord;
    device.lfHeight = DeviceFontHeight(tenthsRecord.lfHeight, DeviceCaps().logPixelsY);
    return CreateFont(device);
}
