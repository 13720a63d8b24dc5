#include "export/ChordProOutput.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "chords/ChordMap.h"
#include "song/Directives.h"

TChordProOutput::TChordProOutput(const TPath& path) : TSongPlaintexter(path, L"UTF-8") {}

TChordProOutput::TChordProOutput(const TPath& path, const TCXPrefValues& prefs)
    : TSongPlaintexter(path, L"UTF-8", prefs)
{
}

TChordProOutput::~TChordProOutput() = default;

void TChordProOutput::AddSong(const TSongFile& song)
{
    TSongPlaintexter::AddSong(song);
    SongList().back().SetAutoSpace(false);
}

void TChordProOutput::Put(std::wstring_view text)
{
    if (mAtFileStart && !text.empty()) {
        // A U+FEFF at the very start (a title or lyric that begins with one)
        // would follow the file's own byte-order mark; the reader drops one
        // leading mark only, so it is not written a second time.
        if (text.front() == L'\uFEFF')
            text.remove_prefix(1);
        mAtFileStart = false;
    }
    AppendUtf8CrLf(mPart, text);
}

void TChordProOutput::NoteSong()
{
    const TSongFileTOC* song = CurrentSong();
    if (song && song != mPartSong) {
        mPartSong = song;
        mRestatedDefinitions.clear();
    }
}

void TChordProOutput::BeginLine()
{
    NoteSong();
    if (mRowEnded)
        Put(L"\n");
    // Chords whose line a directive cut short (the reader drops the rest of
    // such a line) stay in front of the directive, where they read back the
    // same way.
    mLineAtLastChord.clear();
    mLineOpen = false;
    mRowEnded = false;
}

void TChordProOutput::PutTextDirective(std::wstring_view shortName, std::wstring_view metaName,
                                       std::wstring_view text)
{
    if (!text.empty() && std::iswspace(static_cast<wint_t>(text.front()))) {
        Put(L"{meta:");
        Put(metaName);
        Put(L" ");
    } else {
        Put(L"{");
        Put(shortName);
        Put(L":");
    }
    Put(text);
    Put(L"}\n");
}

void TChordProOutput::FlushPart()
{
    if (mPartSong) {
        std::string definitions;
        auto restate = [&](const std::vector<Cantabrix::TChordDef>& defs) {
            for (const Cantabrix::TChordDef& def : defs) {
                const std::wstring& text = def.DefinitionText();
                if (mRestatedDefinitions.insert(text).second)
                    AppendUtf8CrLf(definitions, text + L'\n');
            }
        };
        const Cantabrix::ChordMap& songChords = mPartSong->SongChords();
        restate(songChords.Definitions());
        restate(songChords.DefinitionsFourString());
        if (!definitions.empty())
            mPart.insert(std::min(mDefinitionsAt, mPart.size()), definitions);
    }
    if (!mPart.empty())
        File().WriteBytes(mPart);
    mPart.clear();
    mDefinitionsAt = std::string::npos;
}

void TChordProOutput::RestateSongData()
{
    if (mHeadingWritten || writingTableOfContents)
        return;
    mHeadingWritten = true;
    const TSongFileTOC* song = CurrentSong();
    if (!song)
        return;
    // Every data value goes out as {d_key:value}, the eight that have a
    // directive of their own too ({album}, {tempo}, ...): it reads back to
    // the same value here and in older versions, which know only the d_ form.
    for (const auto& [key, value] : song->DataValues()) {
        Put(L"{d_");
        Put(key);
        Put(L":");
        Put(value);
        Put(L"}\n");
    }
    // With "Use Capo" off the chords are written as they sound, without it.
    if (const int capo = song->CapoFret(Prefs()); capo != 0)
        Put(L"{capo:" + std::to_wstring(capo) + L"}\n");
}

int TChordProOutput::Title(const wchar_t* text)
{
    BeginLine();
    PutTextDirective(L"t", L"title", text);
    RestateSongData();
    return kOutputContinue;
}

int TChordProOutput::Subtitle(const wchar_t* text)
{
    BeginLine();
    Put(L"{st:");
    Put(text);
    Put(L"}\n");
    return kOutputContinue;
}

int TChordProOutput::Artist(const wchar_t* text)
{
    BeginLine();
    PutTextDirective(L"artist", L"artist", text);
    return kOutputContinue;
}

int TChordProOutput::Copyright(const wchar_t* text)
{
    BeginLine();
    PutTextDirective(L"copyright", L"copyright", text);
    return kOutputContinue;
}

int TChordProOutput::Key(const Cantabrix::TChordDef& key)
{
    BeginLine();
    Put(L"{key:");
    Put(key.Name());
    Put(L"}\n");
    return kOutputContinue;
}

int TChordProOutput::BeginSongBody()
{
    NoteSong();
    // A song without a title restates its data before its first line.
    RestateSongData();
    if (mDefinitionsAt == std::string::npos)
        mDefinitionsAt = mPart.size();
    return kOutputContinue;
}

