/*
 * Adapts the page renderer to slides, one per RenderSlide call. The first call of a run begins the
 * document, each call goes through RenderPages, and the end of the last song ends the document.
 * With auto fit on, RenderPages marks the fit as pending, and the first cell started on the slide
 * triggers it, which may remake the fonts at the song's own size. The surface and the print
 * information are borrowed from the caller and dropped when the slide is done.
 */
#include "fullscreen/SongPrinterFullScreen.h"

#include <algorithm>
#include <cstdlib>

#include "fullscreen/AutoFit.h"

namespace {

// The settings copy of a slide renderer: slides are numbered one by one
// whatever the layout, and carry the full-screen footer.
TCXPrefValues SlidePrefs(TCXPrefValues prefs)
{
    prefs.numberPhysicalPagesOnly = true;
    prefs.footer = prefs.fsFooter;
    return prefs;
}

} // namespace

TSongPrinterFullScreen::TSongPrinterFullScreen()
    : TSongPrinter(SlidePrefs(TSingleton<TCXPrefs>::Instance().Snapshot()))
{
    Configure();
}

TSongPrinterFullScreen::TSongPrinterFullScreen(const TCXPrefValues& prefs) : TSongPrinter(SlidePrefs(prefs))
{
    Configure();
}

TSongPrinterFullScreen::~TSongPrinterFullScreen() = default;

void TSongPrinterFullScreen::Configure()
{
    mStopAfterPage = true;
    mStopAfterSong = true;
    songsPerPage = Prefs().fsSongsPerPage;
    mRepeatHeader = true;
    mFullWidthTitles = true;
    mSecondColumnSpacing = false;
    printTableOfContents = false;
    songCounter = -1;
}

// --- Fonts, colours and sizes ---

const LOGFONTW* TSongPrinterFullScreen::TitleLogFont() const
{
    // mFontTenths chooses between the scaled set and the fonts of the settings, here and in the
    // font methods below. A changed value takes effect on fonts already made only once they are
    // made again, which FitCurrentSong does.
    return mFontTenths ? &mFitFonts[kFontTitle] : &Prefs().fsFonts[kFontTitle];
}
const LOGFONTW* TSongPrinterFullScreen::SubtitleLogFont() const
{
    return mFontTenths ? &mFitFonts[kFontSubtitle] : &Prefs().fsFonts[kFontSubtitle];
}
const LOGFONTW* TSongPrinterFullScreen::NormalLogFont() const
{
    return mFontTenths ? &mFitFonts[kFontNormal] : &Prefs().fsFonts[kFontNormal];
}
const LOGFONTW* TSongPrinterFullScreen::ChordLogFont() const
{
    return mFontTenths ? &mFitFonts[kFontChord] : &Prefs().fsFonts[kFontChord];
}
const LOGFONTW* TSongPrinterFullScreen::CommentLogFont() const
{
    return mFontTenths ? &mFitFonts[kFontComment] : &Prefs().fsFonts[kFontComment];
}
const LOGFONTW* TSongPrinterFullScreen::GuitarCommentLogFont() const
{
    return mFontTenths ? &mFitFonts[kFontGuitarComment] : &Prefs().fsFonts[kFontGuitarComment];
}
const LOGFONTW* TSongPrinterFullScreen::GridLogFont() const
{
    return mFontTenths ? &mFitFonts[kFontGrid] : &Prefs().fsFonts[kFontGrid];
}
const LOGFONTW* TSongPrinterFullScreen::TabLogFont() const
{
    return mFontTenths ? &mFitFonts[kFontTab] : &Prefs().fsFonts[kFontTab];
}
const LOGFONTW* TSongPrinterFullScreen::FooterLogFont() const
{
    return mFontTenths ? &mFitFonts[kFontFooter] : &Prefs().fsFonts[kFontFooter];
}

