// The printing steps, the loop over the songbook, the table of contents, the
// movement from cell to cell and page to page, and the chord grid block.

#include <algorithm>

#include "render/GridPainter.h"
#include "render/SongPrinter.h"
#include "song/SongTOCList.h"

namespace {

// The counting pass asks for a page that no songbook reaches, so that every
// page is laid out and none drawn.
constexpr std::uint32_t kNoSuchPage = 32766;

// Counts a call in progress for the lifetime of the guard.
class TDepthGuard
{
public:
    explicit TDepthGuard(int& depth) : mDepth(depth) { ++mDepth; }
    ~TDepthGuard() { --mDepth; }
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;

private:
    int& mDepth;
};

} // namespace

// --- The printing steps ---

int TSongPrinter::BeginDocument(TDrawingSurface* surface, TPrintInfo* info)
{
    if (!surface || !info)
        return 0;
    // A page left open on another surface is not this surface's to end.
    if (mSurface != surface)
        mPageOpen = false;
    EndDocument(surface, info);
    mSurface = surface;
    mInfo = info;
    TAlignSelection align(*mSurface, kAlignBaseline | kAlignLeft);

    // The estimate rounds up; the page count grows as pages open.
    std::uint32_t cells = 0;
    for (const auto& entry : mSongs)
        cells += entry->cellsUsed == 0 ? 1u : entry->cellsUsed;
    const std::uint32_t code = songsPerPage > 0 ? std::uint32_t(songsPerPage) : 1u;
    mInfo->maxPage = (cells + code - 1) / code;
    mInfo->requestedPage = 1;

    CreateFonts();

    mTocList.clear();
    if (printTableOfContents || tableOfContentsOnly)
        for (const auto& entry : mSongs)
            mTocList.push_back(entry.get());
    return 1;
}

int TSongPrinter::CountPages(TDrawingSurface* surface, TPrintInfo* info)
{
    if (!mInfo || !surface || !info)
        return 0;
    const TPrintInfo saved = *mInfo;
    const bool savedTocOnly = tableOfContentsOnly;
    auto restore = [&] {
        mInfo->requestedPage = saved.requestedPage;
        mInfo->fromPage = saved.fromPage;
        mInfo->toPage = saved.toPage;
        mInfo->preview = saved.preview;
        tableOfContentsOnly = savedTocOnly;
        mCountingPass = false;
    };

    mCountingPass = true;
    mInfo->requestedPage = kNoSuchPage;
    mInfo->fromPage = 0;
    mInfo->toPage = kNoSuchPage;
    mInfo->preview = true;
    tableOfContentsOnly = false;
    for (const auto& entry : mSongs) {
        entry->startPage = 0;
        entry->cellsUsed = 0;
        entry->startCell = 0;
    }
    try {
        RenderPages(surface, info);
    } catch (...) {
        restore();
        throw;
    }
    mTotalPages = mPageNumber;
    restore();
    return mTotalPages;
}

bool TSongPrinter::RangeApplies() const
{
    return mInfo && !mInfo->preview && !mCountingPass &&
           (mInfo->fromPage != mInfo->toPage || mInfo->fromPage != 0);
}

