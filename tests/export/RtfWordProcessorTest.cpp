// The demo songbook's RTF document opened in a real word processor:
// LibreOffice converts it to PDF, and the word boxes of the pages show where
// every chord landed. A chord starts within 2 points of the syllable it
// belongs to, and the first page holds the contents, not a blank page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include <QGuiApplication>

#include "export/RTFOutput.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "song/Songbook.h"
#include "tests/export/GoldenFiles.h"
#include "tests/song/LoggingVisitor.h"

namespace {

using namespace ExportGolden;

const fs::path kExamples = fs::path(CX_SOURCE_DIR) / "examples";

std::string Shell(const std::string& command, int& status)
{
    std::string output;
    status = -1;
    if (std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        status = ::pclose(pipe);
    }
    return output;
}

bool Have(const std::string& program)
{
    int status = 0;
    Shell("command -v " + program, status);
    return status == 0;
}

// Each lyric line with the columns of its chords, as the reader reports them.
struct TChordLine
{
    std::string lyrics; // UTF-8
    std::vector<std::size_t> columns;
};

class ChordColumns : public LoggingVisitor
{
public:
    using LoggingVisitor::LoggingVisitor;
    int Chord(const Cantabrix::TChordDef&, const wchar_t* lineSoFar) override
    {
        mColumns.push_back(std::wstring_view(lineSoFar ? lineSoFar : L"").size());
        return kOutputContinue;
    }
    int LyricLine(const wchar_t* text) override
    {
        const std::wstring line(text ? text : L"");
        if (!mColumns.empty() && !writingTableOfContents)
            lines.push_back({EncodeUtf8(line), mColumns});
        mColumns.clear();
        mText.push_back(line);
        return kOutputContinue;
    }
    std::vector<TChordLine> lines;

private:
    std::vector<std::size_t> mColumns;
    std::vector<std::wstring> mText;
};

struct TWord
{
    int page;
    double xMin, yMin, xMax, yMax;
    std::string text;
};

std::vector<TWord> Words(const std::string& layout)
{
    std::vector<TWord> words;
    const std::regex wordTag(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    int page = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t nextPage = layout.find("<page ", at);
        const std::size_t nextWord = layout.find("<word ", at);
        if (nextWord == std::string::npos)
            break;
        if (nextPage != std::string::npos && nextPage < nextWord) {
            ++page;
            at = nextPage + 1;
            continue;
        }
        std::smatch m;
        const std::string rest = layout.substr(nextWord, layout.find("</word>", nextWord) + 7 - nextWord);
        if (std::regex_match(rest, m, wordTag))
            words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
        at = nextWord + 1;
    }
    return words;
}

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == ' ') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// Pdftotext writes &, < and > as entities.
std::string Unescape(std::string text)
{
    for (const auto& [entity, plain] : std::map<std::string, std::string>{
             {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}}) {
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, entity.size(), plain);
    }
    return text;
}

