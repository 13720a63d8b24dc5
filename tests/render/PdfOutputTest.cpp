// The demo songbook printed as a PDF file with real fonts, checked with the
// poppler tools (pdfinfo, pdftotext, pdffonts, pdftoppm): page count, the
// words on each page, the fonts embedded, and two pages against reference
// pictures. The suites are named Pdf* and PngReference* so that they can
// be run (or left out) as groups: ctest -R '^Pdf' and ctest -R '^PngReference'.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "render/qt/PrintSongbook.h"
#include "song/SongTitles.h"
#include "song/Songbook.h"

namespace {

// Each test takes settings from DemoPrefs, loads the songs with those same settings, has WritePdf
// write a PDF into the test's own temporary folder, and then judges the file by the text output of
// command-line tools. Shell is the way to that output: it returns what a command prints, or an
// empty string when the command can't be started, so a search in the result fails instead of
// crashing. PdfFixture holds the folder and the Qt application that the PDF tests share. The paper
// test at the end uses no fixture and calls the choosing functions directly.
std::string Shell(const std::string& command, int* status = nullptr)
{
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return output;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        output.append(buffer.data(), n);
    // The pipe is released first, because the unique_ptr would otherwise close it a second time.
    // Closing it here by hand is what gives access to the exit status.
    const int result = ::pclose(pipe.release());
    if (status)
        *status = result;
    return output;
}

// The commands are joined by &&, so a single missing tool makes the whole check fail. A test that
// needs another tool must add it here, or it will fail instead of being skipped.
bool HavePoppler()
{
    return std::system("command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null && "
                       "command -v pdffonts >/dev/null && command -v pdftoppm >/dev/null && "
                       "command -v pdfimages >/dev/null") == 0;
}

// Runs of white space become one blank; ends trimmed.
std::string Collapse(const std::string& text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
            // A blank is only remembered, not written, and not even remembered before the first
            // visible character. A trailing one is therefore dropped: " a \n b " gives "a b".
            blank = !out.empty();
        } else {
            if (blank)
                out += ' ';
            out += c;
            blank = false;
        }
    }
    return out;
}

// Indentation and form feeds at the start of a line go, so a centred title compares equal to the
// bare title. Blank lines stay as empty strings, which keeps line positions usable for skipping
// table headers.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \f");
        lines.push_back(first == std::string::npos ? "" : line.substr(first));
    }
    return lines;
}

class PdfFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object in a process, so one made by another suite is used as
        // it is.
        if (!QGuiApplication::instance()) {
            // Static, because QGuiApplication keeps a reference to argc and uses argv for as long
            // as it lives.
            static int argc = 1;
            static char name[] = "cx_test_render";
            static char* argv[] = {name, nullptr};
            static QGuiApplication app(argc, argv);
        }
    }

    // A skip or a failed assertion here keeps the test body from running, but TearDown still runs.
    void SetUp() override
    {
        if (!HavePoppler())
            GTEST_SKIP() << "the poppler tools are not installed";
        const char* tmp = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X in place, so the
        // string must be writable.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cx-pdf-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Set only once the folder exists, so TearDown can take an empty name to mean that there
        // is nothing to remove.
        folder = pattern;
    }
    void TearDown() override
    {
        // With an error code remove_all reports instead of throwing, and a folder that can't be
        // removed doesn't fail the test.
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    // The demo songbook's songs as the command-line tool resolves them.
    static std::vector<TSongFile> DemoSongs(const TCXPrefValues& prefs)
    {
        std::vector<TSongbookEntry> entries;
        // EXPECT and not ASSERT, since ASSERT returns without a value and can't be used in a
        // function that returns one. The caller gets whatever entries were read.
        EXPECT_EQ(ReadSongbook(TPath(DecodeUtf8(CX_SOURCE_DIR "/examples/demo.sgb")), entries),
                  TSongbookReadStatus::Ok);
        std::vector<TSongFile> songs;
        for (const TSongbookEntry& entry : entries) {
            songs.emplace_back(TPath(DecodeUtf8(CX_SOURCE_DIR "/examples/songs/") + entry.fileName), prefs);
            // The entry's own transposition and chord setting are applied after loading, on top of
            // the settings the song was built with.
            songs.back().SetTransposition(entry.transposition);
            songs.back().SetPrintChords(entry.printChords);
        }
        return songs;
    }

    // The settings of a first run with the contents on and a footer that
    // names every page.
    static TCXPrefValues DemoPrefs()
    {
        // A local copy, so the changes below stay out of the shared settings and each test can
        // alter its own further.
        TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        prefs.printTableOfContents = true;
        // %p and %n come out as the page number and the page total; the tests look for "Page 2 of"
        // followed by the total.
        prefs.footer = L"%l%A%cPage %p of %n";
        return prefs;
    }

    // Skips the six characters of "Pages:" and lets atoi pass over the blanks behind them. Without
    // that label the result is -1, which no real page count equals.
    int PageCount(const std::string& pdf) const
    {
        const std::string info = Shell("pdfinfo '" + pdf + "' 2>/dev/null");
        const std::size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }
    // Pages count from 1. First and last page are the same, and the lone "-" sends the text to
    // standard output, where Shell picks it up.
    std::string PageText(const std::string& pdf, int page) const
    {
        const std::string p = std::to_string(page);
        return Shell("pdftotext -enc UTF-8 -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
    }

    std::string folder;
};

// Adds nothing to the fixture; it gives the suite a name that the Pdf group pattern matches.
class PdfExport : public PdfFixture
{
};

TEST_F(PdfExport, DemoSongbookPagesTitlesContentsAndFooters)
{
    const TCXPrefValues prefs = DemoPrefs();
    const std::vector<TSongFile> songs = DemoSongs(prefs);
    // Must follow the number of entries in demo.sgb. Without it, a songbook read short would pass
    // the title loop below with fewer songs.
    ASSERT_EQ(songs.size(), 13u);
    const std::string pdf = folder + "/demo.pdf";
    const TPrintResult result = WritePdf(songs, prefs, pdf, QPageSize::A4);
    ASSERT_TRUE(result.ok) << result.error;

    // The sheets printed are the sheets counted.
    const int pages = PageCount(pdf);
    EXPECT_EQ(pages, result.totalPages);
    ASSERT_GT(pages, 1);

    // Read once and kept, as each page costs a process. Page n is at index n - 1.
    std::vector<std::string> texts;
    for (int page = 1; page <= pages; ++page)
        texts.push_back(PageText(pdf, page));

    // Every page carries its footer.
    for (int page = 1; page <= pages; ++page)
        EXPECT_NE(Collapse(texts[std::size_t(page - 1)])
                      .find("Page " + std::to_string(page) + " of " + std::to_string(pages)),
                  std::string::npos)
            << "page " << page;

    // Every title stands on a line of its own; the first page where it does
    // is the song's start page, which the contents list (with the physical
    // page numbers of a first run).
    const std::string contents = Collapse(texts[0]);
    // rfind with position 0 can match only at the very start, so this tests how the page begins.
    EXPECT_EQ(contents.rfind("Table of Contents", 0), 0u) << contents.substr(0, 80);
    for (const TSongFile& song : songs) {
        const std::string title = EncodeUtf8(song.Title());
        // 0 means not found yet, and it also ends the page loop at the first page with a match. A
        // later page with the same line can't replace it.
        int start = 0;
        for (int page = 1; page <= pages && start == 0; ++page)
            for (const std::string& line : Lines(texts[std::size_t(page - 1)]))
                if (line == title)
                    start = page;
        EXPECT_NE(start, 0) << title;
        // For a first song starting on page 1 this is "Amazing Grace, John Newton ... 1". Both
        // sides went through Collapse, so the spacing in the printed list doesn't matter.
        const std::string entry =
            Collapse(EncodeUtf8(DisplayTitle(song, prefs))) + " ... " + std::to_string(start);
        EXPECT_NE(contents.find(entry), std::string::npos) << entry;
    }
    // A footer shows the artist of the first song finished on its page.
    EXPECT_NE(Collapse(texts[0]).find("John Newton Page 1"), std::string::npos);
}

TEST_F(PdfExport, DocumentTitleIsTheSongbooksNameElseTheFirstSong)
{
    const TCXPrefValues prefs = DemoPrefs();
    const std::vector<TSongFile> songs = DemoSongs(prefs);
    const std::string pdf = folder + "/titled.pdf";
    TPrintRequest request;
    request.documentTitle = L"Campfire Caf\u00e9";
    ASSERT_TRUE(WritePdf(songs, prefs, pdf, QPageSize::A4, request).ok);
    // The two escaped bytes are the UTF-8 form of the accented e. The blanks after the label are
    // the padding pdfinfo prints and must match exactly.
    EXPECT_NE(Shell("pdfinfo '" + pdf + "'").find("Title:           Campfire Caf\xC3\xA9"),
              std::string::npos);
    // Written over the first file without a request, so the title found next can only come from
    // the songs.
    ASSERT_TRUE(WritePdf(songs, prefs, pdf, QPageSize::A4).ok);
    EXPECT_NE(Shell("pdfinfo '" + pdf + "'").find("Title:           Amazing Grace"), std::string::npos);
}

TEST_F(PdfExport, LiberationFontsAreEmbedded)
{
    const TCXPrefValues prefs = DemoPrefs();
    const std::string pdf = folder + "/demo.pdf";
    ASSERT_TRUE(WritePdf(DemoSongs(prefs), prefs, pdf, QPageSize::Letter).ok);
    const std::string fonts = Shell("pdffonts '" + pdf + "' 2>/dev/null");
    int liberation = 0;
    for (const std::string& line : Lines(fonts)) {
        // This also passes over the two header lines of the table.
        if (line.find("Liberation") == std::string::npos)
            continue;
        ++liberation;
        // name type encoding emb sub uni ...: the first "yes" or "no" after
        // the encoding is the embedding.
        std::istringstream words(line);
        std::vector<std::string> columns;
        for (std::string word; words >> word;)
            columns.push_back(word);
        // The type may be one word or two ("TrueType", "CID TrueType"), so the embedding column
        // has no fixed index.
        const auto flag = std::find_if(columns.begin(), columns.end(),
                                       [](const std::string& w) { return w == "yes" || w == "no"; });
        ASSERT_NE(flag, columns.end()) << line;
        EXPECT_EQ(*flag, "yes") << line;
    }
    EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
    // The settings may ask for Times New Roman, but the file must name the font that was really
    // used.
    EXPECT_EQ(fonts.find("Times"), std::string::npos) << fonts;
    EXPECT_GE(liberation, 2);
}

TEST_F(PdfExport, PaperAndOrientation)
{
    // Two discrete cells print in landscape unless an orientation was
    // chosen; one cell in portrait.
    const struct
    {
        std::int32_t layout;
        // 0 leaves the choice to the layout, 1 asks for portrait and 2 for landscape. The last two
        // cases choose against what their layout would give.
        std::int32_t orientation;
        QPageSize::PageSizeId paper;
        // Width and height in points as pdfinfo prints them: Letter is 8.5 x 72 = 612 by 11 x 72 =
        // 792.
        const char* size;
    } cases[] = {
        {2, 0, QPageSize::A4, "842 x 595"},
        {1, 0, QPageSize::A4, "595 x 842"},
        {1, 2, QPageSize::Letter, "792 x 612"},
        {2, 1, QPageSize::Letter, "612 x 792"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.size);
        TCXPrefValues prefs = DemoPrefs();
        prefs.songsPerPage = test.layout;
        prefs.devModeOrientation = test.orientation;
        std::vector<TSongFile> songs = DemoSongs(prefs);
        // Only the sheet size is looked at, so one song is enough. The list must hold at least
        // one.
        songs.erase(songs.begin() + 1, songs.end());
        const std::string pdf = folder + "/paper.pdf";
        ASSERT_TRUE(WritePdf(songs, prefs, pdf, test.paper).ok);
        EXPECT_NE(Shell("pdfinfo '" + pdf + "'").find(std::string("Page size:       ") + test.size),
                  std::string::npos);
    }
}

TEST_F(PdfExport, PageRangeAndContentsOnly)
{
    const TCXPrefValues prefs = DemoPrefs();
    const std::vector<TSongFile> songs = DemoSongs(prefs);
    const std::string pdf = folder + "/range.pdf";

    TPrintRequest range;
    range.fromPage = 2;
    range.toPage = 3;
    const TPrintResult result = WritePdf(songs, prefs, pdf, QPageSize::A4, range);
    ASSERT_TRUE(result.ok) << result.error;
    // Both ends of the range count: 2 to 3 is two sheets.
    EXPECT_EQ(PageCount(pdf), 2);
    // The first sheet of the file keeps its number in the book, and totalPages still counts the
    // whole book, not the sheets written.
    EXPECT_NE(Collapse(PageText(pdf, 1)).find("Page 2 of " + std::to_string(result.totalPages)),
              std::string::npos);

    TPrintRequest contents;
    contents.tableOfContentsOnly = true;
    ASSERT_TRUE(WritePdf(songs, DemoPrefs(), pdf, QPageSize::A4, contents).ok);
    EXPECT_EQ(PageCount(pdf), 1);
    const std::string text = Collapse(PageText(pdf, 1));
    EXPECT_NE(text.find("Amazing Grace, John Newton ... 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("How sweet the sound"), std::string::npos);

    // A range beyond the book, or an empty one, fails and leaves the file
    // that was there.
    const auto size = std::filesystem::file_size(pdf);
    range.fromPage = range.toPage = 100;
    const TPrintResult beyond = WritePdf(songs, prefs, pdf, QPageSize::A4, range);
    EXPECT_FALSE(beyond.ok);
    EXPECT_EQ(beyond.error, "the songbook has only " + std::to_string(result.totalPages) + " pages");
    // From 3 to 2 holds no page at all.
    range.fromPage = 3;
    range.toPage = 2;
    EXPECT_FALSE(WritePdf(songs, prefs, pdf, QPageSize::A4, range).ok);
    EXPECT_EQ(std::filesystem::file_size(pdf), size);
    EXPECT_EQ(PageCount(pdf), 1);
    // An unwritable path fails with a reason.
    const TPrintResult unwritable = WritePdf(songs, prefs, folder + "/missing/x.pdf", QPageSize::A4);
    EXPECT_FALSE(unwritable.ok);
    EXPECT_NE(unwritable.error.find("cannot write"), std::string::npos);
}

TEST_F(PdfExport, TiffWatermarkOnEveryPage)
{
    // Any picture Qt reads will do, TIFF included (through the image format
    // plugins); one on each sheet, none drawn by the counting pass.
    const std::string tiff = folder + "/mark.tif";
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Needs a plugin that can write TIFF; without the picture the rest would prove nothing.
    ASSERT_TRUE(picture.save(QString::fromStdString(tiff), "TIFF"));
    TCXPrefValues prefs = DemoPrefs();
    prefs.watermark = DecodeUtf8(tiff);
    prefs.watermarkXMm = -20;
    prefs.watermarkYMm = 10;
    prefs.watermarkWMm = 40;
    prefs.watermarkHMm = 20;
    const std::string pdf = folder + "/mark.pdf";
    const TPrintResult result = WritePdf(DemoSongs(prefs), prefs, pdf, QPageSize::A4);
    ASSERT_TRUE(result.ok) << result.error;
    const std::vector<std::string> list = Lines(Shell("pdfimages -list '" + pdf + "' 2>/dev/null"));
    ASSERT_GT(list.size(), 2u);
    std::vector<int> pages;
    // The first two lines are the column names and a rule. Each further row is one image and
    // begins with its page number.
    for (std::size_t i = 2; i < list.size(); ++i)
        if (!list[i].empty())
            pages.push_back(std::atoi(list[i].c_str()));
    std::vector<int> expected;
    for (int page = 1; page <= result.totalPages; ++page)
        expected.push_back(page);
    // Comparing whole lists catches a page without the picture as well as one that has it twice:
    // three pages must give exactly 1, 2, 3.
    EXPECT_EQ(pages, expected);
}

// --- Reference pictures ---

// Compares a page rendered at 50 dots per inch with its reference picture:
// anti-aliasing may differ by a shade here and there, not by a word.
class DemoPages : public PdfFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(DemoPages, LookAsBefore)
{
    const int page = GetParam();
    const TCXPrefValues prefs = DemoPrefs();
    const std::string pdf = folder + "/demo.pdf";
    ASSERT_TRUE(WritePdf(DemoSongs(prefs), prefs, pdf, QPageSize::A4).ok);
    const std::string p = std::to_string(page);
    // With -singlefile the output is named page.png, without a page number added to it.
    Shell("pdftoppm -png -r 50 -f " + p + " -l " + p + " -singlefile '" + pdf + "' '" + folder + "/page'");
    const QImage rendered =
        QImage(QString::fromStdString(folder + "/page.png")).convertToFormat(QImage::Format_Grayscale8);
    const QImage reference =
        QImage(QString::fromStdString(TEST_DATA_DIR "/render/reference/demo-page-" + p + ".png"))
            .convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(rendered.isNull());
    ASSERT_FALSE(reference.isNull());
    // The loop below reads both pictures with the width and height of the first, so unequal sizes
    // would run past the end of the other.
    ASSERT_EQ(rendered.size(), reference.size());
    long long total = 0;
    long long differing = 0;
    for (int y = 0; y < rendered.height(); ++y) {
        // Fetched row by row, because QImage pads rows to four bytes: 414 gray pixels take 416.
        const uchar* a = rendered.constScanLine(y);
        const uchar* b = reference.constScanLine(y);
        for (int x = 0; x < rendered.width(); ++x) {
            const int d = std::abs(int(a[x]) - int(b[x]));
            total += d;
            if (d > 64)
                ++differing;
        }
    }
    const double pixels = double(rendered.width()) * rendered.height();
    // An A4 page at this resolution has about 240,000 pixels, so the gray levels may differ by
    // some 120,000 in sum and about 120 pixels by more than 64. The first limit catches a faint
    // change all over, the second a strong one in a small spot.
    EXPECT_LT(double(total) / pixels, 0.5);
    EXPECT_LT(double(differing) / pixels, 0.0005);
}

// Each value needs its own demo-page-N.png among the reference pictures. The prefix puts the tests
// in the PngReference group.
INSTANTIATE_TEST_SUITE_P(PngReference, DemoPages, ::testing::Values(1, 4),
                         [](const auto& info) { return "Page" + std::to_string(info.param); });

// --- Paper and orientation choices (no poppler needed) ---

TEST(PdfPaper, NamesOrientationAndLocale)
{
    // Starts with a size that none of the names below stands for, so the first check proves that
    // the call set it.
    QPageSize::PageSizeId paper = QPageSize::A3;
    EXPECT_TRUE(PaperFromName("A4", paper));
    EXPECT_EQ(paper, QPageSize::A4);
    EXPECT_TRUE(PaperFromName("letter", paper));
    EXPECT_EQ(paper, QPageSize::Letter);
    EXPECT_FALSE(PaperFromName("Legal", paper));
    EXPECT_FALSE(PaperFromName("", paper));

    TCXPrefValues prefs;
    for (const std::int32_t layout : {1, 4, 10, 20}) {
        prefs.songsPerPage = layout;
        EXPECT_EQ(DefaultOrientation(prefs), QPageLayout::Portrait) << layout;
    }
    prefs.songsPerPage = 2;
    EXPECT_EQ(DefaultOrientation(prefs), QPageLayout::Landscape);
    // An orientation that was chosen wins over the layout, here and in the opposite direction
    // below.
    prefs.devModeOrientation = 1;
    EXPECT_EQ(DefaultOrientation(prefs), QPageLayout::Portrait);
    prefs.songsPerPage = 1;
    prefs.devModeOrientation = 2;
    EXPECT_EQ(DefaultOrientation(prefs), QPageLayout::Landscape);

    // The C locale's paper is A4.
    const char* saved = std::getenv("LC_ALL");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string keep = saved ? saved : "";
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(LocalePaper(), QPageSize::A4);
    // The environment belongs to the whole process, so it is put back for later tests, and a
    // variable that was unset is unset again rather than left empty.
    if (saved)
        ::setenv("LC_ALL", keep.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

} // namespace
