// The table of contents, written through a visitor that records every call.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <string>

#include <unistd.h>

#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "song/SongOutput.h"
#include "song/SongTOCList.h"

namespace {

// Stands in for a real output and turns each call into one line of text, so a test can compare the
// whole sequence, order included, with a single string.
class TRecorder : public TSongOutput
{
public:
    explicit TRecorder(const TCXPrefValues& prefs) : TSongOutput(prefs) {}

    // Adding and clearing songs leaves no line; the log holds the calls that write something.
    void AddSong(const TSongFile&) override {}
    void ClearSongs() override {}
    int Title(const wchar_t* text) override { return Log(L"Title", text); }
    int Subtitle(const wchar_t* text) override { return Log(L"Subtitle", text); }
    // Logs that a chord came but not which one, so a test that depends on chord names needs
    // another visitor.
    int Chord(const Cantabrix::TChordDef&, const wchar_t*) override { return Log(L"Chord"); }
    int BeginChordRow() override { return Log(L"BeginChordRow"); }
    int EndChordRow() override { return Log(L"EndChordRow"); }
    int LyricLine(const wchar_t* text) override { return Log(L"LyricLine", text); }
    int Comment(const wchar_t* text) override { return Log(L"Comment", text); }
    int BeginSongBody() override { return Log(L"BeginSongBody"); }
    int ChordGrids(const TChordSet&) override { return Log(L"ChordGrids"); }
    int StartOfChorus() override { return Log(L"StartOfChorus"); }
    int EndOfChorus() override { return Log(L"EndOfChorus"); }
    int StartOfTab() override { return Log(L"StartOfTab"); }
    int EndOfTab() override { return Log(L"EndOfTab"); }
    int NewSong() override { return Log(L"NewSong"); }
    int ColumnBreak() override { return Log(L"ColumnBreak"); }
    int NewPage() override { return Log(L"NewPage"); }
    int NewPhysicalPage() override { return Log(L"NewPhysicalPage"); }

    std::wstring log;

private:
    // A call without text logs its bare name, while an empty text logs "()", so the two can be
    // told apart.
    int Log(const wchar_t* call, const wchar_t* text = nullptr)
    {
        log += call;
        if (text)
            log += std::wstring(L"(") + text + L")";
        log += L"\n";
        // Tells the caller to go on; the log would end early if the writer were asked to stop.
        return kOutputContinue;
    }
};

// Works with two sets of preferences: mPrefs, a private copy given to songs and recorders, and the
// shared instance, which the tests change for page numbering. The shared one has to be put back
// after each test.
class TocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder = std::filesystem::temp_directory_path() / ("cx-toc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
        // A copy taken here does not see what a test later sets in the shared instance, so
        // settings needed in both must be set twice.
        mPrefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        mPrefs.tocHeading = L"Contents";
        mPrefs.reorderTitlesAAnThe = true;
        TCXPrefs& shared = TSingleton<TCXPrefs>::Instance();
        // Saved before a test can change them and restored in TearDown, so that one test's
        // numbering does not decide another's result.
        mSavedNumbering = shared.tableOfContentsPageNumbering;
        mSavedReorder = shared.reorderTitlesAAnThe;
    }
    void TearDown() override
    {
        TCXPrefs& shared = TSingleton<TCXPrefs>::Instance();
        shared.tableOfContentsPageNumbering = mSavedNumbering;
        shared.reorderTitlesAAnThe = mSavedReorder;
        std::filesystem::remove_all(mFolder);
    }

    // Writes the song file, reads it and keeps the entry in the fixture. The reference returned
    // may be used to change the start page and cell later.
    TSongFileTOC& AddEntry(const std::string& name, const std::string& text, uint16_t startPage,
                           uint8_t startCell)
    {
        const std::filesystem::path file = mFolder / name;
        // The unnamed stream is closed at the end of this statement, before the next one reads the
        // file.
        std::ofstream(file, std::ios::binary) << text;
        TSongFileTOC& entry = mEntries.emplace_back(TSongFile(TPath(DecodeUtf8(file.string())), mPrefs));
        entry.startPage = startPage;
        entry.startCell = startCell;
        return entry;
    }

    std::filesystem::path mFolder;
    TCXPrefValues mPrefs;
    // A list and not a vector: adding an entry does not move the earlier ones, so references from
    // AddEntry stay valid.
    std::list<TSongFileTOC> mEntries;
    bool mSavedNumbering = false;
    bool mSavedReorder = false;
};

