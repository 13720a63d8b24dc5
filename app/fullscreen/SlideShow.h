#pragma once

// The slide list of the full-screen window and the walk through it, apart
// from any window: blank slides first, between songs and last as the
// settings ask, a continuation slide after every slide that cut its song,
// and moves to the first, next or previous slide. The renderer lays slides
// out only forwards, so going back replays the slides from the first one
// without drawing them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fullscreen/SongPrinterFullScreen.h"

struct TSlide
{
    // An entry of the renderer's list; nullptr for a blank slide.
    const TSongFileTOC* song = nullptr;
    // The rest of a song cut at the end of the slide before.
    std::uint8_t continuation = 0;
};

class TSlideShow
{
public:
    enum TMove
    {
        kMoveFirst,
        kMoveNext,
        kMovePrevious
    };

    // A snapshot of the given settings; "Blank First" adds the first slide.
    explicit TSlideShow(const TCXPrefValues& prefs);

    // One call per songbook entry, in order.
    void AddSong(const TSongFile& song);
    // The list is complete: "Blank Last" (or an empty list) adds a blank
    // slide at the end; the slides get the size of the window.
    void Complete(int slideWidth, int slideHeight);

    // Moves as asked. Slides passed on the way (going back replays from the
    // first) are laid out on the surface without drawing; the slide arrived
    // at is not laid out yet (Render does it). False when there is nowhere
    // to go: next on the last slide stays there.
    bool Move(TMove move, TDrawingSurface& surface);
    // Lays out the current slide when it shows a song, drawing it when asked,
    // and records a continuation slide when the song did not fit.
    void Render(TDrawingSurface& surface, bool draw);

    // Positions the show just before the first slide of the songbook entry
    // (counting continuation slides met on the way), laying out the slides
    // before it without drawing, so that moving next arrives at it. False
    // when the entry is 0 or lies beyond the list: the show starts at the
    // first slide.
    bool SeekBeforeSong(int entry, TDrawingSurface& surface);

    // Ends the renderer's document and gives up the songs.
    void End();

    const std::vector<TSlide>& Slides() const { return mSlides; }
    std::size_t Position() const { return mPosition; }
    const TSlide& Current() const { return mSlides[mPosition]; }
    bool OnFirst() const { return mPosition == 0; }
    bool OnLast() const { return mPosition + 1 >= mSlides.size(); }
    TSongPrinterFullScreen& Renderer() { return mRenderer; }
    const TSongPrinterFullScreen& Renderer() const { return mRenderer; }

private:
    TSongPrinterFullScreen mRenderer;
    std::vector<TSlide> mSlides;
    std::size_t mPosition = 0;
    bool mBlankFirst = false;
    bool mBlankBetween = false;
    bool mBlankLast = false;
};
