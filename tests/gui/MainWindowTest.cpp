// The main window as a user meets it: menus, keys, buttons and the lists.
#include "ShellTestSupport.h"

#include "settings/StringTable.h"
#include "shell/PrintListModel.h"
#include "shell/SongListModel.h"
#include "ui/CX02Ids.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace cxtest;

namespace {

// Drives a real main window through the shared fixture: a test first writes its song files if it
// needs them, then calls Open, then inspects the window. Results are read from the song list's
// model, and from labels and actions looked up by the object name derived from their numeric id.
// No action is triggered here; the tests check that commands exist and which keys they carry, not
// what they do.
class MainWindow : public TWindowFixture
{
};

TEST_F(MainWindow, ListsTheSongsOfTheFolderInTitleOrder)
{
    // The files are added out of order, so the expected rows cannot simply echo the order of these
    // calls.
    AddSong("b.txt", "Banana Boat", "G", "Harry");
    AddSong("a.txt", "Apple Tree", "C");
    AddSong("c.txt", "cherry pie");
    Open();
    const CSongListModel& model = dlg->SongModel();
    // An assertion, because the checks below read rows 0 to 2 and mean nothing with another count.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, 0).data().toString(), "Apple Tree");
    // The first column joins title and artist with a comma; the two songs added without an artist
    // show the bare title, with no trailing comma.
    EXPECT_EQ(model.index(1, 0).data().toString(), "Banana Boat, Harry");
    EXPECT_EQ(model.index(1, 1).data().toString(), "G");
    EXPECT_EQ(model.index(1, 2).data().toString(), "Harry");
    EXPECT_EQ(model.index(2, 0).data().toString(), "cherry pie");
    EXPECT_EQ(dlg->findChild<QLabel*>(ControlObjectName(CxCtl::kSongListLabel))->text(),
              "Songs available (3):");
    EXPECT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('|').toStdString();
}

TEST_F(MainWindow, EveryCommandHasItsActionAndKeys)
{
    Open();
    struct TCase
    {
        int command;
        QKeySequence keys;
    };
    const TCase cases[] = {
        {CxCmd::kNewSongFile, QKeySequence("Ctrl+N")},
        {CxCmd::kEditSong, QKeySequence("Ctrl+E")},
        {CxCmd::kRescanSongs, QKeySequence("F5")},
        {CxCmd::kNewSongbook, QKeySequence("Ctrl+Shift+N")},
        {CxCmd::kOpenSongbook, QKeySequence("Ctrl+O")},
        {CxCmd::kSaveSongbook, QKeySequence("Ctrl+S")},
        {CxCmd::kPrint, QKeySequence("Ctrl+P")},
        {CxCmd::kInstantFullScreen, QKeySequence("Ctrl+Shift+F")},
        {CxCmd::kFontsBigger, QKeySequence("Ctrl++")},
        {CxCmd::kFontsSmaller, QKeySequence("Ctrl+-")},
        {CxCmd::kSelectAll, QKeySequence("Ctrl+A")},
    };
    for (const TCase& c : cases) {
        QAction* action = dlg->findChild<QAction*>(CommandObjectName(c.command));
        // Must stop the test here, since the next line dereferences the action.
        ASSERT_NE(action, nullptr) << c.command;
        // Checks containment, not equality, because an action may hold further shortcuts, as the
        // two font commands do.
        EXPECT_TRUE(action->shortcuts().contains(c.keys)) << c.command;
    }
    for (int command : {3051,  3012, 3060,  3026, 3058, 3046, 57600, 57601, 57603, 57604, 57606, 57609, 57607,
                        3024,  2,    2025,  2001, 2002, 2003, 2023,  2024,  3031,  2004,  2005,  2007,  2008,
                        2009,  2010, 2011,  2012, 2013, 2019, 2020,  2022,  2021,  2027,  2028,  3069,  3070,
                        3067,  3068, 3027,  3028, 3001, 3002, 3003,  3004,  3005,  3006,  3047,  3015,  3049,
                        57670, 3025, 57666, 3065, 3022, 3023, 3064,  57664, 3062})
        EXPECT_NE(dlg->Action(command), nullptr) << command;
    // Keypad plus and minus work as well.
    EXPECT_TRUE(
        dlg->Action(CxCmd::kFontsBigger)
            ->shortcuts()
            .contains(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))));
    // Qt treats the keypad modifier as part of the combination, so the Ctrl+- in the table above
    // does not cover this key.
    EXPECT_TRUE(dlg->Action(CxCmd::kFontsSmaller)
                    ->shortcuts()
                    .contains(QKeySequence(
                        QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))));
    // Without an address the online pages are hidden.
    EXPECT_FALSE(dlg->Action(CxCmd::kHelpPage)->isVisible());
    EXPECT_FALSE(dlg->Action(CxCmd::kHomePage)->isVisible());
}

TEST_F(MainWindow, EscapeNeverClosesTheWindow)
{
    Open();
    // Escape is sent first to the focusable child and then to the window itself, so both routes
    // are covered.
    QTest::keyClick(dlg->SongList(), Qt::Key_Escape);
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
}

} // namespace
