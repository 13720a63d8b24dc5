// The song editor as a user works with it: typing, completion, warnings at
// their lines, saving in each encoding, reloading, closing.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "tests/WaitUntil.h"
#include <QTextBlock>

#include <algorithm>
#include <deque>

#include "editor/SongEditor.h"
#include "editor/SongPreviewView.h"
#include "editor/SongPreviewWorker.h"
#include "editor/SongTextEdit.h"
#include "render/RecordingSurface.h"
#include "render/SongbookPainter.h"

namespace {

// Key presses as a keyboard sends them, one per character; QTest's own
// typing knows only ASCII.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Letters and digits below 0x80 get their upper-case code, which is what Qt uses as key
        // value: 'q' gives 0x51, Qt::Key_Q. A brace or an accented letter gets key 0 and reaches
        // the widget through the event's text alone.
        const int key = c == u'\n'                                   ? int(Qt::Key_Return)
                        : c.isLetterOrNumber() && c.unicode() < 0x80 ? int(c.toUpper().unicode())
                                                                     : 0;
        const QString typed = c == u'\n' ? QStringLiteral("\r") : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        // sendEvent delivers at once, so the widget has dealt with one character before the next
        // is made and the event can live on the stack. It goes straight to the given widget, even
        // while a completion popup is open.
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QApplication::sendEvent(widget, &release);
    }
}

// Answers the editor's questions from values the test sets beforehand, so that no modal dialog
// blocks the run, and keeps count of what was asked and said.
class TFakeEditorPrompts : public TSongEditorPrompts
{
public:
    // Used up from the front, one for each question about unsaved changes.
    std::deque<TEditorAnswer> answers;
    std::optional<QString> key;
    int asked = 0;
    QStringList messages;

    TEditorAnswer AskSaveChanges(QWidget*, const QString&) override
    {
        ++asked;
        // An unplanned question is still counted but answered with Cancel, so the editor stays
        // open and a test that expected it to close fails.
        if (answers.empty())
            return TEditorAnswer::Cancel;
        const TEditorAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Message(QWidget*, const QString& text) override { messages << text; }
    std::optional<QString> ChooseKey(QWidget*, const QStringList& keys) override
    {
        // A key the editor did not offer counts as a dismissed dialog; a test cannot force a
        // choice the user would not have had.
        return key && keys.contains(*key) ? key : std::nullopt;
    }
    std::optional<int> ChooseHalfSteps(QWidget*) override { return std::nullopt; }
};

// Gives each test its own temporary folder and scripted prompts, and opens real editor windows on
// files written there. The open editors are held outside the fixture, so TearDown has to close
// them before the members they use go away.
class SongEditorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mFolder.isValid()); }
    void TearDown() override
    {
        // Clearing the modified flag first keeps closing from asking. With no answers queued the
        // prompts would say Cancel, and the window would survive into the next test, where
        // OneWindowPerSongAndClosingAsksAboutChanges counts the open editors.
        for (CSongEditor* editor : OpenSongEditors()) {
            editor->TextEdit()->document()->setModified(false);
            editor->close();
        }
        QApplication::processEvents();
    }

    // Overwrites an existing file in place, so it also serves to play another program changing a
    // song that is open. The file is closed on return, with its bytes written out.
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = mFolder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }
    // A missing file and an empty one both come back as an empty array.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A path that is already open gives back its existing window, and the services built here then
    // belong to a second request for the same editor.
    CSongEditor* Open(const QString& path, const std::wstring& songEncoding = L"UTF-8")
    {
        TSongEditorServices services;
        // The editor calls this again after Open has returned, so the encoding is captured by
        // value; a reference to the parameter would dangle.
        services.prefs = [songEncoding] {
            TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
            prefs.songEncoding = songEncoding;
            return prefs;
        };
        // Captures the fixture itself, one more reason why no editor may outlive the test.
        services.saved = [this](const QString& path) { mSaved << path; };
        services.slideSize = [] { return QSize(1280, 720); };
        services.prompts = mPrompts;
        CSongEditor* editor = OpenSongEditor(path, services);
        editor->resize(1000, 700);
        return editor;
    }

    // Waits until the preview shows the text as it is now.
    static void WaitForLayout(CSongEditor* editor)
    {
        // Matching generations say that the latest submitted text is the one shown; HasSheets adds
        // that there is something to look at. A timeout ends this helper but not the calling test,
        // which goes on with its own checks.
        ASSERT_TRUE(cxtest::WaitUntil(
            [&] {
                return bool(editor->ShownGeneration() == editor->SubmittedGeneration() &&
                            editor->Preview()->HasSheets());
            },
            10000));
    }

    // Goes through key events rather than setting the text, so that completion, the modified flag
    // and the undo history react as they do for a user.
    static void TypeAtEnd(CSongEditor* editor, const QString& text)
    {
        CSongTextEdit* edit = editor->TextEdit();
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        Type(edit, text);
    }

    QTemporaryDir mFolder;
    // Shared with the editor, so a test can still change the answers or the key after the window
    // is open.
    std::shared_ptr<TFakeEditorPrompts> mPrompts = std::make_shared<TFakeEditorPrompts>();
    QStringList mSaved;
};