COLORREF TSongPrinterFullScreen::TitleColor() const
{
    // Colours are read from the settings even for a fitted song, since fitting replaces only the
    // fonts.
    return Prefs().fsColors[kFontTitle];
}
COLORREF TSongPrinterFullScreen::SubtitleColor() const
{
    return Prefs().fsColors[kFontSubtitle];
}
COLORREF TSongPrinterFullScreen::NormalColor() const
{
    return Prefs().fsColors[kFontNormal];
}
COLORREF TSongPrinterFullScreen::ChordColor() const
{
    return Prefs().fsColors[kFontChord];
}
COLORREF TSongPrinterFullScreen::CommentColor() const
{
    return Prefs().fsColors[kFontComment];
}
COLORREF TSongPrinterFullScreen::GuitarCommentColor() const
{
    return Prefs().fsColors[kFontGuitarComment];
}
COLORREF TSongPrinterFullScreen::GridColor() const
{
    return Prefs().fsColors[kFontGrid];
}
COLORREF TSongPrinterFullScreen::TabColor() const
{
    return Prefs().fsColors[kFontTab];
}
COLORREF TSongPrinterFullScreen::FooterColor() const
{
    return Prefs().fsColors[kFontFooter];
}

TSongPrinter::TSize TSongPrinterFullScreen::PhysicalPageSize() const
{
    return {mSlideWidth, mSlideHeight};
}

TSongPrinter::TSize TSongPrinterFullScreen::PrintableSize() const
{
    // The same as the physical size: a slide has no unprintable border, and its margins come from
    // SetMarginsForSlide alone.
    return {mSlideWidth, mSlideHeight};
}

int TSongPrinterFullScreen::TabWidth() const
{
    const int percent = Prefs().tabCharsPercent;
    // Between slides there is no surface, and the width is then taken as a share of 1000: 5
    // percent gives 50. On a surface 1920 wide it gives 96.
    if (!mSurface)
        return percent * 10;
    return int(double(mSurface->DeviceCaps().horzRes) * percent / 100.0);
}

void TSongPrinterFullScreen::SetMarginsForSlide(int width, int height, int dpiX, int dpiY)
{
    // Without a usable resolution the earlier margins stay, which also avoids a division by zero.
    if (dpiX <= 0 || dpiY <= 0)
        return;
    // Pixels become inches: a height of 1080 at 5 percent and 96 dpi gives 1080 * 5 / 100 / 96 =
    // 0.5625 inch, used for both top and bottom.
    const double vertical = double(height) * Prefs().marginVertPercent / 100.0 / dpiY;
    const double horizontal = double(width) * Prefs().marginHorzPercent / 100.0 / dpiX;
    marginTop = marginBottom = float(vertical);
    marginLeft = marginRight = float(horizontal);
}

// --- Breaks and footer ---

int TSongPrinterFullScreen::ColumnBreak()
{
    // On a slide a column break moves to the next column in every layout.
    if (mPageOpen)
        return NextCell(kOverflow);
    // With no page open there is no cell to leave, so the break has no effect.
    return kOutputContinue;
}

int TSongPrinterFullScreen::DrawFooter(const RECT& rect)
{
    // Tested before the flag is set, so a slide that is only laid out does not use up its footer.
    if (!Drawing())
        return kOutputContinue;
    if (mFooterDrawn)
        return kOutputContinue;
    mFooterDrawn = true;
    return TSongPrinter::DrawFooter(rect);
}

// --- Slides ---

int TSongPrinterFullScreen::StartCell()
{
    // The base method comes first because the fit measures against the width of the cell.
    const int top = TSongPrinter::StartCell();
    if (mFitPending) {
        // Cleared before fitting, so later cells on the same slide do not fit the song again.
        mFitPending = false;
        FitCurrentSong();
    }
    return top;
}

int TSongPrinterFullScreen::FittedTenths(std::size_t entry) const
{
    const auto it = mFitBySong.find(entry);
    return it == mFitBySong.end() ? 0 : it->second;
}

