// Body lines of a song: lyric lines with their chords above the syllables,
// plain lines, tab lines, wrapping and tab expansion.

#include <algorithm>
#include <cwctype>

#include "render/SongPrinter.h"

namespace {

// A plain line occupies at most this many lines; the last takes what is left.
constexpr int kMaxPieces = 4;

bool IsBlank(std::wstring_view text)
{
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c) != 0; });
}

} // namespace

// --- Visitor operations ---

int TSongPrinter::Chord(const Cantabrix::TChordDef& chord, const wchar_t* lineSoFar)
{
    if (mPendingLineEnd) {
        const int result = EmitPendingChordsAlone();
        if (result != kOutputContinue)
            return result;
    }
    TChordSegment segment;
    segment.chord = doReMi ? chord.DoReMiName() : chord.Name();
    segment.prefix = lineSoFar ? lineSoFar : L"";
    segment.position = std::uint32_t(segment.prefix.size());
    mPendingChords.push_back(std::move(segment));
    return kOutputContinue;
}

int TSongPrinter::BeginChordRow()
{
    return kOutputContinue;
}

int TSongPrinter::BeginSongBody()
{
    return kOutputContinue;
}

int TSongPrinter::EndChordRow()
{
    mPendingLineEnd = true;
    return kOutputContinue;
}

int TSongPrinter::LyricLine(const wchar_t* text)
{
    std::wstring line = text ? text : L"";
    if (mPendingLineEnd) {
        // The first chord with text before it tells whether the pending
        // chords were gathered on this line; chords that stand only at the
        // start of a line (or came from an earlier line) get a row of their
        // own.
        const auto decider = std::find_if(mPendingChords.begin(), mPendingChords.end(),
                                          [](const TChordSegment& s) { return !s.prefix.empty(); });
        const bool belongs = decider != mPendingChords.end() && !line.empty() &&
                             line.compare(0, decider->prefix.size(), decider->prefix) == 0;
        if (!belongs) {
            const int result = EmitPendingChordsAlone();
            if (result != kOutputContinue)
                return result;
        }
    }
    if (writingTableOfContents && Prefs().autoNumberSongs && songCounter != -1) {
        ++songCounter;
        line = std::to_wstring(songCounter) + L". " + line;
    }
    const float spacing = Prefs().lyricSpacingLines;
    return EmitTextLine(line, mInTab ? StyleOf(kFontTab, spacing) : StyleOf(kFontNormal, spacing));
}

int TSongPrinter::StartOfTab()
{
    mInTab = true;
    return kOutputContinue;
}

int TSongPrinter::EndOfTab()
{
    mInTab = false;
    return kOutputContinue;
}

// --- Placing lines ---

int TSongPrinter::EmitPendingChordsAlone()
{
    if (mPendingChords.empty()) {
        mPendingLineEnd = false;
        return kOutputContinue;
    }
    TLineStyle alone;
    alone.font = mFonts[kFontChord];
    alone.color = ChordColor();
    alone.ascent = 0;
    alone.height = 0;
    alone.spacing = 0.0f;
    return EmitTextLine(L"", alone);
}

int TSongPrinter::EmitTextLine(const std::wstring& text, const TLineStyle& style)
{
    if (!mSurface) {
        mPendingChords.clear();
        mPendingLineEnd = false;
        return kOutputContinue;
    }
    if (!mPendingChords.empty()) {
        if (mChorusJustStarted)
            mChorusBeginsWithChords = true;
        const int result = LayOutChordLine(text, style);
        mChorusJustStarted = false;
        return result;
    }
    if (LayOutPlainLine(text, style, false) >= mCell.bottom) {
        const int result = NextCell(kOverflow);
        if (result != kOutputContinue) {
            mChorusJustStarted = false;
            return result;
        }
    }
    mY = LayOutPlainLine(text, style, true);
    mChorusJustStarted = false;
    return kOutputContinue;
}

namespace {

// The largest index of a white-space character after the first character
// whose preceding text fits, or npos. Widths grow with the text, so the
// candidates can be bisected.
template <class Fits> std::size_t FindBreak(std::wstring_view text, Fits fits)
{
    std::vector<std::size_t> spaces;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (std::iswspace(text[i]))
            spaces.push_back(i);
    std::size_t low = 0;
    std::size_t high = spaces.size();
    while (low < high) { // first candidate that does not fit
        const std::size_t mid = (low + high) / 2;
        if (fits(text.substr(0, spaces[mid])))
            low = mid + 1;
        else
            high = mid;
    }
    return low == 0 ? std::wstring_view::npos : spaces[low - 1];
}

} // namespace

