// The commands the main window carries out itself: new, edit, delete and
// import song, the songs folder, the settings commands and the output box.
#include "ShellTestSupport.h"

#include "editor/SongEditor.h"

#include "settings/StringTable.h"
#include "shell/PrintListModel.h"
#include "shell/SongListModel.h"
#include "ui/CX02Ids.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace cxtest;

namespace {

// The tests share one pattern: write songs and set preferences, Open the window, queue the answers
// the fake prompts will give, then trigger a command. Answers must be queued beforehand because
// the prompts are answered while the command runs. Afterwards the tests read what the prompts and
// the fake desktop recorded. Where a command changes the songs on disk, WaitForScan comes before
// Titles, since the list is refreshed by a scan.
class Commands : public TWindowFixture
{
protected:
    // Replaces the selection with the rows whose first column equals the title exactly. That
    // column also shows a subtitle in brackets, so a song that has one must be given with it. A
    // title that matches no row leaves the selection empty without reporting a failure.
    void SelectTitle(const QString& title)
    {
        QTreeView* view = dlg->SongList();
        view->clearSelection();
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, 0).data().toString() == title)
                view->selectionModel()->select(view->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Reads the model and not the view, so the result does not depend on what is selected or
    // scrolled into sight.
    QStringList Titles() const
    {
        QStringList titles;
        for (int row = 0; row < dlg->SongModel().rowCount(); ++row)
            titles << dlg->SongModel().index(row, 0).data().toString();
        return titles;
    }
};

TEST_F(Commands, NewSongWithoutTemplateGetsTheBuiltInText)
{
    // Points the template setting at a file that does not exist, which makes the command fall back
    // to its built-in text.
    Prefs().SetDataValue(kKeySongTemplate, (songs.path() + "/../no-such-template.txt").toStdWString());
    Open();
    QTest::keyClick(dlg.get(), Qt::Key_N, Qt::ControlModifier);
    WaitForScan();
    ASSERT_EQ(Titles(), QStringList{"New Song Title (New Song Subtitle)"});
    const QString file = QString::fromStdWString(dlg->SongModel().Entry(0).song.Path().Text());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("Sng"));
    EXPECT_TRUE(file.endsWith(".txt"));
    QFile song(file);
    ASSERT_TRUE(song.open(QIODevice::ReadOnly));
    EXPECT_TRUE(song.readAll().startsWith("{title:New Song Title}\n{subtitle:New Song Subtitle}\n{key:C}\n"));
    // No editor is set: the song opens in the program's own editor.
    EXPECT_TRUE(desktop->opened.isEmpty());
    const std::vector<CSongEditor*> editors = OpenSongEditors();
    ASSERT_EQ(editors.size(), 1u);
    // The two paths may be spelled differently, for example through a symbolic link, so their
    // canonical forms are compared.
    EXPECT_EQ(QFileInfo(editors[0]->Path()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    editors[0]->close();
    Prefs().SetDataValue(kKeySongTemplate, L"");
}

TEST_F(Commands, NewSongInAMissingFolderSaysNoFileWasMade)
{
    Prefs().songsPath = TPath((songs.path() + "/missing").toStdWString());
    Open();
    // Drops whatever opening the window on a missing folder may have asked, so that the count
    // below covers the command alone.
    prompts->asked.clear();
    dlg->Action(CxCmd::kNewSongFile)->trigger();
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_EQ(prompts->asked[0].text, CxString(CxStr::kNewSongFailed));
}

TEST_F(Commands, EditStartsTheEditorWithAnArgumentVector)
{
    // The file name has an apostrophe, a space and $( ), which a shell would interpret. The path
    // must reach the editor unchanged as a single argument, which only works if no command line is
    // put together.
    AddSong("it's $(here).txt", "Odd Name");
    const QString editor = songs.path() + "/../my editor";
    WriteFile(editor, "#!/bin/sh\n");
    Prefs().songEditor = editor.toStdWString();
    Open();
    SelectTitle("Odd Name");
    QTest::keyClick(dlg.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(desktop->started.size(), 1u);
    EXPECT_EQ(desktop->started[0].program, editor);
    EXPECT_EQ(desktop->started[0].arguments, QStringList{SongPath("it's $(here).txt")});

    // An editor that does not exist: the desktop opens the song; if that
    // fails too, 209 names the editor.
    Prefs().songEditor = L"/no/such/editor";
    // The fake desktop now refuses to open the song. The attempt is still recorded in opened, so
    // the test sees both that the fallback was tried and that the message followed its failure.
    desktop->openSucceeds = false;
    dlg->Action(CxCmd::kEditSong)->trigger();
    EXPECT_EQ(desktop->opened, QStringList{SongPath("it's $(here).txt")});
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_EQ(prompts->asked[0].text, CxFormat(CxStr::kEditorNotFound, "/no/such/editor"));
    Prefs().songEditor.clear();
}

TEST_F(Commands, DeleteAsksFirstAndMovesToTheTrash)
{
    AddSong("a.txt", "Alpha");
    AddSong("b.txt", "Beta");
    Open();
    SelectTitle("Beta");
    // The first answer is No, and nothing may reach the trash. The song is not selected again
    // before the second attempt, so refusing must also leave the selection as it was.
    prompts->answers.push_back(TPromptAnswer::No);
    dlg->Action(CxCmd::kDeleteSong)->trigger();
    EXPECT_TRUE(desktop->trashed.isEmpty());
    EXPECT_EQ(Titles().size(), 2);

    prompts->answers.push_back(TPromptAnswer::Yes);
    dlg->Action(CxCmd::kDeleteSong)->trigger();
    WaitForScan();
    EXPECT_EQ(desktop->trashed, QStringList{SongPath("b.txt")});
    EXPECT_EQ(Titles(), QStringList{"Alpha"});
}

TEST_F(Commands, ImportOfSeveralFilesSavesThemBesideTheSongs)
{
    // The sources lie beside the songs folder, not in it, so the scan can find only the songs the
    // import has saved.
    const QString one = songs.path() + "/../one.txt";
    const QString two = songs.path() + "/../two.txt";
    WriteFile(one, "First Song\n\nG       C\nWords of one\n");
    WriteFile(two, "Second Song\n\nD       A\nWords of two\n");
    Open();
    prompts->fileLists.push_back({one, two});
    // One answer for the question whether to import several files, and one for the message that
    // reports how many songs were imported.
    prompts->answers = {TPromptAnswer::Yes, TPromptAnswer::Yes};
    dlg->Action(CxCmd::kImportSong)->trigger();
    ASSERT_EQ(prompts->asked.size(), 2u) << prompts->AskedTexts().join('|').toStdString();
    EXPECT_EQ(prompts->asked[0].text, CxString(CxStr::kImportManyFiles));
    EXPECT_EQ(prompts->asked[1].text, CxFormat(CxStr::kImportedSongs, 2));
    WaitForScan();
    // The saved name is the complete source name with "_imp.txt" added, so one.txt becomes
    // one.txt_imp.txt and its first extension stays.
    EXPECT_TRUE(QFileInfo::exists(SongPath("one.txt_imp.txt")));
    EXPECT_TRUE(QFileInfo::exists(SongPath("two.txt_imp.txt")));
    EXPECT_EQ(Titles().size(), 2);
}

TEST_F(Commands, ImportOfNothingSaysNoSongWasImported)
{
    // An empty file, and a file that is no text at all (a picture): nothing
    // to import, whether alone or among several.
    const QString empty = songs.path() + "/../empty.txt";
    const QString picture = songs.path() + "/../picture.png";
    WriteFile(empty, "");
    // The length is given because the data contains NUL bytes; without it the array would end at
    // the first one, after eight bytes.
    QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1F\xF3\xFF", 32);
    for (int i = 0; i < 64; ++i)
        png += char(i * 37 % 256);
    WriteFile(picture, png);
    Open();
    for (const QStringList& chosen : {QStringList{empty}, QStringList{picture}, QStringList{empty, picture}}) {
        // The records are cleared in each round, so that the last prompt and the dialog count
        // belong to the files chosen in this round.
        prompts->asked.clear();
        prompts->dialogs.clear();
        prompts->fileLists.push_back(chosen);
        // The question about several files comes only when more than one is chosen. An answer
        // queued for a single file would be left over for a later prompt.
        if (chosen.size() > 1)
            prompts->answers.push_back(TPromptAnswer::Yes);
        dlg->Action(CxCmd::kImportSong)->trigger();
        // An assertion that stops the test, because calling back() on an empty list in the next
        // line would be undefined.
        ASSERT_FALSE(prompts->asked.empty()) << chosen.join(' ').toStdString();
        // Looks at the last prompt and not the first, since with two files the question about
        // several files comes before it.
        EXPECT_EQ(prompts->asked.back().text, CxString(CxStr::kNothingImported)) << chosen.join(' ').toStdString();
        EXPECT_EQ(prompts->asked.back().icon, TPromptIcon::Warning);
        // The open dialog offers every file, not only text files.
        ASSERT_EQ(prompts->dialogs.size(), 1u);
        EXPECT_TRUE(prompts->dialogs[0].filter.contains("*.*")) << prompts->dialogs[0].filter.toStdString();
    }
    EXPECT_EQ(Titles().size(), 0);
}

TEST_F(Commands, SettingsCommandsSaveAndUpdateTheWindow)
{
    Open();
    // The layout is stored in songsPerPage, where 20 stands for this two-column layout.
    dlg->Action(CxCmd::kLayout2Columns)->trigger();
    EXPECT_EQ(Prefs().songsPerPage, 20);
    dlg->Action(CxCmd::kOutputHtml)->trigger();
    EXPECT_EQ(Prefs().output, int(kOutputHtml));
    auto* print = dlg->findChild<QPushButton*>(ControlObjectName(CxCtl::kPrintButton));
    auto* combo = dlg->findChild<QComboBox*>(ControlObjectName(CxCtl::kOutputCombo));
    // One setting drives both controls: the command has to change the button's caption and the
    // box's current entry together.
    EXPECT_EQ(print->text(), CxString(CxStr::kSaveHtmlCaption));
    EXPECT_EQ(combo->currentIndex(), 2);

    // Choosing in the box sets the destination too.
    combo->setFocus();
    // Two steps down from entry 2 reach the RTF destination. The keys go through the box itself,
    // so this checks the opposite direction, from the control to the setting.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(Prefs().output, int(kOutputRtf));
    EXPECT_EQ(print->text(), CxString(CxStr::kSaveRtfCaption));
    // The stored settings say the same.
    TCXPrefs stored;
    // A separate preferences object is loaded from the store, so these checks fail if the commands
    // changed only the values in memory.
    stored.Load();
    EXPECT_EQ(stored.output, int(kOutputRtf));
    EXPECT_EQ(stored.songsPerPage, 20);

    // Each key press changes the height by 10. One plus gives title + 10, and two minuses bring it
    // to title - 10. The first minus is sent as a keypad key and the second as an ordinary one, so
    // both must work.
    const int title = Prefs().printerFonts[0].lfHeight;
    QTest::keyClick(dlg.get(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(Prefs().printerFonts[0].lfHeight, title + 10);
    QTest::keyClick(dlg.get(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(dlg.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Prefs().printerFonts[0].lfHeight, title - 10);
}

TEST_F(Commands, PrintChordsCommandsSetEveryEntry)
{
    AddSong("a.txt", "Alpha");
    Open();
    dlg->SongList()->selectAll();
    dlg->AddSelectedSongs();
    // The song is already in the print list, so the command has to change the entry's own setting
    // as well as the preference.
    dlg->Action(CxCmd::kNoPrintChords)->trigger();
    EXPECT_FALSE(Prefs().printChords);
    EXPECT_FALSE(dlg->PrintModel().Item(0).song.PrintChords());
    dlg->Action(CxCmd::kPrintChords)->trigger();
    EXPECT_TRUE(dlg->PrintModel().Item(0).song.PrintChords());
}

TEST_F(Commands, SetPathToSongsRescansTheChosenFolder)
{
    // The second folder holds a differently titled song. Finding only "Elsewhere" afterwards shows
    // that the list was replaced and not added to.
    QTemporaryDir other;
    WriteFile(other.path() + "/x.txt", SongText("Elsewhere"));
    AddSong("a.txt", "Here");
    Open();
    // The folder dialog takes its answer from this queue, so it must be filled before the command
    // is triggered.
    prompts->files.push_back(other.path());
    dlg->Action(CxCmd::kSetSongsPath)->trigger();
    EXPECT_EQ(prompts->dialogs.back().caption, CxString(CxStr::kChooseSongsFolder));
    WaitForScan();
    EXPECT_EQ(Titles(), QStringList{"Elsewhere"});
    EXPECT_EQ(QString::fromStdWString(Prefs().songsPath.Text()), other.path());
}

TEST_F(Commands, EnterPressesThePrintButton)
{
    AddSong("a.txt", "Alpha");
    Open();
    dlg->SongList()->selectAll();
    dlg->AddSelectedSongs();
    Prefs().output = kOutputText; // a file job: the fake prompts cancel its save dialog
    // The spy is attached to the button, so it counts presses whatever becomes of the print job.
    QSignalSpy pressed(dlg->findChild<QPushButton*>(ControlObjectName(CxCtl::kPrintButton)),
                       &QPushButton::clicked);
    // Enter in the song list adds songs instead (see WindowKeysTest).
    dlg->PrintList()->setFocus();
    QTest::keyClick(dlg->PrintList(), Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
    // A focused button takes Enter itself.
    QSignalSpy removed(dlg->findChild<QPushButton*>(ControlObjectName(CxCtl::kRemove)),
                       &QPushButton::clicked);
    dlg->findChild<QPushButton*>(ControlObjectName(CxCtl::kRemove))->setFocus();
    QTest::keyClick(dlg->findChild<QPushButton*>(ControlObjectName(CxCtl::kRemove)), Qt::Key_Return);
    EXPECT_EQ(removed.count(), 1);
    // Still one: Enter on the focused Remove button must not press the print button as well.
    EXPECT_EQ(pressed.count(), 1);
}

} // namespace
