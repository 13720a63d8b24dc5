// The library scan: what is listed, in what order, and how a scan stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include "chords/CXChords.h"
#include "platform/Codepage.h"
#include "platform/Collate.h"
#include "platform/FileNames.h"
#include "prefs/CXPrefs.h"
#include "song/Library.h"
#include "song/SongChecker.h"
#include "song/SongTitles.h"
#include "tests/FilesAsNobody.h"

namespace {

// prefix, the number and suffix as one text.
std::string Numbered(const char* prefix, int number, const char* suffix)
{
    std::string text = prefix;
    text += std::to_string(number);
    text += suffix;
    return text;
}

// True when the folder cannot be opened for listing.
bool FolderIsRefused(const std::filesystem::path& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return true;
    ::closedir(dir);
    return false;
}

class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder = std::filesystem::temp_directory_path() / ("cx-library-" + std::to_string(::getpid()));
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        mPrefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        mPrefs.reorderTitlesAAnThe = true;
        mPrefs.transpose = 0;
        mOptions.folder = TPath(DecodeUtf8(mFolder.string()));
        mOptions.prefs = &mPrefs;
    }
    void TearDown() override
    {
        std::filesystem::permissions(mFolder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(mFolder);
    }

    void Write(const std::string& relative, const std::string& text)
    {
        const std::filesystem::path file = mFolder / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // Display titles in list order.
    std::vector<std::wstring> Titles(const TSongLibrary& library) const
    {
        std::vector<std::wstring> titles;
        for (std::size_t i = 0; i < library.Size(); ++i)
            titles.push_back(library[i].displayTitle);
        return titles;
    }

    std::filesystem::path mFolder;
    TCXPrefValues mPrefs;
    TLibraryScanOptions mOptions;
};

TEST_F(LibraryTest, ListsTitledSongsInTitleOrder)
{
    Write("b.cho", "{title: banana}\n{key: G}\n{artist: Bob}\n");
    Write("a.txt", "{title: The Apple}\n{capo: 2}\n{key: C}\n");
    Write("c", "{title: Cherry}\n");                  // no extension needed
    Write("untitled.cho", "[C]Words but no title\n"); // not listed
    Write("empty.cho", "");                           // not listed
    Write(".hidden.cho", "{title: Hidden}\n");        // dot names are skipped
    Write(".dotfolder/x.cho", "{title: In Dot Folder}\n");
    Write("sub/deep/d.cho", "{title: Date}\n"); // only with recursion
    TSongLibrary library;
    const TLibraryScanResult result = ScanLibrary(mOptions, library);
    EXPECT_EQ(result.status, TLibraryScanStatus::Ok);
    EXPECT_EQ(result.count, 3u);
    EXPECT_EQ(Titles(library), (std::vector<std::wstring>{L"Apple, The", L"banana, Bob", L"Cherry"}));
    EXPECT_EQ(library[0].keyText, L"D (Capo 2)");
    EXPECT_EQ(library[1].keyText, L"G");
    EXPECT_EQ(library[1].artistText, L"Bob");
    // The entry keeps the sort title's collation key, not the title itself.
    EXPECT_EQ(SortTitle(library[1].song, mPrefs), L"banana BobBob");
    EXPECT_EQ(library[1].sortKey, CollationKeyNoCaseNoWidth(L"banana BobBob"));
    EXPECT_EQ(library[1].FileName(), L"b.cho");
    // A listed song holds no text; an output loads it when needed.
    EXPECT_FALSE(library[0].song.HasText());

    mOptions.recurse = true;
    TSongLibrary recursive;
    EXPECT_EQ(ScanLibrary(mOptions, recursive).count, 4u);
    EXPECT_EQ(Titles(recursive),
              (std::vector<std::wstring>{L"Apple, The", L"banana, Bob", L"Cherry", L"Date"}));
}

// A caller that keeps the list itself receives every song, in the order
// found, and the library it passed stays empty.
TEST_F(LibraryTest, SongsCanBeTakenOver)
{
    Write("b.cho", "{title: Banana}\n");
    Write("a.cho", "{title: Apple}\n");
    Write("c.cho", "no title here\n");
    std::vector<std::unique_ptr<TLibraryEntry>> taken;
    mOptions.take = [&](std::unique_ptr<TLibraryEntry> entry) { taken.push_back(std::move(entry)); };
    TSongLibrary library;
    const TLibraryScanResult result = ScanLibrary(mOptions, library);
    EXPECT_EQ(result.count, 2u);
    EXPECT_TRUE(library.Empty());
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0]->displayTitle, L"Apple");
    EXPECT_EQ(taken[1]->displayTitle, L"Banana");
    EXPECT_FALSE(taken[1]->sortKey.empty());
}

