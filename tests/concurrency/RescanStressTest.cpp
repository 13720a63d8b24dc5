// Rescans from every source at random moments: the keyboard, the session
// bus's signal, the folder watcher, during output jobs and while a question
// is open. Nothing may crash and no songbook entry may be lost or changed.
// Also run under ThreadSanitizer, which sees every hand-over between the
// scan's worker and the window.
#include "tests/gui/ShellTestSupport.h"

#include "shell/CX02App.h"
#include "shell/LibraryScan.h"
#include "shell/OutputCommands.h"
#include "shell/PrintListModel.h"
#include "shell/SongListModel.h"
#include "song/Songbook.h"
#include "ui/CX02Ids.h"

#include <QTest>
#include <QTreeView>

#include <random>

using namespace cxtest;

namespace {

constexpr int kSongs = 300;

class RescanStress : public TWindowFixture
{
protected:
    void SetUp() override
    {
        TWindowFixture::SetUp();
        for (int i = 0; i < kSongs; ++i)
            AddSong(QStringLiteral("song%1.cho").arg(i, 4, 10, QLatin1Char('0')),
                    QStringLiteral("Song %1").arg(i), i % 3 ? QStringLiteral("G") : QString());
    }
    QTemporaryDir files;
};

TEST_F(RescanStress, RescansFromEverySourceNeverLoseTheSongbook)
{
    // A 13-song songbook with transpositions, print flags and a speed.
    QByteArray book;
    for (int i = 0; i < 13; ++i)
        book += QStringLiteral("\"song%1.cho\" Transpose=%2 PrintChords=%3%4\n")
                    .arg(i * 20 + 3, 4, 10, QLatin1Char('0'))
                    .arg(i % 5 - 2)
                    .arg(i % 4 ? "yes" : "no")
                    .arg(i == 7 ? " ScrollSpeed=30" : "")
                    .toUtf8();
    const QString bookPath = QDir(files.path()).filePath("set.sgb");
    WriteFile(bookPath, book);
    TStartupOptions options;
    options.songbookPath = bookPath.toStdWString();
    Open(options);
    ASSERT_EQ(dlg->PrintListCount(), 13);
    // An unsaved edit that every rescan must keep.
    dlg->PrintList()->setCurrentIndex(dlg->PrintModel().index(5, 0));
    dlg->MoveSelected(true);
    ASSERT_TRUE(dlg->Songbook().Unsaved());
    const std::vector<TSongbookEntry> expected = dlg->PrintModel().SongbookEntries();

    {
        auto lock = Prefs().Lock();
        Prefs().output = kOutputText;
    }
    Prefs().Save();
    std::mt19937 random(20261218);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // A question open during a rescan: the box's event loop runs, and a
    // rescan arrives meanwhile.
    prompts->whileAsking = [&] {
        dlg->OnRescanMessage();
        QTest::qWait(pick(15));
    };
    int jobs = 0;
    for (int step = 0; step < 160; ++step) {
        switch (pick(8)) {
        case 0:
            QTest::keyClick(dlg.get(), Qt::Key_F5);
            break;
        case 1:
            dlg->OnRescanMessage();
            break;
        case 2:
            dlg->RefreshSongEntry(
                SongPath(QStringLiteral("song%1.cho").arg(pick(kSongs), 4, 10, QLatin1Char('0')))
                    .toStdWString());
            break;
        case 3:
            // An output job on its own thread; the scan goes on meanwhile.
            prompts->files.push_back(QDir(files.path()).filePath(QStringLiteral("out%1.txt").arg(jobs++)));
            dlg->Output().Print();
            break;
        case 4:
            // Open Songbook while changed: the question is cancelled.
            prompts->answers.push_back(TPromptAnswer::Cancel);
            dlg->Action(CxCmd::kOpenSongbook)->trigger();
            break;
        case 5:
            dlg->ForgetSongFolder(songs.path().toStdWString());
            break;
        default:
            QTest::qWait(pick(25));
            break;
        }
        ASSERT_EQ(dlg->PrintListCount(), 13) << "step " << step;
    }
    prompts->whileAsking = nullptr;
    QTest::keyClick(dlg.get(), Qt::Key_F5);
    WaitForScan();
    QTRY_COMPARE_WITH_TIMEOUT(BackgroundJobCount().load(), 0, 30000);

    EXPECT_EQ(dlg->PrintModel().SongbookEntries(), expected);
    EXPECT_TRUE(dlg->PrintModel().MissingNames().empty());
    EXPECT_TRUE(dlg->Songbook().Unsaved());
    EXPECT_EQ(dlg->SongModel().rowCount(), kSongs);
    prompts->answers.push_back(TPromptAnswer::No);
}

// The scan alone, started and stopped as fast as the window can: every
// worker is joined once, and only the last scan reports.
TEST_F(RescanStress, ScansStartedAndStoppedInQuickSuccession)
{
    const TCXPrefValues prefs = Prefs().Snapshot();
    CLibraryScan scan;
    int finished = 0;
    std::size_t songsSeen = 0;
    scan.SetHandlers(
        {[&](std::vector<std::unique_ptr<TLibraryEntry>> songs, std::size_t) { songsSeen += songs.size(); },
         {},
         [&] { ++finished; },
         {}});
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(scan.Start(prefs));
        if (i % 3 == 0)
            QCoreApplication::processEvents();
        if (i % 7 == 0)
            scan.Stop();
    }
    songsSeen = 0;
    ASSERT_TRUE(scan.Start(prefs));
    QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 20000);
    EXPECT_EQ(songsSeen, std::size_t(kSongs));
    EXPECT_FALSE(scan.Running());
}

} // namespace
