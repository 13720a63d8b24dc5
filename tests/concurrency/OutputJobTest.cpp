// Output jobs on their own threads: every destination writes what the
// command-line tool writes for the same songbook, the printer prints for real
// (a QPrinter in PDF mode stands in for it), and every question goes through
// the window's prompt interface.
#include "tests/gui/FakeShellPrompts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include "output/OutputJob.h"
#include "platform/Codepage.h"
#include "prefs/Singleton.h"
#include "settings/StringTable.h"
#include "song/Library.h"
#include "song/Songbook.h"

namespace {

const QString kExamples = QStringLiteral(CX_SOURCE_DIR "/examples");

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a program and returns its standard output ("" when it fails).
QString RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started. The failure is
    // recorded without ending the test, because a fatal assertion needs a void function; the
    // caller goes on with an empty string.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Takes the count from the pdfinfo line that starts with "Pages:". The label has six characters,
// so mid(6) leaves the padding and the number: "Pages:   4" gives 4. Without such a line, also
// when the tool failed, the result is -1.
int PdfPages(const QString& pdf)
{
    const QString info = RunProgram(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split('\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString PdfTitle(const QString& pdf)
{
    const QString info = RunProgram(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split('\n'))
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    return {};
}

// Pages count from 1 and the range includes both ends; first = 0 means the whole document, and
// last is then ignored. The closing "-" sends the text to standard output, from where RunProgram
// returns it.
QString PdfText(const QString& pdf, int first = 0, int last = 0)
{
    QStringList arguments;
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l")
                  << QString::number(last);
    arguments << pdf << QStringLiteral("-");
    return RunProgram(QStringLiteral("pdftotext"), arguments);
}

// A print dialog answered with "print" into a PDF file, for all pages or a range.
std::function<bool(QPrinter&)> PrintTo(const QString& pdf, int from = 0, int to = 0)
{
    // Captures by value: the answer waits in the prompts' queue and runs later, when the arguments
    // of PrintTo are gone. A from of 0 can stand for all pages because page numbers start at 1.
    return [pdf, from, to](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        } else {
            printer.setPrintRange(QPrinter::AllPages);
        }
        return true;
    };
}

// Each test gets its own folder, prompts, job counter and runner. A test queues the answers in
// mPrompts first, then calls Start, then WaitForJobs, and looks at the files and messages after
// that.
class OutputJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        // One preferences object serves the whole process, and tests change it: the reminder test
        // leaves remindRtfBad off. The fields are therefore set again before each test, and before
        // the requests take their snapshots.
        TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
        prefs.songsPath = TPath((kExamples + QStringLiteral("/songs")).toStdWString());
        prefs.songsPathRecurse = false;
        prefs.transpose = 0;
        prefs.remindRtfBad = true;
        prefs.Save();
        mRunner = std::make_unique<TOutputJobRunner>(mPrompts, mJobCount);
    }

    void TearDown() override
    {
        EXPECT_TRUE(mRunner->WaitForJobs(60000));
        mRunner.reset();
        // Every path, errors and cancellations included, gives its count back.
        EXPECT_EQ(mJobCount.load(), 0);
    }

    QString Out(const QString& name) const { return mDir.filePath(name); }

    // The demo songbook resolved in the example songs, as the window holds it.
    static std::vector<TSongFile> DemoSongs()
    {
        // The library is filled from the *.cho files directly in the songs folder, and the
        // songbook's entries are then resolved against it. The read status is checked with EXPECT
        // because this function returns a value.
        const TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        TSongLibrary library;
        const QDir songs(kExamples + QStringLiteral("/songs"));
        for (const QString& name : songs.entryList({QStringLiteral("*.cho")}, QDir::Files))
            library.Insert(TSongFile(TPath(songs.filePath(name).toStdWString()), prefs), prefs);
        std::vector<TSongbookEntry> entries;
        EXPECT_EQ(ReadSongbook(TPath((kExamples + QStringLiteral("/demo.sgb")).toStdWString()), entries),
                  TSongbookReadStatus::Ok);
        return ResolveSongbook(entries, library, prefs);
    }

    // An empty outputPath leaves the runner to ask, with the save or the print dialog. The
    // preferences are taken as a snapshot here, so a test has to change them before it builds the
    // request.
    TOutputRequest Request(int32_t destination, const QString& outputPath = {})
    {
        TOutputRequest request;
        request.songs = DemoSongs();
        request.prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        request.destination = destination;
        request.documentNameSource = L"demo.sgb";
        request.outputPath = outputPath.toStdWString();
        return request;
    }

    // What the command-line tool writes for the demo songbook.
    QByteArray CliExport(const QString& format)
    {
        // The format name doubles as the extension, so the text export goes to cli.text. When the
        // tool fails the result is empty, which cannot equal a file already found to be over 1000
        // bytes.
        const QString out = Out(QStringLiteral("cli.") + format);
        RunProgram(QStringLiteral(CX_CLI_PATH),
            {QStringLiteral("export"), QStringLiteral("--format"), format, QStringLiteral("-o"), out,
             kExamples + QStringLiteral("/demo.sgb")});
        return ReadBytes(out);
    }

    QTemporaryDir mDir;
    TFakeShellPrompts mPrompts;
    std::atomic<int32_t> mJobCount{0};
    std::unique_ptr<TOutputJobRunner> mRunner;
};

TEST_F(OutputJob, EveryFileDestinationWritesWhatTheCommandLineToolWrites)
{
    struct Case
    {
        // format is the command-line tool's name for the destination, which can differ from the
        // extension: chordpro against cho. filter is the number of the dialog's filter text in the
        // string table.
        int32_t destination;
        const char* format;
        int filter;
        const char* extension;
    };
    const Case cases[] = {
        {kOutputText, "text", 105, "txt"},
        {kOutputHtml, "html", 106, "html"},
        {kOutputChordPro, "chordpro", 282, "cho"},
        {kOutputRtf, "rtf", 281, "rtf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const QString file = Out(QStringLiteral("window.") + QString::fromLatin1(c.format));
        mPrompts.files.push_back(file);
        // Queued in every round, though it is meant for the RTF job. The queue is cleared at the
        // end of the round, so an unused answer does not reach the next one.
        mPrompts.rtfAnswers.push_back({true, false});
        mPrompts.dialogs.clear();
        ASSERT_EQ(mRunner->Start(Request(c.destination)), TOutputStart::Started);
        ASSERT_TRUE(mRunner->WaitForJobs(60000));
        ASSERT_EQ(mPrompts.dialogs.size(), 1u);
        EXPECT_EQ(mPrompts.dialogs[0].kind, QStringLiteral("save"));
        EXPECT_EQ(mPrompts.dialogs[0].filter, CxString(c.filter));
        EXPECT_EQ(mPrompts.dialogs[0].suffix, QString::fromLatin1(c.extension));
        const QByteArray written = ReadBytes(file);
        // Rules out two empty results, which the comparison below would accept as equal.
        EXPECT_GT(written.size(), 1000);
        EXPECT_TRUE(written == CliExport(QString::fromLatin1(c.format)));
        EXPECT_TRUE(mPrompts.asked.empty()) << mPrompts.AskedTexts().join('\n').toStdString();
        mPrompts.rtfAnswers.clear();
    }
}

TEST_F(OutputJob, TheRtfReminderAndItsCheckBox)
{
    struct Case
    {
        bool yes;
        bool doNotShowAgain;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.yes ? "Yes" : "No") + (c.doNotShowAgain ? ", ticked" : ", not ticked"));
        TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
        // Set again in each round: the second case ticks the box and turns the reminder off, and
        // the third would then see none.
        prefs.remindRtfBad = true;
        prefs.Save();
        const QString file = Out(QStringLiteral("book.rtf"));
        // Left in place, the file written in a "Yes" round would make the exists check fail in a
        // "No" round.
        QFile::remove(file);
        mPrompts.rtfReminders = 0;
        mPrompts.dialogs.clear();
        mPrompts.rtfAnswers.push_back({c.yes, c.doNotShowAgain});
        mPrompts.files.push_back(file);
        EXPECT_EQ(mRunner->Start(Request(kOutputRtf)),
                  c.yes ? TOutputStart::Started : TOutputStart::Cancelled);
        ASSERT_TRUE(mRunner->WaitForJobs(60000));
        EXPECT_EQ(mPrompts.rtfReminders, 1);
        // "No" ends the job before the save dialog.
        EXPECT_EQ(mPrompts.dialogs.size(), c.yes ? 1u : 0u);
        EXPECT_EQ(QFile::exists(file), c.yes);
        // The box counts whichever button was pressed, and is saved at once.
        EXPECT_EQ(prefs.remindRtfBad, !c.doNotShowAgain);
        // A second object that loads what was stored: it shows that the value was saved, where
        // prefs shows just the one in memory.
        TCXPrefs reloaded;
        reloaded.Load();
        EXPECT_EQ(reloaded.remindRtfBad, !c.doNotShowAgain);
        mPrompts.files.clear();

        // Without the reminder the next RTF job asks for the file at once.
        if (c.doNotShowAgain) {
            // No RTF answer is queued this time, and the reminder count must stay at the 1 of the
            // first job.
            mPrompts.files.push_back(file);
            EXPECT_EQ(mRunner->Start(Request(kOutputRtf)), TOutputStart::Started);
            ASSERT_TRUE(mRunner->WaitForJobs(60000));
            EXPECT_EQ(mPrompts.rtfReminders, 1);
            EXPECT_TRUE(QFile::exists(file));
        }
    }
}