void TSongPrinterFullScreen::FitCurrentSong()
{
    const TSongFileTOC* song = CurrentEntry();
    if (!song || !mSurface)
        return;
    // Measuring is done once per entry; a replay takes the size from the map.
    auto it = mFitBySong.find(mCurrent);
    if (it == mFitBySong.end()) {
        TAutoFit fit(Prefs(), *mSurface);
        const int tenths = fit.FitTenths(CollectFitLines(*song, Prefs()), mCell.right - mCell.left);
        it = mFitBySong.emplace(mCurrent, tenths).first;
    }
    const int setTenths = std::abs(Prefs().fsFonts[kFontNormal].lfHeight);
    // The height may be negative, hence the absolute value. With a set height of -240, a fit of
    // 240 gives 0 and uses the fonts of the settings directly, while a fit of 180 gives 180 and
    // needs the scaled set.
    const int wanted = it->second == setTenths ? 0 : it->second;
    // Neighbouring songs of equal size keep the fonts. A song at the set size after one at 180
    // still gets past this test, as 0 differs from 180, and so returns to the set fonts.
    if (wanted == mFontTenths)
        return;
    // Must be set before CreateFonts, because the font methods go by it.
    mFontTenths = wanted;
    if (wanted)
        TAutoFit::ScaleFonts(Prefs(), wanted, mFitFonts);
    // Making the fonts again starts a fresh cell; this one is fresh anyway.
    const bool fresh = mFreshCell;
    DeleteFonts();
    CreateFonts();
    mFreshCell = fresh;
}

int TSongPrinterFullScreen::BeginDocument(TDrawingSurface* surface, TPrintInfo* info)
{
    const int result = TSongPrinter::BeginDocument(surface, info);
    // Ending a previous run marks its song as ended, which would make the
    // first slide of this run skip the first song.
    mSongEnded = false;
    mSongSuspended = false;
    mCurrent = 0;
    return result;
}

int TSongPrinterFullScreen::RenderPages(TDrawingSurface* surface, TPrintInfo* info)
{
    // The window hands over a fresh print information (and may draw through
    // a new surface object) for every slide.
    if (surface)
        mSurface = surface;
    if (info)
        mInfo = info;
    // Allows one footer again for the new slide.
    mFooterDrawn = false;
    // A song that starts on this slide is fitted once its cell is known.
    mFitPending = Prefs().autoFit && !mSongSuspended;
    return TSongPrinter::RenderPages(surface, info);
}

int TSongPrinterFullScreen::EndDocument(TDrawingSurface* surface, TPrintInfo* info)
{
    // A null argument leaves the held pointer as it is. TSlideShow::End passes null for both.
    if (surface)
        mSurface = surface;
    if (info)
        mInfo = info;
    return TSongPrinter::EndDocument(surface, info);
}

void TSongPrinterFullScreen::Restart()
{
    // Only marks the run as not started; the document begins in the next RenderSlide. The fitted
    // sizes are kept.
    mStarted = false;
    mSongSuspended = false;
    mCurrent = 0;
}

void TSongPrinterFullScreen::RenderSlide(TDrawingSurface& surface, TPrintInfo& info)
{
    if (!mStarted) {
        mStarted = true;
        // Beginning the document asks for page 1; a slide that is only laid
        // out keeps asking for none.
        const TPrintInfo asked = info;
        BeginDocument(&surface, &info);
        // For a slide that is only laid out, this puts kNoDrawPage back in place of page 1, so the
        // first slide of a replay is not drawn.
        info.requestedPage = asked.requestedPage;
        // The maximum is only ever raised here, so that it does not fall below what the caller
        // asked for.
        info.maxPage = std::max(info.maxPage, asked.maxPage);
    }
    RenderPages(&surface, &info);
    if (mStarted && mSongEnded && IsLastEntry())
        EndDocument(&surface, &info);
    // Both live only for this slide.
    mSurface = nullptr;
    mInfo = nullptr;
}