int TSongPrinter::LayOutPlainLine(const std::wstring& text, const TLineStyle& style, bool draw)
{
    TFontSelection selection(*mSurface, style.font);
    const int advance = Advance(style);
    auto fits = [this](std::wstring_view piece) { return mCell.left + MeasureText(piece) <= mCell.right; };
    int y = mY;
    if (!draw && (mInTab || fits(text)))
        return y + advance;

    int pieces = 0;
    auto place = [&](std::wstring_view piece) {
        if (draw && Drawing()) {
            mSurface->SetTextColor(style.color);
            int x = mCell.left;
            // A continuation too wide for the cell starts at the left edge
            // rather than before it.
            if (pieces > 0 && Prefs().wrapRightJustify)
                x = std::max(mCell.left, mCell.right - MeasureText(piece));
            DrawTabbedText(x, Baseline(y, style), piece);
        }
        y += advance;
        ++pieces;
    };

    // Tab lines are never broken.
    std::wstring_view rest = text;
    while (!mInTab && !fits(rest)) {
        const std::size_t cut = pieces + 1 < kMaxPieces ? FindBreak(rest, fits) : std::wstring_view::npos;
        if (cut == std::wstring_view::npos)
            break; // the last piece, or one that cannot be broken: drawn whole
        place(rest.substr(0, cut));
        rest.remove_prefix(cut + 1);
    }
    place(rest);
    return y;
}

int TSongPrinter::LayOutChordLine(const std::wstring& text, const TLineStyle& style)
{
    auto abandon = [this](int result) {
        mPendingChords.clear();
        mPendingLineEnd = false;
        return result;
    };
    const int chordHeight = mLineHeight[kFontChord];
    const float chordSpacing = Prefs().chordSpacingLines;
    const int chordAdvance = int(float(chordHeight) * chordSpacing);

    if (float(chordHeight) * chordSpacing + float(mY) + float(style.height) > float(mCell.bottom)) {
        const int result = NextCell(kOverflow);
        if (result != kOutputContinue)
            return abandon(result);
    }
    if (mPendingChords.empty()) { // nothing left to stand over the text
        mPendingLineEnd = false;
        mY = LayOutPlainLine(text, style, true);
        return kOutputContinue;
    }

    const int minimumGap = mSurface->DeviceCaps().logPixelsX * Prefs().chordSpacingBetweenMinimumPoints / 72;
    std::wstring z = text;
    MeasureChordSegments(z, style, minimumGap);
    MakeRoomForChords(z, style, minimumGap);
    return abandon(DrawChordLines(z, style, chordAdvance));
}

// The syllable under each chord and its width in the lyric font, and each
// chord's width: a chord wider than its syllable needs room.
void TSongPrinter::MeasureChordSegments(std::wstring& z, const TLineStyle& style, int minimumGap)
{
    std::deque<TChordSegment>& segments = mPendingChords;
    const std::size_t count = segments.size();

    // Chords written side by side get one blank each, so that the row can
    // wrap like text.
    if (z.empty() && Prefs().wrapChordsAlone) {
        for (std::size_t k = 1; k < count; ++k) {
            if (segments[k].prefix.empty()) {
                z += L' ';
                segments[k].prefix = z;
            }
        }
        z = segments.back().prefix;
    }

    // Syllables and their widths in the lyric font.
    {
        TFontSelection selection(*mSurface, style.font);
        TChordSegment& last = segments.back();
        last.position = std::uint32_t(last.prefix.size());
        last.prefixWidth = MeasureText(last.prefix);
        for (std::size_t k = count - 1; k-- > 0;) {
            TChordSegment& segment = segments[k];
            TChordSegment& next = segments[k + 1];
            segment.position = std::uint32_t(segment.prefix.size());
            if (segment.position < next.prefix.size())
                next.syllable = next.prefix.substr(segment.position);
            else if (next.prefix.size() < segment.position)
                next.syllable = next.prefix;
            else
                next.syllable.clear();
            next.syllableLength = std::uint32_t(next.syllable.size());
            if (!segment.prefix.empty())
                segment.prefixWidth = MeasureText(segment.prefix);
            next.syllableWidth = next.prefixWidth - segment.prefixWidth;
        }
    }

    // Chord widths; a chord wider than the syllable under it needs room.
    {
        TFontSelection selection(*mSurface, mFonts[kFontChord]);
        for (TChordSegment& segment : segments)
            segment.chordWidth = mSurface->TextExtent(segment.chord);
        for (std::size_t k = 1; k < count; ++k)
            if (segments[k].syllableWidth < segments[k - 1].chordWidth + minimumGap)
                segments[k - 1].needsRoom = true;
    }
}

