// The song list: what a scan lists, its order, sorting by a header click,
// the filter box, and the models checked by Qt's model tester.
#include "ShellTestSupport.h"

#include "settings/StringTable.h"
#include "shell/PrintListModel.h"
#include "shell/SongListModel.h"
#include "tests/FilesAsNobody.h"
#include "ui/CX02Ids.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <filesystem>

#include <dirent.h>
#include <unistd.h>

using namespace cxtest;

namespace {

// Each test writes its song files first, then calls Open(), which builds the window and returns
// after the first scan, and then compares what the list shows. The helpers go through the real
// widgets, so they need a window in dlg and see filtering and sorting as a user would. A setting
// changed between SetUp and Open() takes part in the first scan; one changed later needs a rescan.
class SongList : public TWindowFixture
{
protected:
    // Reads from the view's own model, not from SongModel(), so the texts come in the order shown
    // and rows hidden by the filter are left out.
    QStringList Column(int column) const
    {
        QStringList texts;
        const QAbstractItemModel* model = dlg->SongList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }
    QString CountLabel() const
    {
        return dlg->findChild<QLabel*>(ControlObjectName(CxCtl::kSongListLabel))->text();
    }
    // Aims at the middle of the section, away from its borders, where a press would start a column
    // resize. The position is in viewport coordinates, so the click must go to the header's
    // viewport and not to the header itself.
    void ClickHeader(int column)
    {
        QHeaderView* header = dlg->SongList()->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(SongList, SkipsHiddenFilesAndFoldersAndUntitledFiles)
{
    AddSong("song.txt", "Visible");
    AddSong(".hidden.txt", "Hidden File");
    AddSong(".config/inside.txt", "Inside Hidden Folder");
    // Without a title line the file does not count as a song, though its name ends like one.
    WriteFile(SongPath("notes.txt"), "just some words\n");
    Open();
    EXPECT_EQ(Column(0), QStringList{"Visible"});
    EXPECT_EQ(CountLabel(), "Songs available (1):");
}

TEST_F(SongList, RecursionFollowsTheSetting)
{
    AddSong("top.txt", "Top");
    AddSong("sub/deeper/below.txt", "Below");
    Open();
    EXPECT_EQ(Column(0), QStringList{"Top"});

    // ResetPrefs turned recursion off, which is why the first scan found only "Top". The change is
    // made in the shared settings object, and the rescan picks it up without a new window.
    Prefs().songsPathRecurse = true;
    QTest::keyClick(dlg.get(), Qt::Key_F5);
    // The spy inside is created after the key press, so this relies on the scan reporting its end
    // later, from the event loop, and not during the key press.
    WaitForScan();
    EXPECT_EQ(Column(0), (QStringList{"Below", "Top"}));
}

TEST_F(SongList, EmptyFolderDisablesAdd)
{
    Open();
    EXPECT_EQ(CountLabel(), "Songs available (0):");
    EXPECT_FALSE(dlg->findChild<QPushButton*>(ControlObjectName(CxCtl::kAdd))->isEnabled());
    // An empty folder is a normal state: it raises no question, unlike a missing one.
    EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(SongList, MissingFolderIsAskedAboutAndListsNothing)
{
    // The question replaces message 201, which is not said a second time.
    Prefs().songsPath = TPath((songs.path() + "/gone").toStdWString());
    Open();
    // Fatal on purpose, because the next lines index the first prompt.
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_TRUE(prompts->asked[0].text.contains(songs.path() + "/gone"));
    EXPECT_EQ(prompts->asked[0].buttons, TPromptButtons::YesNo);
    EXPECT_EQ(dlg->SongModel().rowCount(), 0);
}

// A subfolder that cannot be read is named in message 213; the songs
// elsewhere are listed all the same.
TEST_F(SongList, UnreadableSubfolderIsNamedAndTheRestListed)
{
    AddSong("a.txt", "Alpha");
    AddSong("locked/b.txt", "Beta");
    AddSong("open/c.txt", "Gamma");
    Prefs().songsPathRecurse = true;
    Open();
    // The baseline: with all folders readable the three songs are found and nothing is said.
    // Beta's absence later can then only come from the changed rights.
    ASSERT_EQ(Column(0), (QStringList{"Alpha", "Beta", "Gamma"}));
    ASSERT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join("\n").toStdString();

    // Others may pass through the songs folder, but not into "locked".
    namespace fs = std::filesystem;
    const fs::path folder = songs.path().toStdString();
    // The rights are added to those the owner has. Whoever the scan runs as must be able to list
    // this folder, or the whole scan would fail instead of the one subfolder.
    fs::permissions(folder,
                    fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    fs::perm_options::add);
    fs::permissions(folder / "locked", fs::perms::none);
    {
        const TFilesAsNobody nobody;
        // A probe: if the folder opens despite its mode, the scan would read it too and the case
        // cannot be set up, so the test is skipped and not failed.
        DIR* dir = ::opendir(SongPath("locked").toLocal8Bit().constData());
        if (dir) {
            ::closedir(dir);
            fs::permissions(folder / "locked", fs::perms::owner_all);
            GTEST_SKIP() << "this process reads folders of mode 000 and cannot give that up";
        }
        // The scan thread starts here and inherits the lowered rights.
        QTest::keyClick(dlg.get(), Qt::Key_F5);
        // Waiting inside the block keeps the lowered rights in force until the scan has ended.
        WaitForScan();
    }
    // Given back before any check, since a failed ASSERT leaves the test at once and the temporary
    // folder could not be emptied with a locked one inside. A timeout in WaitForScan leaves only
    // that helper, so this line still runs.
    fs::permissions(folder / "locked", fs::perms::owner_all);
    EXPECT_EQ(Column(0), (QStringList{"Alpha", "Gamma"}));
    EXPECT_EQ(CountLabel(), "Songs available (2):");
    ASSERT_EQ(prompts->asked.size(), 1u) << prompts->AskedTexts().join("\n").toStdString();
    EXPECT_EQ(prompts->asked[0].text.toStdString(),
              CxFormat(CxStr::kScanProblemFile, SongPath("locked")).toStdString());
    EXPECT_EQ(prompts->asked[0].icon, TPromptIcon::Information);
}

// The title number is i * 7919 % 600, which steps by 119: f0000 holds "Song 0000", f0001 "Song
// 0119", f0006 "Song 0114". As 119 and 600 share no factor, each number from 0 to 599 comes up
// exactly once. Padding to four digits makes text order equal number order, so a plain sort gives
// the expected list.
TEST_F(SongList, ManySongsArriveInOrderAndCount)
{
    // More than one batch, found in an order unlike the title order.
    for (int i = 0; i < 600; ++i)
        AddSong(QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0')),
                QStringLiteral("Song %1").arg((i * 7919) % 600, 4, 10, QLatin1Char('0')));
    Open();
    // In Fatal mode the tester aborts the program at the first broken model rule instead of
    // recording a failed check.
    QAbstractItemModelTester tester(&dlg->SongModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList titles = Column(0);
    ASSERT_EQ(titles.size(), 600);
    QStringList sorted = titles;
    sorted.sort();
    EXPECT_EQ(titles, sorted);
    EXPECT_EQ(CountLabel(), "Songs available (600):");
}

TEST_F(SongList, HeaderClicksFollowTheDirectionRule)
{
    AddSong("1.txt", "Alpha", "G", "Zed");
    AddSong("2.txt", "Beta", "A", "Mia");
    AddSong("3.txt", "Gamma", "C", "Abe");
    Open();
    QAbstractItemModelTester tester(&dlg->SongModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct TStep
    {
        int column;
        QStringList titles;
    };
    // The steps share one window and each depends on the sort the one before it left, so they
    // cannot be reordered. Titles, keys and artists each give a different order: by key, A, C, G
    // puts Beta first and Alpha last.
    const TStep steps[] = {
        // The list starts ascending by song, so the first click on it descends.
        {0, {"Gamma, Abe", "Beta, Mia", "Alpha, Zed"}},
        {1, {"Beta, Mia", "Gamma, Abe", "Alpha, Zed"}}, // Key ascending
        {1, {"Alpha, Zed", "Gamma, Abe", "Beta, Mia"}}, // Key again: descending
        {2, {"Gamma, Abe", "Beta, Mia", "Alpha, Zed"}}, // Artist ascending
        {0, {"Alpha, Zed", "Beta, Mia", "Gamma, Abe"}}, // Song after another column: ascending
    };
    for (const TStep& step : steps) {
        ClickHeader(step.column);
        EXPECT_EQ(Column(0), step.titles) << "after a click on column " << step.column;
    }
}

TEST_F(SongList, FilterNarrowsWithoutChangingOrder)
{
    AddSong("1.txt", "Café Song", "Em", "Zoë");
    AddSong("2.txt", "Another", "C", "Chloé");
    AddSong("3.txt", "Plain", "Am");
    AddSong("4.txt", "Zebra", "D", "Cafeteria Band");
    Open();
    QAbstractItemModelTester tester(&dlg->FilterModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QLineEdit* filter = dlg->FilterBox();
    // Case and accents are ignored and the artist counts too: "CAFE" finds "Café Song" by its
    // title and "Zebra" by "Cafeteria Band".
    QTest::keyClicks(filter, "CAFE");
    EXPECT_EQ(Column(0), (QStringList{"Café Song, Zoë", "Zebra, Cafeteria Band"}));
    EXPECT_EQ(CountLabel(), "Songs available (2 of 4):");

    // Typing appends to the text in the box, so it is emptied before each new filter.
    filter->clear();
    QTest::keyClicks(filter, "zoe");
    EXPECT_EQ(Column(0), QStringList{"Café Song, Zoë"});

    filter->clear();
    QTest::keyClicks(filter, "am");
    // Neither title nor artist contains "am" here; "Plain" is found by its key, Am.
    EXPECT_EQ(Column(0), QStringList{"Plain"});

    // Add takes what is shown.
    dlg->SongList()->selectAll();
    QTest::mouseClick(dlg->findChild<QPushButton*>(ControlObjectName(CxCtl::kAdd)), Qt::LeftButton);
    // One song and not four: selecting all reaches only the rows the filter lets through.
    ASSERT_EQ(dlg->PrintModel().Count(), 1);
    EXPECT_EQ(dlg->PrintModel().Item(0).displayTitle, L"Plain");

    filter->clear();
    EXPECT_EQ(CountLabel(), "Songs available (4):");
    EXPECT_EQ(Column(0).size(), 4);
}

// A scan's later batches land all over the list: the rows end where
// inserting the songs one by one puts them (equal titles, case ignored, in
// the order they came), through a filter as well, and the selected and
// current song stay selected and current.
TEST_F(SongList, BatchesLandWhereOneByOneInsertionPutsThem)
{
    struct TSong
    {
        const char* title;
        const char* key;
    };
    // "Kiwi" comes in three batches and "Apple" in two spellings. The keys differ, so they show
    // which of the equal titles landed where.
    const std::vector<std::vector<TSong>> batches = {
        {{"Mango", "A"}, {"Apple", "B"}, {"Kiwi", "G"}},
        {{"Banana", "C"}, {"Kiwi", "A"}, {"Zucchini", "D"}, {"apple", "E"}, {"Cherry", "F"}},
        {{"Kiwi", "C"}, {"Avocado", "Bb"}, {"Aardvark", "Eb"}},
        {{"Lime", "F#"}},
    };
    const TCXPrefValues prefs = Prefs().Snapshot();
    // Counts on across the batches, so that no file overwrites an earlier one.
    int files = 0;
    std::vector<std::vector<std::unique_ptr<TLibraryEntry>>> entries(batches.size());
    for (std::size_t batch = 0; batch < batches.size(); ++batch) {
        for (const TSong& song : batches[batch]) {
            const QString name = QStringLiteral("%1.txt").arg(files++);
            AddSong(name, QString::fromUtf8(song.title), QString::fromUtf8(song.key));
            entries[batch].push_back(std::make_unique<TLibraryEntry>(TPath(SongPath(name).toStdWString()), prefs));
            entries[batch].back()->MakeTexts(prefs);
        }
    }
    // The same songs one at a time.
    CSongListModel oneByOne;
    for (const auto& batch : entries) {
        for (const auto& entry : batch) {
            std::vector<std::unique_ptr<TLibraryEntry>> one;
            // A second entry is made from the same song, because inserting hands over ownership
            // and the originals are still needed for the batches. This loop must therefore run
            // before those are moved away.
            one.push_back(std::make_unique<TLibraryEntry>(entry->song));
            one.back()->MakeTexts(prefs);
            oneByOne.InsertEntries(std::move(one));
        }
    }

    // From here on "songs" is this model and hides the fixture's songs folder.
    CSongListModel songs;
    QAbstractItemModelTester songsTester(&songs, QAbstractItemModelTester::FailureReportingMode::Fatal);
    CSongFilterModel filter;
    filter.setSourceModel(&songs);
    QAbstractItemModelTester filterTester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTreeView view;
    view.setModel(&filter);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    const auto rows = [](const QAbstractItemModel& model) {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, 0).data().toString() + QLatin1Char(' ') + model.index(row, 1).data().toString();
        return texts;
    };
    const auto selected = [&view] {
        QStringList texts;
        for (const QModelIndex& index : view.selectionModel()->selectedRows())
            texts << index.data().toString() + QLatin1Char(' ') + index.siblingAtColumn(1).data().toString();
        return texts;
    };
    const auto current = [&view] {
        return view.currentIndex().data().toString() + QLatin1Char(' ') +
               view.currentIndex().siblingAtColumn(1).data().toString();
    };

    songs.InsertEntries(std::move(entries[0]));
    // The first batch sorts to Apple, Kiwi, Mango, so row 1 is "Kiwi G".
    view.selectionModel()->setCurrentIndex(filter.index(1, 0), QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    ASSERT_EQ(current(), "Kiwi G");
    songs.InsertEntries(std::move(entries[1]));
    // Apple, apple, Banana and Cherry now stand before it, so the song has moved from row 1 to row
    // 4. Selection and current row must follow the song, not the row number.
    EXPECT_EQ(current(), "Kiwi G");
    EXPECT_EQ(selected(), QStringList{"Kiwi G"});

    filter.SetFilterText(QStringLiteral("kiwi"));
    // Inserted while the filter is on: only "Kiwi C" may show, after the two earlier ones. Avocado
    // and Aardvark go in unseen and must be in place once the filter is cleared.
    songs.InsertEntries(std::move(entries[2]));
    EXPECT_EQ(rows(filter), (QStringList{"Kiwi G", "Kiwi A", "Kiwi C"}));
    filter.SetFilterText({});
    songs.InsertEntries(std::move(entries[3]));

    EXPECT_EQ(rows(songs), rows(oneByOne));
    // The order is also spelled out, since two models with the same mistake would still agree with
    // each other.
    EXPECT_EQ(rows(songs),
              (QStringList{"Aardvark Eb", "Apple B", "apple E", "Avocado Bb", "Banana C", "Cherry F", "Kiwi G",
                           "Kiwi A", "Kiwi C", "Lime F#", "Mango A", "Zucchini D"}));
    EXPECT_EQ(rows(filter), rows(songs));
    EXPECT_EQ(current(), "Kiwi G");
    EXPECT_EQ(selected(), QStringList{"Kiwi G"});
}

TEST_F(SongList, CtrlASelectsAllSongsWhenTheListHasTheFocus)
{
    AddSong("1.txt", "One");
    AddSong("2.txt", "Two");
    Open();
    dlg->activateWindow();
    dlg->SongList()->setFocus();
    QTest::keyClick(dlg->SongList(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dlg->SongList()->selectionModel()->selectedRows().size(), 2);
}

} // namespace

namespace {

class SongListScan : public cxtest::TWindowFixture
{
};

// Rescans started while a scan runs stop it first; nothing of the stopped
// scans reaches the list, so every song is listed exactly once.
TEST_F(SongListScan, RescanDuringAScanListsEverySongOnce)
{
    for (int i = 0; i < 1500; ++i)
        AddSong(QStringLiteral("s%1.txt").arg(i), QStringLiteral("Title %1").arg(i, 4, 10, QLatin1Char('0')));
    // Built by hand because Open() returns only after the first scan has ended, and this test must
    // interrupt it.
    auto fakePrompts = std::make_unique<TFakeShellPrompts>();
    prompts = fakePrompts.get();
    dlg = std::make_unique<CCX02Dlg>(TStartupOptions{}, std::move(fakePrompts),
                                     std::make_unique<TFakeShellDesktop>());
    // Made before the window is shown, so that it counts the end of every scan, the first one
    // included.
    QSignalSpy finished(dlg.get(), &CCX02Dlg::scanFinished);
    dlg->show();
    QCoreApplication::processEvents(); // the first scan starts
    dlg->OnRescanMessage();
    QTest::keyClick(dlg.get(), Qt::Key_F5);
    ASSERT_TRUE(finished.wait(20000));
    // The wait keeps the event loop running, so a late signal would still arrive and be counted.
    QTest::qWait(200); // a stopped scan would have finished by now
    // Three scans were asked for, but only the last may report its end.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(dlg->SongModel().rowCount(), 1500);
    EXPECT_FALSE(dlg->ScanRunning());
}

} // namespace