int TSongPrinter::RenderPages(TDrawingSurface* surface, TPrintInfo* /*info*/)
{
    if (!mSurface || !surface || !mInfo)
        return 0;
    TAlignSelection align(*mSurface, kAlignBaseline | kAlignLeft);

    mPageNumber = 1;
    mLastFooted = 0;
    mSkipDrawing = false;
    mCellIndex = 0;
    mPageOpen = false;

    if (!mSongSuspended) {
        mInChorus = false;
        mInTab = false;
        if (mStopAfterSong && mSongEnded) {
            if (mCurrent < mSongs.size())
                ++mCurrent;
        } else {
            mCurrent = 0;
            if (songCounter != -1)
                songCounter = 0;
            if (!mTocList.empty())
                WriteTableOfContents();
            mCurrent = 0;
        }
    }
    if (songCounter != -1)
        songCounter = 0;

    if (!tableOfContentsOnly) {
        for (; mCurrent < mSongs.size(); ++mCurrent) {
            if (Aborted())
                break;
            const bool stopFlags = mStopAfterPage || mStopAfterSong;
            const std::uint32_t page = std::uint32_t(mPageNumber);
            mSkipDrawing = !((!stopFlags && !mInfo->preview) || page == mInfo->requestedPage);
            if (RangeApplies() && (page < mInfo->fromPage || page > mInfo->toPage))
                mSkipDrawing = true;
            StartCell();

            TSongFileTOC& song = *mSongs[mCurrent];
            int result;
            if (mSongSuspended) {
                // A continued song starts below the room of its heading.
                if (songsPerPage != kLayoutOneCell && songsPerPage != kLayoutOneColumn)
                    Title(L"");
                result = song.ContinueOutput(mInChorus, mInTab);
            } else {
                result = song.Output(*this);
            }
            mSongSuspended = result == kOutputPageFull;
            mSongEnded = result == kOutputDone;
            // Where songs are shown one at a time, a song whose text cannot
            // be read has ended too: the next song keeps its own slide.
            if (mStopAfterSong && result == kOutputNoText)
                mSongEnded = true;

            FinishPage();
            EndSong();
            // A song's text is read again when it is walked again; holding
            // every song's text would make a long songbook's memory grow
            // with it.
            if (!mSongSuspended)
                song.ReleaseText();
            if (mSongSuspended || (mStopAfterSong && mSongEnded))
                break;
        }
    }
    return kOutputContinue;
}

void TSongPrinter::WriteTableOfContents()
{
    // No song is current while the contents are written: their pages carry
    // no song's data and record no song's start.
    mCurrent = mSongs.size();
    TSongTOCList list;
    for (const TSongFileTOC* entry : mTocList)
        list.Add(*entry);
    writingTableOfContents = true;
    list.Output(*this);
    writingTableOfContents = false;

    if (mPageOpen && IsFlowing())
        mY += mLineHeight[kFontTitle];
    // A page that the contents already left holds nothing yet and is
    // the songs' new page as it is.
    const bool freshPage = mPageOpen && mCellIndex == 0 && mY == mCell.top;
    if (Prefs().tableOfContentsNpp && !freshPage) {
        mY = mSurface->DeviceCaps().physicalHeight;
        mCellIndex = std::uint8_t(songsPerPage - 1);
        NextCell(kExplicit);
    }
    mCurrent = 0;
}

int TSongPrinter::EndDocument(TDrawingSurface* /*surface*/, TPrintInfo* /*info*/)
{
    DeleteFonts();
    ClosePage();
    mSongSuspended = false;
    mSongEnded = true;
    mTocList.clear();
    return kOutputContinue;
}

// --- Pages ---

int TSongPrinter::OpenPage()
{
    if (mSurface && Drawing())
        mSurface->StartPage();
    mCellIndex = 0;
    mPageOpen = true;
    mFreshCell = true;
    if (mInfo)
        mInfo->maxPage = std::max<std::uint32_t>(mInfo->maxPage, std::uint32_t(mPageNumber));
    return kOutputContinue;
}

int TSongPrinter::ClosePage()
{
    if (!mPageOpen)
        return kOutputContinue;
    if (mSurface && Drawing())
        mSurface->EndPage();
    ++mPageNumber;
    mCellIndex = 0;
    mPageOpen = false;
    return kOutputContinue;
}

int TSongPrinter::FlushChordLine()
{
    int result = kOutputContinue;
    if (mPageOpen)
        result = EmitPendingChordsAlone();
    if (mInChorus && !mChorusJustStarted && !mSongSuspended)
        EndOfChorus();
    return result;
}

