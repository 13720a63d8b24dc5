// Titles, subtitles, comments and the marks of choruses and guitar comments,
// and the text blocks that titles and footers wrap into.

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "render/SongPrinter.h"

namespace {

// Outlines of the light box styles.
constexpr COLORREF kMarkGrey = RGB(75, 75, 75);
// About 15 % of the normal text colour over the chorus.
constexpr std::uint8_t kShadeAlpha = 0x27;

bool SameRecord(const LOGFONTW& a, const LOGFONTW& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// --- Titles ---

int TSongPrinter::Title(const wchar_t* text)
{
    std::wstring line = text ? text : L"";
    // An empty title only reserves the room of a heading (the repeated header
    // of a continued song): it neither draws nor uses up a song number.
    if (!line.empty() && !writingTableOfContents && Prefs().autoNumberSongs && songCounter != -1) {
        ++songCounter;
        line = std::to_wstring(songCounter) + L". " + line;
    }
    const int result = DrawTitleLine(line, kFontTitle);
    if (result != kOutputContinue)
        return result;

    if (Prefs().printLikePraiseCharts && mSurface) {
        if (Drawing() && !line.empty()) {
            int left = 0;
            int right = 0;
            MarginEdges(left, right);
            const int y = mY - mLineHeight[kFontSubtitle] + 4;
            mSurface->MoveTo(left, y);
            mSurface->LineTo(right, y);
        }
        // The rule takes its room also when nothing is drawn, so that the
        // counting pass and the printed pages break alike.
        mY += 8;
    }
    return kOutputContinue;
}

int TSongPrinter::Subtitle(const wchar_t* text)
{
    return DrawTitleLine(text ? text : L"", kFontSubtitle);
}

void TSongPrinter::MarginEdges(int& left, int& right) const
{
    left = right = 0;
    if (!mSurface)
        return;
    const TDeviceCaps caps = mSurface->DeviceCaps();
    const int pageWidth = caps.physicalWidth != 0 ? caps.physicalWidth : caps.horzRes;
    left = int(marginLeft * float(caps.logPixelsX)) - caps.physicalOffsetX;
    right = pageWidth - int(marginRight * float(caps.logPixelsX)) - caps.physicalOffsetX;
}

int TSongPrinter::DrawTitleLine(const std::wstring& text, TFontIndex element)
{
    if (!mSurface)
        return kOutputContinue;
    const bool subtitle = element == kFontSubtitle;
    const int titleHeight = mLineHeight[kFontTitle];
    const float titleSpacing = Prefs().titleSpacingLines;
    const int ascent = mAscent[element];
    const int lineHeight = mLineHeight[element];

    // A heading needs three title lines below it. Moving on cannot help in a
    // cell that nothing has been placed in yet, nor while a heading is being
    // repeated at the top of a new cell.
    if (mCell.bottom < 3 * titleHeight + mY && mY > mCell.top && mNextCellDepth == 0) {
        const int result = NextCell(IsFlowing() ? kExplicit : kOverflow);
        if (result != kOutputContinue)
            return result;
    }

    TFontSelection selection(*mSurface, mFonts[element]);
    int left = mCell.left;
    int right = mCell.right;
    if (mFullWidthTitles)
        MarginEdges(left, right);

    const TSongFileTOC* song = CurrentEntry();
    const wchar_t* key = subtitle ? kKeyFormatSubtitle : kKeyFormatTitle;
    std::wstring format = Prefs().GetDataValue(key);
    if (song) {
        const auto own = song->DataValues().find(key);
        if (own != song->DataValues().end())
            format = own->second;
    }
    if (Drawing())
        mSurface->SetTextColor(TitleColor());
    if (subtitle) {
        mY -= int((titleSpacing - 1.0f) * float(titleHeight));
        if (Drawing())
            mSurface->SetTextColor(SubtitleColor());
    }

    const bool wrap = Prefs().wrapTitles && format.compare(0, 2, L"%c") == 0;
    RECT rect{left, mY + ascent, right, mY + 5 * lineHeight};
    std::vector<std::wstring> lines;
    TFontHandle reduced;

    // A song's heading is its format's three parts, the capo by the title.
    const LOGFONTW& baseRecord = *LogFontOf(subtitle ? kFontSubtitle : kFontTitle);
    TFooterParser parser(format, baseRecord, mClock);
    std::wstring leftText, centreText, rightText;
    if (song) {
        SetPageNumbers(parser);
        parser.SetSong(song, &Prefs());
        parser.SetTitleOverride(text);
        parser.Expand(leftText, centreText, rightText);
        // The capo goes with the printed chords: a player looks for it by
        // the title, unless the title's format places it already.
        if (!subtitle && format.find(L"%C") == std::wstring::npos &&
            format.find(L"?C") == std::wstring::npos && format.find(L"?!C") == std::wstring::npos) {
            const std::wstring note = song->CapoNote(Prefs());
            if (!note.empty())
                rightText = rightText.empty() ? note : rightText + L"   " + note;
        }
    }
    // A part whose font codes changed its record is measured and drawn in a
    // font of its own; the others in the line's (perhaps reduced) font.
    auto partWidth = [&](TFooterParser::TPart part, const std::wstring& partText) {
        if (partText.empty())
            return 0;
        const LOGFONTW& partRecord = parser.PartFont(part);
        if (SameRecord(partRecord, parser.BaseFont()))
            return MeasureText(partText);
        TFontSelection partFont(*mSurface, MakeFont(partRecord));
        return MeasureText(partText);
    };
    // Parts side by side keep at least two spaces apart.
    auto gap = [&] { return MeasureText(L"  "); };
    // How wide the line is: the heading alone, or a song's parts side by side.
    auto lineWidth = [&] {
        if (!song)
            return MeasureText(text);
        int sum = 0;
        int parts = 0;
        for (const auto& [part, partText] :
             {std::pair{TFooterParser::kLeft, &leftText}, std::pair{TFooterParser::kCentre, &centreText},
              std::pair{TFooterParser::kRight, &rightText}})
            if (!partText->empty()) {
                sum += partWidth(part, *partText);
                ++parts;
            }
        return parts > 1 ? sum + (parts - 1) * gap() : sum;
    };

    int width = MeasureText(text);
    if (wrap) {
        DrawTextBlock(text, rect, &lines, mY + ascent, kBlockCentre, lineHeight);
    } else {
        // Too wide: shrink by a tenth at a time, at most five times (to
        // about 59 %); what still does not fit overflows.
        for (int step = 0; step < 5 && lineWidth() > right - left; ++step) {
            const TFontHandle current = mSurface->CurrentFont();
            if (!current)
                break;
            LOGFONTW record = current->LogFont();
            record.lfHeight = std::int32_t(double(record.lfHeight) * 0.9);
            reduced = mSurface->CreateFont(record);
            mSurface->SelectFont(reduced);
        }
        width = MeasureText(text);
    }

    const int fontAscent = mSurface->TextMetrics().ascent;

    if (!song) {
        // The contents heading: the format is not applied, only its centring.
        if (!text.empty() && Drawing()) {
            TAlignSelection align(*mSurface, kAlignBaseline | kAlignLeft);
            int x = left;
            if (Prefs().GetDataValue(kKeyFormatTitle) == L"%c%t")
                x = left + (right - width - left) / 2;
            DrawTabbedText(x, mY + fontAscent, text);
        }
    } else if (!text.empty()) {
        TAlignSelection align(*mSurface, kAlignLeft | kAlignTop);
        // A part in a font of its own has its baseline on the line's baseline.
        auto drawPart = [&](TFooterParser::TPart part, int x, const std::wstring& partText) {
            if (partText.empty())
                return;
            const LOGFONTW& partRecord = parser.PartFont(part);
            if (SameRecord(partRecord, parser.BaseFont())) {
                mSurface->TextOut(x, mY, partText);
                return;
            }
            TFontSelection partFont(*mSurface, MakeFont(partRecord));
            const int partAscent = mSurface->TextMetrics().ascent;
            mSurface->TextOut(x, mY + fontAscent - partAscent, partText);
        };
        if (Drawing())
            drawPart(TFooterParser::kLeft, left, leftText);
        mSurface->SetTextAlign(kAlignRight | kAlignTop);
        if (Drawing())
            drawPart(TFooterParser::kRight, right, rightText);
        if (wrap) {
            const int end = DrawTextBlock(text, rect, &lines, mY + ascent, kBlockCentre, lineHeight);
            mY = end - (ascent + lineHeight);
        } else if (Drawing() && !centreText.empty()) {
            // Centred, unless that would run into a part beside it (a capo
            // note by a long title in a narrow cell): then moved away from
            // the right part, and from the left one, as far as the line has
            // room.
            const int centre = (right - left) / 2 + left;
            const int centreWidth = partWidth(TFooterParser::kCentre, centreText);
            int start = centre - centreWidth / 2;
            if (!rightText.empty())
                start = std::min(start,
                                 right - partWidth(TFooterParser::kRight, rightText) - gap() - centreWidth);
            if (!leftText.empty())
                start = std::max(start, left + partWidth(TFooterParser::kLeft, leftText) + gap());
            else if (start != centre - centreWidth / 2)
                start = std::max(start, left);
            if (start == centre - centreWidth / 2) {
                mSurface->SetTextAlign(kAlignCenter | kAlignTop);
                drawPart(TFooterParser::kCentre, centre, centreText);
            } else {
                mSurface->SetTextAlign(kAlignLeft | kAlignTop);
                drawPart(TFooterParser::kCentre, start, centreText);
            }
        }
    }

    mY += int(float(titleHeight) * titleSpacing);
    return kOutputContinue;
}

// --- Comments ---

std::wstring TSongPrinter::ExpandComment(const std::wstring& text) const
{
    if (!Prefs().parseComments || text.find(L'%') == std::wstring::npos)
        return text;
    TFooterParser parser(text, *CommentLogFont(), mClock);
    SetPageNumbers(parser);
    parser.SetSong(CurrentEntry(), &Prefs());
    std::wstring left, centre, right;
    parser.Expand(left, centre, right);
    std::wstring line = left;
    if (!left.empty())
        line += L' ';
    line += centre;
    if (!centre.empty())
        line += L' ';
    line += right;
    return line;
}

int TSongPrinter::Comment(const wchar_t* text)
{
    if (mPageOpen) {
        const int result = EmitPendingChordsAlone();
        if (result != kOutputContinue)
            return result;
    }
    return EmitTextLine(ExpandComment(text ? text : L""), StyleOf(kFontComment, Prefs().lyricSpacingLines));
}

int TSongPrinter::GuitarComment(const wchar_t* text)
{
    return MarkedComment(text, kFontGuitarComment, Prefs().markGuitarComment);
}

int TSongPrinter::StyledComment(TCommentStyle style, const wchar_t* text)
{
    if (style == TCommentStyle::Box)
        return MarkedComment(text, kFontComment, kMarkBox);
    if (style == TCommentStyle::Highlight)
        return MarkedComment(text, kFontComment, kMarkBoxFill);
    if (mPageOpen) {
        const int result = EmitPendingChordsAlone();
        if (result != kOutputContinue)
            return result;
    }
    TLineStyle lineStyle = StyleOf(kFontComment, Prefs().lyricSpacingLines);
    if (mItalicCommentFont)
        lineStyle.font = mItalicCommentFont;
    return EmitTextLine(ExpandComment(text ? text : L""), lineStyle);
}

int TSongPrinter::MarkedComment(const wchar_t* text, TFontIndex element, int style)
{
    if (mPageOpen) {
        const int result = EmitPendingChordsAlone();
        if (result != kOutputContinue)
            return result;
    }
    // The spacing of the guitar comment's mark serves every marked comment.
    const float spacingV = Prefs().markGuitarCommentSpacingV;
    const float spacingH = Prefs().markGuitarCommentSpacingH;
    const int height = mLineHeight[element];
    const TLineStyle lineStyle = StyleOf(element, Prefs().lyricSpacingLines);

    POINT topLeft{mCell.left + int(-spacingH * float(height)), mY + int(-spacingV * float(height))};
    const int indent = MarkIndent(style);
    mCell.left += indent;
    const std::int32_t indentedLeft = mCell.left;
    const std::int32_t page = mPageNumber;
    const std::uint8_t cell = mCellIndex;

    const std::wstring line = ExpandComment(text ? text : L"");
    const int result = EmitTextLine(line, lineStyle);

    // A line that moved to the next cell was placed at that cell's own left
    // edge, which carries no indent; its mark starts there.
    const bool moved = page != mPageNumber || cell != mCellIndex || mCell.left != indentedLeft;
    if (moved)
        topLeft = POINT{mCell.left + int(-spacingH * float(height)),
                        mY - Advance(lineStyle) + int(-spacingV * float(height))};
    if (result != kOutputContinue) {
        if (!moved)
            mCell.left -= indent;
        return result;
    }

    int textWidth = 0;
    if (mSurface) {
        TFontSelection selection(*mSurface, lineStyle.font);
        textWidth = MeasureText(line);
    }
    const POINT bottomRight{int(float(height) * spacingH) + mCell.left + textWidth,
                            int(float(height) * spacingV) + mY};
    if (!moved)
        mCell.left -= indent;
    DrawMark(topLeft, bottomRight, style, 0);
    if (style != kMarkNone)
        mY += int((spacingV + 0.8f) * float(height));
    return result;
}

// --- Choruses and marks ---

int TSongPrinter::MarkIndent(int style) const
{
    switch (style) {
    case kMarkIndentTab1:
    case kMarkLineTab1:
        return TabWidth();
    case kMarkIndentTab2:
        return 2 * TabWidth();
    default:
        return 0;
    }
}

int TSongPrinter::StartOfChorus()
{
    const int lx = mSurface ? mSurface->DeviceCaps().logPixelsX : 0;
    // A chorus opened twice in the same cell keeps the indent it has.
    const bool indented = mChorusIndent != 0 && mCell.left == mChorusIndentedLeft;
    const int left = indented ? mCell.left - mChorusIndent : mCell.left;
    mMarkTopLeft = POINT{left + int(float(lx) * -0.1f), mY};
    mInChorus = true;
    mChorusJustStarted = true;
    mChorusBeginsWithChords = false;
    if (!indented) {
        mChorusIndent = MarkIndent(Prefs().markChorus);
        mCell.left += mChorusIndent;
        mChorusIndentedLeft = mCell.left;
    }
    return kOutputContinue;
}

int TSongPrinter::EndOfChorus()
{
    const POINT bottomRight{mCell.right, mY};
    mInChorus = false;
    if (mChorusIndent != 0 && mCell.left == mChorusIndentedLeft)
        mCell.left -= mChorusIndent;
    mChorusIndent = 0;
    const int result = DrawMark(mMarkTopLeft, bottomRight, Prefs().markChorus, mLineHeight[kFontNormal]);
    // A later guitar comment's mark must not take this chorus's chord row
    // into account.
    mChorusBeginsWithChords = false;
    return result;
}

int TSongPrinter::DrawMark(POINT topLeft, POINT bottomRight, int style, int lineHeight)
{
    if (!mSurface)
        return kOutputContinue;
    const int lx = mSurface->DeviceCaps().logPixelsX;
    const int thick = lx * Prefs().thickLineWidthPoints / 72;
    switch (style) {
    case kMarkLine:
    case kMarkThickLine:
    case kMarkLineTab1: {
        if (!Drawing())
            return kOutputContinue;
        const TPen current = mSurface->CurrentPen();
        const TPen previous =
            mSurface->SelectPen(TPen{current.style, style == kMarkThickLine ? thick : 0, NormalColor()});
        int top = topLeft.y;
        if (Prefs().printChords && mChorusBeginsWithChords)
            top += int(float(mLineHeight[kFontChord]) * Prefs().chordSpacingLines);
        mSurface->MoveTo(topLeft.x, top);
        mSurface->LineTo(topLeft.x, bottomRight.y);
        mSurface->SelectPen(previous);
        break;
    }
    case kMarkBox:
    case kMarkGrayBox:
    case kMarkBoxFill: {
        bottomRight.y += lineHeight / 2;
        if (Drawing()) {
            if (style == kMarkBoxFill && mTranslucentGraphics) {
                mSurface->FillRectAlpha(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, NormalColor(),
                                        kShadeAlpha);
            } else {
                const TPen current = mSurface->CurrentPen();
                const TPen previous = mSurface->SelectPen(
                    TPen{current.style, thick, style == kMarkBox ? NormalColor() : kMarkGrey});
                mSurface->Rectangle(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
                mSurface->SelectPen(previous);
            }
        }
        mY += lineHeight;
        break;
    }
    default:
        break;
    }
    return kOutputContinue;
}

// --- Text blocks ---

int TSongPrinter::DrawTextBlock(const std::wstring& text, RECT& rect, std::vector<std::wstring>* lines,
                                int firstBaseline, TBlockAlign align, int lineHeight)
{
    if (text.empty() || !mSurface)
        return firstBaseline;
    int anchor = rect.left;
    unsigned horizontal = kAlignLeft;
    if (align == kBlockRight) {
        anchor = rect.right;
        horizontal = kAlignRight;
    } else if (align == kBlockCentre) {
        anchor = rect.left + (rect.right - rect.left) / 2;
        horizontal = kAlignCenter;
    }
    TAlignSelection alignment(*mSurface, kAlignBaseline | horizontal);

    const bool measureOnly = lines && lines->empty();
    std::vector<std::wstring> own;
    std::vector<std::wstring>& work = lines ? *lines : own;
    if (work.empty()) {
        const int width = rect.right - rect.left;
        for (std::size_t start = 0;;) {
            const std::size_t feed = text.find(L'\n', start);
            work.push_back(
                text.substr(start, feed == std::wstring::npos ? std::wstring::npos : feed - start));
            if (feed == std::wstring::npos)
                break;
            start = feed + 1;
        }
        auto isSpace = [](wchar_t c) { return std::iswspace(c) != 0; };
        int widest = 0;
        for (std::size_t i = 0; i < work.size(); ++i) {
            const std::wstring line = work[i];
            const int lineWidth = MeasureText(line);
            if (width <= 0 || lineWidth <= width) {
                widest = std::max(widest, lineWidth);
                continue;
            }
            const double ratio = double(lineWidth) / double(width);
            const std::size_t length = line.size();
            std::size_t cut =
                measureOnly ? length / std::size_t(ratio + 1.0) : std::size_t(double(length) / ratio);
            while (cut < length && !isSpace(line[cut]))
                ++cut;
            for (int back = 0;
                 back < 4 && cut > 0 && MeasureText(std::wstring_view(line).substr(0, cut)) > width; ++back) {
                while (cut > 0) {
                    --cut;
                    if (isSpace(line[cut]))
                        break;
                }
            }
            // No blank to break at before the guess: the first blank gives
            // the shortest line there is; without any the line stays whole.
            if (cut == 0) {
                cut = 1;
                while (cut < length && !isSpace(line[cut]))
                    ++cut;
            }
            if (cut >= length) {
                widest = std::max(widest, lineWidth);
                continue;
            }
            work[i] = line.substr(0, cut);
            if (cut + 1 < length)
                work.insert(work.begin() + std::ptrdiff_t(i) + 1, line.substr(cut + 1));
            widest = std::max(widest, MeasureText(work[i]));
        }
        if (align == kBlockRight) {
            rect.left = rect.right - widest;
        } else if (align == kBlockCentre) {
            rect.left = anchor - widest / 2;
            rect.right = rect.left + widest;
        } else {
            rect.right = rect.left + widest;
        }
        if (measureOnly) {
            rect.bottom = rect.top + lineHeight * int(work.size());
            return firstBaseline;
        }
    }

    int baseline = firstBaseline;
    for (const std::wstring& line : work) {
        // Blank text leaves no mark, so it is not drawn at all.
        if (Drawing() &&
            !std::all_of(line.begin(), line.end(), [](wchar_t c) { return std::iswspace(c) != 0; }))
            mSurface->TextOut(anchor, baseline, line);
        baseline += lineHeight;
    }
    return baseline;
}