// Equal titles stay in the order they were found (file names within a
// folder are visited in byte order); a title after all others is appended.
TEST_F(LibraryTest, InsertionIsStable)
{
    Write("1.cho", "{title: Same}\n{subtitle: one}\n");
    Write("2.cho", "{title: same}\n");
    Write("3.cho", "{title: SAME}\n");
    Write("4.cho", "{title: Same!}\n");
    Write("5.cho", "{title: Alpha}\n");
    TSongLibrary library;
    ScanLibrary(mOptions, library);
    EXPECT_EQ(Titles(library),
              (std::vector<std::wstring>{L"Alpha", L"same", L"SAME", L"Same!", L"Same (one)"}));

    TSongLibrary inserted;
    for (std::size_t i = library.Size(); i-- > 0;)
        inserted.Insert(library[i].song, mPrefs);
    EXPECT_EQ(Titles(inserted),
              (std::vector<std::wstring>{L"Alpha", L"Same!", L"SAME", L"same", L"Same (one)"}));

    // Many at once, onto a list that already holds some, as one by one: the
    // entries already listed come first among equals.
    TSongLibrary merged;
    merged.Insert(library[3].song, mPrefs);
    merged.Insert(library[1].song, mPrefs);
    std::vector<std::unique_ptr<TLibraryEntry>> more;
    for (std::size_t i = library.Size(); i-- > 0;) {
        more.push_back(std::make_unique<TLibraryEntry>(library[i].song));
        more.back()->MakeTexts(mPrefs);
    }
    merged.InsertAll(std::move(more));
    EXPECT_EQ(Titles(merged), (std::vector<std::wstring>{L"Alpha", L"Same!", L"same", L"Same!", L"SAME",
                                                         L"same", L"Same (one)"}));
}

TEST_F(LibraryTest, SortByColumnKeepsEqualRowsInOrder)
{
    Write("a.cho", "{title: A}\n{key: G}\n{artist: Zed}\n");
    Write("b.cho", "{title: B}\n{key: C}\n{artist: Amy}\n");
    Write("c.cho", "{title: C}\n{key: G}\n{artist: Amy}\n");
    TSongLibrary library;
    ScanLibrary(mOptions, library);
    library.Sort(TLibraryColumn::Key, false);
    EXPECT_EQ(Titles(library), (std::vector<std::wstring>{L"B, Amy", L"A, Zed", L"C, Amy"}));
    library.Sort(TLibraryColumn::Artist, true);
    EXPECT_EQ(Titles(library), (std::vector<std::wstring>{L"A, Zed", L"B, Amy", L"C, Amy"}));
    library.Sort(TLibraryColumn::Song, false);
    EXPECT_EQ(Titles(library), (std::vector<std::wstring>{L"A, Zed", L"B, Amy", L"C, Amy"}));
}

TEST_F(LibraryTest, FindByFileNameIsExactAndFirst)
{
    Write("x/song.cho", "{title: Zulu}\n");
    Write("y/song.cho", "{title: Alpha}\n");
    mOptions.recurse = true;
    TSongLibrary library;
    ScanLibrary(mOptions, library);
    EXPECT_EQ(library.FindByFileName(L"song.cho"), std::optional<std::size_t>(0));
    EXPECT_EQ(library[0].displayTitle, L"Alpha");
    EXPECT_EQ(library.FindByFileName(L"Song.cho"), std::nullopt);
    EXPECT_EQ(library.FindByFileName(L""), std::nullopt);
}

TEST_F(LibraryTest, AbortStopsTheWalk)
{
    for (int i = 0; i < 30; ++i)
        Write(Numbered("s", 100 + i, ".cho"), Numbered("{title: Song ", 100 + i, "}\n"));
    std::atomic<bool> abort{false};
    mOptions.abort = &abort;
    std::vector<std::size_t> progress;
    mOptions.progress = [&](std::size_t count) {
        progress.push_back(count);
        if (count == 10)
            abort = true;
    };
    TSongLibrary library;
    const TLibraryScanResult result = ScanLibrary(mOptions, library);
    EXPECT_EQ(result.status, TLibraryScanStatus::Aborted);
    EXPECT_EQ(library.Size(), 10u);
    EXPECT_EQ(progress, (std::vector<std::size_t>{10, 10}));
}