// Pushes the lyrics apart with spacers where chords need room, with a hyphen
// in a word that the spacers split; sets each chord's place on the line.
void TSongPrinter::MakeRoomForChords(std::wstring& z, const TLineStyle& style, int minimumGap)
{
    std::deque<TChordSegment>& segments = mPendingChords;
    const std::size_t count = segments.size();
    TFontSelection selection(*mSurface, style.font);
    const int spacerWidth = MeasureText(mSpacer);
    const std::size_t spacerLength = mSpacer.size();
    const int dashDelta = MeasureText(L"-") - MeasureText(L" ");

    auto letterRule = [&](std::size_t n) {
        if (n + 1 == count) {
            const std::size_t at = segments[n].position;
            return at < z.size() && !std::iswspace(z[at]);
        }
        const std::wstring& after = segments[n + 1].syllable;
        return !after.empty() && !std::iswspace(after.front());
    };
    auto hyphenDue = [&](std::size_t n) {
        const std::wstring& syllable = segments[n].syllable;
        if (!syllable.empty()) {
            if (std::iswspace(syllable.back()) || !std::iswalpha(syllable.back()))
                return false;
            return letterRule(n);
        }
        const std::size_t at = segments[n].position;
        if (at == 0 || at >= z.size() || std::iswspace(z[at - 1]))
            return false;
        return letterRule(n);
    };

    int x = segments.front().prefixWidth;
    std::size_t p = segments.front().position;
    for (std::size_t k = 0; k + 1 < count; ++k) {
        TChordSegment& segment = segments[k];
        TChordSegment& next = segments[k + 1];
        segment.x = x;
        next.position = segment.position + next.syllableLength;
        p += next.syllableLength;
        if (segment.needsRoom) {
            const bool hyphen = hyphenDue(k + 1);
            std::size_t inserted = 0;
            // At least one spacer; a spacer of no width cannot make room.
            do {
                next.syllable += mSpacer;
                next.syllableWidth += spacerWidth;
                next.syllableLength += std::uint32_t(spacerLength);
                next.position += std::uint32_t(spacerLength);
                if (p < z.size())
                    z.insert(p, mSpacer);
                p += spacerLength;
                ++inserted;
            } while (spacerWidth > 0 && next.syllableWidth < segment.chordWidth + minimumGap);
            if (hyphen && Prefs().hyphens) {
                const std::size_t q = p - inserted * spacerLength / 2;
                if (q >= 1 && q <= z.size()) {
                    z[q - 1] = L'-';
                    next.syllableWidth += dashDelta;
                }
            }
        }
        x += next.syllableWidth;
    }
    segments.back().x = x;
}

