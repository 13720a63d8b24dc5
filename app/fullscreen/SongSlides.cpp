/*
 * Turns songs into slide pictures, giving each song a slide show of its own so that its slides
 * count from 0. Count walks a show to its end without drawing to learn how many slides the song
 * takes. Picture relies on that count, then replays the show up to the wanted slide and draws only
 * that one. Counts are kept per song and pictures in a small cache.
 */
#include "fullscreen/SongSlides.h"

#include <cmath>

#include "render/qt/QtSurface.h"

namespace {

TCXPrefValues SongAlone(TCXPrefValues prefs)
{
    // Blank slides would shift the numbering; without them slide 0 is the song's first.
    prefs.blankFirst = prefs.blankBetweenSongs = prefs.blankLast = false;
    return prefs;
}

} // namespace

TSongSlides::TSongSlides(const TCXPrefValues& prefs, QSize size, int dpiX, int dpiY)
    : mPrefs(SongAlone(prefs)), mSize(size.expandedTo(QSize(1, 1))), mDpiX(dpiX), mDpiY(dpiY)
{
}

TSongSlides::~TSongSlides()
{
    for (TEntry& entry : mSongs)
        entry.show->End();
}

void TSongSlides::AddSong(const TSongFile& song)
{
    TEntry entry;
    entry.show = std::make_unique<TSlideShow>(mPrefs);
    entry.show->AddSong(song);
    entry.show->Complete(mSize.width(), mSize.height());
    mSongs.push_back(std::move(entry));
}

const TSongFile& TSongSlides::Song(std::size_t song) const
{
    // An index out of range throws here, whereas Count answers 0 and Picture a null image.
    return *mSongs.at(song).show->Renderer().Songs().front();
}

QImage TSongSlides::Blank() const
{
    QImage image(mSize, QImage::Format_RGB32);
    // Dots per inch become dots per metre: 96 / 0.0254 rounds to 3780.
    image.setDotsPerMeterX(int(std::lround(mDpiX / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(mDpiY / 0.0254)));
    const COLORREF c = mPrefs.colorBackground;
    image.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    return image;
}

int TSongSlides::Count(std::size_t song)
{
    if (song >= mSongs.size())
        return 0;
    TEntry& entry = mSongs[song];
    if (entry.count > 0)
        return entry.count;
    QImage scratch = Blank();
    TQtSurface surface(scratch);
    TSlideShow& show = *entry.show;
    show.Move(TSlideShow::kMoveFirst, surface);
    show.Render(surface, false);
    // The end is tested afresh after each Render, since a slide that cuts its song adds another
    // behind it.
    while (!show.OnLast()) {
        show.Move(TSlideShow::kMoveNext, surface);
        show.Render(surface, false);
    }
    entry.count = std::max<int>(1, int(show.Slides().size()));
    return entry.count;
}

QImage TSongSlides::Picture(std::size_t song, int slide)
{
    // Calling Count first also puts the continuation slides in the list, so the moves below can
    // reach the slide.
    if (slide < 0 || slide >= Count(song))
        return {};
    const auto key = std::make_pair(song, slide);
    if (const auto it = mPictures.find(key); it != mPictures.end())
        return it->second;
    // Only the pictures near the place shown are worth keeping.
    if (mPictures.size() > 12)
        mPictures.clear();

    QImage image = Blank();
    {
        // The inner block ends the surface's life before the image is stored and returned.
        TQtSurface surface(image);
        TSlideShow& show = *mSongs[song].show;
        show.Move(TSlideShow::kMoveFirst, surface);
        for (int i = 0; i < slide; ++i) {
            // Each slide passed must be laid out, or the renderer would draw an earlier part of
            // the song. For slide 2, slides 0 and 1 are laid out first.
            show.Render(surface, false);
            show.Move(TSlideShow::kMoveNext, surface);
        }
        surface.SelectPen(TPen{kPenSolid, 1, mPrefs.colorForeground});
        surface.SetTextColor(mPrefs.colorForeground);
        show.Render(surface, true);
    }
    mPictures.emplace(key, image);
    return image;
}
