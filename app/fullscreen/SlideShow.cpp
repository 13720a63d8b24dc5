/*
 * Keeps the list of slides and a position in it in step with a renderer that can only go forwards.
 * AddSong and Complete build the list; after that, Move changes the position and Render lays out
 * the slide there. Each slide is to be rendered once before moving on, because a song slide's
 * Render advances the renderer. Render also inserts continuation slides, so the list can grow
 * during the walk.
 */
#include "fullscreen/SlideShow.h"

TSlideShow::TSlideShow(const TCXPrefValues& prefs)
    : mRenderer(prefs), mBlankFirst(prefs.blankFirst), mBlankBetween(prefs.blankBetweenSongs),
      mBlankLast(prefs.blankLast)
{
    if (mBlankFirst)
        mSlides.push_back({});
}

void TSlideShow::AddSong(const TSongFile& song)
{
    mRenderer.AddSong(song);
    const std::size_t blanksBefore = mBlankFirst ? 1 : 0;
    // The leading blank does not count as a song: with both settings on, two songs give blank,
    // song, blank, song.
    if (mBlankBetween && mSlides.size() > blanksBefore)
        mSlides.push_back({});
    mSlides.push_back({mRenderer.Songs().back().get(), 0});
}

void TSlideShow::Complete(int slideWidth, int slideHeight)
{
    if (mBlankLast || mSlides.empty())
        mSlides.push_back({});
    mRenderer.SetSlideSize(slideWidth, slideHeight);
    mPosition = 0;
}

bool TSlideShow::Move(TMove move, TDrawingSurface& surface)
{
    if (mSlides.empty())
        return false;
    switch (move) {
    case kMoveFirst:
        mRenderer.Restart();
        mPosition = 0;
        return true;
    case kMoveNext:
        if (mPosition + 1 >= mSlides.size())
            return false;
        ++mPosition;
        return true;
    case kMovePrevious:
        break;
    }
    if (mPosition <= 1)
        return Move(kMoveFirst, surface);
    // The renderer cannot go backwards: lay the slides out again from the
    // first one up to the slide before the target.
    const std::size_t target = mPosition - 1;
    mRenderer.Restart();
    mPosition = 0;
    Render(surface, false);
    // From position 4 the target is 3: slides 0, 1 and 2 are laid out here, and slide 3 is left
    // for the caller's Render.
    while (mPosition + 1 < target) {
        ++mPosition;
        Render(surface, false);
    }
    mPosition = target;
    return true;
}

void TSlideShow::Render(TDrawingSurface& surface, bool draw)
{
    if (mSlides.empty())
        return;
    const TSlide slide = mSlides[mPosition];
    // A blank slide leaves the renderer untouched, so the song after it is still the next one to
    // be laid out.
    if (!slide.song)
        return;
    const TDeviceCaps caps = surface.DeviceCaps();
    mRenderer.SetMarginsForSlide(mRenderer.SlideWidth(), mRenderer.SlideHeight(), caps.logPixelsX,
                                 caps.logPixelsY);
    TPrintInfo info;
    if (draw) {
        info.requestedPage = 1;
    } else {
        info.requestedPage = TSongPrinterFullScreen::kNoDrawPage;
        info.maxPage = TSongPrinterFullScreen::kNoDrawPage;
    }
    mRenderer.RenderSlide(surface, info);
    if (mRenderer.SongSuspended()) {
        const std::size_t next = mPosition + 1;
        // A replay passes the same cut again and finds the continuation recorded earlier, so it
        // adds no second one.
        if (next >= mSlides.size() || !mSlides[next].continuation)
            mSlides.insert(mSlides.begin() + std::ptrdiff_t(next), TSlide{slide.song, 1});
    }
}

bool TSlideShow::SeekBeforeSong(int entry, TDrawingSurface& surface)
{
    if (entry <= 0 || mSlides.empty())
        return false;
    // Entry 2 with a first blank and blanks between gives 2 * 2 + 1 = 5, the index in blank, song,
    // blank, song, blank, song. Continuations are not counted yet; the loop adds them as they turn
    // up.
    std::size_t target = std::size_t(entry) * (mBlankBetween ? 2 : 1) + (mBlankFirst ? 1 : 0);
    Move(kMoveFirst, surface);
    Render(surface, false);
    while (mPosition < target) {
        // A song cut on the slide just laid out pushes the target on.
        if (mPosition + 1 < mSlides.size() && mSlides[mPosition + 1].continuation)
            ++target;
        // Tested after the target was pushed on, so the show never stops in front of a
        // continuation instead of the entry.
        if (mPosition + 1 == target)
            return true;
        if (!Move(kMoveNext, surface))
            break;
        Render(surface, false);
    }
    // The entry lies beyond the list; start at the beginning again.
    Move(kMoveFirst, surface);
    return false;
}

void TSlideShow::End()
{
    mRenderer.EndDocument(nullptr, nullptr);
    mRenderer.ClearSongs();
    // The slides point at songs in the renderer's list, so they must go along with them.
    mSlides.clear();
    mPosition = 0;
}
