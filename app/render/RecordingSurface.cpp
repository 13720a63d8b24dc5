/*
 * Stands in for a real device by computing text sizes with integer arithmetic and turning drawing
 * calls into lines of text. The selected font, alignment, colour and pen are kept as state; a
 * setter returns the old value and logs only a real change. Drawing calls format their arguments
 * and hand the line to Write, which drops it while logging is off. State and pen position are
 * still updated then, so a measuring pass leaves the surface as a logged one would. Text output is
 * also kept as records with the attributes in force at that moment.
 */
#include "render/RecordingSurface.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Codepage.h"

namespace {

// Carries just the font record. Metrics are worked out from the record's height, so no system font
// is opened.
class TRecordedFont : public TSurfaceFont
{
public:
    explicit TRecordedFont(const LOGFONTW& logFont) : TSurfaceFont(logFont) {}
};

// A COLORREF keeps red in its lowest byte, so 0x000000FF becomes "#ff0000". The text takes seven
// characters and a terminator, which fits the buffer.
std::string ColorText(COLORREF color)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return buffer;
}

// Reads the horizontal and vertical parts through separate masks. A value that is neither right
// nor centre counts as left, and one that is neither baseline nor bottom counts as top.
std::string AlignText(unsigned align)
{
    std::string text;
    switch (align & kAlignHorizontalMask) {
    case kAlignRight:
        text = "right";
        break;
    case kAlignCenter:
        text = "center";
        break;
    default:
        text = "left";
        break;
    }
    switch (align & kAlignVerticalMask) {
    case kAlignBaseline:
        return text + " baseline";
    case kAlignBottom:
        return text + " bottom";
    default:
        return text + " top";
    }
}

// The text goes in as UTF-8 without escaping, so a quote inside it appears in the log as it is.
std::string Quoted(std::wstring_view text)
{
    std::string quoted = "\"";
    quoted += EncodeUtf8(text);
    quoted += '"';
    return quoted;
}

std::string Number(double value)
{
    // "%g" in the C locale, so logs compare the same under any user locale.
    char buffer[32];
    // Keeps six significant digits: 12.5 stays "12.5" and 1234567 becomes "1.23457e+06". The
    // function writes no terminator, so the string is cut at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

} // namespace

// At 72 units per inch, 8.5 by 11 inches gives 612 by 792. Physical and printable size are equal,
// so layout results need no correction for an edge.
TRecordingSurface::TRecordingSurface()
{
    mCaps.logPixelsX = 72;
    mCaps.logPixelsY = 72;
    mCaps.horzRes = 612;
    mCaps.vertRes = 792;
    mCaps.physicalWidth = 612;
    mCaps.physicalHeight = 792;
    mCaps.bitsPixel = 24;
}

TRecordingSurface::TRecordingSurface(const TDeviceCaps& caps) : mCaps(caps) {}

// Compares whole words: "page" finds "page start" and "page end", while "pa" finds nothing. A line
// shorter than the word already fails the first test, so the character after the word is read only
// when the line is long enough.
std::vector<std::string> TRecordingSurface::Log(const std::string& word) const
{
    std::vector<std::string> lines;
    for (const std::string& line : mLog)
        if (line.compare(0, word.size(), word) == 0 &&
            (line.size() == word.size() || line[word.size()] == ' '))
            lines.push_back(line);
    return lines;
}

// Only the records go; font, colour, pen and alignment stay selected. Selecting the same ones
// again after this call therefore logs nothing.
void TRecordingSurface::ClearLog()
{
    mLog.clear();
    mTexts.clear();
}

// The common gate for the log. Callers that test mLogging themselves do so to avoid building a
// line that would be thrown away.
void TRecordingSurface::Write(std::string line)
{
    if (mLogging)
        mLog.push_back(std::move(line));
}

// The sign of lfHeight does not matter: -12 and 12 both give 12. Zero becomes 10, so a size used
// for measuring is not zero.
int TRecordingSurface::FontSize(const LOGFONTW& deviceRecord)
{
    const int size = std::abs(deviceRecord.lfHeight);
    return size == 0 ? 10 : size;
}

int TRecordingSurface::Size() const
{
    return mFont ? FontSize(mFont->LogFont()) : 10;
}

// Each call makes a new font object, even for a record seen before. That matters to SelectFont,
// which compares handles.
TFontHandle TRecordingSurface::CreateFont(const LOGFONTW& deviceRecord)
{
    return std::make_shared<TRecordedFont>(deviceRecord);
}

// Two fonts made from equal records are different handles, so switching between them is logged. A
// null handle selects the default font. The old handle is returned so the caller can put it back.
TFontHandle TRecordingSurface::SelectFont(TFontHandle font)
{
    TFontHandle previous = mFont;
    if (font == mFont)
        return previous;
    mFont = std::move(font);
    if (!mLogging)
        return previous;
    if (mFont) {
        const LOGFONTW& lf = mFont->LogFont();
        std::string line = "font " + EncodeUtf8(FaceName(lf)) + " " + std::to_string(lf.lfHeight);
        if (lf.lfWeight >= FW_BOLD)
            line += " bold";
        if (lf.lfItalic)
            line += " italic";
        if (lf.lfUnderline)
            line += " underline";
        Write(line);
    } else {
        Write("font default");
    }
    return previous;
}