TEST_F(OutputJob, CancelledQuestionsAndAGivenPathEndWithoutAWord)
{
    // A cancelled save dialog and a cancelled print dialog.
    EXPECT_EQ(mRunner->Start(Request(kOutputHtml)), TOutputStart::Cancelled);
    EXPECT_EQ(mRunner->Start(Request(kOutputPrinter)), TOutputStart::Cancelled);
    EXPECT_EQ(mPrompts.printDialogs.size(), 1u);
    // An empty songbook asks nothing.
    TOutputRequest empty = Request(kOutputHtml);
    empty.songs.clear();
    EXPECT_EQ(mRunner->Start(std::move(empty)), TOutputStart::NothingToDo);
    // The one dialog is that of the cancelled HTML job; the empty songbook adds none, and the
    // given path below does not either.
    EXPECT_EQ(mPrompts.dialogs.size(), 1u);
    // A given path is written without a save dialog.
    const QString html = Out(QStringLiteral("given.html"));
    EXPECT_EQ(mRunner->Start(Request(kOutputHtml, html)), TOutputStart::Started);
    EXPECT_TRUE(mRunner->WaitForJobs(60000));
    EXPECT_EQ(mPrompts.dialogs.size(), 1u);
    EXPECT_TRUE(QFile::exists(html));
    EXPECT_TRUE(mPrompts.asked.empty());
    EXPECT_EQ(mJobCount.load(), 0);
}