// Writes each 16-bit unit as two bytes without a mark: U+00E9 becomes E9 00 in little-endian order
// and 00 E9 in big-endian. Callers put the mark in front where a case needs one.
QByteArray Utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        bytes.append(littleEndian ? lo : hi);
        bytes.append(littleEndian ? hi : lo);
    }
    return bytes;
}

// toUcs4 joins surrogate pairs, so each character takes exactly four bytes. They are laid out high
// byte first and read backwards for little-endian: U+00E9 becomes E9 00 00 00.
QByteArray Utf32(const QString& text, bool littleEndian)
{
    QByteArray bytes;
    for (const char32_t c : text.toUcs4()) {
        const char b[4] = {char(c >> 24), char((c >> 16) & 0xFF), char((c >> 8) & 0xFF), char(c & 0xFF)};
        for (int i = 0; i < 4; ++i)
            bytes.append(b[littleEndian ? 3 - i : i]);
    }
    return bytes;
}

} // namespace

// A song saved unchanged is the same file; what is typed is written in the
// file's own encoding, mark and line breaks.
TEST_F(SongEditorTest, SavesInTheFilesOwnFormByteForByte)
{
    // Both accented letters have the same byte in Latin-1 and Windows-1252, which is why toLatin1
    // can build the Windows-1252 case below.
    const QString song = QStringLiteral("{title: Caf\u00e9}\n[C]la \u00fc\n");
    auto crlf = [](QString text) { return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")); };
    struct TCase
    {
        const char* name;
        QByteArray bytes;
        QByteArray typed; // "\u00e9!" as the file writes it
        std::wstring songEncoding = L"UTF-8";
    };
    // Just the Windows-1252 case changes the song encoding setting. The UTF-16 and UTF-32 files
    // are opened with the setting at UTF-8, so their form has to be found from their bytes, in one
    // case without a mark. The UTF-32 mark needs its explicit length because it contains zero
    // bytes.
    const TCase cases[] = {
        {"UTF-8, LF", song.toUtf8(), QStringLiteral("\u00e9!").toUtf8()},
        {"UTF-8 with mark, CR LF", "\xEF\xBB\xBF" + crlf(song).toUtf8(), QStringLiteral("\u00e9!").toUtf8()},
        {"Windows-1252, CR only", song.toLatin1().replace('\n', '\r'), QByteArray("\xE9!"), L"ANSI"},
        {"UTF-16 LE with mark, CR LF", "\xFF\xFE" + Utf16(crlf(song), true),
         Utf16(QStringLiteral("\u00e9!"), true)},
        {"UTF-16 BE with mark", "\xFE\xFF" + Utf16(song, false), Utf16(QStringLiteral("\u00e9!"), false)},
        {"UTF-16 LE without mark", Utf16(song, true), Utf16(QStringLiteral("\u00e9!"), true)},
        {"UTF-32 LE with mark", QByteArray("\xFF\xFE\0\0", 4) + Utf32(song, true),
         Utf32(QStringLiteral("\u00e9!"), true)},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name for each case, so that no case meets the file or the window of the one
        // before.
        const QString path = Write(QStringLiteral("song%1.cho").arg(++n), c.bytes);
        CSongEditor* editor = Open(path, c.songEncoding);
        // Whatever the file's form, the editor's text has plain line feeds and no mark.
        EXPECT_EQ(editor->TextEdit()->toPlainText(), song);
        ASSERT_TRUE(editor->Save());
        EXPECT_EQ(Read(path), c.bytes);
        TypeAtEnd(editor, QStringLiteral("\u00e9!"));
        EXPECT_TRUE(editor->IsModified());
        EXPECT_TRUE(editor->isWindowModified());
        editor->Action("save")->trigger();
        EXPECT_FALSE(editor->IsModified());
        // The song ends with a line break and the typing goes to the very end, so the new file is
        // the old bytes plus the typed ones. A lost mark, a doubled one or changed line breaks
        // would show here.
        EXPECT_EQ(Read(path), c.bytes + c.typed);
        EXPECT_EQ(mSaved.last(), path);
        editor->close();
    }
}

TEST_F(SongEditorTest, AWindows1252FileThatCannotHoldTheTextBecomesUtf8)
{
    const QString path = Write(QStringLiteral("a.cho"), "{title: A}\n");
    CSongEditor* editor = Open(path, L"ANSI");
    TypeAtEnd(editor, QStringLiteral("\u4e2d"));
    ASSERT_TRUE(editor->Save());
    // The setting still says ANSI, so the mark is what tells the new encoding: without it the
    // three bytes E4 B8 AD could be read as three Windows-1252 characters.
    EXPECT_EQ(Read(path), QByteArray("\xEF\xBB\xBF{title: A}\n") + QStringLiteral("\u4e2d").toUtf8());
}

// The reader's warnings follow the typing, at their lines, and the list
// takes the cursor there.
TEST_F(SongEditorTest, WarningsAppearAtTheirLineAsTheUserTypes)
{
    const QString path = Write(QStringLiteral("w.cho"), "{title: W}\n[C]la\n");
    CSongEditor* editor = Open(path);
    WaitForLayout(editor);
    EXPECT_EQ(editor->WarningList()->count(), 0);
    EXPECT_GE(editor->Preview()->Result().SheetCount(), 1);

    TypeAtEnd(editor, QStringLiteral("{capo: x}\nla [Qq7]la\n{soc}\n"));
    WaitForLayout(editor);
    QStringList shown;
    for (int i = 0; i < editor->WarningList()->count(); ++i)
        shown << editor->WarningList()->item(i)->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Line 3: Invalid capo :  x"),
                                  QStringLiteral("Line 4: Undefined chord: Qq7"),
                                  QStringLiteral("Line 5: Chorus not closed.")}));
    CSongTextEdit* edit = editor->TextEdit();
    EXPECT_EQ(edit->WarningTextAt(4), QStringLiteral("Undefined chord: Qq7"));
    // The underline covers the chord.
    const QList<QTextEdit::ExtraSelection> marks = edit->extraSelections();
    // One selection for each warning, in the order of the list; a selection added for some other
    // purpose would upset this count and the index below.
    ASSERT_EQ(marks.size(), 3);
    EXPECT_EQ(marks[1].cursor.selectedText(), QStringLiteral("[Qq7]"));

    QListWidgetItem* item = editor->WarningList()->item(1);
    editor->WarningList()->itemClicked(item);
    EXPECT_EQ(edit->textCursor().blockNumber(), 3);
    EXPECT_EQ(edit->textCursor().positionInBlock(), 3);

    // Mended, the warnings go.
    while (edit->document()->isUndoAvailable())
        edit->undo();
    WaitForLayout(editor);
    EXPECT_EQ(editor->WarningList()->count(), 0);
}

