// The output commands from the main window: the print button and the
// "Output to:" box, the command states, the command line's HTML file and
// the exit option.
#include "ShellTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "output/OutputJob.h"
#include "settings/StringTable.h"
#include "shell/CX02App.h"
#include "shell/OutputCommands.h"
#include "song/Songbook.h"
#include "ui/CX02Ids.h"

namespace {

using cxtest::Prefs;

// A file that cannot be opened gives an empty array, just like an empty file. Comparing two
// results is therefore meaningful only once one is known to have content.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test two songs and a songbook listing both, in a temporary folder that also takes the
// output. The window is not opened here, so a test can still change the book or the settings
// before it calls OpenBook or Open.
class OutputWindow : public cxtest::TWindowFixture
{
protected:
    void SetUp() override
    {
        TWindowFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        AddSong(QStringLiteral("one.cho"), QStringLiteral("First Song"), QStringLiteral("G"));
        AddSong(QStringLiteral("two.cho"), QStringLiteral("Second Song"), QStringLiteral("D"));
        book = out.filePath(QStringLiteral("book.sgb"));
        ASSERT_TRUE(
            WriteSongbook(TPath(book.toStdWString()), {{L"one.cho", 0, true}, {L"two.cho", 2, true}}));
    }

    void TearDown() override
    {
        TWindowFixture::TearDown();
        // Read after the base class has torn down, so a job that is still counted by then fails
        // the test.
        EXPECT_EQ(BackgroundJobCount().load(), 0);
    }

    QPushButton* PrintButton() const
    {
        return dlg->findChild<QPushButton*>(ControlObjectName(CxCtl::kPrintButton));
    }
    // As the user picks an entry of "Output to:".
    void ChooseOutput(int index)
    {
        OutputBox()->setCurrentIndex(index);
        // setCurrentIndex does not send activated, which Qt keeps for choices made by the user, so
        // the signal is sent by hand.
        emit OutputBox()->activated(index);
    }
    QComboBox* OutputBox() const
    {
        return dlg->findChild<QComboBox*>(ControlObjectName(CxCtl::kOutputCombo));
    }
    TOutputJobRunner& Runner() const { return dlg->Output().Runner(); }
    // Waits at most a minute and fails the test if jobs are still running then.
    void WaitForJobs() { EXPECT_TRUE(Runner().WaitForJobs(60000)); }
    // Opens the window on the songbook file.
    void OpenBook(uint32_t flags = 0, const QString& htmlPath = {})
    {
        TStartupOptions options;
        options.flags = flags;
        options.songbookPath = book.toStdWString();
        options.htmlPath = htmlPath.toStdWString();
        Open(std::move(options));
    }

