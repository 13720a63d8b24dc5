#pragma once

// A drawing surface that passes everything to another surface and keeps the
// text widths it measured. The layout measures the same strings again and
// again (a line before and while it is placed, prefixes of chord lines, the
// counting pass and then the printed pages), and shaping text with real
// fonts is the costly part of measuring.
//
// Widths are kept per font record (in device units) and text, so a font made
// again from the same record finds its widths, and a new font that happens
// to reuse the memory of a deleted one does not inherit them.
//
// A width is found by two independent hashes of the font and the text (96
// bits together) rather than by a copy of the text: a songbook measures
// hundreds of thousands of texts, and their copies made most of the memory
// a long export used. The table grows with what it holds, up to its limit,
// and starts again when full.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/DrawingSurface.h"

class TMeasureCacheSurface : public TDrawingSurface
{
public:
    // The inner surface must outlive this one.
    explicit TMeasureCacheSurface(TDrawingSurface& inner, std::size_t maxEntries = 1u << 18);

    std::size_t Hits() const { return mHits; }
    std::size_t Misses() const { return mMisses; }

    TDeviceCaps DeviceCaps() const override { return mInner.DeviceCaps(); }
    TFontHandle CreateFont(const LOGFONTW& deviceRecord) override { return mInner.CreateFont(deviceRecord); }
    TFontHandle SelectFont(TFontHandle font) override;
    TFontHandle CurrentFont() const override { return mInner.CurrentFont(); }
    TTextMetrics TextMetrics() override { return mInner.TextMetrics(); }
    int TextExtent(std::wstring_view text) override;
    unsigned SetTextAlign(unsigned align) override { return mInner.SetTextAlign(align); }
    unsigned TextAlign() const override { return mInner.TextAlign(); }
    COLORREF SetTextColor(COLORREF color) override { return mInner.SetTextColor(color); }
    COLORREF TextColor() const override { return mInner.TextColor(); }
    void TextOut(int x, int y, std::wstring_view text) override { mInner.TextOut(x, y, text); }
    TPen SelectPen(const TPen& pen) override { return mInner.SelectPen(pen); }
    TPen CurrentPen() const override { return mInner.CurrentPen(); }
    void MoveTo(int x, int y) override { mInner.MoveTo(x, y); }
    void LineTo(int x, int y) override { mInner.LineTo(x, y); }
    void Rectangle(int left, int top, int right, int bottom) override
    {
        mInner.Rectangle(left, top, right, bottom);
    }
    void Ellipse(int left, int top, int right, int bottom, bool filled) override
    {
        mInner.Ellipse(left, top, right, bottom, filled);
    }
    void FillRectAlpha(int left, int top, int right, int bottom, COLORREF color, std::uint8_t alpha) override
    {
        mInner.FillRectAlpha(left, top, right, bottom, color, alpha);
    }
    bool DrawImage(const std::wstring& path, double x, double y, double width, double height) override
    {
        return mInner.DrawImage(path, x, y, width, height);
    }
    void StartPage() override { mInner.StartPage(); }
    void EndPage() override { mInner.EndPage(); }

private:
    // The selected font's number (one per distinct record) followed by the
    // text, as one key.
    std::wstring mKey;
    std::unordered_map<std::string, wchar_t> mFontNumbers;
    TDrawingSurface& mInner;

    struct TSlot
    {
        std::uint64_t hash = 0; // 0: empty
        std::uint32_t check = 0;
        std::int32_t width = 0;
    };
    // Open addressing, a power of two in size, at most half full.
    std::vector<TSlot> mSlots;
    std::size_t mCount = 0;
    std::size_t mMaxEntries;
    std::size_t mHits = 0;
    std::size_t mMisses = 0;
};