// Draws the chord row over the lyric line, and wraps both together when the
// line is wider than the cell. Returns kOutputContinue or a full page's result.
int TSongPrinter::DrawChordLines(std::wstring& z, const TLineStyle& style, int chordAdvance)
{
    std::deque<TChordSegment>& segments = mPendingChords;
    const int chordHeight = mLineHeight[kFontChord];
    const int chordAscent = mAscent[kFontChord];
    const float chordSpacing = Prefs().chordSpacingLines;
    TFontSelection selection(*mSurface, style.font);
    int width = mCell.right - mCell.left;
    int textWidth = MeasureText(z);
    const int lines = textWidth / std::max(1, width) + 1;
    if (lines > 1 &&
        (float(chordHeight) * chordSpacing + float(mLineHeight[kFontNormal])) * float(lines) + float(mY) >
            float(mCell.bottom)) {
        const int result = NextCell(kOverflow);
        if (result != kOutputContinue)
            return result;
    }

    // One line after another until the text is placed: the estimate above
    // only reserves room, the breaks decide.
    bool first = true;
    for (;;) {
        width = mCell.right - mCell.left;
        auto fits = [this](std::wstring_view piece) {
            return mCell.left + MeasureText(piece) <= mCell.right;
        };
        std::size_t cut = z.size();
        if (textWidth > width) {
            cut = FindBreak(z, fits);
            if (cut == std::wstring_view::npos)
                cut = z.size(); // nothing to break at: drawn whole
        }
        const bool lastLine = cut >= z.size();
        const std::wstring_view drawnText = std::wstring_view(z).substr(0, cut);
        const int drawnWidth = MeasureText(drawnText);
        const int offset = !first && Prefs().wrapRightJustify ? std::max(0, width - drawnWidth) : 0;

        std::size_t drawnChords = 0;
        {
            TFontSelection chordSelection(*mSurface, mFonts[kFontChord]);
            for (const TChordSegment& segment : segments) {
                if (!lastLine && segment.position >= cut)
                    break;
                if (Drawing()) {
                    mSurface->SetTextColor(ChordColor());
                    mSurface->TextOut(mCell.left + segment.x + offset,
                                      mY + chordAdvance - chordHeight + chordAscent, segment.chord);
                }
                ++drawnChords;
            }
        }
        if (!segments.empty())
            mY += chordAdvance;
        if (Drawing()) {
            mSurface->SetTextColor(style.color);
            DrawTabbedText(mCell.left + offset, Baseline(mY, style), drawnText);
        }
        mY += Advance(style);
        if (lastLine)
            break;

        segments.erase(segments.begin(), segments.begin() + std::ptrdiff_t(drawnChords));
        for (TChordSegment& segment : segments) {
            segment.position = segment.position > cut ? segment.position - std::uint32_t(cut) : 0;
            segment.x -= drawnWidth;
        }
        z.erase(0, cut); // the white space at the break opens the next line
        textWidth = MeasureText(z);
        first = false;
        BeginChordRow();
    }
    return kOutputContinue;
}

// --- Tabs ---

int TSongPrinter::TabAdvance(int pieceWidth) const
{
    const std::vector<float>& stops = Prefs().tabstopsMm;
    const int dpi = mSurface ? mSurface->DeviceCaps().logPixelsX : 72;
    if (stops.empty() || !(stops.front() > 0.0f) || dpi <= 0)
        return pieceWidth + TabWidth();
    // The next multiple of the stop, counted from the start of the piece,
    // strictly beyond the piece's end.
    const double stop = stops.front();
    const int steps = int(pieceWidth * 25.4 / dpi / stop + 1.0);
    return int(steps * stop * dpi / 25.4);
}

int TSongPrinter::MeasureText(std::wstring_view text) const
{
    const int width = mSurface->TextExtent(text);
    const auto tabs = std::count(text.begin(), text.end(), L'\t');
    if (tabs == 0)
        return width;
    const std::vector<float>& stops = Prefs().tabstopsMm;
    if (stops.empty() || !(stops.front() > 0.0f) || mSurface->DeviceCaps().logPixelsX <= 0)
        return width + int(tabs) * (TabWidth() - mSurface->TextExtent(L"\t"));
    int total = 0;
    std::size_t start = 0;
    for (std::size_t tab = text.find(L'\t'); tab != std::wstring_view::npos; tab = text.find(L'\t', start)) {
        total += TabAdvance(mSurface->TextExtent(text.substr(start, tab - start)));
        start = tab + 1;
    }
    return total + mSurface->TextExtent(text.substr(start));
}

void TSongPrinter::DrawTabbedText(int x, int baseline, std::wstring_view text) const
{
    // Blank text leaves no mark, so it is not drawn at all.
    std::size_t start = 0;
    for (std::size_t tab = text.find(L'\t'); tab != std::wstring_view::npos; tab = text.find(L'\t', start)) {
        const std::wstring_view piece = text.substr(start, tab - start);
        if (!IsBlank(piece))
            mSurface->TextOut(x, baseline, piece);
        x += TabAdvance(mSurface->TextExtent(piece));
        start = tab + 1;
    }
    const std::wstring_view rest = text.substr(start);
    if (!IsBlank(rest))
        mSurface->TextOut(x, baseline, rest);
}
