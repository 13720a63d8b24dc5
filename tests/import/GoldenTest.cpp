// Whole-file imports compared with hand-written ChordPro files. Each folder
// of tests/data/import holds input.txt and expected.cho (the bytes WriteFile
// must produce), and optionally options.txt with "name=value" lines that set
// the heading values, the thresholds, "Song Encoding" and the expected result.
#include "import/SongImporter.h"

#include "platform/Codepage.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// CaseNames() lists the folders below this path and each test reads its files from there, so a
// case consists of data alone.
const fs::path kCasesDir = fs::path(TEST_DATA_DIR) / "import";

std::string ReadBytes(const fs::path& path)
{
    // Binary mode keeps CR and LF as they are in the file. A file that can't be opened reads as
    // empty, so a missing expected.cho shows up as a difference.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lines for display: CR and the byte-order mark made visible, so that a
// difference in line ends or encoding shows in the diff.
std::vector<std::string> DisplayLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (k == 0 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line += "<BOM>";
            // The mark is three bytes long: two are skipped here and the third by the loop.
            k += 2;
        } else if (bytes[k] == '\r') {
            line += "\\r";
        } else if (bytes[k] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += bytes[k];
        }
    }
    // Text after the last LF is labelled, so "x" and "x" with a line break give different display
    // lines.
    if (!line.empty())
        lines.push_back(line + "  (no line break)");
    return lines;
}

// A unified diff of two small files (one hunk, three lines of context).
std::string UnifiedDiff(const std::string& expected, const std::string& actual)
{
    const std::vector<std::string> a = DisplayLines(expected), b = DisplayLines(actual);
    // lcs[i][j] is the length of the longest common run of lines, gaps allowed, between a from i
    // on and b from j on. The extra row and column stay 0 for an exhausted side, and the table is
    // filled from the end because each cell needs its later neighbours.
    std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::vector<std::string> ops;
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ops.push_back(" " + a[i++]);
            // Both sides move on together: i in the line above, j here.
            ++j;
        } else if (i < a.size() && (j == b.size() || lcs[i + 1][j] >= lcs[i][j + 1])) {
            ops.push_back("-" + a[i++]);
        } else {
            ops.push_back("+" + b[j++]);
        }
    }
    std::ostringstream out;
    out << "--- expected.cho\n+++ actual\n@@ -1," << a.size() << " +1," << b.size() << " @@\n";
    for (std::size_t k = 0; k < ops.size(); ++k) {
        bool nearChange = false;
        // The window runs from three entries before k to three after it, so a change at entry 10
        // prints entries 7 to 13. The test on k keeps the unsigned subtraction from wrapping below
        // zero.
        for (std::size_t m = (k >= 3 ? k - 3 : 0); m < std::min(ops.size(), k + 4); ++m)
            nearChange = nearChange || ops[m][0] != ' ';
        if (nearChange)
            out << ops[k] << "\n";
    }
    return out.str();
}

int OptionNumber(const std::string& value)
{
    // Throws when the value doesn't start with a number, which fails the test.
    return std::stoi(value);
}

// Applies options.txt; returns the expected result.
int32_t ApplyOptions(const fs::path& file, TSongImporter& importer)
{
    // Stands unless a "result" line names another code.
    int32_t result = TSongImporter::kImported;
    std::istringstream in(ReadBytes(file));
    std::string line;
    // Only the LF is taken off, so options.txt needs plain LF line ends: with a CR left on it, "1"
    // would no longer equal "1".
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The first "=" splits the line, so a value may hold more of them: "title=a=b" sets the
        // title to "a=b". Spaces are kept on both sides.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            throw std::runtime_error("bad option line: " + line);
        const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        const std::wstring text = DecodeUtf8(value);
        // A reference, so the settings below go straight into the importer.
        TImportThresholds& t = importer.thresholds;
        if (name == "title")
            importer.title = text;
        else if (name == "subtitle")
            importer.subtitle = text;
        else if (name == "key")
            importer.key = text;
        else if (name == "artist")
            importer.artist = text;
        else if (name == "copyright")
            importer.copyright = text;
        else if (name == "comment")
            importer.comment = text;
        else if (name == "commentBefore")
            importer.commentBefore = value == "1";
        else if (name == "songEncoding")
            importer.songEncoding = text;
        else if (name == "rhythmNotes")
            t.rhythmNotes = value == "1";
        else if (name == "tabDashesWithin")
            t.tabDashesWithin = OptionNumber(value);
        else if (name == "tabDashesMin")
            t.tabDashesMin = OptionNumber(value);
        else if (name == "tabDigitsMin")
            t.tabDigitsMin = OptionNumber(value);
        else if (name == "tabNotesMin")
            t.tabNotesMin = OptionNumber(value);
        else if (name == "tabNotesMax")
            t.tabNotesMax = OptionNumber(value);
        else if (name == "tabStrokesMin")
            t.tabStrokesMin = OptionNumber(value);
        else if (name == "tabStrokesMax")
            t.tabStrokesMax = OptionNumber(value);
        else if (name == "result")
            result = OptionNumber(value);
        else
            throw std::runtime_error("unknown option: " + name);
    }
    return result;
}

std::vector<std::string> CaseNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kCasesDir))
        if (entry.is_directory() && fs::exists(entry.path() / "input.txt"))
            names.push_back(entry.path().filename().string());
    // The directory is read in no particular order; sorting keeps the order of the tests steady.
    std::sort(names.begin(), names.end());
    return names;
}

class ImportGoldenTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(ImportGoldenTest, MatchesExpected)
{
    const fs::path dir = kCasesDir / GetParam();
    TSongImporter importer; // the settings the programs load by default
    // Set before options.txt is applied, so that a case can still turn it off with
    // "rhythmNotes=0".
    importer.thresholds.rhythmNotes = true;
    int32_t expectedResult = TSongImporter::kImported;
    if (fs::exists(dir / "options.txt"))
        expectedResult = ApplyOptions(dir / "options.txt", importer);

    // A wrong result code doesn't stop the test, so the written file is compared as well.
    EXPECT_EQ(importer.ImportFile(TPath((dir / "input.txt").wstring())), expectedResult);
    const char* home = std::getenv("CANTABRIX_HOME");
    // The folder name is part of the file name, which keeps cases that run side by side from
    // overwriting each other's output.
    const fs::path out = fs::path(home ? home : "/tmp") / ("golden-" + GetParam() + ".cho");
    ASSERT_TRUE(importer.WriteFile(TPath(out.wstring())));
    const std::string actual = ReadBytes(out), expected = ReadBytes(dir / "expected.cho");
    // Removed before the comparison, so a mismatch leaves no file behind.
    fs::remove(out);
    // Compared inside EXPECT_TRUE so that a failure prints the diff instead of both whole files.
    // The diff is built only then.
    EXPECT_TRUE(actual == expected) << UnifiedDiff(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportGoldenTest, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             // Test names may not hold characters such as "-" or a space, so "a-b"
                             // becomes "a_b". The results must stay unique, so two folders can't
                             // differ in such characters alone.
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

} // namespace
