// Prints any bytes as a songbook of two songs through the page renderer on
// the recording surface: the counting pass and the printed pages must
// neither crash nor hang, whatever the song's lines, directives, chords and
// format codes, in every layout and with the block and flow settings.
//
// The first byte chooses the layout and switches, the second the marks and
// overflow title; the rest is the song file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "FuzzScratch.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "prefs/Singleton.h"
#include "render/RecordingSurface.h"
#include "render/SongPrinter.h"
#include "song/SongFile.h"

namespace {

const std::string& SongPath()
{
    static const std::string path = fuzz::ScratchFile("song.cho");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const TCXPrefValues defaults = [] {
        fuzz::ScratchFolder(); // the settings' home as well
        return TSingleton<TCXPrefs>::Instance().Snapshot();
    }();
    const std::uint8_t layoutByte = data[0];
    const std::uint8_t markByte = data[1];
    {
        std::ofstream out(SongPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 2), std::streamsize(size - 2));
    }

    static constexpr std::int32_t kLayouts[] = {1, 2, 4, 10, 20};
    TCXPrefValues prefs = defaults;
    prefs.songsPerPage = kLayouts[layoutByte % 5];
    prefs.autoNumberSongs = layoutByte & 0x08;
    prefs.printTableOfContents = layoutByte & 0x10;
    prefs.wrapTitles = layoutByte & 0x20;
    prefs.printLikePraiseCharts = layoutByte & 0x40;
    prefs.nppBetweenSongs = layoutByte & 0x80;
    prefs.numberPhysicalPagesOnly = markByte & 0x80;
    prefs.markChorus = markByte % 9;
    prefs.markGuitarComment = (markByte / 9) % 9;
    prefs.printOverflowTitle = 1 + (markByte >> 5) % 3;
    prefs.tableOfContentsNpp = markByte & 0x40;
    prefs.footer = L"%l%A %c%p/%n %P/%N %r%G";
    // A small sheet, so that songs cross cells and pages often.
    TDeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 72;
    caps.horzRes = caps.physicalWidth = 300;
    caps.vertRes = caps.physicalHeight = 240;
    TRecordingSurface surface(caps);
    surface.SetLogging(false);

    const TSongFile song(TPath(DecodeUtf8(SongPath())), prefs);
    TSongPrinter printer(prefs);
    printer.AddSong(song);
    printer.AddSong(song);
    TPrintInfo info;
    if (markByte & 0x20) {
        info.fromPage = 2;
        info.toPage = 3;
    }
    if (printer.BeginDocument(&surface, &info) == 0)
        return 0;
    printer.CountPages(&surface, &info);
    printer.RenderPages(&surface, &info);
    printer.EndDocument(&surface, &info);
    return 0;
}