TEST_F(SongEditorTest, CompletesDirectivesAndChords)
{
    // Zork is defined in this song, so offering it shows that completion reads the text as well as
    // the chord table.
    const QString path = Write(QStringLiteral("c.cho"), "{define: Zork base-fret 1 frets 0 2 2 1 0 0}\n");
    CSongEditor* editor = Open(path);
    editor->show();
    CSongTextEdit* edit = editor->TextEdit();
    TypeAtEnd(editor, QStringLiteral("{subt"));
    QCompleter* completer = edit->Completer();
    ASSERT_TRUE(completer->popup()->isVisible());
    EXPECT_EQ(completer->currentCompletion(), QStringLiteral("subtitle"));
    // The key goes to the popup, which holds the keyboard while it is open. Accepting adds the
    // colon, space and closing brace and leaves the cursor before the brace, so the next typing
    // lands inside the directive.
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    EXPECT_EQ(edit->textCursor().block().text(), QStringLiteral("{subtitle: }"));
    Type(edit, QStringLiteral("Sub"));

    // Steps past the closing brace; a Return at the old cursor position would split the directive.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_Return);
    Type(edit, QStringLiteral("[Zo"));
    ASSERT_TRUE(completer->popup()->isVisible());
    EXPECT_EQ(completer->currentCompletion(), QStringLiteral("Zork")); // the song's own chord
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    Type(edit, QStringLiteral("[A"));
    ASSERT_TRUE(completer->popup()->isVisible());
    QStringList offered;
    // setCurrentRow returns false once the row is past the last completion, which ends the loop.
    for (int i = 0; completer->setCurrentRow(i); ++i)
        offered << completer->currentCompletion();
    EXPECT_TRUE(offered.contains(QStringLiteral("Am"))); // the chord table
    // Escape drops the offer and leaves "[A" as typed, whereas accepting Zork also wrote its
    // closing bracket. The full text below checks both.
    QTest::keyClick(completer->popup(), Qt::Key_Escape);
    EXPECT_EQ(edit->toPlainText(),
              QStringLiteral("{define: Zork base-fret 1 frets 0 2 2 1 0 0}\n{subtitle: Sub}\n[Zork][A"));
}

