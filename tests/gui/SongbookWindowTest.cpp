// The songbook in the main window: adding and ordering entries, the
// songbook file, the rescan that keeps it, the title and the exit question.
#include "ShellTestSupport.h"

#include "platform/Version.h"
#include "shell/CX02Ids.h"
#include "shell/PrintListModel.h"
#include "shell/SongListModel.h"
#include "shell/StringTable.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace cxtest;

namespace {

class Songbook : public TWindowFixture
{
protected:
    void SetUp() override
    {
        TWindowFixture::SetUp();
        AddSong("alpha.txt", "Alpha", "C");
        AddSong("beta.txt", "Beta", "G");
        AddSong("gamma.txt", "Gamma");
    }

    QPushButton* Button(int id) const { return dlg->findChild<QPushButton*>(ControlObjectName(id)); }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }

    // Selects the song-list rows with these titles and presses Add.
    void AddTitles(const QStringList& titles)
    {
        QTreeView* view = dlg->SongList();
        view->clearSelection();
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (titles.contains(view->model()->index(row, 0).data().toString()))
                view->selectionModel()->select(view->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Click(CxCtl::kAdd);
    }
    void SelectEntry(int row) { dlg->PrintList()->setCurrentIndex(dlg->PrintModel().index(row, 0)); }
    QStringList Entries() const
    {
        QStringList texts;
        const CPrintListModel& model = dlg->PrintModel();
        for (int row = 0; row < model.Count(); ++row)
            texts << QString::fromStdWString(model.Item(row).displayTitle) + " " +
                         model.index(row, 1).data().toString();
        return texts;
    }
    QString BookPath(const QString& name) const { return QDir(songs.path()).filePath("../" + name); }
    QByteArray ReadAll(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString Title() const { return dlg->windowTitle(); }
};

TEST_F(Songbook, AddRemoveAndMoveUpdateListLabelAndButtons)
{
    Open();
    QAbstractItemModelTester tester(&dlg->PrintModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QLabel* label = dlg->findChild<QLabel*>(ControlObjectName(CxCtl::kPrintListLabel));
    EXPECT_EQ(label->text(), CxString(CxStr::kSongbookEmpty));
    EXPECT_FALSE(Button(CxCtl::kRemove)->isEnabled());
    EXPECT_FALSE(Button(CxCtl::kPrintButton)->isEnabled());

    AddTitles({"Alpha", "Gamma", "Beta"});
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Beta G", "Gamma "})); // list order, not click order
    EXPECT_EQ(label->text(), "Songbook (3 songs to print):");
    EXPECT_TRUE(Button(CxCtl::kPrintButton)->isEnabled());

    // Move Up on the first entry and Move Down on the last do nothing.
    SelectEntry(0);
    Click(CxCtl::kMoveUp);
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Beta G", "Gamma "}));
    SelectEntry(2);
    Click(CxCtl::kMoveDown);
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Beta G", "Gamma "}));
    // Moving keeps the moved entry selected.
    Click(CxCtl::kMoveUp);
    Click(CxCtl::kMoveUp);
    EXPECT_EQ(Entries(), (QStringList{"Gamma ", "Alpha C", "Beta G"}));
    EXPECT_EQ(dlg->SelectedPrintListIndex(), 0);
    Click(CxCtl::kMoveDown);
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Gamma ", "Beta G"}));

    // Remove takes the selected entry; double-click removes too.
    Click(CxCtl::kRemove);
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Beta G"}));
    EXPECT_EQ(label->text(), "Songbook (2 songs to print):");
    Click(CxCtl::kRemoveAll);
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_EQ(label->text(), CxString(CxStr::kSongbookEmpty));
    EXPECT_FALSE(Button(CxCtl::kMoveUp)->isEnabled());

    // Double-clicking a song adds it.
    QTreeView* view = dlg->SongList();
    const QRect rect = view->visualRect(view->model()->index(1, 0));
    // A real double click: press and release, then the double click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(Entries(), QStringList{"Beta G"});
}

TEST_F(Songbook, SavesAndReadsBackTheSameList)
{
    Open();
    AddTitles({"Alpha", "Beta", "Gamma"});
    SelectEntry(1);
    prompts->integers.push_back(-2);
    dlg->PreparePrintListPopup(dlg->PrintList()->visualRect(dlg->PrintModel().index(1, 0)).center());
    dlg->PrintListPopup()->findChild<QAction*>(CommandObjectName(CxCmd::kTransposeOther))->trigger();
    dlg->PrintListPopup()->findChild<QAction*>(CommandObjectName(CxCmd::kPrintChords))->trigger();
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Beta F", "Gamma "}));
    EXPECT_EQ(Title(), "Cantabrix " + QString::fromStdWString(ShortVersionText()));

    const QString book = BookPath("book.sgb");
    prompts->files.push_back(book);
    dlg->Action(CxCmd::kSaveSongbookAs)->trigger();
    EXPECT_EQ(Title(), "book.sgb - Cantabrix " + QString::fromStdWString(ShortVersionText()));
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    const QString text = "# Cantabrix " + QString::fromStdWString(VersionText()) +
                         "\n\"alpha.txt\" Transpose=0 PrintChords=yes\n"
                         "\"beta.txt\" Transpose=-2 PrintChords=no\n"
                         "\"gamma.txt\" Transpose=0 PrintChords=yes\n";
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(ReadAll(book), utf16);

    // A change shows in the title until it is saved.
    SelectEntry(0);
    QTest::mouseClick(Button(CxCtl::kMoveDown), Qt::LeftButton);
    EXPECT_TRUE(Title().startsWith("book.sgb* - "));
    dlg->Action(CxCmd::kSaveSongbook)->trigger();
    EXPECT_TRUE(Title().startsWith("book.sgb - "));

    dlg->Action(CxCmd::kNewSongbook)->trigger();
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_FALSE(dlg->Songbook().HasPath());

    prompts->files.push_back(book);
    dlg->Action(CxCmd::kOpenSongbook)->trigger();
    EXPECT_EQ(Entries(), (QStringList{"Beta F", "Alpha C", "Gamma "}));
    EXPECT_EQ(dlg->PrintModel().Item(0).song.Transposition(), -2);
    EXPECT_FALSE(dlg->PrintModel().Item(0).song.PrintChords());
    EXPECT_TRUE(dlg->PrintModel().Item(1).song.PrintChords());
    EXPECT_TRUE(Title().startsWith("book.sgb - "));
    EXPECT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('|').toStdString();
}

TEST_F(Songbook, EightBitFileStopsAtItsFirstEmptyLine)
{
    const QString book = BookPath("old.sgb");
    WriteFile(book, "# old\n\"gamma.txt\" Transpose=300 PrintChords=No\n\"alpha.txt\"\n\n\"beta.txt\"\n");
    TStartupOptions options;
    options.songbookPath = book.toStdWString();
    Open(options);
    ASSERT_EQ(Entries(), (QStringList{"Gamma +44", "Alpha C"}));
    EXPECT_EQ(dlg->PrintModel().Item(0).song.Transposition(), 44); // low 8 bits of 300
    EXPECT_FALSE(dlg->PrintModel().Item(0).song.PrintChords());
    EXPECT_TRUE(dlg->PrintModel().Item(1).song.PrintChords());
}

TEST_F(Songbook, MissingSongsAreDroppedQuietlyAndAMissingFileSays204)
{
    const QString book = BookPath("partial.sgb");
    WriteFile(book, "\"nowhere.txt\" Transpose=1\n\"beta.txt\" Transpose=2\n");
    TStartupOptions options;
    options.songbookPath = book.toStdWString();
    Open(options);
    EXPECT_EQ(Entries(), QStringList{"Beta A"});
    EXPECT_TRUE(prompts->asked.empty());

    prompts->files.push_back(BookPath("not-there.sgb"));
    dlg->Action(CxCmd::kOpenSongbook)->trigger();
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_EQ(prompts->asked[0].text, CxString(CxStr::kSongbookOpenProblem));
}

TEST_F(Songbook, RescanKeepsTheSongbookAndDropsVanishedSongs)
{
    Open();
    AddTitles({"Alpha", "Beta", "Gamma"});
    SelectEntry(2);
    prompts->integers.push_back(3);
    dlg->PrintListPopup()->findChild<QAction*>(CommandObjectName(CxCmd::kTransposeOther))->trigger();
    QFile::remove(SongPath("beta.txt"));
    AddSong("delta.txt", "Delta");

    QTest::keyClick(dlg.get(), Qt::Key_F5);
    WaitForScan();
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Gamma +3"}));
    EXPECT_EQ(dlg->SongModel().rowCount(), 3);
    EXPECT_TRUE(dlg->Songbook().PendingRescanCopy().empty());
    EXPECT_FALSE(dlg->Songbook().Unsaved());
}

TEST_F(Songbook, ExitAsksToSaveOnlyAChangedSongbookWithAFile)
{
    Open();
    AddTitles({"Alpha"});
    dlg->close(); // no file: no question
    EXPECT_TRUE(prompts->asked.empty());
    dlg.reset();

    const QString book = BookPath("exit.sgb");
    WriteFile(book, "\"alpha.txt\"\n");
    TStartupOptions options;
    options.songbookPath = book.toStdWString();
    Open(options);
    AddTitles({"Beta"});
    prompts->answers.push_back(TPromptAnswer::Yes);
    dlg->close();
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_EQ(prompts->asked[0].text, CxString(CxStr::kSaveBeforeExit));
    EXPECT_EQ(prompts->asked[0].buttons, TPromptButtons::YesNo);
    const QByteArray saved = ReadAll(book);
    EXPECT_TRUE(saved.startsWith("\xFF\xFE"));
    EXPECT_TRUE(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData() + 2), (saved.size() - 2) / 2)
            .contains("\"beta.txt\""));
}

} // namespace
