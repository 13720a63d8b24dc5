// What a new user meets and the smaller commands around it: the songs folder
// made or asked about, the example songs, the first window size, the about
// box, the messages of commands that cannot do their work, the folders the
// file dialogs start in, and the status bar after a job.
#include "ShellTestSupport.h"

#include "fullscreen/FullScreen.h"
#include "output/MiniPreview.h"
#include "platform/Files.h"
#include "platform/Version.h"
#include "settings/StringTable.h"
#include "shell/PrintListModel.h"
#include "shell/SongListModel.h"
#include "ui/CX02Ids.h"

#include <QAction>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

using namespace cxtest;

namespace {

class FirstStart : public TWindowFixture
{
protected:
    void SetPath(const QString& folder)
    {
        Prefs().songsPath = TPath(folder.toStdWString());
        Prefs().Save();
    }
    QPushButton* ExamplesButton() const { return dlg->findChild<QPushButton*>("addExampleSongs"); }
    // Open, with answers ready for what the first scan asks.
    void OpenAnswering(std::deque<TPromptAnswer> answers, std::deque<QString> files)
    {
        auto fakePrompts = std::make_unique<TFakeShellPrompts>();
        fakePrompts->answers = std::move(answers);
        fakePrompts->files = std::move(files);
        auto fakeDesktop = std::make_unique<TFakeShellDesktop>();
        prompts = fakePrompts.get();
        desktop = fakeDesktop.get();
        dlg = std::make_unique<CCX02Dlg>(TStartupOptions{}, std::move(fakePrompts), std::move(fakeDesktop));
        dlg->resize(900, 600);
        dlg->show();
        WaitForScan();
    }
};

TEST_F(FirstStart, TheDefaultFolderIsMadeAndTheExamplesAreOffered)
{
    const QString folder = QString::fromStdWString(DefaultSongsFolder());
    ASSERT_FALSE(folder.isEmpty());
    QDir(folder).removeRecursively();
    SetPath(folder);
    Open();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('|').toStdString();

    // The empty list offers the songs that come with the program.
    ASSERT_NE(ExamplesButton(), nullptr);
    EXPECT_TRUE(ExamplesButton()->isVisible());
    QTest::mouseClick(ExamplesButton(), Qt::LeftButton);
    WaitForScan();
    const int examples = int(QDir(CX_SOURCE_DIR "/examples/songs").entryList(QDir::Files).size());
    EXPECT_EQ(dlg->SongModel().rowCount(), examples);
    EXPECT_FALSE(ExamplesButton()->isVisible());
    // Ctrl+N now has a folder to write into.
    dlg->Action(CxCmd::kNewSongFile)->trigger();
    WaitForScan();
    EXPECT_EQ(dlg->SongModel().rowCount(), examples + 1);
    EXPECT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('|').toStdString();
    QDir(folder).removeRecursively();
}

TEST_F(FirstStart, AMissingChosenFolderIsAskedAbout)
{
    AddSong("a.txt", "Alpha");
    const QString gone = songs.filePath("unplugged/songs");
    SetPath(gone);
    // "Yes" and another folder: that folder is scanned.
    OpenAnswering({TPromptAnswer::Yes}, {songs.path()});
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_TRUE(prompts->asked[0].text.contains(gone));
    EXPECT_EQ(prompts->asked[0].icon, TPromptIcon::Question);
    ASSERT_EQ(prompts->dialogs.size(), 1u);
    EXPECT_EQ(prompts->dialogs[0].kind, "folder");
    EXPECT_EQ(prompts->dialogs[0].folder, songs.path()); // the nearest folder that exists
    EXPECT_EQ(QString::fromStdWString(Prefs().songsPath.Text()), songs.path());
    EXPECT_EQ(dlg->SongModel().rowCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(gone)); // never made
    dlg.reset();

    // "No": no second message about the same folder.
    SetPath(gone);
    Open();
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST(FirstStartGeometry, AComfortableShareOfTheScreenInItsMiddle)
{
    const QRect screen(0, 0, 1280, 800);
    const QRect window = CCX02Dlg::FirstStartGeometry(screen);
    EXPECT_EQ(window.size(), QSize(960, 640));
    EXPECT_EQ(window.center(), screen.center());
    // A small screen (or large text) gets all of it.
    EXPECT_EQ(CCX02Dlg::FirstStartGeometry(QRect(0, 0, 640, 400)), QRect(0, 0, 640, 400));
    EXPECT_EQ(CCX02Dlg::FirstStartGeometry(QRect(0, 0, 1024, 700)).size(), QSize(900, 600));
}

TEST_F(FirstStart, TheWindowHasItsIconAndTheAboutBoxSaysWhatItIs)
{
    Open();
    EXPECT_FALSE(dlg->windowIcon().isNull());
    dlg->Action(CxCmd::kAbout)->trigger();
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_TRUE(prompts->asked[0].text.startsWith("Cantabrix " + QString::fromStdWString(VersionText())));
    EXPECT_EQ(prompts->asked[0].icon, TPromptIcon::Information);
}

TEST_F(FirstStart, CommandsThatCannotWorkSaySo)
{
    Open();
    // Full screen with nothing in the songbook.
    dlg->Action(CxCmd::kFullScreen)->trigger();
    EXPECT_EQ(CurrentFullScreen(), nullptr);
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_TRUE(prompts->asked[0].text.contains("nothing to show"));

    // The file manager that does not start.
    desktop->openSucceeds = false;
    dlg->Action(CxCmd::kRevealSongs)->trigger();
    ASSERT_EQ(prompts->asked.size(), 2u);
    EXPECT_TRUE(prompts->asked[1].text.contains("file manager"));
    EXPECT_TRUE(prompts->asked[1].text.contains(songs.path()));
    EXPECT_EQ(prompts->asked[1].icon, TPromptIcon::Warning);
}

TEST_F(FirstStart, OptionsMarkTheSongbookChangedOnlyWhenAnEntryChanged)
{
    AddSong("a.txt", "Alpha");
    Open();
    dlg->SongList()->selectAll();
    dlg->AddSelectedSongs();
    ASSERT_TRUE(dlg->WriteSongbookTo(songs.filePath("set.sgb").toStdWString()));
    ASSERT_FALSE(dlg->Songbook().Unsaved());
    dlg->ApplyPrintFlagsToAll();
    EXPECT_FALSE(dlg->Songbook().Unsaved());
    Prefs().printGrids = !Prefs().printGrids;
    dlg->ApplyPrintFlagsToAll();
    EXPECT_TRUE(dlg->Songbook().Unsaved());
}

TEST_F(FirstStart, ThePreviewFollowsEveryChangeOfItsEntry)
{
    AddSong("a.txt", "Alpha", "C");
    Open();
    dlg->SongList()->selectAll();
    dlg->AddSelectedSongs();
    auto* preview = dynamic_cast<CCX02MiniPreview*>(dlg->MiniPreview());
    ASSERT_NE(preview, nullptr);
    // The added entry is selected and shown.
    ASSERT_EQ(dlg->SelectedPrintListIndex(), 0);
    ASSERT_NE(preview->ShownSong(), nullptr);
    dlg->Action(CxCmd::kTransposePlus2)->trigger();
    ASSERT_NE(preview->ShownSong(), nullptr);
    EXPECT_EQ(preview->ShownSong()->Transposition(), 2);
    dlg->Action(CxCmd::kNoPrintChords)->trigger();
    EXPECT_FALSE(preview->ShownSong()->PrintChords());
}

TEST_F(FirstStart, FileDialogsStartWhereTheUserWasLast)
{
    AddSong("a.txt", "Alpha");
    Open();
    const QString documents = QString::fromStdWString(DocumentsFolder());
    QDir().mkpath(documents);
    dlg->Action(CxCmd::kOpenSongbook)->trigger();
    ASSERT_FALSE(prompts->dialogs.empty());
    EXPECT_EQ(prompts->dialogs.back().folder, documents);

    // A songbook from another folder: the next songbook dialog starts there,
    // suggesting the songbook's name.
    dlg->SongList()->selectAll();
    dlg->AddSelectedSongs();
    const QString other = songs.filePath("sets");
    QDir().mkpath(other);
    prompts->files.push_back(other + "/Sunday.sgb");
    dlg->Action(CxCmd::kSaveSongbookAs)->trigger();
    EXPECT_EQ(prompts->dialogs.back().folder, documents + "/Songbook.sgb");
    dlg->Action(CxCmd::kSaveSongbookAs)->trigger();
    EXPECT_EQ(prompts->dialogs.back().folder, other + "/Sunday.sgb");
    dlg->Action(CxCmd::kOpenSongbook)->trigger();
    EXPECT_EQ(prompts->dialogs.back().folder, other);

    // An export suggests the songbook's name with its own extension, and the
    // status bar says what was written where.
    dlg->Action(CxCmd::kOutputHtml)->trigger();
    const QString page = songs.filePath("Sunday.html");
    prompts->files.push_back(page);
    dlg->Action(CxCmd::kPrint)->trigger();
    EXPECT_EQ(prompts->dialogs.back().folder, documents + "/Sunday.html");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->statusBar()->currentMessage().isEmpty(); }, 10000));
    EXPECT_TRUE(dlg->statusBar()->currentMessage().contains(page));
    EXPECT_TRUE(dlg->statusBar()->currentMessage().contains("HTML"));
    dlg->Action(CxCmd::kPrint)->trigger();
    EXPECT_EQ(prompts->dialogs.back().folder, songs.path() + "/Sunday.html");
    QDir(documents).removeRecursively();
}

} // namespace