TEST_F(SongEditorTest, TransposesChordsAndKeyAsOneUndoStep)
{
    // The bracket between {sot} and {eot} is tablature, not a chord, and has to come through each
    // transposition unchanged.
    const QString text = QStringLiteral("{key: C}\n[C]la [G/B]la [Am]\n{sot}\n[x] E|--\n{eot}\n");
    const QString path = Write(QStringLiteral("t.cho"), text.toUtf8());
    CSongEditor* editor = Open(path);
    CSongTextEdit* edit = editor->TextEdit();
    editor->TransposeBy(2);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("{key: D}\n[D]la [A/C#]la [Bm]\n{sot}\n[x] E|--\n{eot}\n"));
    // Works on the result of the call before, so the song is now one half step above C. The key
    // line reads Db and the chords are spelled with flats to match.
    editor->TransposeBy(-1);
    EXPECT_EQ(edit->toPlainText(),
              QStringLiteral("{key: Db}\n[Db]la [Ab/C]la [Bbm]\n{sot}\n[x] E|--\n{eot}\n"));
    // Two calls, two undo steps, although each call changed the key line and several chords.
    edit->undo();
    edit->undo();
    EXPECT_EQ(edit->toPlainText(), text);

    // Only the selection.
    QTextCursor second(edit->document()->findBlockByNumber(1));
    second.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    edit->setTextCursor(second);
    // The key line lies outside the selection and stays at C, so the same half step that gave Db
    // above is spelled C# here.
    editor->TransposeBy(1);
    EXPECT_EQ(edit->toPlainText(),
              QStringLiteral("{key: C}\n[C#]la [G#/C]la [A#m]\n{sot}\n[x] E|--\n{eot}\n"));
    edit->undo();

    // To a key: from the song's {key}, spelled as the target is.
    mPrompts->key = QStringLiteral("F");
    // From C to F is five half steps up: G/B becomes C/E and Am becomes Dm.
    editor->TransposeToKey();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("{key: F}\n[F]la [C/E]la [Dm]\n{sot}\n[x] E|--\n{eot}\n"));
}

TEST_F(SongEditorTest, PastesChordsOverLyricsAsChordPro)
{
    const QString path = Write(QStringLiteral("p.cho"), "{title: P}\n");
    CSongEditor* editor = Open(path);
    // The G stands in column 9, counted from 0, and so does the "w" of "world", hence the place of
    // [G] in the result.
    QApplication::clipboard()->setText(QStringLiteral("C        G\nHello my world\n"));
    editor->TextEdit()->moveCursor(QTextCursor::End);
    editor->PasteChordsOverLyrics();
    EXPECT_EQ(editor->TextEdit()->toPlainText(), QStringLiteral("{title: P}\n[C]Hello my [G]world\n"));
    editor->TextEdit()->undo();
    EXPECT_EQ(editor->TextEdit()->toPlainText(), QStringLiteral("{title: P}\n"));
}

