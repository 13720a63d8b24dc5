#pragma once

#include <string>
#include <vector>

#include "chords/ChordDef.h"
#include "song/SongObserver.h"

// The visitor that gathers a song's metadata while the library is scanned.
// It keeps the last title, subtitle and copyright, and every artist and key in
// order; everything else is ignored. Every operation returns 2, so the whole
// file is always read.
class TitleAndKeyDetector final : public TSongObserver
{
public:
    TitleAndKeyDetector() = default;
    explicit TitleAndKeyDetector(const TCXPrefValues& prefs) : TSongObserver(prefs) {}
    // Reads the given settings in place; they must outlive the detector.
    TitleAndKeyDetector(const TCXPrefValues& prefs, TBorrowedPrefs borrowed) : TSongObserver(prefs, borrowed) {}

    bool IgnoresChords() const override { return true; }

    int Title(const wchar_t* text) override;
    int Subtitle(const wchar_t* text) override;
    int GuitarComment(const wchar_t*) override { return kOutputContinue; }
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
