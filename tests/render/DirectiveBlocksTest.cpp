// The newer directives on the page: styled comments, section labels, grids
// and a recalled chorus, also when the recall is cut by the end of a page.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "PageFlowSupport.h"
#include "render/PrintInfo.h"
#include "render/FooterParser.h"

using namespace PageTest;

namespace {

std::string Sampler()
{
    std::ifstream in(TEST_DATA_DIR "/song/directives/sampler.cho", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The log line index of the first drawn text that contains the words.
std::size_t TextAt(const std::vector<std::string>& log, const std::string& words)
{
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i].rfind("text ", 0) == 0 && log[i].find(words) != std::string::npos)
            return i;
    return log.size();
}

// The font selected when the log line at `at` was drawn.
std::string FontAt(const std::vector<std::string>& log, std::size_t at)
{
    for (std::size_t i = std::min(at, log.size()); i-- > 0;)
        if (log[i].rfind("font ", 0) == 0)
            return log[i];
    return {};
}

// Whether a mark (rectangle or shade) is drawn after the text at `at` and
// before the next text.
bool MarkedAfter(const std::vector<std::string>& log, std::size_t at)
{
    for (std::size_t i = at + 1; i < log.size() && log[i].rfind("text ", 0) != 0; ++i)
        if (log[i].rfind("rect ", 0) == 0 || log[i].rfind("fill ", 0) == 0)
            return true;
    return false;
}

} // namespace

TEST(DirectiveBlocks, StyledCommentsLabelsGridsAndRecalledChoruses)
{
    TCXPrefValues prefs = PagePrefs();
    prefs.printerFonts[kFontComment] = Font(L"Arial", 100); // upright, so that {ci} shows
    prefs.printGrids = false;
    TSongFolder folder;
    TPagePrinter printer(prefs);
    printer.AddSong(folder.Song("sampler.cho", Sampler(), prefs));
    TRecordingSurface surface(SmallPage());
    TPrintInfo info;
    PrintAll(printer, surface, info);
    const std::vector<std::string>& log = surface.Log();

    const std::size_t italic = TextAt(log, "Play softly");
    ASSERT_LT(italic, log.size());
    EXPECT_NE(FontAt(log, italic).find(" italic"), std::string::npos) << FontAt(log, italic);
    const std::size_t plainComment = TextAt(log, "Verse 1");
    ASSERT_LT(plainComment, log.size());
    EXPECT_EQ(FontAt(log, plainComment).find(" italic"), std::string::npos) << FontAt(log, plainComment);

    for (const char* marked : {"Boxed note", "Watch out"}) {
        SCOPED_TRACE(marked);
        const std::size_t at = TextAt(log, marked);
        ASSERT_LT(at, log.size());
        EXPECT_TRUE(MarkedAfter(log, at));
    }
    for (const char* shown : {"Bridge", "Chorus again", "| G . . . | C . . . |"})
        EXPECT_LT(TextAt(log, shown), log.size()) << shown;
    EXPECT_NE(FontAt(log, TextAt(log, "| G . . .")).find("Courier New"), std::string::npos);

    const std::vector<std::string> texts = surface.Log("text");
    EXPECT_EQ(
        std::count_if(texts.begin(), texts.end(),
                      [](const std::string& line) { return line.find("\"Sing it") != std::string::npos; }),
        3);
}

TEST(DirectiveBlocks, RecalledChorusCutByThePageGoesOnWithoutRepeating)
{
    const TCXPrefValues prefs = PagePrefs();
    std::string text = "{title: Recall}\n{soc}\n";
    for (int i = 1; i <= 8; ++i)
        text += "Chorus " + std::to_string(i) + "\n";
    text += "{eoc}\n";
    for (int i = 1; i <= 8; ++i)
        text += "Verse " + std::to_string(i) + "\n";
    text += "{chorus}\nEnd\n";
    TSongFolder folder;
    TPagePrinter printer(prefs);
    printer.AddSong(folder.Song("recall.cho", text, prefs));
    TRecordingSurface surface(SmallPage());
    TPrintInfo info;
    EXPECT_EQ(PrintAll(printer, surface, info), 2);

    std::vector<std::string> words;
    const std::vector<std::vector<std::string>> pages = PageTexts(surface);
    ASSERT_EQ(pages.size(), 2u);
    for (const std::vector<std::string>& page : pages)
        for (const std::string& line : page)
            words.push_back(line.substr(line.find(' ', line.find(' ') + 1) + 1));
    // 19 lines fit below the title: the page breaks after the recall's third
    // line, and the next page repeats the heading.
    std::vector<std::string> expected = {"Recall"};
    for (int i = 1; i <= 8; ++i)
        expected.push_back("Chorus " + std::to_string(i));
    for (int i = 1; i <= 8; ++i)
        expected.push_back("Verse " + std::to_string(i));
    for (int i = 1; i <= 8; ++i) {
        if (i == 4)
            expected.push_back("Recall");
        expected.push_back("Chorus " + std::to_string(i));
    }
    expected.push_back("End");
    EXPECT_EQ(words, expected);
}

TEST(DirectiveBlocks, SongDataDirectivesPrintThroughFormatCodes)
{
    const TCXPrefValues prefs = PagePrefs();
    TSongFolder folder;
    const TSongFile song = folder.Song("sampler.cho", Sampler(), prefs);
    TFooterParser parser(
        L"%l%'album' (%'year'), %'tempo' bpm %'time'%r%'composer'/%'lyricist'/%'arranger' %'duration'",
        Font(L"Arial", 80));
    parser.SetSong(&song, &prefs);
    std::wstring left, centre, right;
    parser.Expand(left, centre, right);
    EXPECT_EQ(left, L"Songs of Today (1999), 96 bpm 3/4");
    EXPECT_EQ(right, L"A. Writer/B. Poet/C. Band 3:15");
}
