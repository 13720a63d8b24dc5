// Walks any bytes as a song file: the reader must neither crash nor read or
// write outside its buffers, whatever the encoding, brackets or directives,
// and a walk stopped by a full page must resume and finish.
//
// The first byte chooses the settings of the walk and how often the visitor
// reports a full page; the rest is the file. What construction gathers from
// the file's bytes is compared with what it gathers from the same text
// decoded.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "FuzzScratch.h"
#include "chords/ChordMap.h"
#include "platform/Codepage.h"
#include "platform/Files.h"
#include "prefs/CXPrefs.h"
#include "song/SongBytes.h"
#include "song/SongFile.h"
#include "song/SongOutput.h"

namespace {

class FuzzVisitor : public TSongOutput
{
public:
    FuzzVisitor(const TCXPrefValues& prefs, unsigned period) : TSongOutput(prefs), mPeriod(period) {}

    void AddSong(const TSongFile&) override {}
    void ClearSongs() override {}
    int Title(const wchar_t* t) override { return Text(t); }
    int Subtitle(const wchar_t* t) override { return Text(t); }
    int Chord(const Cantabrix::TChordDef& c, const wchar_t* t) override
    {
        mSink += c.Name().size();
        return Text(t);
    }
    int BeginChordRow() override { return Answer(); }
    int EndChordRow() override { return Answer(); }
    int LyricLine(const wchar_t* t) override { return Text(t); }
    int Comment(const wchar_t* t) override { return Text(t); }
    int BeginSongBody() override { return Answer(); }
    int ChordGrids(const TChordSet& chords) override
    {
        for (const Cantabrix::TChordDef* def : chords)
            mSink += def->Name().size() + def->Fret(0);
        return Answer();
    }
    int StartOfChorus() override { return Answer(); }
    int EndOfChorus() override { return Answer(); }
    int StartOfTab() override { return Answer(); }
    int EndOfTab() override { return Answer(); }
    int NewSong() override { return Answer(); }
    int ColumnBreak() override { return Answer(); }
    int NewPage() override { return Answer(); }
    int NewPhysicalPage() override { return Answer(); }
    int Key(const Cantabrix::TChordDef& k) override
    {
        mSink += k.Name().size();
        return Answer();
    }
    int Image(const wchar_t* s, int32_t, int32_t, float, bool, int32_t, const wchar_t* t) override
    {
        Text(s);
        return Text(t);
    }
    int Warning(const wchar_t* t) override { return Text(t); }

private:
    // Reads the whole text, so that a missing terminator shows up under ASan.
    int Text(const wchar_t* t)
    {
        while (t && *t)
            mSink += static_cast<std::size_t>(*t++ & 1);
        return Answer();
    }
    int Answer() { return mPeriod != 0 && ++mCalls % mPeriod == 0 ? kOutputPageFull : kOutputContinue; }

    unsigned mPeriod;
    unsigned mCalls = 0;
    std::size_t mSink = 0;
};

std::string gPath;
std::string gWidePath;

// What construction gathered, to compare two readings of one text.
std::wstring Gathered(const TSongFile& song)
{
    std::wstring all = song.Title() + L'\n' + song.Subtitle() + L'\n' + song.Copyright() + L'\n';
    for (const std::wstring& artist : song.Artists())
        all += artist + L'\n';
    for (const Cantabrix::TChordDef& key : song.Keys())
        all += key.Name() + L'\n';
    all += std::to_wstring(song.Capo()) + L' ' + std::to_wstring(song.CurrentKeyIndex()) + L'\n';
    for (const auto& [key, value] : song.DataValues())
        all += key + L'=' + value + L'\n';
    for (const auto& defs : {song.SongChords().Definitions(), song.SongChords().DefinitionsFourString()})
        for (const Cantabrix::TChordDef& def : defs)
            all += def.DefinitionText() + L'\n';
    return all;
}

// Construction walks a UTF-8 or ANSI file's bytes without decoding them; the
// same text as UTF-16, which is decoded and scanned, must gather the same.
void CompareWithDecodedReading(const TSongFile& song, const uint8_t* data, size_t size,
                               const TCXPrefValues& prefs)
{
    if (size == 0)
        return;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes.append(32, '\0');
    TSongBytes recognised;
    recognised.data = bytes.data();
    recognised.size = size;
    RecogniseSongEncoding(recognised, prefs.songEncoding == L"UTF-8");
    if (recognised.encoding != TSongEncoding::Utf8 && recognised.encoding != TSongEncoding::Ansi)
        return;
    const std::string_view body(bytes.data() + recognised.markSize, size - recognised.markSize);
    std::wstring text = recognised.encoding == TSongEncoding::Utf8 ? DecodeUtf8(body) : DecodeAnsi(body);
    // A 16-bit text that starts with NUL would read as 32-bit text.
    if (text.empty() || text[0] == L'\0')
        return;
    text.resize(std::min(text.find(L'\0'), text.size()));
    {
        std::ofstream out(gWidePath, std::ios::binary | std::ios::trunc);
        const std::string wide = "\xff\xfe" + EncodeUtf16LE(text);
        out.write(wide.data(), static_cast<std::streamsize>(wide.size()));
    }
    const TSongFile decoded(TPath(DecodeUtf8(gWidePath)), prefs);
    if (Gathered(song) != Gathered(decoded))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Never read the real user's settings or chord definitions.
    gPath = fuzz::ScratchFile("song.cho");
    gWidePath = fuzz::ScratchFile("song-wide.cho");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t control = data[0];
    {
        std::ofstream out(gPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }

    static const TCXPrefValues defaults = TSingleton<TCXPrefs>::Instance().Snapshot();
    TCXPrefValues prefs = defaults;
    prefs.printChords = (control & 1) == 0;
    prefs.autoSpace = (control & 2) == 0;
    prefs.ukuleleMode = (control & 4) != 0;
    prefs.printUnfriendlyGrids = (control & 8) == 0;
    prefs.songEncoding = (control & 16) ? L"ANSI" : L"UTF-8";
    prefs.transpose = static_cast<int8_t>((control >> 5) - 3);

    TSongFile song(TPath(DecodeUtf8(gPath)), prefs);
    CompareWithDecodedReading(song, data + 1, size - 1, prefs);
    const unsigned period = (control >> 4) & 7 ? 3 + ((control >> 4) & 7) : 0;
    FuzzVisitor visitor(prefs, period);
    int result = song.Output(visitor);
    // A line that always fills the page would be offered forever; a renderer
    // gives up the same way after a bounded number of pages.
    for (int pages = 0; result == kOutputPageFull && pages < 64; ++pages)
        result = song.ContinueOutput(pages & 1, false);
    (void)song.KeyText(prefs);
    (void)song.FooterFormat(prefs);
    return 0;
}