TEST_F(LibraryTest, ProgressAndAddedCallbacks)
{
    for (int i = 0; i < 12; ++i)
        Write(Numbered("s", 10 + i, ".cho"), Numbered("{title: T", 10 + i, "}\n"));
    Write("sub/x.cho", "{title: A}\n");
    mOptions.recurse = true;
    std::vector<std::size_t> progress;
    std::vector<std::size_t> indexes;
    mOptions.progress = [&](std::size_t count) { progress.push_back(count); };
    mOptions.added = [&](const TLibraryEntry& entry, std::size_t index) {
        indexes.push_back(index);
        EXPECT_FALSE(entry.displayTitle.empty());
    };
    TSongLibrary library;
    EXPECT_EQ(ScanLibrary(mOptions, library).count, 13u);
    EXPECT_EQ(progress, (std::vector<std::size_t>{10, 13, 13})); // tenth song, end of sub, end of the top
    ASSERT_EQ(indexes.size(), 13u);
    EXPECT_EQ(indexes.back(), 0u); // "A" is placed before every "T.."
}

TEST_F(LibraryTest, FolderProblems)
{
    TSongLibrary library;
    mOptions.folder = TPath(DecodeUtf8((mFolder / "absent").string()));
    EXPECT_EQ(ScanLibrary(mOptions, library).status, TLibraryScanStatus::FolderMissing);
    Write("file.cho", "{title: F}\n");
    mOptions.folder = TPath(DecodeUtf8((mFolder / "file.cho").string()));
    EXPECT_EQ(ScanLibrary(mOptions, library).status, TLibraryScanStatus::FolderMissing);
    mOptions.folder = TPath();
    EXPECT_EQ(ScanLibrary(mOptions, library).status, TLibraryScanStatus::FolderMissing);
    EXPECT_TRUE(library.Empty());
}

TEST_F(LibraryTest, UnreadableSongsFolder)
{
    TSongLibrary library;
    std::filesystem::create_directory(mFolder / "locked");
    std::filesystem::permissions(mFolder / "locked", std::filesystem::perms::none);
    mOptions.folder = TPath(DecodeUtf8((mFolder / "locked").string()));
    TLibraryScanResult result;
    {
        const TFilesAsNobody nobody;
        if (!FolderIsRefused(mFolder / "locked"))
            GTEST_SKIP() << "this process reads folders of mode 000 and cannot give that up";
        result = ScanLibrary(mOptions, library);
    }
    std::filesystem::permissions(mFolder / "locked", std::filesystem::perms::owner_all);
    EXPECT_EQ(result.status, TLibraryScanStatus::Unreadable);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(library.Empty());
}

// A subfolder that cannot be read is named in the result with the reason;
// the songs beside it and in the folders after it are listed.
TEST_F(LibraryTest, UnreadableSubfolderIsReportedAndTheWalkGoesOn)
{
    Write("a.cho", "{title: Alpha}\n");
    Write("b-locked/inside.cho", "{title: Hidden Inside}\n");
    Write("c/deep.cho", "{title: Deep}\n");
    Write("z.cho", "{title: Zulu}\n");
    std::filesystem::permissions(mFolder / "b-locked", std::filesystem::perms::none);
    mOptions.recurse = true;
    TSongLibrary library;
    TLibraryScanResult result;
    {
        const TFilesAsNobody nobody;
        if (!FolderIsRefused(mFolder / "b-locked"))
            GTEST_SKIP() << "this process reads folders of mode 000 and cannot give that up";
        result = ScanLibrary(mOptions, library);
    }
    EXPECT_EQ(result.status, TLibraryScanStatus::Ok);
    EXPECT_EQ(result.count, 3u);
    EXPECT_EQ(Titles(library), (std::vector<std::wstring>{L"Alpha", L"Deep", L"Zulu"}));
    ASSERT_EQ(result.skippedFolders.size(), 1u);
    EXPECT_EQ(result.skippedFolders[0].path, DecodeUtf8((mFolder / "b-locked").string()));
    EXPECT_EQ(result.skippedFolders[0].error, ErrorText(EACCES));

    // Without recursion subfolders are not read, so none is skipped.
    mOptions.recurse = false;
    TSongLibrary flat;
    const TFilesAsNobody nobody;
    EXPECT_TRUE(ScanLibrary(mOptions, flat).skippedFolders.empty());
}