int TSongPrinter::EndSong()
{
    FlushChordLine();
    if (Prefs().nppBetweenSongs)
        mCellIndex = std::uint8_t(mCellIndex + 100);
    if (IsFlowing())
        mY += mLineHeight[kFontTitle];
    else
        mCellIndex = std::uint8_t(mCellIndex + 1);
    if (!IsLastEntry()) {
        if (mCellIndex >= songsPerPage)
            ClosePage();
    } else if (TSongFileTOC* entry = CurrentEntry(); entry && entry->cellsUsed == 0) {
        entry->cellsUsed = 1;
    }
    if (!mSongSuspended) {
        mInChorus = false;
        mInTab = false;
    }
    return kOutputContinue;
}

int TSongPrinter::NextCell(TCellChange mode)
{
    TDepthGuard depth(mNextCellDepth);
    const bool chorusOpen = mInChorus;
    const bool tabOpen = mInTab;
    int result = kOutputContinue;
    if (mPageOpen) {
        if (!writingTableOfContents)
            FinishPage();
        mCellIndex = std::uint8_t(mCellIndex + 1);
        if (mInChorus && !mChorusJustStarted)
            result = EndOfChorus();
    } else {
        mCellIndex = std::uint8_t(songsPerPage);
    }
    const bool pageFull = IsPageFull();

    if (mCountingPass && mode == kOverflow) {
        if (TSongFileTOC* entry = CurrentEntry()) {
            const int used = std::max<int>(entry->cellsUsed, 1) + 1;
            entry->cellsUsed = std::uint8_t(std::min(used, 255));
        }
    }

    if (pageFull) {
        if (!writingTableOfContents && !CellsNumbered())
            FinishPage();
        mCellIndex = 0;
        ClosePage();
        const std::uint32_t page = std::uint32_t(mPageNumber);
        mSkipDrawing = mInfo && mInfo->preview && page != mInfo->requestedPage;
        if (mInfo)
            mInfo->maxPage = std::max(mInfo->maxPage, page);
        if (RangeApplies()) {
            if (page < mInfo->fromPage)
                mSkipDrawing = true;
            if (page > mInfo->toPage) {
                mSkipDrawing = true;
                return kOutputDone;
            }
        }
        if (!mSkipDrawing && (mStopAfterPage || mStopAfterSong)) {
            StartCell();
            if (chorusOpen)
                StartOfChorus();
            if (tabOpen)
                StartOfTab();
            return kOutputPageFull;
        }
        OpenPage();
    }

    mFreshCell = true;
    StartCell();

    if (mode == kOverflow) {
        TSongFileTOC* entry = CurrentEntry();
        if (mRepeatHeader && !pageFull) {
            Title(L"");
            if (entry && !entry->Subtitle().empty())
                Subtitle(L"");
        }
        if (mOverflowTitle > kOverflowTitleNone && entry && (!mRepeatHeader || pageFull)) {
            if (mOverflowTitle == kOverflowTitleSmall) {
                const TLineStyle comment = StyleOf(kFontComment, 1.0f);
                if (Drawing() && mSurface) {
                    std::wstring title = entry->Title();
                    if (Prefs().autoNumberSongs && !writingTableOfContents && songCounter != -1)
                        title = std::to_wstring(songCounter) + L". " + title;
                    TFontSelection font(*mSurface, comment.font);
                    TAlignSelection align(*mSurface, kAlignBaseline | kAlignRight);
                    mSurface->SetTextColor(TitleColor());
                    mSurface->TextOut(mCell.right, mY + comment.ascent, title);
                }
                mY += 2 * comment.height;
            } else {
                // The continued song keeps its number: Title counts it again.
                if (Prefs().autoNumberSongs && !writingTableOfContents && songCounter > 0)
                    --songCounter;
                Title(entry->Title().c_str());
                Subtitle(entry->Subtitle().c_str());
            }
        }
    }

    if (chorusOpen)
        StartOfChorus();
    if (tabOpen)
        StartOfTab();
    return result;
}

// --- Break directives ---

int TSongPrinter::NewSong()
{
    if (mPageOpen && IsFlowing())
        return kOutputContinue;
    // When only the contents are printed, nothing follows them: the cell
    // after them would be a blank page.
    if (mPageOpen && writingTableOfContents && tableOfContentsOnly)
        return kOutputContinue;
    return NextCell(kExplicit);
}