    QTemporaryDir out;
    QString book;
};

TEST_F(OutputWindow, TheOutputBoxSetsTheDestinationAndTheButtonCaption)
{
    OpenBook();
    QComboBox* box = OutputBox();
    QPushButton* button = PrintButton();
    ASSERT_TRUE(box && button);
    ASSERT_EQ(box->count(), 5);
    const int captions[] = {112, 113, 114, 118, 280};
    // No step repeats the index before it, so each later one has to change the caption. The stored
    // value is one higher than the index: index 4 is saved as 5. Ending at 0 means the RTF command
    // below really has to move the box.
    for (int index : {4, 1, 3, 2, 0}) {
        ChooseOutput(index);
        EXPECT_EQ(Prefs().output, index + 1);
        EXPECT_EQ(button->text(), CxString(captions[index]));
        EXPECT_EQ(box->itemText(index), CxString(CxStr::kFirstDestination + index));
    }
    // The menu's destinations move the box and the caption as well.
    dlg->Action(CxCmd::kOutputRtf)->trigger();
    EXPECT_EQ(box->currentIndex(), 4);
    EXPECT_EQ(button->text(), CxString(CxStr::kSaveRtfCaption));
    dlg->Action(CxCmd::kOutputPrinter)->trigger();
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(button->text(), CxString(CxStr::kPrintCaption));
}

TEST_F(OutputWindow, CommandStatesFollowTheSongbookAndTheDestination)
{
    Open();
    struct Case
    {
        bool entries;
        int32_t output;
        bool print, contents, preview;
    };
    // The case without entries comes first because songs, once added, stay in the list for the
    // later cases.
    const Case cases[] = {
        {false, kOutputPrinter, false, false, false}, {true, kOutputPrinter, true, true, true},
        {true, kOutputText, true, false, false},      {true, kOutputHtml, true, true, false},
        {true, kOutputChordPro, true, true, false},   {true, kOutputRtf, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        if (!c.entries) // nothing happens without entries
            QTest::mouseClick(PrintButton(), Qt::LeftButton);
        // Fills the list only once: the second case adds the songs and the following ones find
        // them there.
        if (c.entries && dlg->PrintListCount() == 0) {
            dlg->findChild<QAbstractItemView*>(ControlObjectName(CxCtl::kSongList))->selectAll();
            QTest::mouseClick(dlg->findChild<QPushButton*>(ControlObjectName(CxCtl::kAdd)), Qt::LeftButton);
        }
        // Turns the one-based output value into the index of the box.
        ChooseOutput(c.output - 1);
        QMenu* file = dlg->menuBar()->actions().front()->menu();
        // Sent by hand, as if the File menu were being opened, so the command states are current
        // when they are read.
        emit file->aboutToShow();
        EXPECT_EQ(dlg->Action(CxCmd::kPrint)->isEnabled(), c.print);
        EXPECT_EQ(dlg->Action(CxCmd::kPrintContentsOnly)->isEnabled(), c.contents);
        EXPECT_EQ(dlg->Action(CxCmd::kPrintPreview)->isEnabled(), c.preview);
        EXPECT_EQ(PrintButton()->isEnabled(), c.print);
    }
    EXPECT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('\n').toStdString();
    EXPECT_TRUE(prompts->dialogs.empty());
    EXPECT_TRUE(prompts->printDialogs.empty());
}

TEST_F(OutputWindow, AnEmptySongbookDoesNothingEvenWithTheExitOption)
{
    TStartupOptions options;
    options.flags = TStartupOptions::kExitAfterOutput;
    Open(std::move(options));
    ASSERT_EQ(dlg->PrintListCount(), 0);
    // Called directly, since the print button is disabled without entries and a click would not
    // get this far.
    dlg->Output().Print();
    dlg->Output().PrintContentsOnly();
    // With no entries no job starts, so the exit option has nothing to follow and the window stays
    // open.
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(prompts->asked.empty());
    EXPECT_TRUE(prompts->dialogs.empty());
    EXPECT_TRUE(prompts->printDialogs.empty());
}

TEST_F(OutputWindow, TheCommandLinesHtmlFileServesTheFirstJobOnly)
{
    const QString first = out.filePath(QStringLiteral("first.html"));
    const QString second = out.filePath(QStringLiteral("second.html"));
    OpenBook(TStartupOptions::kHtml, first);
    // After the first scan the window opens the songbook and saves it as HTML.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(first), 30000);
    // The file's presence alone does not tell that the job has ended, so the content is read only
    // after this wait.
    WaitForJobs();
    // The start option also changed the destination, which is why the plain click on the print
    // button further down makes another HTML job.
    EXPECT_EQ(Prefs().output, kOutputHtml);
    EXPECT_TRUE(prompts->dialogs.empty());
    // The second song is the last entry of the book, so finding it shows that the output reached
    // the end.
    EXPECT_TRUE(QString::fromUtf8(ReadAll(first)).contains(QStringLiteral("Second Song")));

    // The next HTML job asks for a file name.
    prompts->files.push_back(second);
    QTest::mouseClick(PrintButton(), Qt::LeftButton);
    WaitForJobs();
    ASSERT_EQ(prompts->dialogs.size(), 1u);
    EXPECT_EQ(prompts->dialogs[0].kind, QStringLiteral("save"));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('\n').toStdString();
}

TEST_F(OutputWindow, TheExitOptionClosesTheWindowOnceTheJobHasStarted)
{
    const QString html = out.filePath(QStringLiteral("book.html"));
    OpenBook(TStartupOptions::kHtml | TStartupOptions::kExitAfterOutput, html);
    // Closing waits for the job without a question.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg->isVisible(), 30000);
    EXPECT_TRUE(QFile::exists(html));
    // The window is already hidden at this point, so a zero count together with the file shows
    // that it did not go away ahead of its job.
    EXPECT_EQ(BackgroundJobCount().load(), 0);
    EXPECT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('\n').toStdString();
}

TEST_F(OutputWindow, ThePrintButtonPrintsTheSongbookNamedAfterItsFile)
{
    OpenBook();
    const QString pdf = out.filePath(QStringLiteral("book.pdf"));
    // Runs in place of the print dialog. Sending the printer's output to a PDF file means that no
    // installed printer is needed. The path is captured by value because the function is stored
    // for later.
    prompts->printAnswers.push_back([pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    QTest::mouseClick(PrintButton(), Qt::LeftButton);
    WaitForJobs();
    ASSERT_EQ(prompts->printDialogs.size(), 1u);
    // The document name uses the file name without its folder.
    EXPECT_EQ(prompts->printDialogs[0].docName, QStringLiteral("book.sgb - Cantabrix"));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(prompts->asked.empty()) << prompts->AskedTexts().join('\n').toStdString();
}

TEST_F(OutputWindow, CancelAtTheShutDownQuestionStopsTheJobsAndLeavesNoFile)
{
    // A songbook long enough to be still printing when the window closes.
    std::vector<TSongbookEntry> entries;
    // Odd positions get one.cho and even ones two.cho, 750 of each.
    for (int i = 0; i < 1500; ++i)
        entries.push_back({i % 2 ? L"one.cho" : L"two.cho", 0, true});
    // Replaces the two-entry book from SetUp, and so must come before OpenBook.
    ASSERT_TRUE(WriteSongbook(TPath(book.toStdWString()), entries));
    Prefs().cssLink = true;
    OpenBook();
    ChooseOutput(kOutputHtml - 1);
    const QString html = out.filePath(QStringLiteral("long.html"));
    prompts->files.push_back(html);
    QTest::mouseClick(PrintButton(), Qt::LeftButton);
    // Makes sure there is a job to interrupt; without one, closing would have no reason to ask.
    ASSERT_GT(BackgroundJobCount().load(), 0);
    // "Cancel" on the question whether to let the job finish.
    prompts->answers.push_back(TPromptAnswer::Cancel);
    // The question is asked during this call, so its answer had to be queued beforehand.
    dlg->close();
    ASSERT_FALSE(prompts->asked.empty());
    EXPECT_EQ(prompts->asked.back().text, CxString(CxStr::kStillPrinting));
    dlg.reset(); // the jobs' threads end with the window
    // Set back to false because Prefs() outlives the window, which is already gone here.
    Prefs().cssLink = false;
    // Hidden files are listed too, so a leftover under a dotted name would also be noticed. Only
    // the songbook may remain.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("book.sgb")});
}

// The program itself, started the way a script would start it: it scans,
// writes the songbook as HTML and ends by itself.
TEST(OutputProgram, HtmlAndExitOptionsWriteTheFileAndEndTheProgram)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir examples(QStringLiteral(CX_SOURCE_DIR "/examples"));
    const QString songs = home.filePath(QStringLiteral("Documents/Cantabrix Songs"));
    ASSERT_TRUE(QDir().mkpath(songs));
    for (const QString& name : QDir(examples.filePath(QStringLiteral("songs"))).entryList(QDir::Files))
        ASSERT_TRUE(
            QFile::copy(examples.filePath(QStringLiteral("songs/") + name), songs + QLatin1Char('/') + name));
    const QString book = home.filePath(QStringLiteral("demo.sgb"));
    ASSERT_TRUE(QFile::copy(examples.filePath(QStringLiteral("demo.sgb")), book));
    const QString html = home.filePath(QStringLiteral("out/demo.html"));
    // The folder for the output is made here, before the program is told to write into it.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("out"))));

    // A copy of the current environment with two changes: the home folder keeps the run away from
    // the user's own settings, and the offscreen platform needs no display. The command-line tool
    // below gets the same environment.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CANTABRIX_HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CX02_PATH), {QStringLiteral("-html"), html, QStringLiteral("-exit"), book});
    ASSERT_TRUE(program.waitForStarted(10000));
    if (!program.waitForFinished(60000)) {
        program.kill();
        // Waits again after the kill, so that the QProcess object is not destroyed while its
        // process is still running.
        program.waitForFinished();
        FAIL() << "CX02 did not end by itself";
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QByteArray written = ReadAll(html);
    // Needed before the comparison at the end: if both files were missing, both reads would be
    // empty and count as equal.
    ASSERT_FALSE(written.isEmpty());

    // The same bytes as the command-line tool writes for the songbook.
    const QString cliHtml = home.filePath(QStringLiteral("cli.html"));
    QProcess cli;
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(CX_CLI_PATH), {QStringLiteral("export"), QStringLiteral("--format"),
                                            QStringLiteral("html"), QStringLiteral("-o"), cliHtml, book});
    ASSERT_TRUE(cli.waitForFinished(60000));
    // Compared inside EXPECT_TRUE, so a mismatch does not print both files in full.
    EXPECT_TRUE(written == ReadAll(cliHtml));
}

} // namespace