TEST_F(SongEditorTest, FindAndReplaceAllIsOneUndoStep)
{
    const QString path = Write(QStringLiteral("f.cho"), "la la\nLa\n");
    CSongEditor* editor = Open(path);
    editor->ShowFindBar(true);
    // The widgets are found by object name, so renaming one in the editor means changing it here
    // too.
    editor->findChild<QLineEdit*>(QStringLiteral("findText"))->setText(QStringLiteral("la"));
    editor->findChild<QLineEdit*>(QStringLiteral("replaceText"))->setText(QStringLiteral("lo"));
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("replaceAllButton")), Qt::LeftButton);
    // The search ignores case, so "La" is replaced as well, and the replacement goes in as typed
    // without taking over the capital.
    EXPECT_EQ(editor->TextEdit()->toPlainText(), QStringLiteral("lo lo\nlo\n"));
    editor->TextEdit()->undo();
    EXPECT_EQ(editor->TextEdit()->toPlainText(), QStringLiteral("la la\nLa\n"));
}

// Another program's change is taken at once while the editor holds nothing
// of its own; else the user chooses. A deleted file is said, and Save
// writes it again.
TEST_F(SongEditorTest, FollowsChangesOnDisk)
{
    const QString path = Write(QStringLiteral("d.cho"), "{title: One}\n");
    CSongEditor* editor = Open(path);
    CSongTextEdit* edit = editor->TextEdit();
    // Renamed over the file, as careful programs write.
    Write(QStringLiteral("d.tmp"), "{title: Two}\n");
    // QFile::rename does not overwrite, so the old file has to go first. For a moment the path
    // does not exist, and the editor must end up with the new text rather than report a deletion.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(mFolder.filePath(QStringLiteral("d.tmp")), path));
    // The result is not checked here because the comparison that follows shows the actual text
    // when the wait runs out.
    cxtest::WaitUntil([&] { return edit->toPlainText() == QStringLiteral("{title: Two}\n"); }, 5000);
    ASSERT_EQ(edit->toPlainText(), QStringLiteral("{title: Two}\n"));
    EXPECT_FALSE(editor->IsModified());
    EXPECT_FALSE(editor->ReloadBar()->isVisibleTo(editor));

    // Unsaved typing is what turns the next change on disk from a silent reload into a question.
    TypeAtEnd(editor, QStringLiteral("mine"));
    Write(QStringLiteral("d.cho"), "{title: Three}\n");
    ASSERT_TRUE(cxtest::WaitUntil([&] { return bool(editor->ReloadBar()->isVisibleTo(editor)); }, 5000));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("{title: Two}\nmine"));
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("keepMineButton")), Qt::LeftButton);
    EXPECT_FALSE(editor->ReloadBar()->isVisibleTo(editor));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("{title: Two}\nmine"));

    // Keeping one's own text settles just the change asked about; a later one brings the bar back.
    Write(QStringLiteral("d.cho"), "{title: Four}\n");
    ASSERT_TRUE(cxtest::WaitUntil([&] { return bool(editor->ReloadBar()->isVisibleTo(editor)); }, 5000));
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("reloadButton")), Qt::LeftButton);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("{title: Four}\n"));
    EXPECT_FALSE(editor->IsModified());
    edit->undo(); // the reload is a step of the history too
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("{title: Two}\nmine"));

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(cxtest::WaitUntil([&] { return bool(editor->ReloadBar()->isVisibleTo(editor)); }, 5000));
    EXPECT_TRUE(
        editor->findChild<QLabel*>(QStringLiteral("reloadText"))->text().contains(QStringLiteral("deleted")));
    ASSERT_TRUE(editor->Save());
    // The undo above brought back the user's text from before the reload, and that is what Save
    // writes.
    EXPECT_EQ(Read(path), QByteArray("{title: Two}\nmine"));
}

