// The song list follows the songs folder between scans: real files added,
// changed, renamed and removed on disk, and the watcher that reports them,
// also when it has to check the folders periodically.
#include "tests/gui/ShellTestSupport.h"

#include "shell/LibraryWatcher.h"
#include "shell/SongListModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTest>

#include "tests/WaitUntil.h"
#include <QTreeView>

#include <set>

using namespace cxtest;

namespace {

class LibraryWatch : public TWindowFixture
{
protected:
    // Goes through the model attached to the song list view, not dlg->SongModel(), so the titles
    // come in the order of the view's rows. The tests compare whole lists, which checks order as
    // well as content.
    QStringList Titles() const
    {
        QStringList texts;
        const QAbstractItemModel* model = dlg->SongList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }
};

// What a watcher reported, gathered for the test.
struct TReports
{
    // Sets, so repeated reports of one path and the order of reports make no difference.
    // pollingSaid is a counter instead, so that a second announcement would show.
    std::set<std::string> files;
    std::set<std::string> folders;
    int pollingSaid = 0;

    // The lambdas keep a pointer to this object, so it must stay in place and outlive the watcher.
    // The tests declare it before the watcher, which is therefore destroyed first.
    CLibraryWatcher::TCallbacks Callbacks()
    {
        return {[this](const std::string& path) { files.insert(path); },
                [this](const std::string& folder) { folders.insert(folder); }, [this] { ++pollingSaid; }};
    }
};

} // namespace

TEST_F(LibraryWatch, TheSongListFollowsTheFolderWithoutAScan)
{
    AddSong("b.txt", "Beta");
    AddSong("d.txt", "Delta");
    Open();
    // Attached before the files change, so it checks the model's signals through the insertion,
    // move and removal below. In Warning mode an inconsistency is logged as a warning.
    QAbstractItemModelTester tester(&dlg->SongModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    dlg->AddSelectedSongs();
    // Kept for the last check: the changes on disk, even the removal of b.txt, must leave the
    // number of songbook entries alone.
    const int songbookEntries = dlg->PrintListCount();
    EXPECT_EQ(Titles(), (QStringList{"Beta", "Delta"}));

    AddSong("a.txt", "Alpha");
    cxtest::WaitUntil([&] { return Titles() == (QStringList{"Alpha", "Beta", "Delta"}); }, 3000);
    ASSERT_EQ(Titles(), (QStringList{"Alpha", "Beta", "Delta"}));
    // Changed in place: the row moves to its new place.
    AddSong("a.txt", "Gamma");
    cxtest::WaitUntil([&] { return Titles() == (QStringList{"Beta", "Delta", "Gamma"}); }, 3000);
    ASSERT_EQ(Titles(), (QStringList{"Beta", "Delta", "Gamma"}));
    // Renamed: the same song under its new name.
    ASSERT_TRUE(QFile::rename(SongPath("a.txt"), SongPath("c.txt")));
    // The titles cannot show a rename, since Gamma comes from the file's content and reads the
    // same before and after. The wait therefore looks for the new path in the library.
    cxtest::WaitUntil(
        [&] {
            return dlg->SongModel()
                       .Library()
                       .FindByPath(TPath(SongPath("c.txt").toStdWString()))
                       .has_value() == true;
        },
        3000);
    ASSERT_EQ(dlg->SongModel().Library().FindByPath(TPath(SongPath("c.txt").toStdWString())).has_value(),
              true);
    EXPECT_EQ(Titles(), (QStringList{"Beta", "Delta", "Gamma"}));
    ASSERT_TRUE(QFile::remove(SongPath("b.txt")));
    cxtest::WaitUntil([&] { return Titles() == (QStringList{"Delta", "Gamma"}); }, 3000);
    ASSERT_EQ(Titles(), (QStringList{"Delta", "Gamma"}));
    EXPECT_FALSE(dlg->ScanRunning());
    EXPECT_EQ(dlg->PrintListCount(), songbookEntries);
}

TEST(LibraryWatcher, ReportsFilesAndFoldersOfTheTree)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::string top = root.path().toStdString();
    QDir(root.path()).mkpath("sub/deeper");
    TReports reports;
    CLibraryWatcher watcher(reports.Callbacks());
    watcher.Watch(top, true);
    EXPECT_EQ(watcher.WatchedFolders(), 3u);
    EXPECT_FALSE(watcher.Polling());

    WriteFile(root.filePath("sub/deeper/s.cho"), "{title: S}\n");
    // The dot file must go unreported: the comparison wants s.cho to be the one path in the set.
    WriteFile(root.filePath(".hidden.cho"), "{title: H}\n");
    cxtest::WaitUntil([&] { return reports.files == (std::set<std::string>{top + "/sub/deeper/s.cho"}); },
                      3000);
    ASSERT_EQ(reports.files, (std::set<std::string>{top + "/sub/deeper/s.cho"}));

    // A folder moved in brings its files; one moved out goes as a whole.
    QTemporaryDir outside;
    // The folder is filled before it moves, so n.cho is not written inside the watched tree. Its
    // report has to come from the watcher looking into the folder that arrived.
    QDir(outside.path()).mkpath("new");
    WriteFile(outside.filePath("new/n.cho"), "{title: N}\n");
    ASSERT_TRUE(QDir().rename(outside.filePath("new"), root.filePath("new")));
    ASSERT_TRUE(cxtest::WaitUntil([&] { return bool(reports.files.count(top + "/new/n.cho")); }, 3000));
    ASSERT_TRUE(QDir().rename(root.filePath("sub"), outside.filePath("sub")));
    ASSERT_TRUE(cxtest::WaitUntil([&] { return bool(reports.folders.count(top + "/sub")); }, 3000));
    // Root, sub, sub/deeper and new would make four; moving sub away takes deeper with it, which
    // leaves the root and new.
    EXPECT_EQ(watcher.WatchedFolders(), 2u);
}

// Out of watches: the folders are compared every few seconds instead, and
// that is said once.
TEST(LibraryWatcher, ChecksPeriodicallyWhenItCannotWatchEveryFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::string top = root.path().toStdString();
    QDir(root.path()).mkpath("one");
    QDir(root.path()).mkpath("two");
    WriteFile(root.filePath("two/old.cho"), "{title: Old}\n");
    TReports reports;
    // With 1 as the last argument the root, one and two cannot all be watched, so Polling() is
    // already true when Watch returns.
    CLibraryWatcher watcher(reports.Callbacks(), nullptr, 1);
    watcher.Watch(top, true);
    EXPECT_TRUE(watcher.Polling());
    EXPECT_EQ(reports.pollingSaid, 1);

    WriteFile(root.filePath("two/new.cho"), "{title: New}\n");
    ASSERT_TRUE(QFile::remove(root.filePath("two/old.cho")));
    // A removed file comes through the same callback as a new one, so both paths land in files.
    // Three polling intervals are allowed for it.
    const std::set<std::string> expected{top + "/two/new.cho", top + "/two/old.cho"};
    cxtest::WaitUntil([&] { return reports.files == expected; }, 3 * CLibraryWatcher::kPollMilliseconds);
    ASSERT_EQ(reports.files, expected);
    QDir(root.filePath("one")).removeRecursively();
    ASSERT_TRUE(cxtest::WaitUntil([&] { return bool(reports.folders.count(top + "/one")); },
                                  3 * CLibraryWatcher::kPollMilliseconds));
    EXPECT_EQ(reports.pollingSaid, 1);
}
