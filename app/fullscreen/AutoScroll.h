#pragma once

// The autoscroll of the performance view, apart from any window: how fast a
// song scrolls, and where it stands at a moment of a clock.
//
// Speed: a song with {duration} passes in that time (its last line reaches
// the bottom of the screen when the time is up); else one with {tempo} (and
// {time}, 4/4 when absent) takes two bars a line; else the song scrolls at
// the user's speed in lines per minute. A speed the user set for the song
// with + and - wins over both, as the last word on it.

#include <cstdint>
#include <string_view>

class TSongFile;

class TAutoScroll
{
public:
    // The user's speed when a song has none of its own, lines per minute.
    static constexpr int kDefaultLinesPerMinute = 12;
    static constexpr int kMinLinesPerMinute = 2;
    static constexpr int kMaxLinesPerMinute = 200;
    // Bars a line of a song is taken to last.
    static constexpr int kBarsPerLine = 2;

    struct TTiming
    {
        double durationSeconds = 0; // {duration}; 0 when absent
        double tempo = 0;           // {tempo}, beats per minute; 0 when absent
        int beatsPerBar = 4;        // {time}
    };
    static TTiming TimingOf(const TSongFile& song);
    // "3:25", "1:02:03" or plain seconds ("205"); 0 for anything else.
    static double ParseDuration(std::wstring_view text);

    // Pixels per second for a song of the height and lines in a view of the
    // height; userLinesPerMinute 0: none set for the song.
    static double Speed(const TTiming& timing, int userLinesPerMinute, int contentHeight, int viewHeight,
                        int lineCount);
    // The same speed in lines per minute (where + and - start from).
    static int LinesPerMinute(double pixelsPerSecond, int contentHeight, int lineCount);

    // The scroll: an offset in pixels from the top, at most `limit`.
    void Reset(double pixelsPerSecond, int limit);
    void SetSpeed(double pixelsPerSecond, std::int64_t now);
    void Start(std::int64_t now); // also resumes
    void Pause(std::int64_t now);
    // Moves by a distance (a page, a wheel turn); stays paused or running.
    void MoveBy(double distance, std::int64_t now);
    double Offset(std::int64_t now) const;
    bool Running() const { return mRunning; }
    // Started once for this song (then paused or running).
    bool Started() const { return mStarted; }
    double Speed() const { return mSpeed; }
    int Limit() const { return mLimit; }

private:
    double mSpeed = 0; // pixels per second
    int mLimit = 0;
    double mOffset = 0;           // at mSince
    std::int64_t mSince = 0;      // nanoseconds
    bool mRunning = false;
    bool mStarted = false;
};