TEST_F(OutputJob, AFailedFileShowsTheProblemAndKeepsTheOldFile)
{
    const QString file = Out(QStringLiteral("book.html"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old songbook");
    }
    // Files may not grow beyond a few bytes: the writer fails half-way.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, whose default action ends the process. Ignored, it lets
    // the write fail with an error that the job can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowers the soft limit alone; the hard limit stays, so the process may raise the soft one
    // again afterwards. The HTML page is over 1000 bytes, so 512 stops it part of the way.
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The results are kept and checked after the limit and the handler are back. The limit holds
    // for the whole process, and an assertion that left the test in between would leave it in
    // force for later tests.
    const TOutputStart started = mRunner->Start(Request(kOutputHtml, file));
    const bool ended = mRunner->WaitForJobs(60000);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(started, TOutputStart::Started);
    EXPECT_TRUE(ended);
    ASSERT_EQ(mPrompts.asked.size(), 1u);
    EXPECT_TRUE(mPrompts.asked[0].text.startsWith(CxString(CxStr::kPrintProblem)))
        << mPrompts.asked[0].text.toStdString();
    EXPECT_EQ(mPrompts.asked[0].buttons, TPromptButtons::Ok);
    EXPECT_EQ(ReadBytes(file), QByteArray("old songbook"));
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("book.html")});

    // A folder that does not exist: the same message.
    mPrompts.asked.clear();
    // Start still returns Started for a missing folder; the failure arrives as a message, which is
    // there by the time WaitForJobs returns.
    EXPECT_EQ(mRunner->Start(Request(kOutputText, Out(QStringLiteral("no/such/folder/book.txt")))),
              TOutputStart::Started);
    EXPECT_TRUE(mRunner->WaitForJobs(60000));
    ASSERT_EQ(mPrompts.asked.size(), 1u);
    // The message says what went wrong, and where.
    EXPECT_TRUE(mPrompts.asked[0].text.startsWith(CxString(CxStr::kPrintProblem)));
    EXPECT_TRUE(mPrompts.asked[0].text.contains(QStringLiteral("no/such/folder/book.txt")))
        << mPrompts.asked[0].text.toStdString();
}

