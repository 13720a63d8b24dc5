/*
 * Computes where a scrolling song stands as a function of a clock, so no timer tick has to advance
 * it. TimingOf reads the song's directives, Speed turns them into pixels a second, and Reset takes
 * that speed with a limit. From then on the state is an offset at a known moment plus a speed, and
 * Offset extrapolates from it. Changes made while scrolling first fold the distance covered so far
 * into the stored offset.
 */
#include "fullscreen/AutoScroll.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "song/SongFile.h"

namespace {

// The leading number of a text, or -1.
double LeadingNumber(std::wstring_view text)
{
    // Reading stops at the first character that does not belong to the number, so "4/4" gives 4
    // and "120 bpm" gives 120; a minus sign already counts as no number.
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    double value = 0;
    bool digits = false;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        value = value * 10 + (text[i] - L'0');
        digits = true;
        ++i;
    }
    if (i < text.size() && text[i] == L'.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, scale /= 10) {
            value += (text[i] - L'0') * scale;
            digits = true;
        }
    }
    return digits ? value : -1;
}

} // namespace

double TAutoScroll::ParseDuration(std::wstring_view text)
{
    while (!text.empty() && std::iswspace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && std::iswspace(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return 0;
    double total = 0;
    int parts = 0;
    while (true) {
        const std::size_t colon = text.find(L':');
        const std::wstring_view part = text.substr(0, colon);
        if (part.empty() || part.find_first_not_of(L"0123456789.") != std::wstring_view::npos)
            return 0;
        // Each colon moves the sum up by a factor of 60: "1:02:03" runs through 1 and 62 to 3723
        // seconds.
        total = total * 60 + LeadingNumber(part);
        if (++parts > 3)
            return 0;
        if (colon == std::wstring_view::npos)
            break;
        text.remove_prefix(colon + 1);
    }
    return total;
}

TAutoScroll::TTiming TAutoScroll::TimingOf(const TSongFile& song)
{
    TTiming timing;
    if (const auto duration = song.DataValue(L"duration"))
        timing.durationSeconds = ParseDuration(*duration);
    // The -1 for text without a number becomes 0 here, so such a tempo counts as absent.
    if (const auto tempo = song.DataValue(L"tempo"))
        timing.tempo = std::max(0.0, LeadingNumber(*tempo));
    if (const auto time = song.DataValue(L"time")) {
        const double beats = LeadingNumber(*time);
        if (beats >= 1)
            timing.beatsPerBar = int(beats);
    }
    return timing;
}

double TAutoScroll::Speed(const TTiming& timing, int userLinesPerMinute, int contentHeight, int viewHeight,
                          int lineCount)
{
    const double distance = std::max(0, contentHeight - viewHeight);
    const double lineHeight = lineCount > 0 ? double(contentHeight) / lineCount : 0;
    if (userLinesPerMinute > 0)
        return userLinesPerMinute * lineHeight / 60.0;
    // A song 3000 pixels high in a view of 1000 has 2000 to travel; in 200 seconds that is 10
    // pixels a second.
    if (timing.durationSeconds > 0)
        return distance / timing.durationSeconds;
    if (timing.tempo > 0 && lineCount > 0) {
        // 40 lines of 2 bars with 4 beats are 320 beats, which last 160 seconds at a tempo of 120.
        const double seconds = lineCount * kBarsPerLine * timing.beatsPerBar * 60.0 / timing.tempo;
        return distance / seconds;
    }
    return kDefaultLinesPerMinute * lineHeight / 60.0;
}

int TAutoScroll::LinesPerMinute(double pixelsPerSecond, int contentHeight, int lineCount)
{
    if (contentHeight <= 0 || lineCount <= 0)
        return kDefaultLinesPerMinute;
    const double lineHeight = double(contentHeight) / lineCount;
    const int lines = int(pixelsPerSecond * 60.0 / lineHeight + 0.5);
    return std::clamp(lines, kMinLinesPerMinute, kMaxLinesPerMinute);
}

void TAutoScroll::Reset(double pixelsPerSecond, int limit)
{
    mSpeed = std::max(0.0, pixelsPerSecond);
    mLimit = std::max(0, limit);
    mOffset = 0;
    mSince = 0;
    mRunning = false;
    mStarted = false;
}

void TAutoScroll::SetSpeed(double pixelsPerSecond, std::int64_t now)
{
    // The offset has to be taken while the old speed is still set, or the time already elapsed
    // would be counted at the new speed and the song would jump.
    mOffset = Offset(now);
    mSince = now;
    mSpeed = std::max(0.0, pixelsPerSecond);
}

void TAutoScroll::Start(std::int64_t now)
{
    // Moving mSince during a run would throw away the distance covered since then.
    if (mRunning)
        return;
    mSince = now;
    mRunning = true;
    mStarted = true;
}

void TAutoScroll::Pause(std::int64_t now)
{
    if (!mRunning)
        return;
    // Offset adds the elapsed distance only while mRunning is set, so the flag is cleared last.
    mOffset = Offset(now);
    mSince = now;
    mRunning = false;
}

void TAutoScroll::MoveBy(double distance, std::int64_t now)
{
    mOffset = std::clamp(Offset(now) + distance, 0.0, double(mLimit));
    mSince = now;
}

double TAutoScroll::Offset(std::int64_t now) const
{
    double offset = mOffset;
    // A moment at or before mSince adds nothing, so an early clock reading does not scroll back.
    if (mRunning && now > mSince)
        offset += mSpeed * double(now - mSince) / 1e9;
    return std::clamp(offset, 0.0, double(mLimit));
}
