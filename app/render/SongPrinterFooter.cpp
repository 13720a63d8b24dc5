// The footer of each page (or cell), its page numbers, and the watermark.

#include <algorithm>

#include "render/SongPrinter.h"

namespace {

// A width or height of zero counts as empty too, so footer blocks that merely touch do not count
// as colliding.
bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// The overlap of two rectangles; an empty rectangle when they do not meet.
RECT Intersection(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that lie apart give crossed edges: spans 0 to 100 and 150 to 300 yield left 150
    // and right 100. Returning zeros keeps a width of -50 out of the overlap sums in DrawFooter.
    if (IsEmpty(r))
        return RECT{};
    return r;
}

} // namespace

bool TSongPrinter::CellsNumbered() const
{
    // Both the footer rectangle and the numbering follow this test, so a footer per cell goes with
    // a number per cell.
    return (songsPerPage == kLayoutTwoCells || songsPerPage == kLayoutFourCells) &&
           !Prefs().numberPhysicalPagesOnly;
}

// Pages count from 1 and cells from 0, and the result counts from 1. With four cells, page 1 cell
// 0 gives 4 + 0 - 3 = 1, and page 2 cell 1 gives 8 + 1 - 3 = 6.
std::int32_t TSongPrinter::CellNumber(std::int32_t page, std::int32_t cell) const
{
    const std::int32_t k = songsPerPage;
    return k * page + cell - (k - 1);
}

// Uses the same scale as the current number in SetPageNumbers, so the two can be subtracted.
std::int32_t TSongPrinter::StartNumber(const TSongFileTOC& entry) const
{
    return CellsNumbered() ? CellNumber(entry.startPage, entry.startCell) : entry.startPage;
}

// Must run before mCellIndex or mPageNumber moves on, since both the number and the rectangle come
// from them.
int TSongPrinter::FinishPage()
{
    if (mNoFooter || !mSurface)
        return kOutputContinue;
    const bool cells = CellsNumbered();
    const std::int32_t number = cells ? CellNumber(mPageNumber, mCellIndex) : mPageNumber;
    if (Drawing()) {
        // NextCell and RenderPages can both finish the same page, and this test keeps the second
        // call from drawing its footer again. Only drawn pages are recorded; RenderPages sets the
        // mark back to 0 for each pass.
        if (mLastFooted >= number)
            return kOutputContinue;
        mLastFooted = number;
    }

    const TDeviceCaps caps = mSurface->DeviceCaps();
    const TSize physical = PhysicalPageSize();
    RECT rect;
    if (!cells) {
        // Margins are inches from the sheet's edge, while the surface starts at the physical
        // offset. A half-inch margin at 600 dots per inch with an offset of 100 gives 300 - 100 =
        // 200.
        rect.left = int(marginLeft * float(caps.logPixelsX)) - caps.physicalOffsetX;
        rect.right = physical.width - int(marginRight * float(caps.logPixelsX)) - caps.physicalOffsetX;
        rect.top = physical.height - int(marginBottom * float(caps.logPixelsY)) - caps.physicalOffsetY;
        rect.bottom = physical.height - caps.physicalOffsetY;
    } else {
        rect.left = mCell.left;
        rect.right = mCell.right;
        rect.top = mCell.bottom;
        rect.bottom = physical.height - caps.physicalOffsetY;
        // Of four cells, 0 and 1 end their footer at half the height, so it stays out of the cells
        // below.
        if (songsPerPage == kLayoutFourCells && mCellIndex < 2)
            rect.bottom = (physical.height - caps.physicalOffsetY) / 2;
    }
    // The watermark goes first so that the footer text lies over it.
    DrawWatermark();
    DrawFooter(rect);
    return kOutputContinue;
}