TEST_F(OutputJob, AFailedPrintJobIsReportedLikeAFailedFile)
{
    const QString old = Out(QStringLiteral("old.pdf"));
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old print");
    }
    const struct
    {
        // A from of 0 prints all pages, as in PrintTo. A range of 500 to 600 holds no page of the
        // demo songbook, and a print without pages is reported as a problem too.
        const char* name;
        QString file;
        int from;
        int to;
    } cases[] = {
        {"a print-to-file target in a missing folder", Out(QStringLiteral("no/such/folder/book.pdf")), 0, 0},
        {"a page range past the end", Out(QStringLiteral("range.pdf")), 500, 600},
        {"a page range past the end over an existing file", old, 500, 600},
    };
    for (const auto& c : cases) {
        mPrompts.asked.clear();
        mPrompts.printAnswers.push_back(PrintTo(c.file, c.from, c.to));
        ASSERT_EQ(mRunner->Start(Request(kOutputPrinter)), TOutputStart::Started) << c.name;
        ASSERT_TRUE(mRunner->WaitForJobs(60000)) << c.name;
        ASSERT_EQ(mPrompts.asked.size(), 1u) << c.name;
        EXPECT_TRUE(mPrompts.asked[0].text.startsWith(CxString(CxStr::kPrintProblem))) << c.name;
        EXPECT_EQ(mPrompts.asked[0].icon, TPromptIcon::Warning) << c.name;
    }
    // Nothing half-written is left, and the old file is as it was.
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.pdf")});
    EXPECT_EQ(ReadBytes(old), QByteArray("old print"));
}

TEST_F(OutputJob, CancelledJobsStopAndLeaveNoFileBehind)
{
    // A linked style sheet, which a finished HTML job writes beside the page.
    TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    // Set before the requests are built, since each takes a snapshot of the preferences. SetUp
    // does not reset this field, so the test turns it off again itself further down.
    prefs.cssLink = true;
    const QString old = Out(QStringLiteral("old.txt"));
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old text");
    }
    // Long enough that no job is done before it is stopped.
    auto longBook = [this](int32_t destination, const QString& path) {
        TOutputRequest request = Request(destination, path);
        // The songs are copied first, because insert may not take its range from the vector it
        // grows. Whole copies are added until there are at least 3000 songs: a demo of 7 songs
        // would end at 3003.
        const std::vector<TSongFile> demo = request.songs;
        while (request.songs.size() < 3000)
            request.songs.insert(request.songs.end(), demo.begin(), demo.end());
        return request;
    };
    mPrompts.printAnswers.push_back(PrintTo(Out(QStringLiteral("book.pdf"))));
    mPrompts.rtfAnswers.push_back({true, false});
    ASSERT_EQ(mRunner->Start(longBook(kOutputPrinter, {})), TOutputStart::Started);
    for (const int32_t destination : {kOutputHtml, kOutputRtf, kOutputChordPro})
        ASSERT_EQ(mRunner->Start(longBook(destination, Out(QStringLiteral("book.") +
                                                           OutputDefaultExtension(destination)))),
                  TOutputStart::Started);
    ASSERT_EQ(mRunner->Start(longBook(kOutputText, old)), TOutputStart::Started);
    mRunner->CancelJobs();
    // The folder is looked at after this wait, because a cancelled job that has not ended yet can
    // still have a file open.
    EXPECT_TRUE(mRunner->WaitForJobs(60000));
    prefs.cssLink = false;
    EXPECT_TRUE(mPrompts.asked.empty()) << mPrompts.AskedTexts().join('\n').toStdString();
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would show,
    // and so would the linked style sheet.
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.txt")});
    EXPECT_EQ(ReadBytes(old), QByteArray("old text"));
}

TEST_F(OutputJob, DocumentNameRule)
{
    std::vector<TSongFile> songs = DemoSongs();
    ASSERT_FALSE(songs.empty());
    const QString firstTitle = QString::fromStdWString(songs.front().Title());
    ASSERT_FALSE(firstTitle.isEmpty());
    EXPECT_EQ(OutputDocumentName(L"demo.sgb", songs), QStringLiteral("demo.sgb - Cantabrix"));
    EXPECT_EQ(OutputDocumentName(L"", songs), firstTitle + QStringLiteral(" - Cantabrix"));
    const QString longName = OutputDocumentName(std::wstring(300, L'x') + L".sgb", songs);
    // 300 letters plus extension and suffix are cut to 256 characters. The cut falls inside the
    // run of x, so neither the extension nor the suffix is left.
    EXPECT_EQ(longName.size(), 256);
    EXPECT_EQ(longName, QString(256, QLatin1Char('x')));
}

