// The importer window, driven through its controls with keys and clicks.
#include "ImporterDlg.h"
#include "AboutDlg.h"
#include "ImporterStrings.h"
#include "ImporterTestSupport.h"
#include "platform/Version.h"
#include "prefs/Singleton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Drives the importer window through its widgets and menu actions and checks what it shows, asks
// and writes. TRecordingPrompts takes the place of message boxes and file dialogs: a test sets the
// answers first, acts, then reads what was recorded. Fill enters a title and a song and sets the
// save answer, ClickSave runs the save, and Written returns the bytes for comparison. Answers,
// records and field contents stay until changed, so tests that loop over one window must reset
// what the next round depends on.
const QStringList kSongFilters{QStringLiteral("ChordPro Files (*.cho *.chordpro *.chopro *.crd)"),
                               QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")};

class ImporterWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSongs =
            fs::temp_directory_path() /
            ("cx-importer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that broke off before TearDown may have left under the same test name.
        fs::remove_all(mSongs);
        fs::create_directories(mSongs);
        // The settings as the program loads them (defaults, from the test's
        // own settings folder), with the songs folder moved here.
        TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        prefs.songsPath = TPath(mSongs.wstring());
        mDialog = std::make_unique<CCXImporterDlg>(mPrompts, prefs);
    }
    void TearDown() override
    {
        mDialog.reset();
        fs::remove_all(mSongs);
    }

    CCXImporterDlg& Dialog() { return *mDialog; }

    // Types the fields as a user would and answers the save dialog with file.
    void Fill(const QString& title, const QString& song, const QString& file = QStringLiteral("song.txt"))
    {
        // Typing adds to what the field already holds, so a second Fill with "T" would make the
        // title "TT" unless the test clears it first. The song text, by contrast, is replaced.
        QTest::keyClicks(Dialog().TitleEdit(), title);
        Dialog().SongTextEdit()->setPlainText(song); // pasted
        // An empty file name becomes an empty answer, which the window takes as a cancelled
        // dialog.
        mPrompts.saveAnswer =
            file.isEmpty() ? QString() : QString::fromStdWString((mSongs / file.toStdWString()).wstring());
    }
    void ClickSave() { QTest::mouseClick(Dialog().SaveButton(), Qt::LeftButton); }
    std::string Written(const char* name = "song.txt") { return FileBytes(mSongs / name); }

    // The window works on this very object, so answers set after its construction take effect.
    // Being declared before mDialog, it is also destroyed after it.
    TRecordingPrompts mPrompts;
    fs::path mSongs;
    std::unique_ptr<CCXImporterDlg> mDialog;
};

