/*
 * Turns a song into lines that can be measured and searches for the largest font size at which the
 * widest of them fits a column. CollectFitLines plays a copy of the song into a collector, which
 * pairs each lyric with the chords reported before it. FitTenths measures those lines at the set
 * size, guesses a smaller size by proportion and steps by whole points around the guess. Each
 * measurement puts its fonts and spacer width into members that LineWidth reads, so LineWidth
 * depends on WidestLine having prepared them.
 */
#include "fullscreen/AutoFit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "song/SongFile.h"
#include "song/SongObserver.h"

namespace {

// Gathers the body lines; everything else of the song is taken as it comes
// (titles shrink to their line, comments wrap as blocks).
class TLineCollector final : public TSongObserver
{
public:
    explicit TLineCollector(const TCXPrefValues& prefs) : TSongObserver(prefs, TBorrowedPrefs{}) {}

    int Chord(const Cantabrix::TChordDef& chord, const wchar_t* lineSoFar) override
    {
        // A chord after the end of a row opens a new row, so the pending one got no words and
        // becomes a line of its own.
        if (mLineEnded)
            FlushChordsAlone();
        const std::wstring prefix = lineSoFar ? lineSoFar : L"";
        mPending.push_back({Prefs().doReMi ? chord.DoReMiName() : chord.Name(), prefix.size()});
        mPrefixes.push_back(prefix);
        return kOutputContinue;
    }
    int EndChordRow() override
    {
        mLineEnded = true;
        return kOutputContinue;
    }
    int LyricLine(const wchar_t* text) override
    {
        TFitLine line;
        line.text = text ? text : L"";
        line.tab = mInTab;
        if (mLineEnded) {
            // As the line layout decides: the first chord with text before
            // it tells whether the chords belong to this line.
            const auto decider = std::find_if(mPrefixes.begin(), mPrefixes.end(),
                                              [](const std::wstring& p) { return !p.empty(); });
            // With chords at "" and "Amaz", the words "Amazing grace" begin with the decider
            // "Amaz" and take the row. When every chord has an empty prefix there is no decider,
            // and the finished row stands alone above the words.
            const bool belongs = decider != mPrefixes.end() && !line.text.empty() &&
                                 line.text.compare(0, decider->size(), *decider) == 0;
            if (!belongs)
                FlushChordsAlone();
        }
        line.chords = std::move(mPending);
        // A moved-from vector has no guaranteed content; clearing it makes the next row start
        // empty.
        mPending.clear();
        mPrefixes.clear();
        mLineEnded = false;
        lines.push_back(std::move(line));
        return kOutputContinue;
    }
    int StartOfTab() override
    {
        mInTab = true;
        return kOutputContinue;
    }
    int EndOfTab() override
    {
        mInTab = false;
        return kOutputContinue;
    }
    int Warning(const wchar_t*) override { return kOutputContinue; }

    void Finish()
    {
        if (!mPending.empty())
            FlushChordsAlone();
    }

    std::vector<TFitLine> lines;

private:
    void FlushChordsAlone()
    {
        TFitLine line;
        for (TFitLine::TChord& chord : mPending)
            line.chords.push_back({std::move(chord.name), 0});
        mPending.clear();
        mPrefixes.clear();
        mLineEnded = false;
        lines.push_back(std::move(line));
    }

    std::vector<TFitLine::TChord> mPending;
    std::vector<std::wstring> mPrefixes;
    bool mLineEnded = false;
    bool mInTab = false;
};

int Tenths(const LOGFONTW& font)
{
    return std::abs(font.lfHeight);
}

} // namespace

std::vector<TFitLine> CollectFitLines(const TSongFile& song, const TCXPrefValues& prefs)
{
    TSongFile copy(song);
    TLineCollector collector(prefs);
    copy.Output(collector);
    // Chords after the last lyric line are still pending here and would be lost without this call.
    collector.Finish();
    return std::move(collector.lines);
}

TAutoFit::TAutoFit(const TCXPrefValues& prefs, TDrawingSurface& surface) : mPrefs(prefs), mSurface(surface)
{
    mSetTenths = std::max(1, Tenths(prefs.fsFonts[kFontNormal]));
    mFloorTenths = std::clamp(prefs.autoFitMinPoints * 10, 10, mSetTenths);
    // Points become device units: 6 points at 96 pixels an inch give 8.
    mMinGap = surface.DeviceCaps().logPixelsX * prefs.chordSpacingBetweenMinimumPoints / 72;
}

