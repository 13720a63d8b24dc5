#pragma once

// A drawing surface with fixed metrics that writes every call into a log, so
// that layout arithmetic can be checked to the unit.
//
// Metrics: a font's size e is the magnitude of its lfHeight in device units
// (10 for a record of height 0; the default font has e = 10). Every
// character, blanks and tabs included, advances e units unless SetCharWidth
// says otherwise; the ascent is e × 8 / 10 (truncated), the descent e minus
// the ascent, the external leading 0 unless SetExternalLeading says
// otherwise. Weight, italic and face change nothing. So a font of lfHeight
// -10 has characters 10 units wide, ascent 8, descent 2 and a line height of
// 10; a 10-point font gets lfHeight -10 at the default 72 dots per inch.
//
// The default device is a US Letter sheet at 72 dots per inch with no
// unprintable edge: 612 × 792 units, physical size the same, offsets 0.
//
// Log lines (one per call that changes or draws something; selecting the
// font, pen, colour or alignment already in force is not logged):
//   font <face> <lfHeight>[ bold][ italic][ underline]
//   align <left|right|center> <top|baseline|bottom>
//   color #rrggbb
//   pen <style> <width> #rrggbb
//   text <x> <y> "<text>"
//   line <x1> <y1> <x2> <y2>
//   rect <left> <top> <right> <bottom>
//   ellipse <left> <top> <right> <bottom>[ filled]
//   fill <left> <top> <right> <bottom> #rrggbb <alpha>
//   image "<path>" <x> <y> <width> <height>
//   page start / page end

#include <map>
#include <string>
#include <vector>

#include "render/DrawingSurface.h"

struct TRecordedText
{
    int x = 0;
    int y = 0;
    std::wstring text;
    std::wstring face;
    int height = 0; // lfHeight of the font, device units
    unsigned align = 0;
    COLORREF color = 0;
};

class TRecordingSurface : public TDrawingSurface
{
public:
    TRecordingSurface();
    explicit TRecordingSurface(const TDeviceCaps& caps);

    void SetDeviceCaps(const TDeviceCaps& caps) { mCaps = caps; }
    // Width of one character in tenths of the font size (10 = the size itself).
    void SetCharWidth(wchar_t ch, int tenthsOfSize) { mCharWidths[ch] = tenthsOfSize; }
    // External leading in tenths of the font size.
    void SetExternalLeading(int tenthsOfSize) { mLeadingTenths = tenthsOfSize; }

    // Off: calls are measured and applied but not logged.
    void SetLogging(bool on) { mLogging = on; }
    const std::vector<std::string>& Log() const { return mLog; }
    // The log lines that begin with the word (e.g. "text").
    std::vector<std::string> Log(const std::string& word) const;
    const std::vector<TRecordedText>& Texts() const { return mTexts; }
    void ClearLog();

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

    // The size e of a font (see above).
    static int FontSize(const LOGFONTW& deviceRecord);

private:
    void Write(std::string line);
    int Size() const;

    TDeviceCaps mCaps;
    std::map<wchar_t, int> mCharWidths;
    int mLeadingTenths = 0;
    bool mLogging = true;
    std::vector<std::string> mLog;
    std::vector<TRecordedText> mTexts;
    TFontHandle mFont;
    unsigned mAlign = kAlignLeft | kAlignTop;
    COLORREF mColor = 0;
    TPen mPen;
    int mPenX = 0;
    int mPenY = 0;
};