TEST_F(TocTest, WritesHeadingAndEntriesInSongbookOrder)
{
    TSingleton<TCXPrefs>::Instance().tableOfContentsPageNumbering = true;
    TSingleton<TCXPrefs>::Instance().reorderTitlesAAnThe = true;
    TSongTOCList toc;
    // Added with Zulu ahead of Alpha to show that the contents keep the order of adding and are
    // not sorted by title.
    toc.Add(AddEntry("z.cho", "{title: Zulu}\n", 3, 0));
    toc.Add(AddEntry("a.cho", "{title: The Alpha}\n{artist: Ann}\n", 0, 0)); // not laid out: no number
    // Has to be set before the recorder is made, since the recorder takes its settings from mPrefs
    // when it is constructed.
    mPrefs.songsPerPage = 1;
    TRecorder recorder(mPrefs);
    EXPECT_EQ(toc.Output(recorder), 1);
    // Each entry is a lyric line followed by BeginSongBody, and a NewSong stands at both ends.
    // Titles appear in display form, with the article moved and the artist added.
    EXPECT_EQ(recorder.log, L"NewSong\n"
                            L"Title(Contents)\n"
                            L"LyricLine(Zulu   ... 3)\n"
                            L"BeginSongBody\n"
                            L"LyricLine(Alpha, The, Ann)\n"
                            L"BeginSongBody\n"
                            L"NewSong\n");
}

// The number shown counts cells when several songs share a sheet, unless
// only physical pages are numbered.
TEST_F(TocTest, PageNumberArithmetic)
{
    struct TCase
    {
        int32_t songsPerPage;
        bool physicalOnly;
        uint16_t startPage;
        uint8_t startCell;
        const wchar_t* line;
    };
    // With 2 or 4 songs per page the number is (page - 1) * songs + cell + 1, so page 2, cell 3
    // with 4 songs gives 4 + 3 + 1 = 8. With 10 or 20 songs, or with physical pages only, the page
    // is shown as it is. Page 0 gives no number, whatever the cell.
    const TCase cases[] = {
        {1, false, 3, 0, L"Song   ... 3"},  {2, false, 3, 0, L"Song   ... 5"},
        {2, false, 3, 1, L"Song   ... 6"},  {4, false, 2, 0, L"Song   ... 5"},
        {4, false, 2, 3, L"Song   ... 8"},  {2, true, 3, 1, L"Song   ... 3"},
        {10, false, 3, 0, L"Song   ... 3"}, {20, false, 7, 1, L"Song   ... 7"},
        {2, false, 0, 1, L"Song"},
    };
    TSingleton<TCXPrefs>::Instance().tableOfContentsPageNumbering = true;
    // One entry serves all cases; its zeros are overwritten in the loop before it is added.
    TSongFileTOC& entry = AddEntry("s.cho", "{title: Song}\n", 0, 0);
    for (const TCase& c : cases) {
        entry.startPage = c.startPage;
        entry.startCell = c.startCell;
        // This setting reaches the recorder through its constructor, while songsPerPage is set on
        // the finished recorder below.
        mPrefs.numberPhysicalPagesOnly = c.physicalOnly;
        TRecorder recorder(mPrefs);
        recorder.songsPerPage = c.songsPerPage;
        // A new list and a new recorder for each case, so a line left over from an earlier case
        // cannot satisfy the search.
        TSongTOCList toc;
        toc.Add(entry);
        toc.Output(recorder);
        // The closing bracket and line feed are part of the search, so "Song" does not match "Song
        // ... 3", nor a 3 the start of 30.
        EXPECT_NE(recorder.log.find(std::wstring(L"LyricLine(") + c.line + L")\n"), std::wstring::npos)
            << "songs per page " << c.songsPerPage << ", page " << c.startPage << ", cell "
            << int(c.startCell);
    }
}

TEST_F(TocTest, NoPageNumbersWhenNumberingIsOff)
{
    // Switched off in the shared instance, after mPrefs was copied. The entry has a valid page 4,
    // so the missing number is due to the switch alone.
    TSingleton<TCXPrefs>::Instance().tableOfContentsPageNumbering = false;
    TSongTOCList toc;
    toc.Add(AddEntry("s.cho", "{title: Song}\n", 4, 1));
    TRecorder recorder(mPrefs);
    toc.Output(recorder);
    EXPECT_EQ(recorder.log, L"NewSong\nTitle(Contents)\nLyricLine(Song)\nBeginSongBody\nNewSong\n");
}

} // namespace
