// Format strings of titles, subtitles, footers and comments, expanded for a
// song with every kind of data, for no song, and inside out-of-range page
// numbers. The first byte picks the song, its transposition and the numbers;
// the rest is the format (UTF-8).
// Beyond not crashing: expanding is repeatable, and a format without "%" and
// without a backslash comes back unchanged in the left part.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "FuzzScratch.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "render/FooterParser.h"
#include "song/SongFile.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

TLocalTime FixedTime()
{
    TLocalTime time;
    time.tm.tm_year = 124;
    time.tm.tm_mon = 11;
    time.tm.tm_mday = 31;
    time.tm.tm_hour = 23;
    time.tm.tm_min = 59;
    time.tm.tm_sec = 59;
    time.tm.tm_wday = 2;
    time.utcOffsetSeconds = -(9 * 3600 + 1800);
    return time;
}

struct TFixture
{
    TFixture()
    {
        path = fuzz::ScratchFile("song.cho");
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
            const char text[] = "{title: Fuzzy}\n{subtitle: Sub}\n{artist: A}\n{artist: B}\n{copyright: C}\n"
                                "{key: G}\n{key: Em}\n{capo: 3}\n{data_k: value}\n{footer: %p}\n[G]x\n";
            std::fwrite(text, 1, sizeof text - 1, out);
            std::fclose(out);
        }
        song = std::make_unique<TSongFile>(TPath(DecodeUtf8(path)), prefs);
    }
    ~TFixture()
    {
        song.reset();
    }

    TCXPrefValues prefs;
    std::string path;
    std::unique_ptr<TSongFile> song;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TFixture fixture;
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::wstring format =
        DecodeUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    TSongFile* song = (choice & 1) ? fixture.song.get() : nullptr;
    if (song)
        song->SetTransposition(std::int8_t((choice >> 1) % 25 - 12));
    LOGFONTW base;
    base.lfHeight = 120;
    TFooterParser parser(format, base, FixedTime);
    parser.SetSong(song, &fixture.prefs);
    if (choice & 0x40)
        parser.SetTitleOverride(L"Override");
    if (choice & 0x80)
        parser.SetPageNumbers(INT32_MIN, INT32_MAX, 0xFFFF, 0);
    else
        parser.SetPageNumbers(2, 5, 1, 2);

    std::wstring left, centre, right;
    parser.Expand(left, centre, right);
    std::wstring left2, centre2, right2;
    parser.Expand(left2, centre2, right2);
    Check(left == left2 && centre == centre2 && right == right2);
    if (format.find(L'%') == std::wstring::npos && format.find(L'\\') == std::wstring::npos)
        Check(left == format && centre.empty() && right.empty());
    return 0;
}