TEST_F(ImporterWindow, OpensEmptyWithFocusOnTitleAndNoKey)
{
    CCXImporterDlg& dialog = Dialog();
    dialog.show();
    // Visibility checks need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Cantabrix Importer"));
    // This asks for the focus child within the dialog, which does not depend on the window being
    // the active one.
    EXPECT_EQ(dialog.focusWidget(), dialog.TitleEdit());
    EXPECT_EQ(dialog.minimumSize(), QSize(420, 280));

    for (QLineEdit* edit :
         {dialog.TitleEdit(), dialog.SubtitleEdit(), dialog.ArtistEdit(), dialog.CopyrightEdit()})
        EXPECT_EQ(edit->maxLength(), 200) << edit->objectName().toStdString();
    EXPECT_GT(dialog.CommentEdit()->maxLength(), 200);
    EXPECT_TRUE(dialog.AfterButton()->isChecked());
    EXPECT_FALSE(dialog.BeforeButton()->isChecked());

    // QFontInfo describes the font actually in use, which can differ from the one requested.
    EXPECT_TRUE(QFontInfo(dialog.SongTextEdit()->font()).fixedPitch());
    EXPECT_EQ(dialog.SongTextEdit()->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Both scroll bars show although the box is empty, so they do not depend on the length of the
    // text.
    EXPECT_TRUE(dialog.SongTextEdit()->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(dialog.SongTextEdit()->verticalScrollBar()->isVisible());

    // Hidden buttons of the window's keyboard handling.
    EXPECT_FALSE(dialog.OkButton()->isVisible());
    // Hidden and disabled, the button can be set off neither by the mouse nor by a key. The Exit
    // button is hidden too, but its handler has to stay reachable.
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_FALSE(dialog.ExitButton()->isVisible());
    EXPECT_TRUE(dialog.SaveButton()->isVisible());
    EXPECT_EQ(dialog.SaveButton()->text(), QStringLiteral("&Save Song"));

    QComboBox* key = dialog.KeyBox();
    // The entry "{none}" and 30 keys.
    ASSERT_EQ(key->count(), 31);
    EXPECT_EQ(key->currentIndex(), 0);
    EXPECT_EQ(key->currentText(), QStringLiteral("{none}"));
    QStringList shown;
    for (int i = 0; i < key->count(); ++i)
        shown << key->itemText(i);
    QStringList all = CCXImporterDlg::KeyEntries();
    EXPECT_EQ(QStringList(shown).size(), all.size());
    // Both lists are sorted so that this compares only their contents; the order in the box is
    // checked separately below.
    shown.sort();
    all.sort();
    EXPECT_EQ(shown, all);
    // Sorted for the eye: the plain key before its sharps and flats.
    EXPECT_LT(key->findText(QStringLiteral("A")), key->findText(QStringLiteral("Ab")));
    // findText matches the whole entry by default, so "C" does not find "Cm".
    EXPECT_LT(key->findText(QStringLiteral("Bbm")), key->findText(QStringLiteral("C")));
    EXPECT_LT(key->findText(QStringLiteral("C")), key->findText(QStringLiteral("Cm")));
}

TEST_F(ImporterWindow, HeadingFieldsTakeAtMost200Characters)
{
    // Five more keys than the field accepts; the surplus is dropped as it is typed.
    QTest::keyClicks(Dialog().TitleEdit(), QString(205, QLatin1Char('x')));
    EXPECT_EQ(Dialog().TitleEdit()->text().size(), 200);
}

TEST_F(ImporterWindow, AnEmptyTitleIsRefused)
{
    for (const QString& title : {QString(), QStringLiteral("   "), QStringLiteral(" \t ")}) {
        // Assigning to the existing object keeps the window's link to it intact while the counts
        // and lists start afresh.
        mPrompts = TRecordingPrompts();
        Dialog().TitleEdit()->setText(title);
        // The empty title types nothing, so the blank text set above stays; only the song and the
        // save answer are filled in.
        Fill(QString(), QStringLiteral("C\nHello\n"));
        ClickSave();
        EXPECT_EQ(mPrompts.warnings, QStringList{QStringLiteral("Please enter a title for your song.")})
            << title.toStdString();
        // The title is checked before a file name is asked for.
        EXPECT_EQ(mPrompts.saveDialogs, 0);
        EXPECT_FALSE(fs::exists(mSongs / "song.txt"));
    }
}

TEST_F(ImporterWindow, WritesTheHeadingAndSongAsUtf8WithMarkAndCrLf)
{
    // The title is trimmed for the heading and the suggested file name, but the subtitle keeps its
    // spaces. D stands at column 8, just after the eight characters of "Amazing " in the lyric,
    // hence "[G]Amazing [D]grace".
    Fill(QStringLiteral("  Amazing Grace "), QStringLiteral("G       D\nAmazing grace\n"));
    QTest::keyClicks(Dialog().SubtitleEdit(), QStringLiteral(" Hymn "));
    QTest::keyClicks(Dialog().ArtistEdit(), QStringLiteral("John Newton"));
    QTest::keyClicks(Dialog().CopyrightEdit(), QStringLiteral("Public domain"));
    Dialog().CommentEdit()->insert(QStringLiteral("Slowly, \u00E9l\u00E9gant"));
    Dialog().KeyBox()->setCurrentText(QStringLiteral("F#m"));
    ClickSave();

    EXPECT_TRUE(mPrompts.warnings.isEmpty());
    EXPECT_TRUE(mPrompts.errors.isEmpty());
    // The heading has a fixed order, whatever order the fields were filled in: the key was set
    // last but comes before the artist. Each accented letter of the comment takes two bytes, C3
    // A9.
    EXPECT_EQ(Written(), "\xEF\xBB\xBF"
                         "{title:Amazing Grace}\r\n"
                         "{subtitle:  Hymn }\r\n"
                         "{key: F#m}\r\n"
                         "{artist: John Newton}\r\n"
                         "{copyright: Public domain}\r\n"
                         "[G]Amazing [D]grace\r\n"
                         "{comment: Slowly, \xC3\xA9l\xC3\xA9gant}\r\n"s);
    // The save dialog opened in the songs folder with the ChordPro filter and
    // a name from the title; the status line confirms the save.
    EXPECT_EQ(mPrompts.saveDialogs, 1);
    EXPECT_EQ(mPrompts.saveFolder, QString::fromStdWString(mSongs.wstring()));
    EXPECT_EQ(mPrompts.saveFilters, kSongFilters);
    EXPECT_EQ(mPrompts.saveSuffix, QStringLiteral("cho"));
    // The suggestion ends in .cho, yet the answer song.txt is used as given, so the default suffix
    // does not replace one the user chose.
    EXPECT_EQ(mPrompts.saveSuggestion, QStringLiteral("Amazing Grace.cho"));
    EXPECT_EQ(Dialog().StatusLine()->currentMessage(), QStringLiteral("Song saved as song.txt"));
    // The fields keep their contents, so the song can be corrected and saved again.
    EXPECT_EQ(Dialog().TitleEdit()->text(), QStringLiteral("  Amazing Grace "));
    EXPECT_EQ(Dialog().SongTextEdit()->toPlainText(), QStringLiteral("G       D\nAmazing grace\n"));
    EXPECT_EQ(Dialog().KeyBox()->currentText(), QStringLiteral("F#m"));
}

struct TSaveCase
{
    const char* name;
    QString song;
    bool commentBefore;
    // An entry of the key box; "{none}" leaves the key line out of the heading.
    QString key;
    std::string expected; // without the byte-order mark
};

TEST_F(ImporterWindow, SongTextCommentAndKeyCases)
{
    // The songs have no final line break, but each output line ends in CR LF. In the last case
    // Dsus4 stands at column 6, after "la la ", so it lands before the third "la".
    const TSaveCase cases[] = {
        {"no key", QStringLiteral("C\nla"), false, QStringLiteral("{none}"),
         "{title:T}\r\n[C]la\r\n{comment: note}\r\n"},
        {"comment before", QStringLiteral("C\nla"), true, QStringLiteral("Bb"),
         "{title:T}\r\n{key: Bb}\r\n{comment: note}\r\n[C]la\r\n"},
        // The song's own {title} replaces the whole heading; the comment stays.
        {"typed title", QStringLiteral("{title: Own}\nC\nla"), false, QStringLiteral("Bb"),
         "{title: Own}\r\n[C]la\r\n{comment: note}\r\n"},
        // A chord line only the extended characters recognise saves without a word.
        {"extended chords", QStringLiteral("Cmaj7 Dsus4\nla la la"), false, QStringLiteral("{none}"),
         "{title:T}\r\n[Cmaj7]la la [Dsus4]la\r\n{comment: note}\r\n"},
    };
    for (const TSaveCase& c : cases) {
        // One window serves all the cases, so each sets the title, comment, comment position and
        // key anew.
        mDialog->TitleEdit()->clear();
        mDialog->CommentEdit()->setText(QStringLiteral("note"));
        if (c.commentBefore)
            QTest::mouseClick(Dialog().BeforeButton(), Qt::LeftButton);
        else
            QTest::mouseClick(Dialog().AfterButton(), Qt::LeftButton);
        Dialog().KeyBox()->setCurrentText(c.key);
        Fill(QStringLiteral("T"), c.song);
        ClickSave();
        // Each save overwrites the song.txt of the case before, so leftovers of a longer song
        // would show here.
        EXPECT_EQ(Written(), "\xEF\xBB\xBF" + c.expected) << c.name;
        EXPECT_TRUE(mPrompts.warnings.isEmpty()) << c.name;
        EXPECT_TRUE(mPrompts.errors.isEmpty()) << c.name;
    }
}

TEST_F(ImporterWindow, NothingToConvertOrCancelledWritesNothing)
{
    Fill(QStringLiteral("T"), QStringLiteral(""));
    ClickSave();
    EXPECT_EQ(mPrompts.saveDialogs, 0); // result 0: not even the save dialog
    EXPECT_TRUE(mPrompts.warnings.isEmpty());

    Dialog().SongTextEdit()->setPlainText(QStringLiteral("C\nla"));
    // The count below is 1 because the empty song above never got as far as the dialog.
    mPrompts.saveAnswer.clear(); // the user cancels
    ClickSave();
    EXPECT_EQ(mPrompts.saveDialogs, 1);
    // A cancelled save leaves no file at all, not even a temporary one.
    EXPECT_TRUE(fs::is_empty(mSongs));
    EXPECT_TRUE(mPrompts.errors.isEmpty());
}

TEST_F(ImporterWindow, AFailedWriteIsReportedAndTheSongStays)
{
    struct TFailure
    {
        QString file;
        QString reason;
    };
    const fs::path folder = mSongs / "a folder";
    fs::create_directories(folder);
    // A missing parent folder, a folder in place of the file and a full device. The expected text
    // comes from strerror and is decoded from the local encoding, so the test holds in any system
    // language.
    const TFailure failures[] = {
        // The reasons are the system's, in the user's language.
        {QString::fromStdWString((mSongs / "no-such-folder" / "song.txt").wstring()),
         QString::fromLocal8Bit(std::strerror(ENOENT))},
        {QString::fromStdWString(folder.wstring()), QString::fromLocal8Bit(std::strerror(EISDIR))},
        {QStringLiteral("/dev/full"), QString::fromLocal8Bit(std::strerror(ENOSPC))},
    };
    // Filled once, since neither the title nor the song is lost by a failed save; the loop
    // supplies the file names.
    Fill(QStringLiteral("T"), QStringLiteral("C\nla"), QString());
    for (const TFailure& failure : failures) {
        if (failure.file.startsWith(QStringLiteral("/dev/")) && !fs::exists(failure.file.toStdString()))
            continue; // a system without /dev/full
        mPrompts.errors.clear();
        mPrompts.saveAnswer = failure.file;
        ClickSave();
        // Stops the test here on a mismatch, because front() on an empty list is undefined.
        ASSERT_EQ(mPrompts.errors.size(), 1) << failure.file.toStdString();
        EXPECT_EQ(mPrompts.errors.front().toStdString(),
                  (QStringLiteral("The song could not be saved as\n") + failure.file +
                   QStringLiteral("\n\n") + failure.reason)
                      .toStdString());
        EXPECT_EQ(Dialog().SongTextEdit()->toPlainText(), QStringLiteral("C\nla"));
    }
}

// A text file opened from File > Open or dropped on the song text: its text
// replaces the box's (Undo brings the typed text back), its name becomes the
// title while none is typed, and the open dialog comes back to its folder.
TEST_F(ImporterWindow, OpensATextFileFromTheMenuAndByDropping)
{
    const fs::path incoming = mSongs / "incoming";
    fs::create_directories(incoming);
    const fs::path first = incoming / "Amazing Grace.txt";
    // The mark and the carriage returns belong to the file and must not reach the box.
    std::ofstream(first, std::ios::binary) << "\xEF\xBB\xBFVerse 1:\r\nG       D\r\nAmazing grace\r\n";
    const fs::path second = incoming / "Other.txt";
    std::ofstream(second, std::ios::binary) << "Intro: C G\n";

    CCXImporterDlg& dialog = Dialog();
    // Typed rather than set, which gives the undo below a state to return to.
    QTest::keyClicks(dialog.SongTextEdit(), QStringLiteral("typed"));
    mPrompts.openAnswer = QString::fromStdWString(first.wstring());
    QAction* fileMenu = dialog.findChild<QMenuBar*>()->actions().front();
    EXPECT_EQ(fileMenu->text(), QStringLiteral("&File"));
    EXPECT_EQ(fileMenu->menu()->actions().front(), dialog.OpenAction());
    EXPECT_EQ(dialog.OpenAction()->shortcut(), QKeySequence(QKeySequence::Open));
    dialog.OpenAction()->trigger();
    EXPECT_EQ(mPrompts.openDialogs, 1);
    EXPECT_EQ(mPrompts.openFolder, QString::fromStdWString(mSongs.wstring()));
    EXPECT_EQ(mPrompts.openFilters.front(), QStringLiteral("Text Files (*.txt)"));
    EXPECT_EQ(dialog.SongTextEdit()->toPlainText(), QStringLiteral("Verse 1:\nG       D\nAmazing grace\n"));
    EXPECT_EQ(dialog.TitleEdit()->text(), QStringLiteral("Amazing Grace"));
    EXPECT_EQ(dialog.StatusLine()->currentMessage(), QStringLiteral("Opened Amazing Grace.txt"));
    // This works only if opening a file edits the document in place: setPlainText would clear the
    // undo history and the typed text would be gone.
    dialog.SongTextEdit()->undo();
    EXPECT_EQ(dialog.SongTextEdit()->toPlainText(), QStringLiteral("typed"));
    // Puts the opened song back, since it is what gets saved next.
    dialog.SongTextEdit()->redo();

    mPrompts.saveAnswer = QString::fromStdWString((mSongs / "amazing.cho").wstring());
    ClickSave();
    // The label opened a verse, which the end of the song closes. Fields left empty add no lines
    // to the heading.
    EXPECT_EQ(Written("amazing.cho"), "\xEF\xBB\xBF{title:Amazing Grace}\r\n{start_of_verse: Verse 1}\r\n"
                                      "[G]Amazing [D]grace\r\n{end_of_verse}\r\n"s);
    EXPECT_EQ(dialog.StatusLine()->currentMessage(), QStringLiteral("Song saved as amazing.cho"));

    // A file dropped on the song text is opened, not pasted as its name.
    QWidget* target = dialog.SongTextEdit()->viewport();
    // The events keep only a pointer to this object, so it has to outlive both of them.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdWString(second.wstring()))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // In a real drag, Qt delivers a drop only to a widget that accepted the drag before it.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(dialog.SongTextEdit()->toPlainText(), QStringLiteral("Intro: C G\n"));
    EXPECT_EQ(dialog.TitleEdit()->text(), QStringLiteral("Amazing Grace")); // typed titles stay
    EXPECT_EQ(dialog.StatusLine()->currentMessage(), QStringLiteral("Opened Other.txt"));

    // The next open dialog starts where the last file came from.
    mPrompts.openAnswer.clear();
    // The empty answer cancels this dialog, so only the folder it was offered counts. Cancelling
    // keeps the text and reports no error.
    dialog.OpenAction()->trigger();
    EXPECT_EQ(mPrompts.openFolder, QString::fromStdWString(incoming.wstring()));
    EXPECT_EQ(dialog.SongTextEdit()->toPlainText(), QStringLiteral("Intro: C G\n"));
    EXPECT_TRUE(mPrompts.errors.isEmpty());
}

TEST_F(ImporterWindow, AFileThatCannotBeOpenedLeavesTheText)
{
    CCXImporterDlg& dialog = Dialog();
    dialog.SongTextEdit()->setPlainText(QStringLiteral("mine"));
    const QString missing = QString::fromStdWString((mSongs / "missing.txt").wstring());
    const QString folder = QString::fromStdWString(mSongs.wstring());
    // On Linux a folder can be opened for reading and it is the read that fails with EISDIR, so
    // checking the open alone would miss the second case.
    const struct
    {
        QString file;
        QString message;
    } cases[] = {
        {missing, QStringLiteral("The file could not be opened:\n") + missing + QStringLiteral("\n\n") +
                      QString::fromLocal8Bit(std::strerror(ENOENT))},
        {folder, QStringLiteral("The file could not be opened:\n") + folder + QStringLiteral("\n\n") +
                     QString::fromLocal8Bit(std::strerror(EISDIR))},
    };
    for (const auto& c : cases) {
        mPrompts.errors.clear();
        EXPECT_FALSE(dialog.OpenSongFile(c.file));
        EXPECT_EQ(mPrompts.errors, QStringList{c.message});
        EXPECT_EQ(dialog.SongTextEdit()->toPlainText(), QStringLiteral("mine"));
        // A file that failed to open must not lend its name to the title either.
        EXPECT_TRUE(dialog.TitleEdit()->text().isEmpty());
    }
}

TEST_F(ImporterWindow, EscapeNeverClosesTheWindow)
{
    CCXImporterDlg& dialog = Dialog();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.SongTextEdit()->setPlainText(QStringLiteral("C\nla"));
    // QDialog rejects itself on Escape, and a key that a child ignores travels up to its parent.
    // The key is therefore sent to the window and to two kinds of edit field.
    for (QWidget* target : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(dialog.TitleEdit()),
                            static_cast<QWidget*>(dialog.SongTextEdit())}) {
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << target->objectName().toStdString();
    }
    // Enter in a heading field does nothing; in the song text it breaks the line.
    QTest::keyClick(dialog.TitleEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // The title is empty here, so a save set off by Enter would have left a warning.
    EXPECT_EQ(mPrompts.warnings.size(), 0);
    // setPlainText leaves the cursor at the start, where Enter would put the line break before
    // "C".
    dialog.SongTextEdit()->moveCursor(QTextCursor::End);
    QTest::keyClick(dialog.SongTextEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.SongTextEdit()->toPlainText(), QStringLiteral("C\nla\n"));
    EXPECT_TRUE(mPrompts.questions.isEmpty());
}

TEST_F(ImporterWindow, TitleBarClosesWithoutAQuestionAndExitAsks)
{
    CCXImporterDlg& dialog = Dialog();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The hidden Exit button, reached only by its handler.
    mPrompts.answerYes = false;
    // click() works on a hidden button as long as it is enabled.
    dialog.ExitButton()->click();
    EXPECT_EQ(mPrompts.questions, QStringList{QStringLiteral("Are you sure you want to exit?")});
    EXPECT_TRUE(dialog.isVisible());
    mPrompts.answerYes = true;
    dialog.ExitButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    mPrompts.questions.clear();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // QDialog sends both Escape and closing through reject(), so ignoring the one must not block
    // the other. close() returns true when the window accepted the request.
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(mPrompts.questions.isEmpty());
}

TEST_F(ImporterWindow, AboutBoxShowsNameVersionAndText)
{
    QString text;
    // The label is read while the box is up, because the box may be gone once trigger() returns.
    // If no label has this object name, the text stays empty and the comparison below fails.
    mPrompts.onModal = [&text](QDialog& about) {
        if (auto* label = about.findChild<QLabel*>(QStringLiteral("1050")))
            text = label->text();
    };
    EXPECT_EQ(Dialog().AboutAction()->text(), QStringLiteral("&About the Importer..."));
    Dialog().AboutAction()->trigger();
    EXPECT_EQ(mPrompts.modalTitles, QStringList{QStringLiteral("About Cantabrix Importer")});
    const QString version = QString::fromStdWString(VersionText());
    // Three dots mean four parts, as in 1.2.3.4.
    EXPECT_EQ(version.count(QLatin1Char('.')), 3);
    EXPECT_EQ(text, QStringLiteral("Cantabrix Importer ") + version + QStringLiteral("\n\n\n") +
                        ImporterString(kIdsAboutText));
    EXPECT_FALSE(ImporterString(kIdsAboutText).isEmpty());
}

TEST_F(ImporterWindow, ResizingGrowsTheSongTextAndMovesSaveSong)
{
    CCXImporterDlg& dialog = Dialog();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect text = dialog.SongTextEdit()->geometry();
    const QRect save = dialog.SaveButton()->geometry();
    const QRect title = dialog.TitleEdit()->geometry();
    const QRect key = dialog.KeyBox()->geometry();

    dialog.resize(dialog.size() + QSize(120, 90));
    QApplication::processEvents();
    // Applies any pending layout now, so that the positions read next are final.
    dialog.layout()->activate();
    // Moving only the right and bottom edges means that the song text takes up all the added
    // space. The save button keeps its size and height and shifts right by the added width, 120.
    EXPECT_EQ(dialog.SongTextEdit()->geometry(), text.adjusted(0, 0, 120, 90));
    EXPECT_EQ(dialog.SaveButton()->geometry(), save.translated(120, 0));
    EXPECT_EQ(dialog.TitleEdit()->geometry(), title);
    EXPECT_EQ(dialog.KeyBox()->geometry(), key);

    // Far below the minimum size, which must hold against a resize from code as well.
    dialog.resize(100, 100);
    QApplication::processEvents();
    EXPECT_GE(dialog.width(), 420);
    EXPECT_GE(dialog.height(), 280);
}

// The list alternates names and patterns between bars and ends with two bars. Qt wants the
// patterns in parentheses with spaces between them, so "Songs|*.cho;*.chopro||" becomes "Songs
// (*.cho *.chopro)". An empty list gives no filters, not one blank entry.
TEST(ImporterStrings, FileDialogFiltersFromTheFilterList)
{
    EXPECT_EQ(FileDialogFilters(ImporterString(kIdsFileFilter)), kSongFilters);
    EXPECT_EQ(FileDialogFilters(QStringLiteral("Songs|*.cho;*.chopro||")),
              QStringList{QStringLiteral("Songs (*.cho *.chopro)")});
    EXPECT_TRUE(FileDialogFilters(QString()).isEmpty());
}

} // namespace