// Long folders are read by two threads; the list must come out as one
// thread reading in name order makes it: equal titles in the order found,
// a subfolder's songs between the files around it.
TEST_F(LibraryTest, SongsReadTogetherKeepTheOrderFound)
{
    for (int i = 0; i < 150; ++i) {
        const std::string title = i % 3 == 0 ? "Same" : Numbered("Song ", 1000 - i, "");
        Write(Numbered("f", 1000 + i, ".cho"), "{title: " + title + "}\n{key: G}\n[C]la\n");
        if (i % 50 == 0) // folders among the files
            Write(Numbered("f", 1000 + i, "-dir/inner.cho"), "{title: Same}\n");
    }
    Write("f1075.cho", "no title\n");
    mOptions.recurse = true;
    std::vector<std::wstring> found; // file paths in the order handed on
    mOptions.take = [&](std::unique_ptr<TLibraryEntry> entry) { found.push_back(entry->song.Path().Text()); };
    TSongLibrary unused;
    const TLibraryScanResult result = ScanLibrary(mOptions, unused);
    EXPECT_EQ(result.count, 152u);
    std::vector<std::wstring> expected;
    const std::wstring folder = DecodeUtf8(mFolder.string()) + L"/";
    for (int i = 0; i < 150; ++i) {
        if (i % 50 == 0) // "-" sorts before "."
            expected.push_back(folder + DecodeUtf8(Numbered("f", 1000 + i, "-dir/inner.cho")));
        if (i != 75)
            expected.push_back(folder + DecodeUtf8(Numbered("f", 1000 + i, ".cho")));
    }
    EXPECT_EQ(found, expected);

    mOptions.take = nullptr;
    TSongLibrary library;
    ScanLibrary(mOptions, library);
    ASSERT_EQ(library.Size(), 152u);
    // The equal titles first, in the order found.
    std::vector<std::wstring> same;
    for (std::size_t i = 0; i < library.Size() && library[i].displayTitle == L"Same"; ++i)
        same.push_back(library[i].song.Path().Text());
    ASSERT_EQ(same.size(), 52u);
    EXPECT_TRUE(std::is_sorted(same.begin(), same.end()));
    EXPECT_EQ(library[52].displayTitle, L"Song 851");

    // Work on every song beside the reading, with its text still held, and
    // the songs still handed on in the order found.
    mOptions.makeTexts = false;
    mOptions.keepText = true;
    mOptions.take = [&](std::unique_ptr<TLibraryEntry> entry) {
        EXPECT_TRUE(entry->displayTitle.empty());
        found.push_back(entry->song.Path().Text());
    };
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::size_t prepared = 0;
    std::size_t held = 0;
    mOptions.prepare = [&](TLibraryEntry& entry) {
        const std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++prepared;
        held += entry.song.HasText() ? 1 : 0;
    };
    found.clear();
    ScanLibrary(mOptions, unused);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(prepared, 152u);
    EXPECT_EQ(held, 152u);
    EXPECT_LE(threads.size(), 2u);
}

// Songs checked by the reading threads as they are read, while the user's
// chords change on another thread: each check sees the chord table before or
// after a change. Run under ThreadSanitizer as well.
TEST_F(LibraryTest, SongsAreCheckedBesideTheReadingWhileTheChordsChange)
{
    for (int i = 0; i < 60; ++i)
        Write(Numbered("s", 1000 + i, ".cho"), "{title: Song}\n[C]la [Xq7]la [G]la [Xq7]\n");
    Cantabrix::TCXChords& table = Cantabrix::TCXChords::Instance();
    const std::vector<Cantabrix::TChordDef> before = table.UserDefinitions();
    std::vector<Cantabrix::TChordDef> with = before;
    with.emplace_back(L"Xq7", Cantabrix::TFrets{0, 0, 0, 0, 0, 0}, 1, Cantabrix::kSourceUser);
    const TSongChecker checker(mPrefs);
    std::atomic<int> torn{0};
    mOptions.makeTexts = false;
    mOptions.keepText = true;
    mOptions.prepare = [&](TLibraryEntry& entry) {
        const std::size_t warnings = checker.Check(entry.song).warnings.size();
        if (warnings != 0 && warnings != 2)
            ++torn;
    };
    mOptions.take = [](std::unique_ptr<TLibraryEntry>) {};
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (int round = 0; !done.load(); ++round)
            table.ReplaceUserDefinitions(round % 2 ? before : with);
        table.ReplaceUserDefinitions(before);
    });
    TSongLibrary unused;
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(ScanLibrary(mOptions, unused).count, 60u);
    done = true;
    editor.join();
    EXPECT_EQ(torn, 0);
    // The table as it was: the chord is undefined again.
    TSongFile song(TPath(DecodeUtf8((mFolder / "s1000.cho").string())), mPrefs);
    EXPECT_EQ(checker.Check(song).warnings.size(), 2u);
}

