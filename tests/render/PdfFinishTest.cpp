// The finishing step on PDF files Qt wrote: document information and
// bookmarks appended as an update that leaves the pages as they were, text
// strings that survive any title, and files it does not understand left
// exactly as they came. The suites are named Pdf* so that they run with the
// other PDF checks (ctest -L pdf).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "render/PdfFinish.h"
#include "render/PdfSyntax.h"
#include "render/qt/PrintSongbook.h"
#include "song/SongTitles.h"
#include "song/Songbook.h"

namespace {

// Makes PDF files with Qt, passes them through AddPdfLabels and CompactPdf, or through WritePdf
// for whole songbooks, and reads the results back in two ways. Outline uses the program's own
// pdf::TFile, while the other helpers run the poppler tools through Shell and pick values out of
// their text. The fixture gives each test its own temporary folder, and a derived fixture adds the
// demo songbook. Page images drawn before and after a step are compared byte for byte, and refused
// input must come back unchanged.
std::string Shell(const std::string& command)
{
    std::string output;
    // A command that cannot be started gives an empty string, and the exit status is not looked
    // at, so callers judge by the text alone.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        // Appends by count, so zero bytes in the output are kept.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

// The outline as (title as written in the file, page number from 1).
std::vector<std::pair<std::string, int>> Outline(const std::string& bytes)
{
    std::vector<std::pair<std::string, int>> marks;
    pdf::TFile file;
    std::vector<std::uint32_t> pages;
    // A file that cannot be read and a file without bookmarks both give an empty list.
    if (!file.Open(bytes) || !file.Pages(pages))
        return marks;
    pdf::TValue catalog;
    pdf::TValue root;
    // Each test relies on the one before it: the catalogue must resolve before its Outlines entry
    // is looked up, and that must resolve before First is.
    if (!file.Resolve(*file.Trailer().Find("Root"), catalog) || !catalog.Find("Outlines") ||
        !file.Resolve(*catalog.Find("Outlines"), root) || !root.Find("First"))
        return marks;
    pdf::TValue ref = *root.Find("First");
    // The limit ends the walk if the Next references form a circle.
    for (int guard = 0; guard < 10000 && ref.kind == pdf::TValue::Kind::Ref; ++guard) {
        pdf::TValue item;
        if (!file.Resolve(ref, item))
            break;
        const pdf::TValue* dest = item.Find("Dest");
        // Stays 0 when the destination is not an array or its first item is no page of the file;
        // real pages count from 1, so the two cannot be confused.
        int page = 0;
        if (dest && dest->kind == pdf::TValue::Kind::Array && !dest->items.empty())
            for (std::size_t i = 0; i < pages.size(); ++i)
                if (dest->items[0].kind == pdf::TValue::Kind::Ref && pages[i] == dest->items[0].num)
                    page = int(i) + 1;
        const pdf::TValue* title = item.Find("Title");
        // The text keeps its PDF form, brackets and escapes included, so expected values are
        // written as (One) or <FEFF...>.
        marks.emplace_back(title ? title->text : std::string(), page);
        const pdf::TValue* next = item.Find("Next");
        if (!next)
            break;
        ref = *next;
    }
    return marks;
}

bool HavePoppler()
{
    // The commands are joined with &&, so the status is 0 only when all of them are found.
    return std::system("command -v pdfinfo >/dev/null && command -v pdftoppm >/dev/null && "
                       "command -v pdftohtml >/dev/null && command -v pdffonts >/dev/null") == 0;
}

// The outline as poppler reads it: (title, page number from 1).
std::vector<std::pair<std::string, int>> PopplerOutline(const std::string& path)
{
    std::vector<std::pair<std::string, int>> marks;
    const std::string xml = Shell("pdftohtml -xml -stdout -i -q '" + path + "'");
    const std::string open = "<item page=\"";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        // For <item page="3">Three</item> this is the quote after the 3. The title starts two
        // characters on, past the quote and the >, and atoi reads the page from the digits and
        // stops at the quote.
        const std::size_t quote = xml.find('"', at + open.size());
        const std::size_t end = xml.find("</item>", quote);
        if (quote == std::string::npos || end == std::string::npos)
            break;
        marks.emplace_back(xml.substr(quote + 2, end - quote - 2), std::atoi(xml.c_str() + at + open.size()));
    }
    return marks;
}

// One line of pdfinfo's report, without its label; "(none)" when missing.
std::string PopplerInfo(const std::string& path, const std::string& key)
{
    // The newline in front lets the first line of the report match like the others, and the search
    // for newline, key and colon keeps a key from matching inside a value.
    const std::string info = "\n" + Shell("pdfinfo -enc UTF-8 '" + path + "'");
    const std::size_t at = info.find("\n" + key + ":");
    if (at == std::string::npos)
        return "(none)";
    // The newline, the key and the colon take key.size() + 2 characters. With an empty value the
    // search stops at the line's end and the result is an empty string.
    const std::size_t value = info.find_first_not_of(' ', at + key.size() + 2);
    return info.substr(value, info.find('\n', value) - value);
}

class PdfFinish : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Fonts and painting need a QGuiApplication, and a process may hold only one. The derived
        // suite runs this function again, so an existing instance is kept.
        if (!QGuiApplication::instance()) {
            // Qt keeps references to argc and argv, so they must live as long as the application,
            // hence static like it.
            static int argc = 1;
            static char name[] = "cx_test_render";
            static char* argv[] = {name, nullptr};
            static QGuiApplication app(argc, argv);
        }
    }

    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cx-pdf-finish-XXXXXX";
        // mkdtemp overwrites the six X in place with the name it chose, so pattern holds the real
        // path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        // With an error code remove_all does not throw for file errors, so a failed clean-up does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Three pages of text and lines, as Qt's PDF writer produces them.
    static std::string QtPdf()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner block ends the painter and then the writer before the buffer is read;
            // until then the PDF has no end.
            QPdfWriter writer(&buffer);
            writer.setResolution(600);
            // A title from Qt itself, which labels with an empty title must keep.
            writer.setTitle(QStringLiteral("Qt's title"));
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&writer);
            painter.setFont(QFont(QStringLiteral("Liberation Serif"), 14));
            for (int page = 1; page <= 3; ++page) {
                if (page > 1)
                    writer.newPage();
                painter.drawText(600, 800, QStringLiteral("Page %1: Amazing grace, how sweet").arg(page));
                // The line ends at 1100, 1200 or 1300 depending on the page, so swapped pages give
                // different images.
                painter.drawLine(600, 1000, 3000, 1000 + page * 100);
            }
        }
        return std::string(buffer.data().constData(), std::size_t(buffer.data().size()));
    }

    std::string Save(const std::string& name, const std::string& bytes) const
    {
        const std::string path = folder + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The page drawn at 50 dots per inch, as grey bytes.
    std::string Image(const std::string& path, int page) const
    {
        const std::string p = std::to_string(page);
        const std::string out = folder + "/image";
        // With -singlefile the output is image.pgm without a page number. Each call uses the same
        // name, which is why the bytes are returned and not the path.
        Shell("pdftoppm -r 50 -gray -f " + p + " -l " + p + " -singlefile '" + path + "' '" + out + "'");
        std::ifstream in(out + ".pgm", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string folder;
};

TEST_F(PdfFinish, InformationAndBookmarksLeaveThePagesAsTheyWere)
{
    const std::string original = QtPdf();
    std::string labelled = original;
    TPdfLabels labels;
    labels.title = L"Caf\u00e9 (Live)";
    labels.author = L"Ann \\ Bob (Duo)";
    labels.subject = L"Songbook of 3 songs";
    // Tries a lone bracket, characters beyond ASCII and beyond 16 bits, and a tab, which becomes a
    // space. Pages 4 and 0 lie outside the three pages, so their bookmarks are dropped. U+1F3B8
    // becomes the pair D83C DFB8.
    labels.bookmarks = {{L"Intro (reprise", 1},
                        {L"\u00dcber \U0001F3B8", 3},
                        {L"Tab\there", 2},
                        {L"Beyond", 4},
                        {L"Before", 0}};
    ASSERT_TRUE(AddPdfLabels(labelled, labels));
    // An update: the writer's bytes come first, untouched.
    ASSERT_GT(labelled.size(), original.size());
    EXPECT_EQ(labelled.compare(0, original.size(), original), 0);

    // Bookmarks on pages that exist, in the order given; the texts are
    // escaped or UTF-16 with the byte-order mark.
    const std::vector<std::pair<std::string, int>> expected = {
        {"(Intro \\(reprise)", 1},
        {"<FEFF00DC0062006500720020D83CDFB8>", 3},
        {"(Tab here)", 2},
    };
    EXPECT_EQ(Outline(labelled), expected);

    // The checks above need no tools and have already run; only the rest is skipped.
    if (std::system("command -v pdfinfo >/dev/null && command -v pdftoppm >/dev/null") != 0)
        GTEST_SKIP() << "the poppler tools are not installed";
    const std::string before = Save("before.pdf", original);
    const std::string after = Save("after.pdf", labelled);
    const std::string info = Shell("pdfinfo -enc UTF-8 '" + after + "'");
    EXPECT_NE(info.find("Title:           Caf\xC3\xA9 (Live)\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Ann \\ Bob (Duo)\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Subject:         Songbook of 3 songs\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
    // The labels have no producer, so the one Qt wrote must still be there.
    EXPECT_NE(info.find("Producer:        Qt"), std::string::npos) << info;
    // The order of the redirections matters: standard error goes to the pipe first, then standard
    // output is thrown away, so only warnings and errors are returned.
    EXPECT_EQ(Shell("pdfinfo '" + after + "' 2>&1 >/dev/null"), "");
    // The subset fonts say so.
    const std::string fonts = Shell("pdffonts '" + after + "'");
    EXPECT_NE(fonts.find("+LiberationSerif"), std::string::npos) << fonts;
    for (int page = 1; page <= 3; ++page) {
        const std::string image = Image(before, page);
        // Two failed drawings would both be empty and compare equal. A real A4 page at 50 dots per
        // inch is about 413 × 585 pixels of one byte each, far above this limit.
        ASSERT_GT(image.size(), 1000u);
        EXPECT_EQ(Image(after, page), image) << "page " << page;
    }
}

TEST_F(PdfFinish, LabelsTwiceAndEmptyTextsKeepWhatIsThere)
{
    const std::string qt = QtPdf();
    std::string bytes = qt;
    TPdfLabels first;
    first.author = L"First";
    first.bookmarks = {{L"One", 1}};
    ASSERT_TRUE(AddPdfLabels(bytes, first));
    // Has neither title, author nor bookmarks, so Qt's title and the author and outline of the
    // first call must all come through the second update.
    TPdfLabels second;
    second.subject = L"Second";
    ASSERT_TRUE(AddPdfLabels(bytes, second));

    // Qt's title is read from its own file, so the comparison does not depend on how Qt encodes
    // it.
    pdf::TFile original;
    pdf::TValue qtInfo;
    ASSERT_TRUE(original.Open(qt));
    ASSERT_TRUE(original.Resolve(*original.Trailer().Find("Info"), qtInfo));
    ASSERT_NE(qtInfo.Find("Title"), nullptr);
    pdf::TFile file;
    ASSERT_TRUE(file.Open(bytes));
    pdf::TValue info;
    ASSERT_TRUE(file.Resolve(*file.Trailer().Find("Info"), info));
    ASSERT_NE(info.Find("Title"), nullptr);
    EXPECT_EQ(info.Find("Title")->text, qtInfo.Find("Title")->text);
    ASSERT_NE(info.Find("Author"), nullptr);
    EXPECT_EQ(info.Find("Author")->text, "(First)");
    ASSERT_NE(info.Find("Subject"), nullptr);
    EXPECT_EQ(info.Find("Subject")->text, "(Second)");
    const std::vector<std::pair<std::string, int>> expected = {{"(One)", 1}};
    EXPECT_EQ(Outline(bytes), expected);
}

TEST_F(PdfFinish, CompactingKeepsPagesFontsAndLabels)
{
    // Nearly everything below is read back with poppler, so the whole test is skipped without it.
    if (!HavePoppler())
        GTEST_SKIP() << "the poppler tools are not installed";
    const std::string qt = QtPdf();
    std::string labelled = qt;
    TPdfLabels labels;
    labels.title = L"Caf\u00e9 (Live)";
    labels.author = L"Ann";
    labels.bookmarks = {{L"One", 1}, {L"Three", 3}};
    ASSERT_TRUE(AddPdfLabels(labelled, labels));
    std::string compact = labelled;
    ASSERT_TRUE(CompactPdf(compact));
    // Smaller even than Qt's file without the labels.
    EXPECT_LT(compact.size(), qt.size());
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix.
    EXPECT_EQ(compact.rfind("%PDF-1.5\n", 0), 0u);

    const std::string before = Save("before.pdf", qt);
    const std::string after = Save("after.pdf", compact);
    EXPECT_EQ(Shell("pdfinfo '" + after + "' 2>&1 >/dev/null"), "");
    EXPECT_EQ(PopplerInfo(after, "Title"), "Caf\xC3\xA9 (Live)");
    EXPECT_EQ(PopplerInfo(after, "Author"), "Ann");
    EXPECT_EQ(PopplerInfo(after, "Pages"), "3");
    const std::vector<std::pair<std::string, int>> marks = {{"One", 1}, {"Three", 3}};
    EXPECT_EQ(PopplerOutline(after), marks);
    const std::string fonts = Shell("pdffonts '" + after + "'");
    EXPECT_NE(fonts.find("+LiberationSerif"), std::string::npos) << fonts;
    for (int page = 1; page <= 3; ++page) {
        const std::string image = Image(before, page);
        ASSERT_GT(image.size(), 1000u);
        EXPECT_EQ(Image(after, page), image) << "page " << page;
    }
    // The compact form is final: it is not read again.
    std::string again = compact;
    EXPECT_FALSE(CompactPdf(again));
    EXPECT_EQ(again, compact);
}

// Plain ASCII goes between round brackets with brackets and backslashes escaped, even balanced
// ones. Anything else, a newline included, makes the whole text UTF-16 in hexadecimal after the
// mark FEFF. U+1D11E becomes the pair D834 DD1E, and half a pair on its own becomes the
// replacement character FFFD.
TEST(PdfTextString, EscapesOrEncodes)
{
    const struct
    {
        std::wstring text;
        const char* expected;
    } cases[] = {
        {L"", "()"},
        {L"Amazing Grace", "(Amazing Grace)"},
        {L"a(b)c\\d", "(a\\(b\\)c\\\\d)"},
        {L")(", "(\\)\\()"},
        {L"\u00e9", "<FEFF00E9>"},
        {L"\U0001D11E", "<FEFFD834DD1E>"},
        {L"x\ny", "<FEFF0078000A0079>"},
        {std::wstring(1, wchar_t(0xD800)), "<FEFFFFFD>"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(PdfTextString(test.text), test.expected);
}

TEST_F(PdfFinish, FilesItDoesNotUnderstandStayAsTheyAre)
{
    const std::string qt = QtPdf();
    const std::size_t startxref = qt.rfind("startxref");
    ASSERT_NE(startxref, std::string::npos);
    // Changes the last occurrence, which for /Root is the one in the trailer at the end. A text
    // that is not found leaves the file whole; AddPdfLabels would then succeed and the case would
    // fail, so a change in Qt's output is noticed.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = qt;
        const std::size_t at = bytes.rfind(from);
        if (at != std::string::npos)
            bytes.replace(at, from.size(), to);
        return bytes;
    };
    std::string wrongOffset = qt;
    // Replaces everything to the end of the file, so the only offset left is 17, where no
    // cross-reference table begins.
    wrongOffset.replace(startxref, std::string::npos, "startxref\n17\n%%EOF\n");
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no PDF", "Hello, world\n"},
        {"cut in half", qt.substr(0, qt.size() / 2)},
        {"cut before the end", qt.substr(0, startxref)},
        {"offset pointing elsewhere", wrongOffset},
        {"encrypted", replaced("/Root", "/Encrypt 1 0 R\n/Root")},
        {"cross-reference stream", replaced("/Root", "/XRefStm 9 /Root")},
        {"catalogue missing", replaced("/Root 2 0 R", "/Root 99999 0 R")},
        {"no page tree", replaced("/Type /Catalog", "/Type /Catalog /Pages 1 0 R")},
        {"pages without kids", replaced("/Kids", "/Kidz")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::string bytes = test.bytes;
        TPdfLabels labels;
        // Real labels, so a refusal cannot be mistaken for having nothing to add.
        labels.title = L"Title";
        labels.bookmarks = {{L"One", 1}};
        EXPECT_FALSE(AddPdfLabels(bytes, labels));
        EXPECT_EQ(bytes, test.bytes);
        EXPECT_FALSE(CompactPdf(bytes));
        EXPECT_EQ(bytes, test.bytes);
    }
    // Compacting reads every object, so a stream that runs past the end of
    // the file stops it too.
    std::string lengthPastEnd = qt;
    const std::size_t length = lengthPastEnd.find("/Length ");
    ASSERT_NE(length, std::string::npos);
    // The length is written as a reference such as 12 0 R, so it ends at the next R. The count
    // reference + 1 - length takes in that R: 14 characters for /Length 12 0 R.
    const std::size_t reference = lengthPastEnd.find('R', length);
    ASSERT_NE(reference, std::string::npos);
    lengthPastEnd.replace(length, reference + 1 - length, "/Length 99999999");
    const std::string kept = lengthPastEnd;
    EXPECT_FALSE(CompactPdf(lengthPastEnd));
    EXPECT_EQ(lengthPastEnd, kept);
}

// --- The songbook's file, labelled and compacted ---

class PdfSongbookLabels : public PdfFinish
{
protected:
    void SetUp() override
    {
        // The base makes the folder first; a skip here keeps the test body from running.
        PdfFinish::SetUp();
        if (!HavePoppler())
            GTEST_SKIP() << "the poppler tools are not installed";
    }
    static std::vector<TSongFile> DemoSongs(const TCXPrefValues& prefs)
    {
        std::vector<TSongbookEntry> entries;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one
        // to return.
        EXPECT_EQ(ReadSongbook(TPath(DecodeUtf8(CX_SOURCE_DIR "/examples/demo.sgb")), entries),
                  TSongbookReadStatus::Ok);
        std::vector<TSongFile> songs;
        for (const TSongbookEntry& entry : entries) {
            songs.emplace_back(TPath(DecodeUtf8(CX_SOURCE_DIR "/examples/songs/") + entry.fileName), prefs);
            songs.back().SetTransposition(entry.transposition);
        }
        return songs;
    }
    static TCXPrefValues Prefs()
    {
        TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        // Turned on for every export here, so the contents take part in the page numbers that the
        // tests compare.
        prefs.printTableOfContents = true;
        return prefs;
    }
    std::string Export(const std::vector<TSongFile>& songs, const TPrintRequest& request,
                       TPrintResult& result)
    {
        // Each export overwrites the same file, so whatever is wanted from one must be read before
        // the next.
        const std::string path = folder + "/book.pdf";
        result = WritePdf(songs, Prefs(), path, QPageSize::A4, request);
        return path;
    }
};

TEST_F(PdfSongbookLabels, OneBookmarkPerSongOnItsFirstPage)
{
    const std::vector<TSongFile> songs = DemoSongs(Prefs());
    ASSERT_EQ(songs.size(), 13u);
    TPrintResult result;
    const std::string path = Export(songs, {}, result);
    ASSERT_TRUE(result.ok) << result.error;
    // The loops below index startPages by song, so the sizes must agree first.
    ASSERT_EQ(result.startPages.size(), songs.size());

    std::vector<std::pair<std::string, int>> expected;
    for (std::size_t i = 0; i < songs.size(); ++i)
        expected.emplace_back(EncodeUtf8(songs[i].Title()), result.startPages[i]);
    EXPECT_EQ(PopplerOutline(path), expected);
    // The contents share the first page with the first song; later songs
    // start further on.
    EXPECT_EQ(result.startPages.front(), 1);
    EXPECT_GT(result.startPages.back(), 3);
    EXPECT_EQ(PopplerInfo(path, "Subject"), "Songbook of 13 songs");
    // With several songs no author is written; a single song's artists are, as the next test
    // shows.
    EXPECT_EQ(PopplerInfo(path, "Author"), "(none)");
    EXPECT_EQ(PopplerInfo(path, "Title"), "Amazing Grace");
    EXPECT_EQ(Shell("pdfinfo '" + path + "' 2>&1 >/dev/null"), "");

    // Each bookmark's page begins with its song's title.
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const std::string p = std::to_string(result.startPages[i]);
        const std::string text = Shell("pdftotext -enc UTF-8 -f " + p + " -l " + p + " '" + path + "' -");
        // Looks for the title as a whole line of the page's text. The newline in front lets it
        // match on the first line too.
        EXPECT_NE(("\n" + text).find("\n" + EncodeUtf8(songs[i].Title()) + "\n"), std::string::npos)
            << EncodeUtf8(songs[i].Title()) << " on page " << p;
    }
}

TEST_F(PdfSongbookLabels, RangesSingleSongsAndContentsOnly)
{
    const std::vector<TSongFile> songs = DemoSongs(Prefs());
    TPrintResult result;
    Export(songs, {}, result);
    ASSERT_TRUE(result.ok);
    // Copied, because the next export replaces result.
    const std::vector<int> starts = result.startPages;

    // Pages 2 to 3: the songs that start there, on the file's pages 1 and 2.
    TPrintRequest range;
    range.fromPage = 2;
    range.toPage = 3;
    range.documentTitle = L"Campfire (Vol. 2) \u00e0 la carte";
    const std::string ranged = Export(songs, range, result);
    ASSERT_TRUE(result.ok);
    std::vector<std::pair<std::string, int>> expected;
    for (std::size_t i = 0; i < songs.size(); ++i)
        if (starts[i] >= 2 && starts[i] <= 3)
            expected.emplace_back(EncodeUtf8(songs[i].Title()), starts[i] - 1);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(PopplerOutline(ranged), expected);
    EXPECT_EQ(PopplerInfo(ranged, "Title"), "Campfire (Vol. 2) \xC3\xA0 la carte");

    // One song: its artists are the author.
    const std::vector<TSongFile> one(songs.begin(), songs.begin() + 1);
    const std::string single = Export(one, {}, result);
    ASSERT_TRUE(result.ok);
    // Without artists the comparison below would have nothing to look for.
    ASSERT_FALSE(ArtistText(one.front()).empty());
    EXPECT_EQ(PopplerInfo(single, "Author"), EncodeUtf8(ArtistText(one.front())));
    EXPECT_EQ(PopplerInfo(single, "Subject"), "Song sheet");
    EXPECT_EQ(PopplerOutline(single).size(), 1u);

    // The contents alone hold no song's first page.
    TPrintRequest contents;
    contents.tableOfContentsOnly = true;
    const std::string toc = Export(songs, contents, result);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(PopplerOutline(toc).empty());
    // The subject counts the songs listed, although none of them is printed.
    EXPECT_EQ(PopplerInfo(toc, "Subject"), "Table of contents of 13 songs");
}

} // namespace
