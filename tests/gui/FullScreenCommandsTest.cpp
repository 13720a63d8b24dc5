// "Full S&creen" and "&Instant Full Screen" from the main window: the
// songbook or the selected songs as slides, and the slides closed with the
// main window.
#include "ShellTestSupport.h"

#include "fullscreen/FullScreen.h"
#include "fullscreen/FullScreenWnd.h"
#include "ui/CX02Ids.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTest>
#include <QTreeView>

using namespace cxtest;

namespace {

class FullScreenCommands : public TWindowFixture
{
protected:
    void TearDown() override
    {
        DeleteFullScreen();
        TWindowFixture::TearDown();
    }
    void SelectSongRows(std::initializer_list<int> rows)
    {
        QTreeView* view = dlg->SongList();
        view->selectionModel()->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The songs the open slides show, by title.
    static QStringList ShownTitles()
    {
        QStringList titles;
        if (CCX02FullScreenWnd* window = CurrentFullScreen())
            for (const auto& song : window->Show().Renderer().Songs())
                titles << QString::fromStdWString(song->Title());
        return titles;
    }
};

TEST_F(FullScreenCommands, ShowTheSongbookOrTheSelectedSongs)
{
    AddSong("a.txt", "Apple Tree");
    AddSong("b.txt", "Banana Boat");
    AddSong("c.txt", "Cherry Pie");
    Prefs().startFromSelected = false;
    Open();

    SelectSongRows({0, 2});
    dlg->AddSelectedSongs();
    ASSERT_EQ(2, dlg->PrintListCount());
    dlg->Action(CxCmd::kFullScreen)->trigger();
    ASSERT_NE(nullptr, CurrentFullScreen());
    EXPECT_EQ(QStringList({"Apple Tree", "Cherry Pie"}), ShownTitles());
    EXPECT_EQ(QStringLiteral("Full Screen View"), CurrentFullScreen()->windowTitle());
    QPointer<CCX02FullScreenWnd> first = CurrentFullScreen();

    // Instant full screen: the song list's selection, in a new window.
    SelectSongRows({1});
    dlg->Action(CxCmd::kInstantFullScreen)->trigger();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(QStringList({"Banana Boat"}), ShownTitles());
    EXPECT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('|').toStdString();

    // Escape gives the main window back; the slides are gone.
    QPointer<CCX02FullScreenWnd> second = CurrentFullScreen();
    QTest::keyClick(second.data(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 3000));
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(FullScreenCommands, ClosingTheMainWindowEndsTheSlides)
{
    AddSong("a.txt", "Apple Tree");
    Open();
    SelectSongRows({0});
    dlg->Action(CxCmd::kInstantFullScreen)->trigger();
    QPointer<CCX02FullScreenWnd> window = CurrentFullScreen();
    ASSERT_FALSE(window.isNull());
    dlg->close();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(nullptr, CurrentFullScreen());
}

} // namespace