int TSongPrinter::DrawFooter(const RECT& rect)
{
    if (!Drawing() || !mSurface)
        return kOutputContinue;
    const int footerAscent = mAscent[kFontFooter];
    const int lineHeight = mLineHeight[kFontFooter];
    if (Prefs().printLikePraiseCharts) {
        mSurface->MoveTo(rect.left, rect.top + footerAscent);
        mSurface->LineTo(rect.right, rect.top + footerAscent);
    }
    TFontSelection selection(*mSurface, mFonts[kFontFooter]);
    mSurface->SetTextColor(FooterColor());

    int baseline = std::min(rect.bottom, rect.top + footerAscent + lineHeight);
    // On a display the bottom edge is the window's: keep the text above it.
    if (baseline == rect.bottom && mSurface->DeviceCaps().physicalWidth == 0)
        baseline = rect.bottom + mAscent[kFontComment] - mLineHeight[kFontComment];

    const TSongFileTOC* song = CurrentEntry();
    std::wstring format = Prefs().footer;
    if (song) {
        // A song's own footer format replaces the preference even when it is empty, in which case
        // the parser is skipped and all three blocks stay empty.
        const auto own = song->DataValues().find(kKeyFormatFooter);
        if (own != song->DataValues().end())
            format = own->second;
    }
    std::wstring left, centre, right;
    if (!format.empty()) {
        TFooterParser parser(format, mClock);
        SetPageNumbers(parser);
        parser.SetSong(song, &Prefs());
        parser.Expand(left, centre, right);
    }

    RECT leftRect = rect;
    RECT centreRect = rect;
    RECT rightRect = rect;
    std::vector<std::wstring> leftLines, centreLines, rightLines;

    if (centre.empty() && right.empty()) {
        DrawTextBlock(left, leftRect, nullptr, baseline, kBlockLeft, lineHeight);
        return kOutputContinue;
    }
    // A block that stands alone has nothing to collide with and gets the whole width.
    if (left.empty() && (centre.empty() != right.empty())) {
        if (!centre.empty())
            DrawTextBlock(centre, centreRect, nullptr, baseline, kBlockCentre, lineHeight);
        else
            DrawTextBlock(right, rightRect, nullptr, baseline, kBlockRight, lineHeight);
        return kOutputContinue;
    }

    // Each block has its own copy of the rectangle, and the overlap test below compares the copies
    // as these calls leave them.
    DrawTextBlock(left, leftRect, &leftLines, baseline, kBlockLeft, lineHeight);
    DrawTextBlock(centre, centreRect, &centreLines, baseline, kBlockCentre, lineHeight);
    DrawTextBlock(right, rightRect, &rightLines, baseline, kBlockRight, lineHeight);
    const RECT leftCentre = !left.empty() && !centre.empty() ? Intersection(leftRect, centreRect) : RECT{};
    const RECT centreRight = !centre.empty() && !right.empty() ? Intersection(centreRect, rightRect) : RECT{};
    const RECT leftRight = !left.empty() && !right.empty() ? Intersection(leftRect, rightRect) : RECT{};

    if (IsEmpty(leftCentre) && IsEmpty(centreRight) && IsEmpty(leftRight)) {
        RECT anchors = rect;
        DrawTextBlock(left, anchors, &leftLines, baseline, kBlockLeft, lineHeight);
        DrawTextBlock(centre, anchors, &centreLines, baseline, kBlockCentre, lineHeight);
        DrawTextBlock(right, anchors, &rightLines, baseline, kBlockRight, lineHeight);
        return kOutputContinue;
    }

    // Colliding blocks give up half the overlap each and wrap.
    const int widthLC = leftCentre.right - leftCentre.left;
    const int widthCR = centreRight.right - centreRight.left;
    const int overlap = std::max(widthLC, widthCR);
    // No overlap with the centre means that only left and right collide. If left ends at 600 and
    // right starts at 500, each gives up 50 and they meet at 550.
    if (overlap < 1) {
        const int half = (leftRight.right - leftRight.left) / 2;
        leftRect.right -= half;
        rightRect.left += half;
    } else {
        if (widthLC > 0)
            leftRect.right -= overlap / 2;
        if (widthCR > 0)
            rightRect.left += overlap / 2;
        // The centre loses the same amount on both sides, even if only one collides, so its
        // midpoint stays put. Overlaps of 40 and 10 take 20 from each side.
        centreRect.left += overlap / 2;
        centreRect.right -= overlap / 2;
    }
    DrawTextBlock(left, leftRect, nullptr, baseline, kBlockLeft, lineHeight);
    DrawTextBlock(centre, centreRect, nullptr, baseline, kBlockCentre, lineHeight);
    DrawTextBlock(right, rightRect, nullptr, baseline, kBlockRight, lineHeight);
    return kOutputContinue;
}