TEST_F(OutputJob, PrintsEveryPageOrJustTheRangeAsked)
{
    const QString all = Out(QStringLiteral("all.pdf"));
    const QString range = Out(QStringLiteral("range.pdf"));
    // Answers are taken in the order of the Start calls: the first job prints all pages, the
    // second pages 2 to 3.
    mPrompts.printAnswers.push_back(PrintTo(all));
    mPrompts.printAnswers.push_back(PrintTo(range, 2, 3));
    ASSERT_EQ(mRunner->Start(Request(kOutputPrinter)), TOutputStart::Started);
    TOutputRequest untitled = Request(kOutputPrinter);
    untitled.documentNameSource.clear();
    // Read before the request is moved into Start, which may leave its song list empty.
    const QString firstTitle = QString::fromStdWString(untitled.songs.front().Title());
    ASSERT_EQ(mRunner->Start(std::move(untitled)), TOutputStart::Started);
    ASSERT_TRUE(mRunner->WaitForJobs(60000));
    EXPECT_TRUE(mPrompts.asked.empty()) << mPrompts.AskedTexts().join('\n').toStdString();

    // The dialog offers pages 1 to 32766.
    ASSERT_EQ(mPrompts.printDialogs.size(), 2u);
    EXPECT_EQ(mPrompts.printDialogs[0].minPage, 1);
    EXPECT_EQ(mPrompts.printDialogs[0].maxPage, 32766);
    EXPECT_EQ(mPrompts.printDialogs[0].docName, QStringLiteral("demo.sgb - Cantabrix"));
    EXPECT_EQ(PdfTitle(all), QStringLiteral("demo.sgb - Cantabrix"));
    EXPECT_EQ(PdfTitle(range), firstTitle + QStringLiteral(" - Cantabrix"));

    // Every page, as the command-line tool's PDF has them.
    const QString cliPdf = Out(QStringLiteral("cli.pdf"));
    RunProgram(QStringLiteral(CX_CLI_PATH),
        {QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("-o"),
         cliPdf, kExamples + QStringLiteral("/demo.sgb")});
    const int pages = PdfPages(all);
    // At least four pages, so that the range 2 to 3 leaves out pages on both sides.
    EXPECT_GE(pages, 4);
    EXPECT_EQ(pages, PdfPages(cliPdf));
    const QString text = PdfText(all);
    EXPECT_TRUE(text.contains(firstTitle));
    EXPECT_TRUE(text.contains(QStringLiteral("Scarborough Fair")));

    // Pages 2 and 3 only: the same text as those pages of the whole print.
    EXPECT_EQ(PdfPages(range), 2);
    // simplified() turns each run of white space, page breaks included, into one space, so the
    // words and their order are what counts.
    EXPECT_EQ(PdfText(range).simplified(), PdfText(all, 2, 3).simplified());
    // The first song's title stands on page 1, so its absence shows that the range began later.
    EXPECT_FALSE(PdfText(range).contains(firstTitle));
}

TEST_F(OutputJob, APrinterJobAndAFileJobRunAtOnce)
{
    const QString pdf = Out(QStringLiteral("book.pdf"));
    const QString html = Out(QStringLiteral("book.html"));
    mPrompts.printAnswers.push_back(PrintTo(pdf));
    ASSERT_EQ(mRunner->Start(Request(kOutputPrinter)), TOutputStart::Started);
    ASSERT_EQ(mRunner->Start(Request(kOutputHtml, html)), TOutputStart::Started);
    // Both run before either has been waited for.
    EXPECT_EQ(mRunner->RunningJobs(), 2);
    EXPECT_EQ(mJobCount.load(), 2);
    EXPECT_TRUE(mRunner->WaitForJobs(60000));
    EXPECT_EQ(mJobCount.load(), 0);
    EXPECT_GE(PdfPages(pdf), 4);
    EXPECT_GT(ReadBytes(html).size(), 1000);
}

TEST_F(OutputJob, ButtonCaptionsFiltersAndExtensionsFollowTheDestination)
{
    struct Case
    {
        int32_t destination;
        const char* caption;
        int filter;
        const char* extension;
    };
    const Case cases[] = {
        {kOutputPrinter, "&Print...", 0, ""},        {kOutputText, "&Save Text...", 105, "txt"},
        {kOutputHtml, "&Save HTML...", 106, "html"}, {kOutputChordPro, "&Save ChordPro...", 282, "cho"},
        {kOutputRtf, "Save &RTF...", 281, "rtf"},
    };
    for (const Case& c : cases) {
        // The caption function returns a string table number, which CxString turns into text. The
        // & is compared as well; it marks the shortcut letter, R for RTF and S for the other
        // files.
        EXPECT_EQ(CxString(OutputButtonCaption(c.destination)), QString::fromLatin1(c.caption));
        EXPECT_EQ(OutputSaveFilter(c.destination), c.filter);
        EXPECT_EQ(OutputDefaultExtension(c.destination), QString::fromLatin1(c.extension));
    }
}

} // namespace
