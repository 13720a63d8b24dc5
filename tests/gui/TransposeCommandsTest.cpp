// Transposition for all songs from the main menu and for one song from the
// songbook's popup menu, with their check marks, and dialog 144.
#include "ShellTestSupport.h"

#include "chords/CXChords.h"
#include "settings/StringTable.h"
#include "shell/PrintListModel.h"
#include "ui/CX02Ids.h"
#include "ui/TransposeDialog.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace cxtest;

namespace {

// Tests transposition for all songs through the main menu and for one entry through the songbook's
// popup menu, by triggering the actions and reading back keys, stored numbers and check marks.
// SetUp opens the window on one major and one minor song, and AddAll puts both into the songbook.
// A popup command applies to the entry chosen by OpenPopupAt, so that call comes first. Other
// tests cover the number dialog by itself and the chord table, which is shared beyond a single
// window.
class Transposition : public TWindowFixture
{
protected:
    void SetUp() override
    {
        TWindowFixture::SetUp();
        AddSong("a.txt", "Alpha", "C");
        AddSong("b.txt", "Beta", "Am");
        // Comes last, so that the window finds both songs when it starts.
        Open();
    }

    // Adds both songs at each call, so a second call gives duplicates: rows 2 and 3 are Alpha and
    // Beta again.
    void AddAll()
    {
        dlg->SongList()->selectAll();
        QTest::mouseClick(dlg->findChild<QPushButton*>(ControlObjectName(CxCtl::kAdd)), Qt::LeftButton);
    }
    // The main menu's check marks, as the Options menu shows them.
    QList<int> MainChecked()
    {
        // Reaches the menu through one of its actions; the cast passes over other widgets that
        // hold the action. The signal makes the menu renew its check marks without being shown.
        for (QObject* object : dlg->Action(CxCmd::kTransposePlus1)->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(object))
                emit menu->aboutToShow();
        QList<int> checked;
        // Relies on the command ids from minus 3 to plus 3 following each other without a gap,
        // with "none" among them.
        for (int command = CxCmd::kTransposeMinus3; command <= CxCmd::kTransposePlus3; ++command)
            if (dlg->Action(command)->isChecked())
                checked << command;
        return checked;
    }
    // Looks only inside the popup: the same command id also has an action in the main menu, and
    // that one changes all songs.
    QAction* Popup(int command)
    {
        return dlg->PrintListPopup()->findChild<QAction*>(CommandObjectName(command));
    }
    void OpenPopupAt(int row)
    {
        const QPoint at = dlg->PrintList()->visualRect(dlg->PrintModel().index(row, 0)).center();
        // Chooses the entry under the point. The menu itself is never shown, so nothing waits for
        // the user.
        ASSERT_TRUE(dlg->PreparePrintListPopup(at));
        emit dlg->PrintListPopup()->aboutToShow();
    }
    QString Key(int row) const { return dlg->PrintModel().index(row, 1).data().toString(); }
};

TEST_F(Transposition, AllSongsCommandSetsEveryEntryAndLaterAdditions)
{
    AddAll();
    EXPECT_EQ(MainChecked(), QList<int>{CxCmd::kTransposeNone});
    // Two semitones up: C becomes D and Am becomes Bm. The value also goes into the settings,
    // where songs added later get it from.
    dlg->Action(CxCmd::kTransposePlus2)->trigger();
    EXPECT_EQ(Prefs().transpose, 2);
    EXPECT_EQ(Key(0), "D");
    EXPECT_EQ(Key(1), "Bm");
    EXPECT_EQ(MainChecked(), QList<int>{CxCmd::kTransposePlus2});
    AddAll();
    // Row 2 is the Alpha added by the second AddAll.
    EXPECT_EQ(dlg->PrintModel().Item(2).song.Transposition(), 2);

    // One entry changed from the popup: no all-songs item is checked.
    OpenPopupAt(1);
    Popup(CxCmd::kTransposeMinus1)->trigger();
    EXPECT_EQ(dlg->PrintModel().Item(1).song.Transposition(), -1);
    // The entries now stand at 2 and -1, so no single value holds for all of them.
    EXPECT_TRUE(MainChecked().isEmpty());

    // "Other..." for all songs keeps the low 8 bits of what was typed.
    prompts->integers.push_back(270);
    dlg->Action(CxCmd::kTransposeOther)->trigger();
    // 270 - 256 = 14. The result is not brought down to within an octave, so it stays 14 and not
    // 2.
    EXPECT_EQ(Prefs().transpose, 14);
    // The entry that was set to -1 by itself is overwritten too.
    for (int row = 0; row < dlg->PrintModel().Count(); ++row)
        EXPECT_EQ(dlg->PrintModel().Item(row).song.Transposition(), 14);
}

TEST_F(Transposition, PopupChecksTheEntrysValuesAndOtherStartsAtThem)
{
    AddAll();
    OpenPopupAt(0);
    Popup(CxCmd::kTransposePlus3)->trigger();
    // Opened again, because the marks are set when the menu is about to show.
    OpenPopupAt(0);
    EXPECT_TRUE(Popup(CxCmd::kTransposePlus3)->isChecked());
    EXPECT_FALSE(Popup(CxCmd::kTransposeNone)->isChecked());
    EXPECT_TRUE(Popup(CxCmd::kPrintChords)->isChecked());
    Popup(CxCmd::kPrintChords)->trigger();
    OpenPopupAt(0);
    EXPECT_FALSE(Popup(CxCmd::kPrintChords)->isChecked());

    // "Other..." opens on the number to change; Cancel changes nothing.
    prompts->integers.push_back(std::nullopt);
    Popup(CxCmd::kTransposeOther)->trigger();
    // The starting values of the number dialog are collected here; 3 is what the popup set above.
    ASSERT_EQ(prompts->transposeInitials, std::vector<int>{3});
    EXPECT_EQ(dlg->PrintModel().Item(0).song.Transposition(), 3);

    // For all songs it opens on the all-songs value.
    dlg->Action(CxCmd::kTransposeMinus2)->trigger();
    // No number is queued this time; only the value the dialog starts with matters.
    dlg->Action(CxCmd::kTransposeOther)->trigger();
    EXPECT_EQ(prompts->transposeInitials, (std::vector<int>{3, -2}));
}

TEST_F(Transposition, ToKeyMenuOffersTheKeysOfTheSongsMode)
{
    AddAll();
    OpenPopupAt(0); // Alpha, in C major
    QMenu* keys = dlg->PrintListPopup()->findChild<QMenu*>("popupKeyMenu");
    ASSERT_NE(keys, nullptr);
    // Up the scale from C, the song's own key checked.
    QStringList names, checked;
    for (QAction* action : keys->actions()) {
        names << action->text();
        if (action->isChecked())
            checked << action->text();
    }
    EXPECT_EQ(checked, QStringList{"C"});
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names.first(), "C");
    EXPECT_EQ(names.last(), "B");
    EXPECT_LT(names.indexOf("D"), names.indexOf("G"));
    EXPECT_LT(names.indexOf("G"), names.indexOf("A"));
    QAction* g = nullptr;
    for (QAction* action : keys->actions())
        if (action->text() == "G")
            g = action;
    ASSERT_NE(g, nullptr);
    g->trigger();
    EXPECT_EQ(Key(0), "G");
    // C to G is seven semitones up. The remainder keeps its sign in C++, so going down five
    // instead would give -5 and fail.
    EXPECT_EQ(dlg->PrintModel().Item(0).song.Transposition() % 12, 7);
    // The marks have to move to the new key, so the popup is prepared again before they are read.
    OpenPopupAt(0);
    for (QAction* action : keys->actions())
        EXPECT_EQ(action->isChecked(), action->text() == "G") << action->text().toStdString();

