#pragma once

// The drawing surface over QPainter: PDF files (QPdfWriter), printers
// (QPrinter), print preview, pictures (QImage) and widgets.
//
// Device capabilities: the resolution is the device's logical resolution.
// A printer reports its sheet as the physical size and the corner of its
// printable area as the physical offsets (from its paper and page rects);
// other paged devices (PDF) report their page layout, which for a PDF
// without margins means no offsets; pictures and widgets report no physical
// size, like a display.
//
// Fonts are made from LOGFONTW records in device units: a negative height
// is the character (em) height, a positive one the cell height (ascent plus
// descent). Faces are looked up through fontconfig, which substitutes the
// metric-compatible Liberation faces for "Times New Roman", "Arial" and
// "Courier New".

#include <memory>

#include "render/DrawingSurface.h"

class QPaintDevice;
class QPainter;

class TQtSurface : public TDrawingSurface
{
public:
    // Begins a painter of its own on the device; the painter ends with the
    // surface, which finishes a PDF file.
    explicit TQtSurface(QPaintDevice& device);
    // Paints with a painter that the caller has begun and keeps.
    explicit TQtSurface(QPainter& painter);
    ~TQtSurface() override;
    TQtSurface(const TQtSurface&) = delete;
    TQtSurface& operator=(const TQtSurface&) = delete;

    // False when the painter could not be begun (e.g. an unwritable PDF).
    bool IsActive() const;
    QPainter& Painter() { return *mPainter; }

    TDeviceCaps DeviceCaps() const override { return mCaps; }
    TFontHandle CreateFont(const LOGFONTW& deviceRecord) override;
    TFontHandle SelectFont(TFontHandle font) override;
    TFontHandle CurrentFont() const override { return mFont; }
    TTextMetrics TextMetrics() override;
    int TextExtent(std::wstring_view text) override;
    unsigned SetTextAlign(unsigned align) override;
    unsigned TextAlign() const override { return mAlign; }
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF TextColor() const override { return mColor; }
    void TextOut(int x, int y, std::wstring_view text) override;
    TPen SelectPen(const TPen& pen) override;
    TPen CurrentPen() const override { return mPen; }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom, bool filled) override;
    void FillRectAlpha(int left, int top, int right, int bottom, COLORREF color, std::uint8_t alpha) override;
    bool DrawImage(const std::wstring& path, double x, double y, double width, double height) override;
    void StartPage() override;
    void EndPage() override;

    static TDeviceCaps CapsOf(QPaintDevice& device);

private:
    void Init();
    const class TQtFont& Font();
    void ApplyPen(bool withBrush, bool filled);

    QPaintDevice* mDevice = nullptr;
    std::unique_ptr<QPainter> mOwnPainter;
    QPainter* mPainter = nullptr;
    TDeviceCaps mCaps;
    TFontHandle mFont;
    TFontHandle mDefaultFont;
    unsigned mAlign = kAlignLeft | kAlignTop;
    COLORREF mColor = 0;
    TPen mPen;
    int mPenX = 0;
    int mPenY = 0;
    int mPagesEnded = 0;
};
