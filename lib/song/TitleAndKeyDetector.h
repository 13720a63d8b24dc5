#pragma once

#include <string>
#include <vector>

#include "chords/ChordDef.h"
#include "song/SongOutput.h"

// The visitor that gathers a song's metadata while the library is scanned.
// It keeps the last title, subtitle and copyright, and every artist and key in
// order; everything else is ignored. Every operation returns 2, so the whole
// file is always read.
class TitleAndKeyDetector final : public TSongOutput
{
public:
    TitleAndKeyDetector() = default;
    explicit TitleAndKeyDetector(const TCXPrefValues& prefs) : TSongOutput(prefs) {}
    // Reads the given settings in place; they must outlive the detector.
    TitleAndKeyDetector(const TCXPrefValues& prefs, TBorrowedPrefs borrowed) : TSongOutput(prefs, borrowed) {}

    bool IgnoresChords() const override { return true; }

    void AddSong(const TSongFile&) override {}
    void ClearSongs() override {}
    int Title(const wchar_t* text) override;
    int Subtitle(const wchar_t* text) override;
    int Chord(const Cantabrix::TChordDef&, const wchar_t*) override { return kOutputContinue; }
    int BeginChordRow() override { return kOutputContinue; }
    int EndChordRow() override { return kOutputContinue; }
    int LyricLine(const wchar_t*) override { return kOutputContinue; }
    int Comment(const wchar_t*) override { return kOutputContinue; }
    int GuitarComment(const wchar_t*) override { return kOutputContinue; }
    int BeginSongBody() override { return kOutputContinue; }
    int ChordGrids(const TChordSet&) override { return kOutputContinue; }
    int StartOfChorus() override { return kOutputContinue; }
    int EndOfChorus() override { return kOutputContinue; }
    int StartOfTab() override { return kOutputContinue; }
    int EndOfTab() override { return kOutputContinue; }
    int NewSong() override { return kOutputContinue; }
    int ColumnBreak() override { return kOutputContinue; }
    int NewPage() override { return kOutputContinue; }
    int NewPhysicalPage() override { return kOutputContinue; }
    int Key(const Cantabrix::TChordDef& key) override;
    int Artist(const wchar_t* text) override;
    int Copyright(const wchar_t* text) override;
    int Image(const wchar_t*, int32_t, int32_t, float, bool, int32_t, const wchar_t*) override
    {
        return kOutputContinue;
    }

    std::wstring title;
    std::wstring subtitle;
    std::vector<std::wstring> artists;
    std::wstring copyright;
    std::vector<Cantabrix::TChordDef> keys;
};