int TChordProOutput::Chord(const Cantabrix::TChordDef& chord, const wchar_t* lineSoFar)
{
    if (mRowEnded)
        BeginLine();
    const std::wstring_view line(lineSoFar ? lineSoFar : L"");
    const std::size_t written = mLineAtLastChord.size();
    Put(written != 0 && written <= line.size() ? line.substr(written) : line);
    Put(L"[");
    Put(chord.Name());
    Put(L"]");
    mLineAtLastChord.assign(line);
    mLineOpen = true;
    return kOutputContinue;
}

int TChordProOutput::BeginChordRow()
{
    if (mRowEnded)
        BeginLine();
    return kOutputContinue;
}

int TChordProOutput::EndChordRow()
{
    // The lyric line of the same source line follows (the songs are walked
    // with "Auto Space" off); should none come, the next element ends the row.
    if (mLineOpen)
        mRowEnded = true;
    return kOutputContinue;
}

int TChordProOutput::LyricLine(const wchar_t* text)
{
    const std::wstring_view line(text ? text : L"");
    const std::size_t written = mLineAtLastChord.size();
    Put(written != 0 && written <= line.size() ? line.substr(written) : line);
    Put(L"\n");
    mLineAtLastChord.clear();
    mLineOpen = false;
    mRowEnded = false;
    return kOutputContinue;
}

int TChordProOutput::Comment(const wchar_t* text)
{
    BeginLine();
    Put(L"{c:");
    Put(text);
    Put(L"}\n");
    return kOutputContinue;
}

int TChordProOutput::GuitarComment(const wchar_t* text)
{
    BeginLine();
    Put(L"{gc:");
    Put(text);
    Put(L"}\n");
    return kOutputContinue;
}

int TChordProOutput::ChordGrids(const TChordSet&)
{
    return kOutputContinue;
}

int TChordProOutput::StartOfChorus()
{
    BeginLine();
    Put(L"{soc}\n");
    return kOutputContinue;
}

int TChordProOutput::EndOfChorus()
{
    BeginLine();
    Put(L"{eoc}\n");
    return kOutputContinue;
}

int TChordProOutput::StartOfTab()
{
    BeginLine();
    Put(L"{sot}\n");
    return kOutputContinue;
}

int TChordProOutput::EndOfTab()
{
    BeginLine();
    Put(L"{eot}\n");
    return kOutputContinue;
}

int TChordProOutput::NewSong()
{
    BeginLine();
    FlushPart();
    Put(L"{ns}\n");
    mHeadingWritten = false;
    return kOutputContinue;
}

int TChordProOutput::ColumnBreak()
{
    BeginLine();
    Put(L"{colb}\n");
    return kOutputContinue;
}

int TChordProOutput::NewPage()
{
    BeginLine();
    Put(L"{np}\n");
    return kOutputContinue;
}

int TChordProOutput::NewPhysicalPage()
{
    BeginLine();
    Put(L"{npp}\n");
    return kOutputContinue;
}

void TChordProOutput::PutDirective(std::wstring_view shortName, const wchar_t* value)
{
    BeginLine();
    Put(L"{");
    Put(shortName);
    if (value) {
        Put(L":");
        Put(value);
    }
    Put(L"}\n");
}

int TChordProOutput::StyledComment(TCommentStyle style, const wchar_t* text)
{
    PutDirective(style == TCommentStyle::Italic ? L"ci"
                 : style == TCommentStyle::Box  ? L"cb"
                                                : L"highlight",
                 text ? text : L"");
    return kOutputContinue;
}

int TChordProOutput::StartOfSection(TSongSection section, const wchar_t* label)
{
    PutDirective(section == TSongSection::Verse ? L"sov" : L"sob", label);
    return kOutputContinue;
}

int TChordProOutput::EndOfSection(TSongSection section)
{
    PutDirective(section == TSongSection::Verse ? L"eov" : L"eob", nullptr);
    return kOutputContinue;
}

int TChordProOutput::StartOfGrid()
{
    PutDirective(L"sog", nullptr);
    return kOutputContinue;
}

int TChordProOutput::EndOfGrid()
{
    PutDirective(L"eog", nullptr);
    return kOutputContinue;
}

int TChordProOutput::RecallChorus(const wchar_t* label)
{
    PutDirective(L"chorus", label);
    return kOutputContinue;
}

bool TChordProOutput::OutputSongs()
{
    mPart.clear();
    mAtFileStart = true;
    mDefinitionsAt = std::string::npos;
    mPartSong = nullptr;
    mRestatedDefinitions.clear();
    mHeadingWritten = false;
    mLineOpen = false;
    mRowEnded = false;
    mLineAtLastChord.clear();

    const bool ok = TSongPlaintexter::OutputSongs();
    // A walk cut short by an exception may leave a line open.
    if (mLineOpen)
        Put(L"\n");
    FlushPart();
    mPartSong = nullptr;
    return ok && !File().Failed();
}