void TSongPrinter::SetPageNumbers(TFooterParser& parser) const
{
    std::int32_t current = mPageNumber;
    std::int32_t total = mTotalPages;
    const bool cells = CellsNumbered();
    if (cells && !mSongs.empty()) {
        const TSongFileTOC& last = *mSongs.back();
        const std::int32_t k = songsPerPage;
        // This is the number of the last song's first cell plus its cells less one. With four
        // cells, a start at page 3 cell 2 and two cells used, it gives 2 + 2 + 12 - 4 = 12.
        total = last.startCell + last.cellsUsed + k * last.startPage - k;
        current = CellNumber(mPageNumber, mCellIndex);
    } else if (cells) {
        current = CellNumber(mPageNumber, mCellIndex);
    }

    // Without a current song (the contents) the page counts as a song of
    // its own.
    std::int32_t start = current;
    std::int32_t next = current + 1;
    if (const TSongFileTOC* song = CurrentEntry()) {
        start = StartNumber(*song);
        // The last song has no successor, so it runs up to one past the total.
        next = mCurrent + 1 < mSongs.size() ? StartNumber(*mSongs[mCurrent + 1]) : total + 1;
    }
    // A song starting at 5 with the next at 8 has three pages, and 6 is its second. A current
    // number one before the start would give 0 and is reported as 1.
    const std::int32_t pageOfSong = current - start == -1 ? 1 : current - start + 1;
    // Two songs that start on the same page differ by 0, which is reported as one page.
    const std::int32_t pagesOfSong = next == start ? 1 : next - start;
    parser.SetPageNumbers(current, total, std::uint16_t(pageOfSong), std::uint16_t(pagesOfSong));
}

void TSongPrinter::DrawWatermark()
{
    // Nothing is drawn on a page that is only laid out.
    if (!mTranslucentGraphics || !mSurface || !Drawing() || Prefs().watermark.empty())
        return;
    const TDeviceCaps caps = mSurface->DeviceCaps();
    const TSize physical = PhysicalPageSize();
    const double lx = caps.logPixelsX;
    const double ly = caps.logPixelsY;
    // The printing branch divides by both resolutions.
    if (lx <= 0 || ly <= 0)
        return;
    const double x = Prefs().watermarkXMm / 25.4;
    const double y = Prefs().watermarkYMm / 25.4;
    const double w = Prefs().watermarkWMm / 25.4;
    const double h = Prefs().watermarkHMm / 25.4;

    double left, top, width, height;
    if (mInfo && mInfo->preview) {
        // The preview works in device units from the sheet's corner.
        left = x * lx;
        top = y * ly;
        width = w * lx;
        height = h * ly;
        // A negative position measures from the image's far edge to the sheet's. At 100 dots per
        // inch on a sheet 850 wide, -0.5 inch with a width of 2 inches gives 850 - 50 - 200 = 600.
        left = left < 0 ? physical.width + left - width : left + caps.physicalOffsetX;
        top = top < 0 ? physical.height + top - height : top + caps.physicalOffsetY;
    } else {
        // Printing works in inches; negative positions count from the
        // sheet's right or bottom edge.
        const double leftInches = x < 0 ? physical.width / lx + x - w : x;
        const double topInches = y < 0 ? physical.height / ly + y - h : y;
        left = leftInches * lx;
        top = topInches * ly;
        width = w * lx;
        height = h * ly;
    }
    mSurface->DrawImage(Prefs().watermark, left, top, width, height);
}