TEST_F(SongEditorTest, OneWindowPerSongAndClosingAsksAboutChanges)
{
    const QString path = Write(QStringLiteral("o.cho"), "{title: O}\n");
    CSongEditor* editor = Open(path);
    // The same file under another spelling of its path has to lead to the window already open.
    EXPECT_EQ(Open(mFolder.filePath(QStringLiteral("./o.cho"))), editor);
    EXPECT_EQ(OpenSongEditors().size(), 1u);

    TypeAtEnd(editor, QStringLiteral("x"));
    mPrompts->answers = {TEditorAnswer::Cancel};
    EXPECT_FALSE(editor->close());
    mPrompts->answers = {TEditorAnswer::Cancel};
    EXPECT_FALSE(CloseAllSongEditors());
    // One question from close and one from CloseAllSongEditors; each was cancelled and left the
    // window standing.
    EXPECT_EQ(mPrompts->asked, 2);
    EXPECT_TRUE(editor->isVisible());
    mPrompts->answers = {TEditorAnswer::Discard};
    // The editor may be destroyed some time after it closes. The guarded pointer turns null when
    // that happens, whereas the plain pointer must not be used again until Open sets it anew.
    QPointer<CSongEditor> watched(editor);
    EXPECT_TRUE(CloseAllSongEditors());
    ASSERT_TRUE(cxtest::WaitUntil([&] { return bool(watched.isNull()); }));
    EXPECT_EQ(Read(path), QByteArray("{title: O}\n"));

    editor = Open(path);
    TypeAtEnd(editor, QStringLiteral("y"));
    mPrompts->answers = {TEditorAnswer::Save};
    EXPECT_TRUE(CloseAllSongEditors());
    EXPECT_EQ(Read(path), QByteArray("{title: O}\ny"));
}

// A change of settings reaches an open editor without reopening it.
TEST_F(SongEditorTest, PreviewFollowsChangedSettings)
{
    const QString path = Write(QStringLiteral("o.cho"), "{title: O}\n[C]la\n");
    // Shared with the settings callback, so the test can change what the editor will read next.
    auto songsPerPage = std::make_shared<int>(1);
    TSongEditorServices services;
    services.prefs = [songsPerPage] {
        TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        prefs.songsPerPage = *songsPerPage;
        // With 0 the orientation is left to the layout: one song per page gives portrait, two give
        // landscape.
        prefs.devModeOrientation = 0;
        return prefs;
    };
    services.prompts = mPrompts;
    CSongEditor* editor = OpenSongEditor(path, services);
    WaitForLayout(editor);
    auto landscape = [&] {
        const QSize sheet = editor->Preview()->Result().sheet;
        return sheet.width() > sheet.height();
    };
    EXPECT_FALSE(landscape());
    *songsPerPage = 2;
    // Changing the number tells nobody; this call makes the open editors fetch their settings
    // again.
    RefreshSongEditors();
    EXPECT_TRUE(cxtest::WaitUntil(landscape, 10000));
}

TEST_F(SongEditorTest, ShowsTheSlideInsteadOfThePage)
{
    const QString path = Write(QStringLiteral("s.cho"), "{title: S}\n[C]la\n");
    CSongEditor* editor = Open(path);
    WaitForLayout(editor);
    const QSize page = editor->Preview()->Result().sheet;
    editor->Action("showSlide")->trigger();
    // Waits for a different sheet size, since the old page stays on show until the slide has been
    // laid out.
    ASSERT_TRUE(cxtest::WaitUntil([&] { return bool(editor->Preview()->Result().sheet != page); }, 10000));
    EXPECT_GE(editor->Preview()->Result().SheetCount(), 1);
    EXPECT_EQ(editor->Preview()->Result().sheet, QSize(1280, 720));
}

// Without a printer set-up the page is the one a PDF file gets: the
// orientation follows the layout, so the heading has the room it has when
// printed.
TEST(SongPreviewPage, FollowsTheOrientationOfTheLayout)
{
    struct
    {
        int songsPerPage;
        int devModeOrientation;
        // With 0 the layout decides; 1 keeps portrait even for two songs per page, and 2 gives
        // landscape even for one.
        bool landscape;
    } const cases[] = {{1, 0, false}, {2, 0, true}, {2, 1, false}, {1, 2, true}};
    for (const auto& c : cases) {
        TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        prefs.songsPerPage = c.songsPerPage;
        prefs.devModeOrientation = c.devModeOrientation;
        const TDeviceCaps page = DefaultPreviewPage(prefs, 600);
        EXPECT_EQ(page.physicalWidth > page.physicalHeight, c.landscape) << c.songsPerPage << c.devModeOrientation;
        EXPECT_EQ(page.logPixelsY, 600);
    }
}