// The main window scans on a worker thread and stops it by raising the flag
// from its own thread.
TEST_F(LibraryTest, ThreadStopsScanFromOutside)
{
    for (int i = 0; i < 200; ++i)
        Write(Numbered("s", 1000 + i, ".cho"), Numbered("{title: Song ", 1000 + i, "}\n[C]la\n"));
    std::atomic<bool> abort{false};
    std::atomic<bool> reached{false};
    mOptions.abort = &abort;
    // The scan waits at its twentieth song until the flag is up, so the test
    // does not depend on how fast either thread runs.
    mOptions.progress = [&](std::size_t count) {
        if (count != 20)
            return;
        reached = true;
        while (!abort)
            std::this_thread::yield();
    };
    TSongLibrary library;
    TLibraryScanResult result;
    std::thread scan([&] { result = ScanLibrary(mOptions, library); });
    while (!reached)
        std::this_thread::yield();
    abort = true;
    scan.join();
    EXPECT_EQ(result.status, TLibraryScanStatus::Aborted);
    EXPECT_EQ(result.count, 20u);
    EXPECT_EQ(library.Size(), 20u);
}

// A symbolic link back to a folder above must not make the walk endless.
TEST_F(LibraryTest, LinkLoopsAreWalkedOnce)
{
    Write("sub/song.cho", "{title: Once}\n");
    std::filesystem::create_directory_symlink(mFolder, mFolder / "sub" / "loop");
    mOptions.recurse = true;
    TSongLibrary library;
    EXPECT_EQ(ScanLibrary(mOptions, library).status, TLibraryScanStatus::Ok);
    EXPECT_EQ(Titles(library), (std::vector<std::wstring>{L"Once"}));
}

} // namespace

namespace {

// The list orders by collation keys; they must order exactly as the
// comparison the list is specified with.
TEST(LibraryOrderTest, CollationKeysAgreeWithTheComparison)
{
    const std::wstring texts[] = {L"",      L"a",      L"A",   L"b",    L"Apple",     L"apple", L"Äpfel",
                                  L"Zebra", L"ＡＢＣ", L"ABC", L"abc ", L"Same one",  L"Same",  L"10",
                                  L"9",     L"éte",    L"ete", L"Été",  L"\U0001D11E"};
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const std::wstring& a : texts)
        for (const std::wstring& b : texts) {
            const std::string ka = CollationKeyNoCaseNoWidth(a);
            const std::string kb = CollationKeyNoCaseNoWidth(b);
            EXPECT_EQ(sign(ka.compare(kb)), sign(CompareNoCaseNoWidth(a, b)))
                << EncodeUtf8(a) << " / " << EncodeUtf8(b);
        }
}

} // namespace

namespace {

TEST_F(LibraryTest, NamesThatAreNotUtf8AreListedAndOpenAgain)
{
    Write("caf\xE9.cho", "{title: Caf\xC3\xA9}\n[C]la\n"); // a Latin-1 name
    Write("ok.cho", "{title: Ok}\n");
    TSongLibrary library;
    EXPECT_EQ(ScanLibrary(mOptions, library).status, TLibraryScanStatus::Ok);
    ASSERT_EQ(Titles(library), (std::vector<std::wstring>{L"Caf\u00E9", L"Ok"}));
    const TLibraryEntry& entry = library[0];
    EXPECT_EQ(entry.song.Path().NativeText(), (mFolder / "caf\xE9.cho").string());
    EXPECT_EQ(DisplayFileName(entry.FileName()), L"caf\u00E9.cho");
    TSongFile copy(entry.song);
    EXPECT_TRUE(copy.LoadText());
}

TEST_F(LibraryTest, AFinishedScanIsNotReportedAsStopped)
{
    Write("a.cho", "{title: A}\n");
    Write("b.cho", "{title: B}\n");
    std::atomic<bool> abort{false};
    mOptions.abort = &abort;
    // Raised at the last progress report, after every entry was read.
    mOptions.progress = [&](std::size_t count) {
        if (count == 2)
            abort = true;
    };
    TSongLibrary library;
    const TLibraryScanResult result = ScanLibrary(mOptions, library);
    EXPECT_EQ(result.status, TLibraryScanStatus::Ok);
    EXPECT_EQ(library.Size(), 2u);
}

} // namespace
