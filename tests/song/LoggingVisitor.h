#pragma once

// A visitor that turns every call of the song reader into one line of a
// transcript, so that a test compares the whole order of calls at once.
//
// Line forms (texts quoted, chords as name or name@keysignature):
//   Title "x"   Subtitle "x"   Artist "x"   Copyright "x"   Comment "x"
//   GuitarComment "x"   LyricLine "x"   Warning "x"
//   Chord NAME "line so far"   Key NAME   ChordGrids NAME NAME ...
//   Image "src" width height scale center border "title"
//   BeginSongBody  BeginChordRow  EndChordRow  StartOfChorus  EndOfChorus
//   StartOfTab  EndOfTab  NewSong  ColumnBreak  NewPage  NewPhysicalPage
//   StyledComment italic|box|highlight "x"
//   StartOfSection verse|bridge ["label"]   EndOfSection verse|bridge
//   StartOfGrid  EndOfGrid  RecallChorus ["label"]
//
// Every call returns what `respond` returns for its line (2 by default), so
// a test can report a full page (3) or stop at a chosen element.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Codepage.h"
#include "song/SongOutput.h"

class LoggingVisitor : public TSongOutput
{
public:
    LoggingVisitor() = default;
    explicit LoggingVisitor(const TCXPrefValues& prefs) : TSongOutput(prefs) {}

    std::vector<std::string> lines;
    std::function<int(const std::string& line)> respond;

    // The transcript: one line per call, each ended by "\n".
    std::string Transcript() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }
    void Clear() { lines.clear(); }

    static std::string Quote(const wchar_t* text)
    {
        std::string quoted = "\"";
        quoted += EncodeUtf8(text ? text : L"");
        quoted += '"';
        return quoted;
    }
    static std::string Name(const Cantabrix::TChordDef& def)
    {
        std::string name = EncodeUtf8(def.Name());
        if (!def.KeySignature().empty()) {
            name += '@';
            name += EncodeUtf8(def.KeySignature());
        }
        return name;
    }

    void AddSong(const TSongFile&) override {}
    void ClearSongs() override {}
    int Title(const wchar_t* text) override { return Log("Title " + Quote(text)); }
    int Subtitle(const wchar_t* text) override { return Log("Subtitle " + Quote(text)); }
    int Chord(const Cantabrix::TChordDef& chord, const wchar_t* lineSoFar) override
    {
        return Log("Chord " + Name(chord) + " " + Quote(lineSoFar));
    }
    int BeginChordRow() override { return Log("BeginChordRow"); }
    int EndChordRow() override { return Log("EndChordRow"); }
    int LyricLine(const wchar_t* text) override { return Log("LyricLine " + Quote(text)); }
    int Comment(const wchar_t* text) override { return Log("Comment " + Quote(text)); }
    int GuitarComment(const wchar_t* text) override { return Log("GuitarComment " + Quote(text)); }
    int BeginSongBody() override { return Log("BeginSongBody"); }
    int ChordGrids(const TChordSet& chords) override
    {
        std::string line = "ChordGrids";
        for (const Cantabrix::TChordDef* def : chords) {
            line += ' ';
            line += Name(*def);
        }
        return Log(line);
    }
    int StartOfChorus() override { return Log("StartOfChorus"); }
    int EndOfChorus() override { return Log("EndOfChorus"); }
    int StartOfTab() override { return Log("StartOfTab"); }
    int EndOfTab() override { return Log("EndOfTab"); }
    int NewSong() override { return Log("NewSong"); }
    int ColumnBreak() override { return Log("ColumnBreak"); }
    int NewPage() override { return Log("NewPage"); }
    int NewPhysicalPage() override { return Log("NewPhysicalPage"); }
    int Key(const Cantabrix::TChordDef& key) override { return Log("Key " + Name(key)); }
    int Artist(const wchar_t* text) override { return Log("Artist " + Quote(text)); }
    int Copyright(const wchar_t* text) override { return Log("Copyright " + Quote(text)); }
    int Image(const wchar_t* source, int32_t width, int32_t height, float scale, bool center, int32_t border,
              const wchar_t* title) override
    {
        std::ostringstream line;
        line << "Image " << Quote(source) << " " << width << " " << height << " " << scale << " " << center
             << " " << border << " " << Quote(title);
        return Log(line.str());
    }
    int Warning(const wchar_t* text) override { return Log("Warning " + Quote(text)); }
    int StyledComment(TCommentStyle style, const wchar_t* text) override
    {
        const char* name = style == TCommentStyle::Italic ? "italic"
                           : style == TCommentStyle::Box  ? "box"
                                                          : "highlight";
        return Log(std::string("StyledComment ") + name + " " + Quote(text));
    }
    int StartOfSection(TSongSection section, const wchar_t* label) override
    {
        return Log("StartOfSection " + SectionName(section) + (label ? " " + Quote(label) : std::string()));
    }
    int EndOfSection(TSongSection section) override { return Log("EndOfSection " + SectionName(section)); }
    int StartOfGrid() override { return Log("StartOfGrid"); }
    int EndOfGrid() override { return Log("EndOfGrid"); }
    int RecallChorus(const wchar_t* label) override
    {
        return Log(std::string("RecallChorus") + (label ? " " + Quote(label) : std::string()));
    }
    bool ReplaysRecalledChorus() const override { return replaysChorus; }

    // Whether the reader walks a recalled chorus again for this visitor.
    bool replaysChorus = true;

protected:
    static std::string SectionName(TSongSection section)
    {
        return section == TSongSection::Verse ? "verse" : "bridge";
    }
    int Log(std::string line)
    {
        lines.push_back(std::move(line));
        return respond ? respond(lines.back()) : kOutputContinue;
    }
};