int TSongPrinter::ColumnBreak()
{
    if (mPageOpen && IsFlowing())
        return NextCell(kOverflow);
    return kOutputContinue;
}

int TSongPrinter::NewPage()
{
    if (mPageOpen)
        return NextCell(kOverflow);
    return kOutputContinue;
}

int TSongPrinter::NewPhysicalPage()
{
    if (!mPageOpen)
        return kOutputContinue;
    if (mSurface)
        mY = mSurface->DeviceCaps().physicalHeight;
    mCellIndex = std::uint8_t(songsPerPage - 1);
    return NextCell(kOverflow);
}

// --- Chord grids ---

int TSongPrinter::ChordGrids(const TChordSet& chords)
{
    const int count = int(chords.size());
    if (count == 0 || !mSurface)
        return kOutputContinue;
    if (const int result = FlushChordLine(); result != kOutputContinue)
        return result;
    mY += mLineHeight[kFontNormal];

    const int width = mCell.right - mCell.left;
    const int room = mCell.bottom - mY;
    const int lx = mSurface->DeviceCaps().logPixelsX;
    const int minSize = std::max(1, int(float(lx) * Prefs().gridMinInches));
    const int gap = std::max(0, int(float(lx) * Prefs().gridSpacingInches));
    int size = std::max(1, int(float(lx) * Prefs().gridMaxInches));

    // Grids that fit in a row when each takes its side plus the gap.
    auto perRow = [&](int pitch) { return width <= 0 ? 0 : std::min(count, width / pitch); };
    auto rowsFor = [&](int perRowCount) { return (count + perRowCount - 1) / perRowCount; };

    int pitch = size + gap;
    int perMax = perRow(pitch);
    int rows = 0;
    const int perMin = perRow(minSize + gap);
    if (perMin == 0) {
        // Not even one grid fits at the smallest size: as large as the cell
        // is wide, one to a row.
        size = std::min(size, width);
        if (size < 1)
            return kOutputContinue;
        pitch = size;
        perMax = 1;
        rows = count;
    } else {
        // The largest size that needs no more rows than the smallest would.
        const int rowsMin = rowsFor(perMin);
        while ((perMax == 0 || rowsFor(perMax) > rowsMin) && size > 1) {
            --size;
            pitch = size + gap;
            perMax = perRow(pitch);
        }
        if (perMax == 0)
            return kOutputContinue;
        rows = rowsFor(perMax);
    }

    if (float(rows) * float(size) * 0.9f > float(room)) {
        if (const int result = NextCell(kOverflow); result != kOutputContinue)
            return result;
    } else if (!IsFlowing()) {
        // In a cell of its own a song's grids sit at its foot.
        mY = mCell.bottom - rows * size;
    }

    const std::int32_t fontSize = size * 720 / (lx * 6);
    if (fontSize != mGridFontSize || !mFonts[kFontGrid]) {
        LOGFONTW record = *GridLogFont();
        record.lfHeight = fontSize;
        mFonts[kFontGrid] = MakeFont(record);
        mGridFontSize = fontSize;
    }

    GridPainter painter;
    painter.Prepare(*mSurface, mFonts[kFontGrid], GridColor());
    painter.centred = mCentredGridRows;
    painter.doReMi = doReMi;
    const int start = mCell.left + (mCentredGridRows ? (width - perMax * pitch) / 2 : 0);
    int x = start;
    int inRow = 0;
    for (const Cantabrix::TChordDef* chord : chords) {
        // A row ends before the grid that would pass the cell's right edge,
        // so a full last row leaves no empty row after it.
        if (inRow > 0 && (inRow >= perMax || x + size > mCell.right)) {
            mY += size;
            x = start;
            inRow = 0;
        }
        if (Drawing() && chord)
            painter.DrawGrid(*chord, x, mY, size);
        x += pitch;
        ++inRow;
    }
    mY += size;
    return kOutputContinue;
}