// The preview walks the editor's text, not the file on disk, under the
// song's own path: a footer names the song's file and folder, never a copy.
TEST_F(SongEditorTest, PreviewWalksTheTextUnderTheSongsOwnPath)
{
    const QString path = Write(QStringLiteral("own name.cho"), "{title: On disk}\n");
    std::vector<std::wstring> texts;
    std::wstring walkedPath;
    // Run is called directly and returns its result, so nothing has to be waited for. The callback
    // writes to the two locals above, which are declared first and so outlive the worker.
    TSongPreviewWorker worker(
        [&](const std::vector<TSongFile>& songs, const TCXPrefValues& prefs, TDrawingSurface& surface) {
            walkedPath = songs.at(0).Path().Text();
            // Takes the measures of the surface the worker supplied, so the songbook is laid out
            // for that page while its texts are collected instead of drawn.
            TRecordingSurface recording(surface.DeviceCaps());
            const TPrintResult printed = PaintSongbook(songs, prefs, recording);
            for (const TRecordedText& text : recording.Texts())
                texts.push_back(text.text);
            return printed.totalPages;
        },
        nullptr);
    TPreviewJob job;
    job.text = QStringLiteral("{title: Typed}\n[C]la\n");
    job.path = path;
    job.prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    // The expected text further down shows the two codes at work: %f gives the file name and %F
    // the full path.
    job.prefs.footer = L"%f in %F";
    job.page = DefaultPreviewPage(job.prefs, 72);
    const TPreviewResult result = worker.Run(job);
    EXPECT_EQ(walkedPath, path.toStdWString());
    EXPECT_EQ(result.SheetCount(), 0); // the recording surface drew instead
    // Looks inside each recorded text separately, so a wanted string has to have been drawn in one
    // piece.
    const auto shows = [&](const std::wstring& wanted) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::wstring& text) { return text.find(wanted) != std::wstring::npos; });
    };
    EXPECT_TRUE(shows(L"Typed"));
    EXPECT_FALSE(shows(L"On disk"));
    EXPECT_TRUE(shows(L"own name.cho in " + path.toStdWString())) << path.toStdString();
}

// On a screen smaller than the window would like (a small or magnified
// one) the editor fits, one warning takes one row, and the find bar opens
// without pushing the window past the screen.
TEST_F(SongEditorTest, FitsASmallScreen)
{
    const QString path = Write(QStringLiteral("f.cho"), "{title: F}\n[C]la [Qq7]la\n");
    TSongEditorServices services;
    services.prompts = mPrompts;
    // Opened without the fixture's Open, whose resize would hide the size the editor picks for
    // itself.
    CSongEditor* editor = OpenSongEditor(path, services);
    const QSize screen = editor->screen()->availableGeometry().size();
    // On a wider screen the window would fit anyway and the checks below would prove nothing.
    ASSERT_LT(screen.width(), 1200) << "the test screen is as large as the window's own size";
    EXPECT_LE(editor->width(), screen.width());
    EXPECT_LE(editor->height(), screen.height());

    WaitForLayout(editor);
    QListWidget* warnings = editor->WarningList();
    ASSERT_EQ(warnings->count(), 1);
    EXPECT_LT(warnings->height(), 2 * warnings->sizeHintForRow(0));

    editor->Action("find")->trigger();
    // Lets the layout settle with the find bar in it before anything is measured.
    QApplication::processEvents();
    auto* find = editor->findChild<QLineEdit*>(QStringLiteral("findText"));
    ASSERT_TRUE(find && find->isVisible());
    // The field must keep room for about twelve characters; fitting the window by squeezing it to
    // nothing would not do.
    EXPECT_GE(find->width(), find->fontMetrics().averageCharWidth() * 12);
    EXPECT_LE(editor->width(), screen.width());
}
