// The printing steps and the movement from cell to cell and page to page.

#include <algorithm>

#include "render/SongPrinter.h"

int TSongPrinter::BeginDocument(TDrawingSurface* surface, TPrintInfo* info)
{
    if (!surface || !info)
        return 0;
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

int TSongPrinter::CountPages(TDrawingSurface* /*surface*/, TPrintInfo* /*info*/)
{
    return 0;
}

int TSongPrinter::RenderPages(TDrawingSurface* /*surface*/, TPrintInfo* /*info*/)
{
    return 0;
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

int TSongPrinter::EndSong()
{
    if (mPageOpen) {
        const int result = EmitPendingChordsAlone();
        if (result != kOutputContinue)
            return result;
    }
    if (mInChorus && !mChorusJustStarted && !mSongSuspended)
        EndOfChorus();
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
        const bool cellsNumbered = (songsPerPage == kLayoutTwoCells || songsPerPage == kLayoutFourCells) &&
                                   !Prefs().numberPhysicalPagesOnly;
        if (!writingTableOfContents && !cellsNumbered)
            FinishPage();
        mCellIndex = 0;
        ClosePage();
        const std::uint32_t page = std::uint32_t(mPageNumber);
        mSkipDrawing = mInfo && mInfo->preview && page != mInfo->requestedPage;
        if (mInfo)
            mInfo->maxPage = std::max(mInfo->maxPage, page);
        if (mInfo && !mInfo->preview && !mCountingPass &&
            (mInfo->fromPage != mInfo->toPage || mInfo->fromPage != 0)) {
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

int TSongPrinter::NewSong()
{
    if (mPageOpen && IsFlowing())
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

int TSongPrinter::ChordGrids(const TChordSet& /*chords*/)
{
    return kOutputContinue;
}