// One factor, taken from the normal font, scales every record: with a normal font of 240 tenths
// and a wanted size of 180, a chord font of 200 becomes 150. No font goes below 10 tenths, and the
// sign of lfHeight is kept because it tells an em height from a cell height.
void TAutoFit::ScaleFonts(const TCXPrefValues& prefs, int tenths, LOGFONTW (&fonts)[kFontCount])
{
    const int set = std::max(1, Tenths(prefs.fsFonts[kFontNormal]));
    const double factor = double(tenths) / set;
    for (int i = 0; i < kFontCount; ++i) {
        fonts[i] = prefs.fsFonts[i];
        const int scaled = std::max(10, int(std::lround(Tenths(prefs.fsFonts[i]) * factor)));
        fonts[i].lfHeight = prefs.fsFonts[i].lfHeight < 0 ? -scaled : scaled;
    }
}

int TAutoFit::LineWidth(const TFitLine& line)
{
    mSurface.SelectFont(line.tab ? mTab : mNormal);
    const int textWidth = line.text.empty() ? 0 : mSurface.TextExtent(line.text);
    if (line.chords.empty())
        return textWidth;

    // Chord names, and where each would stand over its syllable.
    std::vector<int> natural;
    natural.reserve(line.chords.size());
    for (const TFitLine::TChord& chord : line.chords) {
        const std::size_t position = std::min(chord.position, line.text.size());
        natural.push_back(position == 0 ? 0 : mSurface.TextExtent(std::wstring_view(line.text).substr(0, position)));
    }
    // TextExtent measures in the selected font, so the words before each chord had to be measured
    // before this switch to the chord font.
    mSurface.SelectFont(mChord);
    // A chord wider than its syllable pushes the rest of the line to the
    // right by whole spacers, as the line layout does.
    int shift = 0;
    int chordEnd = 0;
    int previousEnd = 0;
    for (std::size_t k = 0; k < line.chords.size(); ++k) {
        int x = natural[k] + shift;
        if (k > 0 && x < previousEnd + mMinGap) {
            const int missing = previousEnd + mMinGap - x;
            // Rounds up to whole spacers: 7 missing units with a spacer of 4 take 2 spacers, a
            // push of 8. The push stays in the shift, so it moves the later chords and the end of
            // the words as well.
            const int spacers = mSpacerWidth > 0 ? (missing + mSpacerWidth - 1) / mSpacerWidth : 1;
            const int push = mSpacerWidth > 0 ? spacers * mSpacerWidth : missing;
            shift += push;
            x += push;
        }
        const int width = mSurface.TextExtent(line.chords[k].name);
        previousEnd = x + width;
        chordEnd = std::max(chordEnd, previousEnd);
    }
    // The last chord can reach beyond the end of the words, so the wider of the two counts.
    return std::max(textWidth + shift, chordEnd);
}

int TAutoFit::WidestLine(const std::vector<TFitLine>& lines, int tenths)
{
    LOGFONTW fonts[kFontCount];
    ScaleFonts(mPrefs, tenths, fonts);
    mNormal = mSurface.CreatePointFont(fonts[kFontNormal]);
    mChord = mSurface.CreatePointFont(fonts[kFontChord]);
    mTab = mSurface.CreatePointFont(fonts[kFontTab]);
    const TFontHandle previous = mSurface.SelectFont(mNormal);
    // The spacer is measured in the normal font at this size and serves tab lines too.
    mSpacerWidth = mSurface.TextExtent(std::wstring(mPrefs.chordSpacingBetweenSpacerLength, L' '));
    int widest = 0;
    for (const TFitLine& line : lines)
        widest = std::max(widest, LineWidth(line));
    mSurface.SelectFont(previous);
    return widest;
}

bool TAutoFit::Fits(const std::vector<TFitLine>& lines, int width, int tenths)
{
    return WidestLine(lines, tenths) <= width;
}

int TAutoFit::FitTenths(const std::vector<TFitLine>& lines, int width)
{
    if (lines.empty())
        return mSetTenths;
    const int widest = WidestLine(lines, mSetTenths);
    if (widest <= width)
        return mSetTenths;
    // Widths grow almost in step with the size, so the size that scales the
    // widest line to the width is where to look; hinting moves it by a point
    // at most, which the measures on either side settle.
    const int lowest = (mFloorTenths + 9) / 10;
    const int highest = mSetTenths / 10;
    // A set size of 360 tenths whose widest line takes 1200 units in a column of 800 gives a first
    // guess of 24 points.
    int points = std::clamp(int(double(mSetTenths) * width / widest / 10), lowest, highest);
    if (Fits(lines, width, points * 10)) {
        // The set size is already known not to fit, so the climb stops short of it.
        while (points + 1 <= highest && (points + 1) * 10 < mSetTenths && Fits(lines, width, (points + 1) * 10))
            ++points;
        return std::max(mFloorTenths, points * 10);
    }
    // The loop tests the size one point below the current one, which is why the result is one
    // less: if 24 and 23 fail and 22 fits, it stops at 23 and returns 220. If it gets down to the
    // lowest whole point, the floor is returned whether or not the lines fit there.
    while (points > lowest && !Fits(lines, width, (points - 1) * 10))
        --points;
    return points > lowest ? (points - 1) * 10 : mFloorTenths;
}