TEST(RtfInWordProcessor, ChordsStartOverTheirSyllables)
{
    if (!Have("soffice") || !Have("pdftotext"))
        GTEST_SKIP() << "LibreOffice (soffice) or pdftotext is not installed";
    int argc = 1;
    char name[] = "cx_test_export";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance())
        app = std::make_unique<QGuiApplication>(argc, argv);

    ScratchFolder temp;
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    prefs.printTableOfContents = true;
    std::vector<TSongbookEntry> entries;
    ASSERT_EQ(ReadSongbook(TPath(DecodeUtf8((kExamples / "demo.sgb").string())), entries),
              TSongbookReadStatus::Ok);
    std::vector<TChordLine> expected;
    const fs::path document = temp.Path() / "demo.rtf";
    {
        RTFOutput writer(TPath(DecodeUtf8(document.string())), prefs,
                         TTextMeasurerFactory(&MakeScreenTextMeasurer));
        ASSERT_TRUE(writer.IsOpen());
        for (const TSongbookEntry& entry : entries) {
            TSongFile song(TPath(DecodeUtf8((kExamples / "songs" / EncodeUtf8(entry.fileName)).string())),
                           prefs);
            song.SetTransposition(entry.transposition);
            song.SetPrintChords(entry.printChords);
            ChordColumns columns(prefs);
            TSongFile walked = song;
            walked.Output(columns);
            expected.insert(expected.end(), columns.lines.begin(), columns.lines.end());
            writer.AddSong(song);
        }
        ASSERT_TRUE(writer.OutputSongs());
        ASSERT_TRUE(writer.Close());
    }

    int status = 0;
    Shell("cd '" + temp.Path().string() +
              "' && timeout 180 soffice --headless -env:UserInstallation=file://" + temp.Path().string() +
              "/profile --convert-to pdf demo.rtf",
          status);
    const fs::path pdf = temp.Path() / "demo.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << "LibreOffice wrote no PDF";

    const std::string firstPage = Shell("pdftotext -enc UTF-8 -f 1 -l 1 '" + pdf.string() + "' -", status);
    EXPECT_NE(firstPage.find("Table of Contents"), std::string::npos) << "page 1:\n" << firstPage;

    const std::vector<TWord> words =
        Words(Shell("pdftotext -enc UTF-8 -bbox '" + pdf.string() + "' -", status));
    ASSERT_FALSE(words.empty());

    // Lines of the PDF: words of one page with the same top, in x order.
    std::map<std::tuple<int, long>, std::vector<const TWord*>> rows;
    for (const TWord& word : words)
        rows[{word.page, std::lround(word.yMin * 10)}].push_back(&word);
    for (auto& [key, row] : rows)
        std::sort(row.begin(), row.end(), [](const TWord* a, const TWord* b) { return a->xMin < b->xMin; });

    std::size_t checked = 0;
    std::size_t linesFound = 0;
    for (const auto& [key, lyricWords] : rows) {
        std::string text;
        for (const TWord* word : lyricWords)
            text += (text.empty() ? "" : " ") + Unescape(word->text);
        // The chord row: the nearest row above on the same page, at most
        // one line away.
        const std::vector<const TWord*>* chordRow = nullptr;
        for (const auto& [otherKey, otherWords] : rows) {
            const double gap = lyricWords.front()->yMin - otherWords.front()->yMin;
            if (std::get<0>(otherKey) == std::get<0>(key) && gap > 5 && gap < 20)
                chordRow = &otherWords;
        }
        // A song may have the same words twice with other chords: the
        // placement is judged against the line whose chords fit best.
        struct TPlaced
        {
            const TWord* chord;
            const TWord* syllable;
        };
        std::vector<TPlaced> best;
        double bestError = 1e9;
        bool found = false;
        for (const TChordLine& line : expected) {
            if (Split(line.lyrics) != Split(text) || !chordRow || chordRow->size() != line.columns.size())
                continue;
            found = true;
            // Where each chord's syllable starts: the start of the lyric word
            // that begins at the chord's column. Chords inside a word or over
            // blanks are left out; most of the demo's chords stand at word
            // starts. The demo's lyric lines with chords are ASCII, so
            // columns are byte offsets too.
            std::vector<std::size_t> wordStarts;
            for (std::size_t i = 0; i < line.lyrics.size(); ++i)
                if (line.lyrics[i] != ' ' && (i == 0 || line.lyrics[i - 1] == ' '))
                    wordStarts.push_back(i);
            std::vector<TPlaced> placed;
            double error = 0;
            for (std::size_t c = 0; c < line.columns.size(); ++c) {
                const auto start = std::find(wordStarts.begin(), wordStarts.end(), line.columns[c]);
                if (start == wordStarts.end())
                    continue;
                const TWord* syllable = lyricWords[static_cast<std::size_t>(start - wordStarts.begin())];
                placed.push_back({(*chordRow)[c], syllable});
                error = std::max(error, std::abs((*chordRow)[c]->xMin - syllable->xMin));
            }
            if (error < bestError) {
                bestError = error;
                best = placed;
            }
        }
        if (!found)
            continue;
        ++linesFound;
        for (const TPlaced& p : best) {
            EXPECT_NEAR(p.chord->xMin, p.syllable->xMin, 2.0)
                << "chord " << p.chord->text << " over \"" << p.syllable->text << "\" in \"" << text
                << "\" on page " << p.chord->page;
            ++checked;
        }
    }
    // Nearly every line with chords was found and checked.
    EXPECT_GT(linesFound, expected.size() * 9 / 10) << linesFound << " of " << expected.size();
    EXPECT_GT(checked, 150u);
}

} // namespace
