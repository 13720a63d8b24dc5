// The songbook in the main window: adding and ordering entries, the
// songbook file, the rescan that keeps it, the title and the exit question.
#include "ShellTestSupport.h"

#include "platform/FileNames.h"
#include "platform/Version.h"
#include "settings/StringTable.h"
#include "shell/PrintListModel.h"
#include "shell/SongListModel.h"
#include "shell/SongbookRecovery.h"
#include "ui/CX02Ids.h"

#include <cerrno>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace cxtest;

namespace {

// Drives the main window through its buttons, menu actions and close, then compares the entry
// list, the title, the prompts that came up and the bytes on disk. The song files, and a songbook
// named in the startup options, are prepared before Open. Answers, numbers and file names that a
// command will ask for are queued in prompts before it is triggered, and prompts->asked collects
// the messages until a test clears it. Entries turns the songbook into title and key texts, so one
// comparison covers order, transposition and content.
class Songbook : public TWindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first. The songs are only files at this point; a test may add
        // more before it calls Open.
        TWindowFixture::SetUp();
        AddSong("alpha.txt", "Alpha", "C");
        AddSong("beta.txt", "Beta", "G");
        // Gamma has no key, so its key column is blank, and a transposed Gamma shows the bare
        // number, such as "+3".
        AddSong("gamma.txt", "Gamma");
    }

    // The object name is made from the control id. findChild gives null when nothing matches, so
    // the id has to be that of a push button.
    QPushButton* Button(int id) const { return dlg->findChild<QPushButton*>(ControlObjectName(id)); }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }

    // Selects the song-list rows with these titles and presses Add.
    void AddTitles(const QStringList& titles)
    {
        QTreeView* view = dlg->SongList();
        // An earlier selection would be added along with the wanted titles.
        view->clearSelection();
        // Walks the rows, not the titles, so the selection does not depend on the order of the
        // titles. A title that is not in the list is passed over silently and shows up only in a
        // later check of Entries().
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (titles.contains(view->model()->index(row, 0).data().toString()))
                view->selectionModel()->select(view->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Click(CxCtl::kAdd);
    }
    // The current row is what Move, Remove and the popup's commands act on.
    void SelectEntry(int row) { dlg->PrintList()->setCurrentIndex(dlg->PrintModel().index(row, 0)); }
    // The title comes from the item, not from column 0, because column 0 adds " (missing)" to an
    // entry without its song. An entry without a key leaves a trailing blank, as in "Gamma ".
    QStringList Entries() const
    {
        QStringList texts;
        const CPrintListModel& model = dlg->PrintModel();
        for (int row = 0; row < model.Count(); ++row)
            texts << QString::fromStdWString(model.Item(row).displayTitle) + " " +
                         model.index(row, 1).data().toString();
        return texts;
    }
    // Songbook files live beside the songs folder, in a folder of their own.
    QString BookPath(const QString& name) const { return QDir(books.path()).filePath(name); }
    // A file that cannot be opened reads as empty, just like a file with no bytes.
    QByteArray ReadAll(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString Title() const { return dlg->windowTitle(); }
    // The name is the file name without its folder, or "Untitled" for a songbook that has no file.
    QString SaveQuestion(const QString& name) const
    {
        return QStringLiteral("Save changes to the songbook \"%1\"?").arg(name);
    }

    // Made anew for each test and deleted with the fixture, so no songbook file carries over to
    // the next test.
    QTemporaryDir books;
};

TEST_F(Songbook, AddRemoveAndMoveUpdateListLabelAndButtons)
{
    Open();
    // Checks the model's signals and indexes at each change from here on and aborts at the first
    // broken one. It needs the model, so it comes after Open.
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
    // Relies on the first Move Up having left Gamma selected: it goes from row 2 to 1 to 0 without
    // another SelectEntry.
    Click(CxCtl::kMoveUp);
    EXPECT_EQ(Entries(), (QStringList{"Gamma ", "Alpha C", "Beta G"}));
    EXPECT_EQ(dlg->SelectedPrintListIndex(), 0);
    // Puts Gamma in row 1, still selected, so the Remove below takes it from the middle of the
    // list.
    Click(CxCtl::kMoveDown);
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Gamma ", "Beta G"}));

    // Remove takes the selected entry; double-click removes too.
    Click(CxCtl::kRemove);
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Beta G"}));
    EXPECT_EQ(label->text(), "Songbook (2 songs to print):");
    Click(CxCtl::kRemoveAll);
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_EQ(label->text(), CxString(CxStr::kSongbookEmpty));
    // With no entry left there is nothing selected to move.
    EXPECT_FALSE(Button(CxCtl::kMoveUp)->isEnabled());

    // Double-clicking a song adds it.
    QTreeView* view = dlg->SongList();
    // Row 1 of the song list is Beta. visualRect is in viewport coordinates, which is why the
    // clicks go to the viewport and not to the view.
    const QRect rect = view->visualRect(view->model()->index(1, 0));
    // A real double click: press and release, then the double click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    // A single Beta also shows that the plain click before the double click adds nothing.
    EXPECT_EQ(Entries(), QStringList{"Beta G"});
}

// Takes one songbook through Save As, an edit, Save, New and Open, so the list read back must have
// both the edited values and the edited order.
TEST_F(Songbook, SavesAndReadsBackTheSameList)
{
    Open();
    AddTitles({"Alpha", "Beta", "Gamma"});
    SelectEntry(1);
    // The number that "Other..." will receive. Beta is in G, and two semitones down is F.
    prompts->integers.push_back(-2);
    // Takes a point in the list, here the middle of row 1, and makes the popup's commands apply to
    // that entry.
    dlg->PreparePrintListPopup(dlg->PrintList()->visualRect(dlg->PrintModel().index(1, 0)).center());
    dlg->PrintListPopup()->findChild<QAction*>(CommandObjectName(CxCmd::kTransposeOther))->trigger();
    // A toggle: entries start with chords printed, so one trigger turns them off for Beta.
    dlg->PrintListPopup()->findChild<QAction*>(CommandObjectName(CxCmd::kPrintChords))->trigger();
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Beta F", "Gamma "}));
    // Without a file the title has neither a name nor a star, although the entries are not saved
    // yet.
    EXPECT_EQ(Title(), "Cantabrix " + QString::fromStdWString(ShortVersionText()));

    const QString book = BookPath("book.sgb");
    prompts->files.push_back(book);
    dlg->Action(CxCmd::kSaveSongbookAs)->trigger();
    EXPECT_EQ(Title(), "book.sgb - Cantabrix " + QString::fromStdWString(ShortVersionText()));
    // The file is UTF-16 behind the mark FF FE. QString holds 16-bit units, so the text adds two
    // bytes per unit, in that same byte order on a little-endian machine.
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    // The header has the full version text, while the title has the short one. Both options are
    // written for each entry, even at their defaults of 0 and yes.
    const QString text = "# Cantabrix " + QString::fromStdWString(VersionText()) +
                         "\n\"alpha.txt\" Transpose=0 PrintChords=yes\n"
                         "\"beta.txt\" Transpose=-2 PrintChords=no\n"
                         "\"gamma.txt\" Transpose=0 PrintChords=yes\n";
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(ReadAll(book), utf16);

    // A change shows in the title until it is saved.
    SelectEntry(0);
    // Swaps Alpha and Beta. This is the order that has to come back from the file at the end.
    QTest::mouseClick(Button(CxCtl::kMoveDown), Qt::LeftButton);
    EXPECT_TRUE(Title().startsWith("book.sgb* - "));
    dlg->Action(CxCmd::kSaveSongbook)->trigger();
    EXPECT_TRUE(Title().startsWith("book.sgb - "));

    // The songbook was saved just before, so New has nothing to ask.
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
    // The list was never cleared in this test, so it covers the whole round trip: no question and
    // no error from start to end.
    EXPECT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('|').toStdString();
}

// A file without a byte order mark is read as 8-bit text. Beta stands after the empty line and
// must not appear, options left out take 0 and yes, and "No" counts as well as "no".
TEST_F(Songbook, EightBitFileStopsAtItsFirstEmptyLine)
{
    const QString book = BookPath("old.sgb");
    // 300 is 256 + 44, so 44 is what remains of it. Gamma has no key to shift and shows "+44".
    WriteFile(book, "# old\n\"gamma.txt\" Transpose=300 PrintChords=No\n\"alpha.txt\"\n\n\"beta.txt\"\n");
    TStartupOptions options;
    options.songbookPath = book.toStdWString();
    Open(options);
    // The checks below read items 0 and 1, so a shorter list has to end the test here.
    ASSERT_EQ(Entries(), (QStringList{"Gamma +44", "Alpha C"}));
    EXPECT_EQ(dlg->PrintModel().Item(0).song.Transposition(), 44); // low 8 bits of 300
    EXPECT_FALSE(dlg->PrintModel().Item(0).song.PrintChords());
    EXPECT_TRUE(dlg->PrintModel().Item(1).song.PrintChords());
}

// An entry whose song is not found keeps its options, so that saving does not lose them and a
// returning song gets them back.
TEST_F(Songbook, MissingSongsStayMarkedAreSavedBackAndReportedByName)
{
    const QString book = BookPath("partial.sgb");
    WriteFile(book, "\"nowhere.txt\" Transpose=2 PrintChords=no ScrollSpeed=12\n\"beta.txt\" Transpose=2\n");
    TStartupOptions options;
    options.songbookPath = book.toStdWString();
    Open(options);
    // A missing song has no key to show in spite of Transpose=2, while Beta goes from G up two to
    // A.
    EXPECT_EQ(Entries(), (QStringList{"nowhere.txt ", "Beta A"}));
    // The mark is part of the displayed text only; the title stored in the item stays
    // "nowhere.txt".
    EXPECT_EQ(dlg->PrintModel().index(0, 0).data().toString(), "nowhere.txt (missing)");
    EXPECT_TRUE(dlg->PrintModel().Item(0).missing);
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_TRUE(prompts->asked[0].text.contains("nowhere.txt")) << prompts->asked[0].text.toStdString();
    EXPECT_FALSE(prompts->asked[0].text.contains("beta.txt"));
    // Of the two entries only Beta has its song, so the missing one is left out.
    EXPECT_EQ(dlg->AvailablePrintListSongs().size(), 1u);

    // Saved back as it was read.
    dlg->Action(CxCmd::kSaveSongbook)->trigger();
    const QByteArray saved = ReadAll(book);
    // Skips the two bytes of the mark and halves the rest, since fromUtf16 counts 16-bit units and
    // not bytes.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData() + 2), (saved.size() - 2) / 2);
    EXPECT_TRUE(text.contains("\"nowhere.txt\" Transpose=2 PrintChords=no ScrollSpeed=12\n"))
        << text.toStdString();

    // The song comes back: the watcher's report of the file links the entry again.
    AddSong("nowhere.txt", "Nowhere", "D");
    dlg->RefreshSongEntry(SongPath("nowhere.txt").toStdWString());
    // The kept Transpose=2 now has a key to work on: D up two is E.
    EXPECT_EQ(Entries(), (QStringList{"Nowhere E", "Beta A"}));
    EXPECT_FALSE(dlg->PrintModel().Item(0).missing);
    EXPECT_FALSE(dlg->PrintModel().Item(0).song.PrintChords());
    EXPECT_EQ(dlg->PrintModel().Item(0).song.ScrollSpeed(), 12);
    // Linking an entry to its song again is not an edit, so the songbook stays saved.
    EXPECT_FALSE(dlg->Songbook().Unsaved());
    // Gone again, then back with a rescan.
    QFile::remove(SongPath("nowhere.txt"));
    QTest::keyClick(dlg.get(), Qt::Key_F5);
    // The rescan is still running when the key press returns, so its result can be checked only
    // after this.
    WaitForScan();
    EXPECT_TRUE(dlg->PrintModel().Item(0).missing);
    AddSong("nowhere.txt", "Nowhere", "D");
    QTest::keyClick(dlg.get(), Qt::Key_F5);
    WaitForScan();
    EXPECT_EQ(Entries(), (QStringList{"Nowhere E", "Beta A"}));
}

TEST_F(Songbook, FilesThatAreNotSongbooksAreRefusedByName)
{
    Open();
    AddTitles({"Alpha"});
    // Saving first leaves no unsaved changes, so the Open commands below bring up the refusal
    // alone and not the save question too.
    const QString saved = BookPath("good.sgb");
    prompts->files.push_back(saved);
    dlg->Action(CxCmd::kSaveSongbookAs)->trigger();
    ASSERT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('|').toStdString();

    struct TCase
    {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // A fixed formula, so the bytes are the same in each run. The factor is odd, so the 512 steps
    // pass through all 256 byte values twice.
    QByteArray random;
    for (int i = 0; i < 512; ++i)
        random.append(char((i * 7919 + 13) % 256));
    const TCase cases[] = {
        {"random.sgb", random, "not a songbook"},
        {"prose.sgb", "Dear diary,\ntoday I wrote no songbook.\n", "not a songbook"},
        {"empty.sgb", "", "not a songbook"},
        {"absent.sgb", {}, "does not exist"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The absent file is told by its expected reason and never written; its empty bytes in the
        // table are not used.
        if (QString(c.reason) != "does not exist")
            WriteFile(BookPath(c.name), c.bytes);
        // Drops the message of the case before, so that the count of one below belongs to this
        // case.
        prompts->asked.clear();
        prompts->files.push_back(BookPath(c.name));
        dlg->Action(CxCmd::kOpenSongbook)->trigger();
        ASSERT_EQ(prompts->asked.size(), 1u);
        EXPECT_TRUE(prompts->asked[0].text.contains(BookPath(c.name)))
            << prompts->asked[0].text.toStdString();
        EXPECT_TRUE(prompts->asked[0].text.contains(c.reason)) << prompts->asked[0].text.toStdString();
        // The songbook in the window stays.
        EXPECT_EQ(QString::fromStdWString(dlg->Songbook().Path()), saved);
        EXPECT_EQ(Entries(), QStringList{"Alpha C"});
    }
}

TEST_F(Songbook, ASongbookNamedOnTheCommandLineThatDoesNotExistIsNamed)
{
    TStartupOptions options;
    options.songbookPath = BookPath("gig.sgb").toStdWString();
    Open(options);
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_TRUE(prompts->asked[0].text.contains(BookPath("gig.sgb")));
    // The name that failed to open is not taken over as the path of the new songbook.
    EXPECT_FALSE(dlg->Songbook().HasPath());
}

// Several rescans in a row must give one result: the order, the edits and the unsaved state stay,
// and a vanished song is marked, not dropped.
TEST_F(Songbook, RescansKeepTheSongbookWithItsEditsAndMarkVanishedSongs)
{
    const QString book = BookPath("set.sgb");
    WriteFile(book, "\"alpha.txt\"\n");
    TStartupOptions options;
    options.songbookPath = book.toStdWString();
    Open(options);
    AddTitles({"Beta", "Gamma"});
    SelectEntry(2);
    prompts->integers.push_back(3);
    // Triggered without preparing the popup at a point, so it works on the entry selected above,
    // Gamma.
    dlg->PrintListPopup()->findChild<QAction*>(CommandObjectName(CxCmd::kTransposeOther))->trigger();
    SelectEntry(2);
    // Leaves Beta in the last row, the entry whose song is deleted next.
    QTest::mouseClick(Button(CxCtl::kMoveUp), Qt::LeftButton);
    ASSERT_EQ(Entries(), (QStringList{"Alpha C", "Gamma +3", "Beta G"}));
    QFile::remove(SongPath("beta.txt"));
    AddSong("delta.txt", "Delta");
    prompts->asked.clear();

    // Quick rescans from the keyboard and from the session bus, each one
    // stopping the one before.
    QTest::keyClick(dlg.get(), Qt::Key_F5);
    QTest::keyClick(dlg.get(), Qt::Key_F5);
    dlg->OnRescanMessage();
    QTest::keyClick(dlg.get(), Qt::Key_F5);
    WaitForScan();
    // A song that went away keeps the title it had, marked as missing.
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Gamma +3", "Beta "}));
    EXPECT_TRUE(dlg->PrintModel().Item(2).missing);
    EXPECT_EQ(dlg->PrintModel().index(2, 0).data().toString(), "Beta (missing)");
    // Alpha, Gamma and Delta: one song went and one came, so the number of rows is unchanged.
    EXPECT_EQ(dlg->SongModel().rowCount(), 3);
    EXPECT_TRUE(dlg->Songbook().Unsaved());
    EXPECT_TRUE(Title().startsWith("set.sgb* - "));
    // Unlike opening a songbook with missing songs, a rescan only marks them and brings up no
    // message.
    EXPECT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('|').toStdString();
    // No temporary copies anywhere.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"CX*.tmp"}, QDir::Files).isEmpty());

    // Saving after the rescans keeps every entry.
    dlg->Action(CxCmd::kSaveSongbook)->trigger();
    const QByteArray saved = ReadAll(book);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData() + 2), (saved.size() - 2) / 2);
    // endsWith leaves the header with its version out of the comparison. Beta is written in full
    // although its song is gone.
    EXPECT_TRUE(text.endsWith("\n\"alpha.txt\" Transpose=0 PrintChords=yes\n"
                              "\"gamma.txt\" Transpose=3 PrintChords=yes\n"
                              "\"beta.txt\" Transpose=0 PrintChords=yes\n"))
        << text.toStdString();
}

TEST_F(Songbook, UnsavedChangesAskToSaveDiscardOrCancel)
{
    // What each answer does for Quit, New Songbook and Open.
    enum class TWhat
    {
        Quit,
        New,
        Open
    };
    struct TCase
    {
        TWhat what;
        TPromptAnswer answer;
        bool goesOn;  // the command went ahead
        bool written; // the changes reached the file
    };
    // Cancel stops the command, No goes on without writing, and Yes writes first and then goes on.
    const TCase cases[] = {
        {TWhat::Quit, TPromptAnswer::Cancel, false, false}, {TWhat::Quit, TPromptAnswer::No, true, false},
        {TWhat::Quit, TPromptAnswer::Yes, true, true},      {TWhat::New, TPromptAnswer::Cancel, false, false},
        {TWhat::New, TPromptAnswer::No, true, false},       {TWhat::New, TPromptAnswer::Yes, true, true},
        {TWhat::Open, TPromptAnswer::Cancel, false, false}, {TWhat::Open, TPromptAnswer::Yes, true, true},
    };
    const QString book = BookPath("doc.sgb");
    const QString other = BookPath("other.sgb");
    WriteFile(other, "\"gamma.txt\"\n");
    for (const TCase& c : cases) {
        // Names the failing case by number: the command times ten plus the answer, so New gives 10
        // plus the value of its answer.
        SCOPED_TRACE(int(c.what) * 10 + int(c.answer));
        // Written anew in each round, because a Yes in an earlier round has saved Beta into it.
        WriteFile(book, "\"alpha.txt\"\n");
        TStartupOptions options;
        // A path given at start wins over the songbook used last, so each round begins with
        // doc.sgb whatever the round before had open.
        options.songbookPath = book.toStdWString();
        Open(options);
        AddTitles({"Beta"});
        prompts->answers.push_back(c.answer);
        if (c.what == TWhat::Open)
            prompts->files.push_back(other);
        switch (c.what) {
        case TWhat::Quit:
            dlg->close();
            break;
        case TWhat::New:
            dlg->Action(CxCmd::kNewSongbook)->trigger();
            break;
        case TWhat::Open:
            dlg->Action(CxCmd::kOpenSongbook)->trigger();
            break;
        }
        ASSERT_EQ(prompts->asked.size(), 1u);
        EXPECT_EQ(prompts->asked[0].text, SaveQuestion("doc.sgb"));
        EXPECT_EQ(prompts->asked[0].buttons, TPromptButtons::SaveDiscardCancel);
        // The saved file is UTF-16, so each letter of "beta" is followed by a zero byte. The
        // length is given because the first zero would otherwise end the literal.
        EXPECT_EQ(ReadAll(book).contains(QByteArray("b\0e\0t\0a\0", 8)), c.written);
        if (c.what == TWhat::Quit) {
            EXPECT_EQ(dlg->isVisible(), !c.goesOn);
        } else if (!c.goesOn) {
            EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Beta G"}));
        } else {
            // New leaves an empty list; Open shows the one song of other.sgb.
            EXPECT_EQ(Entries(), c.what == TWhat::New ? QStringList() : QStringList{"Gamma "});
        }
        if (!c.goesOn) {
            EXPECT_TRUE(dlg->Songbook().Unsaved());
        }
        // After a Cancel the songbook is still unsaved and closing asks again; No lets the window
        // go before the next round opens another.
        prompts->answers.push_back(TPromptAnswer::No);
        dlg->close();
        dlg.reset();
    }
}

TEST_F(Songbook, ANeverSavedSongbookIsAskedForAndSavedAs)
{
    Open();
    AddTitles({"Alpha", "Beta"});
    // Quitting asks; Save goes to Save As; a cancelled file dialog keeps
    // the window open.
    prompts->answers.push_back(TPromptAnswer::Yes);
    // No file name is queued, and the Save As dialog takes that as Cancel.
    dlg->close();
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_EQ(prompts->asked[0].text, SaveQuestion("Untitled"));
    // File dialogs are recorded in a list of their own, apart from the questions in asked.
    ASSERT_EQ(prompts->dialogs.size(), 1u);
    EXPECT_EQ(prompts->dialogs[0].kind, "save");
    EXPECT_TRUE(dlg->isVisible());

    // Ctrl+S on a songbook without a file acts as Save As.
    const QString book = BookPath("new.sgb");
    prompts->files.push_back(book);
    QTest::keyClick(dlg.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(book));
    EXPECT_TRUE(Title().startsWith("new.sgb - "));
    EXPECT_FALSE(dlg->Songbook().Unsaved());
    // An emptied songbook that was never saved holds nothing to ask about.
    dlg->Action(CxCmd::kNewSongbook)->trigger();
    AddTitles({"Gamma"});
    Click(CxCtl::kRemoveAll);
    // The question from the first close is still in the list.
    prompts->asked.clear();
    dlg->close();
    EXPECT_TRUE(prompts->asked.empty());
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(Songbook, AFailedSaveIsReportedAndKeepsTheChanges)
{
    // A folder of its own, so that it can be deleted while the test runs.
    QTemporaryDir gone;
    const QString book = QDir(gone.path()).filePath("set.sgb");
    WriteFile(book, "\"alpha.txt\"\n");
    TStartupOptions options;
    options.songbookPath = book.toStdWString();
    Open(options);
    AddTitles({"Beta"});
    // Without its folder the file cannot be created, which gives the ENOENT expected below.
    ASSERT_TRUE(gone.remove());

    dlg->Action(CxCmd::kSaveSongbook)->trigger();
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_TRUE(prompts->asked[0].text.contains(book));
    // The system's reason, in the user's language.
    EXPECT_TRUE(prompts->asked[0].text.contains(QString::fromStdString(ErrorText(ENOENT))))
        << prompts->asked[0].text.toStdString();
    EXPECT_TRUE(Title().startsWith("set.sgb* - "));

    // At exit: Save fails, the window stays open with its songbook.
    prompts->asked.clear();
    prompts->answers.push_back(TPromptAnswer::Yes);
    dlg->close();
    // First the question whether to save, then the report that saving failed. A failed save stops
    // the exit just as Cancel does.
    ASSERT_EQ(prompts->asked.size(), 2u);
    EXPECT_TRUE(prompts->asked[1].text.contains(book));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Beta G"}));
    // The songbook is still unsaved, so an answer is left for a close after the last check.
    prompts->answers.push_back(TPromptAnswer::No);
}

TEST_F(Songbook, TheLastSongbookReopensAndRecentOnesAreListed)
{
    const QString first = BookPath("first.sgb");
    const QString second = BookPath("second.sgb");
    WriteFile(first, "\"alpha.txt\"\n");
    WriteFile(second, "\"beta.txt\"\n");
    Open();
    // The order counts: second.sgb is opened last and so heads the menu.
    for (const QString& book : {first, second}) {
        prompts->files.push_back(book);
        dlg->Action(CxCmd::kOpenSongbook)->trigger();
    }
    auto* recent = dlg->findChild<QMenu*>("recentSongbooks");
    ASSERT_TRUE(recent);
    // Emitted by hand, so that the menu is brought up to date without appearing on the screen.
    emit recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions()[0]->text(), "&1 second.sgb");
    EXPECT_EQ(recent->actions()[1]->text(), "&2 first.sgb");
    // Makes first.sgb the songbook used last, so the next start has to open it and not second.sgb,
    // which was opened later from the dialog.
    recent->actions()[1]->trigger();
    EXPECT_EQ(Entries(), QStringList{"Alpha C"});
    dlg->close();
    dlg.reset();

    // The next start opens the songbook used last ...
    Open();
    EXPECT_EQ(QString::fromStdWString(dlg->Songbook().Path()), first);
    EXPECT_EQ(Entries(), QStringList{"Alpha C"});
    dlg->close();
    dlg.reset();
    // ... unless the command line names one.
    TStartupOptions options;
    options.songbookPath = second.toStdWString();
    Open(options);
    EXPECT_EQ(Entries(), QStringList{"Beta G"});
    EXPECT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('|').toStdString();
}

// The window's own copy is duplicated under another process number to play the leftover of a
// crashed program, and a second window then has to offer it.
TEST_F(Songbook, ACrashCopyIsKeptWhileChangedAndOfferedAfterAnAbnormalEnd)
{
    const QDir folder(QString::fromStdWString(TSongbookRecovery::DefaultFolder()));
    // The process number in the name keeps the copies of several running programs apart.
    const QString own =
        folder.filePath(QStringLiteral("songbook-%1.sgb").arg(QCoreApplication::applicationPid()));
    Open();
    AddTitles({"Alpha", "Gamma"});
    // The copy appears some time after the change, hence the wait of up to five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(own), 5000);
    const QByteArray copy = ReadAll(own);
    EXPECT_TRUE(copy.contains(QByteArray("g\0a\0m\0m\0a\0", 10)));
    // What a program that ended abnormally leaves: its copy, its lock free.
    ASSERT_TRUE(QFile::copy(own, folder.filePath("songbook-999999.sgb")));
    // The file beside the copy holds the path of the songbook it came from. The recovered songbook
    // takes this path, although no lost.sgb exists until it is saved.
    WriteFile(folder.filePath("songbook-999999.path"), BookPath("lost.sgb").toUtf8());
    // Discarded at exit: the own copy goes.
    prompts->answers.push_back(TPromptAnswer::No);
    dlg->close();
    EXPECT_FALSE(QFile::exists(own));
    dlg.reset();

    // Has to be set before Open, since the question comes up while the window starts.
    answersAtStart = {TPromptAnswer::Yes};
    Open();
    ASSERT_GE(prompts->asked.size(), 1u);
    EXPECT_TRUE(prompts->asked[0].text.contains("did not end normally"))
        << prompts->asked[0].text.toStdString();
    EXPECT_TRUE(prompts->asked[0].text.contains(BookPath("lost.sgb")));
    EXPECT_EQ(Entries(), (QStringList{"Alpha C", "Gamma "}));
    // Recovery alone does not write lost.sgb, so the songbook counts as changed.
    EXPECT_TRUE(dlg->Songbook().Unsaved());
    EXPECT_EQ(QString::fromStdWString(dlg->Songbook().Path()), BookPath("lost.sgb"));
    // The leftover is used up and cannot be offered a second time.
    EXPECT_FALSE(QFile::exists(folder.filePath("songbook-999999.sgb")));
    // Saved: nothing left to recover.
    dlg->Action(CxCmd::kSaveSongbook)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(own), 5000);
    EXPECT_TRUE(QFile::exists(BookPath("lost.sgb")));
}

TEST_F(Songbook, FilesThatAreNotSongsAreCountedInTheStatusBar)
{
    WriteFile(SongPath("empty.cho"), "");
    // The length is given because the bytes contain zeros: eight of signature, four of length and
    // four of chunk name make 16.
    WriteFile(SongPath("cover.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    Open();
    auto* label = dlg->findChild<QLabel*>("skippedFiles");
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().contains("2 files were not songs")) << label->text().toStdString();
    EXPECT_TRUE(label->toolTip().contains("empty.cho"));
    EXPECT_TRUE(label->toolTip().contains("cover.png"));
    // Stands for a click on the link, without having to find its place in the label.
    emit label->linkActivated("#");
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_TRUE(prompts->asked[0].text.contains("cover.png"));

    QFile::remove(SongPath("empty.cho"));
    QFile::remove(SongPath("cover.png"));
    QTest::keyClick(dlg.get(), Qt::Key_F5);
    WaitForScan();
    EXPECT_FALSE(label->isVisible());
}

} // namespace