    // The main menu's key menu is never filled with keys.
    QMenu* mainKeys = dlg->findChild<QMenu*>("mainKeyMenu");
    emit mainKeys->aboutToShow();
    ASSERT_EQ(mainKeys->actions().size(), 1);
    EXPECT_EQ(mainKeys->actions()[0]->text(), CxString(CxStr::kTransposeByKeyHint));
    EXPECT_FALSE(mainKeys->actions()[0]->isEnabled());
}

TEST_F(Transposition, RightClickOnEmptySpaceShowsNoMenu)
{
    AddAll();
    // Three pixels above the lower edge, well below the two rows.
    const QPoint below(10, dlg->PrintList()->viewport()->height() - 3);
    EXPECT_FALSE(dlg->PreparePrintListPopup(below));
    // The click on empty space also takes away the selection.
    EXPECT_EQ(dlg->SelectedPrintListIndex(), -1);
}

TEST(TransposeDialog, AcceptsWholeNumbersAndRefusesText)
{
    // Declared before the dialog, which reports through it, so that it is destroyed after the
    // dialog.
    TFakeShellPrompts prompts;
    CCX02TransposeDlg dialog(prompts);
    auto* edit = dialog.findChild<QLineEdit*>(ControlObjectName(CxCtl::kTransposeEdit));
    ASSERT_NE(edit, nullptr);
    dialog.show();
    // Typing then replaces whatever the field holds.
    edit->selectAll();
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Enter an integer.");
    EXPECT_TRUE(dialog.isVisible());

    edit->selectAll();
    // Blanks around the number are accepted.
    QTest::keyClicks(edit, " -14 ");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Value(), -14);

    // Parsing keeps 270 whole; the cut to 8 bits comes later, in the command. An empty text, a
    // fraction and a number too large for an int give no value.
    for (const auto& [text, value] :
         std::vector<std::pair<QString, std::optional<int>>>{{"14", 14},
                                                             {"+3", 3},
                                                             {"270", 270},
                                                             {"", std::nullopt},
                                                             {"1.5", std::nullopt},
                                                             {"99999999999", std::nullopt}})
        EXPECT_EQ(CCX02TransposeDlg::ParseInteger(text), value) << text.toStdString();
}

} // namespace

namespace {

// The key menu holds on to the chord table's definitions while it may use
// them; reloading its keys lets go of those the custom chords editor replaced.
TEST_F(Transposition, ReloadedKeysLetGoOfReplacedUserChords)
{
    // The one table of the process, so what this test puts in has to come out again at its end.
    Cantabrix::TCXChords& table = Cantabrix::TCXChords::Instance();
    // The variant becomes the last fret, so each call defines the same chord C differently.
    const auto userSet = [](int variant) {
        return std::vector<Cantabrix::TChordDef>{Cantabrix::TChordDef::FromText(
            L"C", L"base-fret 1 frets x 3 2 0 1 " + std::to_wstring(variant), Cantabrix::kSourceUser)};
    };
    table.ReplaceUserDefinitions(userSet(1));
    // The key menu now holds the first set, so replacing it retires those definitions and does not
    // free them yet.
    dlg->ReloadKeySets();
    table.ReplaceUserDefinitions(userSet(3));
    EXPECT_GT(table.RetiredCount(), 0u);
    dlg->ReloadKeySets();
    EXPECT_EQ(table.RetiredCount(), 0u);

    // Leaves the table without user chords and the key menu without a hold on the second set.
    table.ReplaceUserDefinitions({});
    dlg->ReloadKeySets();
}

} // namespace
