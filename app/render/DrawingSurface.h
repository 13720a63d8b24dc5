#pragma once

// The drawing surface the page and slide renderers lay out on. It offers
// exactly what the layout needs of a device: its resolution and page sizes,
// fonts made from LOGFONTW records with their measured metrics, text at the
// baseline with left/right/centre alignment, pens, lines, outlined
// rectangles and ellipses, translucent fills, pictures and page breaks.
//
// All positions and lengths are device units: x grows to the right, y
// downwards, the origin is the top-left corner of the printable area.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

// Text alignment flags. The values are those of the Windows text-alignment
// flags, so alignment words read from the layout arithmetic mean the same.
enum : unsigned
{
    kAlignLeft = 0,
    kAlignRight = 2,
    kAlignCenter = 6,
    kAlignHorizontalMask = 6,
    kAlignTop = 0,
    kAlignBottom = 8,
    kAlignBaseline = 24,
    kAlignVerticalMask = 24
};

// Pen styles (the Windows pen style numbers).
enum TPenStyle : int
{
    kPenSolid = 0,
    kPenDash = 1,
    kPenDot = 2,
    kPenDashDot = 3,
    kPenDashDotDot = 4,
    kPenNull = 5
};

struct TDeviceCaps
{
    int logPixelsX = 0; // dots per inch
    int logPixelsY = 0;
    int horzRes = 0; // printable size
    int vertRes = 0;
    int physicalWidth = 0; // the sheet; 0 on a display
    int physicalHeight = 0;
    int physicalOffsetX = 0; // from the sheet's corner to the printable area
    int physicalOffsetY = 0;
    int bitsPixel = 0;
};

struct TTextMetrics
{
    int ascent = 0;
    int descent = 0;
    int externalLeading = 0;
};

struct TPen
{
    int style = kPenSolid;
    int width = 0; // 0: the thinnest line the device draws
    COLORREF color = 0;
};

// A font made by a surface. It keeps the record it was made from, with the
// height in device units (negative: character height, positive: cell height,
// as in a LOGFONTW handed to the device).
class TSurfaceFont
{
public:
    virtual ~TSurfaceFont() = default;
    const LOGFONTW& LogFont() const { return mLogFont; }

protected:
    explicit TSurfaceFont(const LOGFONTW& logFont) : mLogFont(logFont) {}

private:
    LOGFONTW mLogFont;
};

// Shared so that a selected font stays valid however the caller handles its
// own reference; selecting never transfers anything else.
using TFontHandle = std::shared_ptr<const TSurfaceFont>;

class TDrawingSurface
{
public:
    virtual ~TDrawingSurface() = default;

    virtual TDeviceCaps DeviceCaps() const = 0;

    // Makes a font from a record whose lfHeight is in device units.
    virtual TFontHandle CreateFont(const LOGFONTW& deviceRecord) = 0;
    // Selects the font (nullptr selects the surface's default font) and
    // returns the one selected before, which the caller selects again.
    virtual TFontHandle SelectFont(TFontHandle font) = 0;
    virtual TFontHandle CurrentFont() const = 0;
    // Metrics and extents of the selected font.
    virtual TTextMetrics TextMetrics() = 0;
    virtual int TextExtent(std::wstring_view text) = 0;

    // Returns the previous alignment or colour.
    virtual unsigned SetTextAlign(unsigned align) = 0;
    virtual unsigned TextAlign() const = 0;
    virtual COLORREF SetTextColor(COLORREF color) = 0;
    virtual COLORREF TextColor() const = 0;
    // Draws the text with the selected font and colour; (x, y) is the
    // reference point that the alignment names.
    virtual void TextOut(int x, int y, std::wstring_view text) = 0;

    // Selects a pen and returns the previous one.
    virtual TPen SelectPen(const TPen& pen) = 0;
    virtual TPen CurrentPen() const = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    // Outline only, with the current pen.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    // Outlined with the current pen; filled with the text colour when asked.
    virtual void Ellipse(int left, int top, int right, int bottom, bool filled) = 0;
    // Source-over fill with a constant alpha (0 transparent, 255 opaque).
    virtual void FillRectAlpha(int left, int top, int right, int bottom, COLORREF color,
                               std::uint8_t alpha) = 0;
    // Draws the picture file scaled into the rectangle. A missing or
    // unreadable picture draws nothing and gives false.
    virtual bool DrawImage(const std::wstring& path, double x, double y, double width, double height) = 0;

    virtual void StartPage() = 0;
    virtual void EndPage() = 0;

    // Convenience: makes a font from a settings record whose lfHeight is in
    // tenths of a point.
    TFontHandle CreatePointFont(const LOGFONTW& tenthsRecord);
};

// -|tenths × dpi / 720|, rounded to nearest: the device height of a font
// whose record holds tenths of a point. A 12-point font is -100 at 600 dpi.
std::int32_t DeviceFontHeight(std::int32_t tenthsOfPoint, int dpiY);

// MulDiv as the layout arithmetic expects it: a × b / c with a 64-bit
// intermediate, rounded half away from zero; -1 when c is 0.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// Selects a font for a scope and selects the previous one again at its end.
class TFontSelection
{
public:
    TFontSelection(TDrawingSurface& surface, TFontHandle font)
        : mSurface(surface), mPrevious(surface.SelectFont(std::move(font)))
    {
    }
    ~TFontSelection() { mSurface.SelectFont(std::move(mPrevious)); }
    TFontSelection(const TFontSelection&) = delete;
    TFontSelection& operator=(const TFontSelection&) = delete;

private:
    TDrawingSurface& mSurface;
    TFontHandle mPrevious;
};

// Sets the text alignment for a scope and restores the previous one.
class TAlignSelection
{
public:
    TAlignSelection(TDrawingSurface& surface, unsigned align)
        : mSurface(surface), mPrevious(surface.SetTextAlign(align))
    {
    }
    ~TAlignSelection() { mSurface.SetTextAlign(mPrevious); }
    TAlignSelection(const TAlignSelection&) = delete;
    TAlignSelection& operator=(const TAlignSelection&) = delete;

private:
    TDrawingSurface& mSurface;
    unsigned mPrevious;
};
