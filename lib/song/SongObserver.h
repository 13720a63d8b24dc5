#pragma once

#include "song/SongOutput.h"

// A visitor that only watches a walk: every step the reader calls does nothing
// and lets the walk go on. Visitors that gather facts about a song (its title
// and key, its warnings, its line widths) derive from it and override only
// what they look at; the steps with a behaviour of their own in TSongOutput
// (artist, key, warnings, images, sections) keep it unless overridden.
class TSongObserver : public TSongOutput
{
public:
    using TSongOutput::TSongOutput;

    void AddSong(const TSongFile&) override {}
    void ClearSongs() override {}
    int Title(const wchar_t*) override { return kOutputContinue; }
    int Subtitle(const wchar_t*) override { return kOutputContinue; }
    int Chord(const Cantabrix::TChordDef&, const wchar_t*) override { return kOutputContinue; }
    int BeginChordRow() override { return kOutputContinue; }
    int EndChordRow() override { return kOutputContinue; }
    int LyricLine(const wchar_t*) override { return kOutputContinue; }
    int Comment(const wchar_t*) override { return kOutputContinue; }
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
};
