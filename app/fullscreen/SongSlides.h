#pragma once

// The slides of each song on its own, for windows that show a song's slides
// apart from the slide show (the stage view): how many slides a song takes
// at a size, and the picture of any one of them. Pictures are kept for the
// songs last shown.

#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QImage>
#include <QSize>

#include "fullscreen/SlideShow.h"

class TSongSlides
{
public:
    // Slides of the size at the resolution; the settings' blank slides are
    // left out.
    TSongSlides(const TCXPrefValues& prefs, QSize size, int dpiX, int dpiY);
    ~TSongSlides();

    void AddSong(const TSongFile& song);
    std::size_t SongCount() const { return mSongs.size(); }
    const TSongFile& Song(std::size_t song) const;

    // The slides the song takes (at least 1).
    int Count(std::size_t song);
    // The slide drawn over the background colour; a null picture for a
    // song or slide that does not exist.
    QImage Picture(std::size_t song, int slide);

    // A picture of the size filled with the background colour.
    QImage Blank() const;

private:
    struct TEntry
    {
        std::unique_ptr<TSlideShow> show;
        int count = 0;
    };

    TCXPrefValues mPrefs;
    QSize mSize;
    int mDpiX;
    int mDpiY;
    std::vector<TEntry> mSongs;
    std::map<std::pair<std::size_t, int>, QImage> mPictures;
};