TTextMetrics TRecordingSurface::TextMetrics()
{
    const int size = Size();
    TTextMetrics metrics;
    metrics.ascent = size * 8 / 10;
    // Takes the rest instead of a second rounded share, so ascent and descent add up to the size:
    // size 11 gives 88 / 10 = 8 and 3.
    metrics.descent = size - metrics.ascent;
    metrics.externalLeading = size * mLeadingTenths / 10;
    return metrics;
}

// Without special widths the extent is the size times the number of characters, formed in 64 bits
// and capped at INT32_MAX.
int TRecordingSurface::TextExtent(std::wstring_view text)
{
    const int size = Size();
    if (mCharWidths.empty())
        return int(std::min<long long>((long long)size * (long long)text.size(), INT32_MAX));
    long long width = 0;
    for (wchar_t ch : text) {
        auto found = mCharWidths.find(ch);
        // Rounds down for each character, not for the sum: at size 11 a character of 5 tenths is
        // 55 / 10 = 5 wide, so three of them measure 15 and not 16.
        width += found == mCharWidths.end() ? size : size * found->second / 10;
    }
    return int(width);
}

unsigned TRecordingSurface::SetTextAlign(unsigned align)
{
    const unsigned previous = mAlign;
    // Compares the whole value, including bits outside the two masks, so a logged change can read
    // the same as the line before it.
    if (align != mAlign) {
        mAlign = align;
        if (mLogging)
            Write("align " + AlignText(align));
    }
    return previous;
}

// The colour starts as 0, black, so choosing black first leaves no line in the log.
COLORREF TRecordingSurface::SetTextColor(COLORREF color)
{
    const COLORREF previous = mColor;
    if (color != mColor) {
        mColor = color;
        if (mLogging)
            Write("color " + ColorText(color));
    }
    return previous;
}

void TRecordingSurface::TextOut(int x, int y, std::wstring_view text)
{
    // Leaves before both stores, which keeps the "text" lines and the records in step, one record
    // for each line.
    if (!mLogging)
        return;
    Write("text " + std::to_string(x) + " " + std::to_string(y) + " " + Quoted(text));
    TRecordedText record;
    record.x = x;
    record.y = y;
    record.text = std::wstring(text);
    // Under the default font the record keeps an empty face and height 0, although the text is
    // measured at size 10.
    if (mFont) {
        record.face = FaceName(mFont->LogFont());
        record.height = mFont->LogFont().lfHeight;
    }
    record.align = mAlign;
    record.color = mColor;
    mTexts.push_back(std::move(record));
}

// Pens are compared by style, width and colour. The old pen is copied first because mPen may be
// overwritten before it is returned.
TPen TRecordingSurface::SelectPen(const TPen& pen)
{
    const TPen previous = mPen;
    if (pen.style != mPen.style || pen.width != mPen.width || pen.color != mPen.color) {
        mPen = pen;
        if (mLogging)
            Write("pen " + std::to_string(pen.style) + " " + std::to_string(pen.width) + " " +
                  ColorText(pen.color));
    }
    return previous;
}

// Draws nothing and so logs nothing; the position shows up as the start of the next line.
void TRecordingSurface::MoveTo(int x, int y)
{
    mPenX = x;
    mPenY = y;
}

void TRecordingSurface::LineTo(int x, int y)
{
    Write("line " + std::to_string(mPenX) + " " + std::to_string(mPenY) + " " + std::to_string(x) + " " +
          std::to_string(y));
    mPenX = x;
    mPenY = y;
}

void TRecordingSurface::Rectangle(int left, int top, int right, int bottom)
{
    Write("rect " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
          std::to_string(bottom));
}

void TRecordingSurface::Ellipse(int left, int top, int right, int bottom, bool filled)
{
    Write("ellipse " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
          std::to_string(bottom) + (filled ? " filled" : ""));
}

// The colour comes with the call, and the text colour is neither used nor changed. The alpha value
// is logged as a number from 0 to 255.
void TRecordingSurface::FillRectAlpha(int left, int top, int right, int bottom, COLORREF color,
                                      std::uint8_t alpha)
{
    Write("fill " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
          std::to_string(bottom) + " " + ColorText(color) + " " + std::to_string(alpha));
}

// The image file is not opened: a path that is not empty counts as drawn. An empty path reports
// failure but is still logged.
bool TRecordingSurface::DrawImage(const std::wstring& path, double x, double y, double width, double height)
{
    Write("image " + Quoted(path) + " " + Number(x) + " " + Number(y) + " " + Number(width) + " " +
          Number(height));
    return !path.empty();
}

// Only marks the page in the log. Font, colour, pen and alignment carry over from one page to the
// next.
void TRecordingSurface::StartPage()
{
    Write("page start");
}

void TRecordingSurface::EndPage()
{
    Write("page end");
}
