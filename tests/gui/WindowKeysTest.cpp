// The keyboard in the main window and its dialogs: the keys the lists and
// the filter give a meaning, unique mnemonics in every menu and dialog, and
// menus that show the shortcuts that work.
#include "OptionsTestSupport.h"
#include "ShellTestSupport.h"

#include "output/FontsDialog.h"
#include "shell/PrintListModel.h"
#include "shell/SongListModel.h"
#include "ui/CX02Ids.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <map>

using namespace cxtest;

namespace {

// The letter after a single "&", lower-cased; 0 when there is none.
QChar Mnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// "x: text A | text B" for every letter used twice among the texts.
QStringList Clashes(const QStringList& texts)
{
    std::map<QChar, QStringList> users;
    for (const QString& text : texts)
        if (const QChar letter = Mnemonic(text); !letter.isNull())
            users[letter] << text;
    QStringList clashes;
    for (const auto& [letter, list] : users)
        if (list.size() > 1)
            clashes << QString(letter) + ": " + list.join(" | ");
    return clashes;
}

// The menu's own items, then the same for every submenu.
void CheckMenu(QMenu* menu, QStringList& clashes)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        texts << action->text();
        if (action->menu())
            CheckMenu(action->menu(), clashes);
    }
    for (const QString& clash : Clashes(texts))
        clashes << menu->title() + " - " + clash;
}

// The texts a dialog's Alt keys reach: labels, buttons and group boxes that
// are not hidden.
QStringList ControlTexts(const QWidget* root)
{
    QStringList texts;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->isHidden())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts << group->title();
    }
    return texts;
}

class WindowKeys : public TWindowFixture
{
protected:
    void SetUp() override
    {
        TWindowFixture::SetUp();
        AddSong("a.txt", "Alpha", "C");
        AddSong("b.txt", "Beta", "G");
        AddSong("c.txt", "Gamma", "D");
        Open();
    }
    void SelectSong(int row)
    {
        dlg->SongList()->setFocus();
        dlg->SongList()->selectionModel()->setCurrentIndex(
            dlg->FilterModel().index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QStringList PrintTitles() const
    {
        QStringList titles;
        for (int row = 0; row < dlg->PrintModel().Count(); ++row)
            titles << dlg->PrintModel().index(row, 0).data().toString();
        return titles;
    }
};

TEST_F(WindowKeys, EnterAddsDeleteRemovesAndTheAddedSongIsSelected)
{
    SelectSong(1);
    QTest::keyClick(dlg->SongList(), Qt::Key_Return);
    SelectSong(2);
    QTest::keyClick(dlg->SongList(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(PrintTitles(), (QStringList{"Beta", "Gamma"}));
    // Enter never printed meanwhile.
    EXPECT_TRUE(prompts->printDialogs.empty());
    EXPECT_EQ(dlg->SelectedPrintListIndex(), 1);

    dlg->PrintList()->setFocus();
    dlg->PrintList()->selectionModel()->setCurrentIndex(dlg->PrintModel().index(0, 0),
                                                        QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    QTest::keyClick(dlg->PrintList(), Qt::Key_Delete);
    EXPECT_EQ(PrintTitles(), QStringList{"Gamma"});
    // Delete in the song list deletes no song file.
    SelectSong(0);
    QTest::keyClick(dlg->SongList(), Qt::Key_Delete);
    EXPECT_TRUE(desktop->trashed.isEmpty());
}

TEST_F(WindowKeys, ShiftF10OpensTheSongbooksMenu)
{
    SelectSong(0);
    dlg->AddSelectedSongs();
    dlg->PrintList()->setFocus();
    bool shown = false;
    QTimer::singleShot(0, dlg.get(), [&] {
        shown = dlg->PrintListPopup()->isVisible();
        dlg->PrintListPopup()->close();
    });
    QTest::keyClick(dlg->PrintList(), Qt::Key_F10, Qt::ShiftModifier);
    QTest::qWait(20);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dlg->SelectedPrintListIndex(), 0);
}

TEST_F(WindowKeys, FilterThenArrowSelectsARowAndEscapeClears)
{
    QLineEdit* filter = dlg->FilterBox();
    filter->setFocus();
    QTest::keyClicks(filter, "gam");
    ASSERT_EQ(dlg->FilterModel().rowCount(), 1);
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_TRUE(dlg->SongList()->hasFocus() || QApplication::focusWidget() == dlg->SongList());
    EXPECT_EQ(dlg->SongList()->selectionModel()->selectedRows().size(), 1);
    // Alt+A is "&Add >".
    QTest::mouseClick(dlg->findChild<QPushButton*>(ControlObjectName(CxCtl::kAdd)), Qt::LeftButton);
    EXPECT_EQ(PrintTitles(), QStringList{"Gamma"});

    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(dlg->FilterModel().rowCount(), 3);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(WindowKeys, MnemonicsAreUniqueInEveryMenuAndInTheWindow)
{
    QStringList clashes;
    QStringList titles;
    for (QAction* action : dlg->menuBar()->actions()) {
        titles << action->text();
        if (action->menu())
            CheckMenu(action->menu(), clashes);
    }
    CheckMenu(dlg->PrintListPopup(), clashes);
    // The window's own controls share the Alt keys with the menu bar.
    for (const QString& clash : Clashes(titles + ControlTexts(dlg->centralWidget())))
        clashes << "window - " + clash;
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join("\n").toStdString();
    // The file manager is named as this desktop names it.
    EXPECT_EQ(dlg->Action(CxCmd::kRevealSongs)->text(), "Reveal Songs in File &Manager");
}

TEST_F(WindowKeys, MenusShowTheShortcutsThatWork)
{
    QStringList missing;
    for (QAction* action : dlg->findChildren<QAction*>()) {
        if (action->shortcut().isEmpty())
            continue;
        bool inMenu = false;
        for (QObject* object : action->associatedObjects())
            inMenu = inMenu || qobject_cast<QMenu*>(object);
        // A menu shows the action's own first shortcut beside its text; a
        // key written into the text as well would be shown instead of it.
        if (!inMenu || action->text().contains(QLatin1Char('\t')))
            missing << action->text();
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
    EXPECT_EQ(dlg->Action(CxCmd::kFontsBigger)->shortcut().toString(QKeySequence::NativeText), "Ctrl++");
    EXPECT_EQ(dlg->Action(CxCmd::kFontsSmaller)->shortcut().toString(QKeySequence::NativeText), "Ctrl+-");
}

TEST_F(TOptionsTest, EveryPageOfTheSheetHasUniqueMnemonics)
{
    for (int page = 0; page < CCX02OptionsSheet::kPageCount; ++page) {
        Open(page);
        QStringList texts = ControlTexts(sheet->Page(page));
        for (QAbstractButton* button : sheet->findChild<QDialogButtonBox*>()->buttons())
            texts << button->text();
        EXPECT_TRUE(Clashes(texts).isEmpty()) << "page " << page << ": "
                                              << Clashes(texts).join("\n").toStdString();
        sheet->reject();
    }
    Open(0);
    EXPECT_FALSE(Mnemonic(SheetButton(QDialogButtonBox::Help)->text()).isNull());
}

TEST(FontsDialogKeys, MnemonicsAreUnique)
{
    TFontSet set;
    CCX02FontsDlg dialog(set, {});
    EXPECT_TRUE(Clashes(ControlTexts(&dialog)).isEmpty()) << Clashes(ControlTexts(&dialog)).join("\n").toStdString();
}

} // namespace
