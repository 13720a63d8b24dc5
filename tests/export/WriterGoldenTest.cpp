// Golden files of the ChordPro, HTML and RTF writers: every folder under
// data/export/<writer>/ is one case (see GoldenFiles.h), with the expected
// output in expected.cho, expected.html or expected.rtf. The RTF writer
// measures with fixed metrics (every character as wide as its font's
// lfHeight), so that chord columns can be worked out by hand.
//
// Settings (settings.txt):
//   autoNumberSongs, autoSpace, doReMi, printChords, cssLink, toc, tocOnly,
//   reorderTitles = yes | no
//   transpose = half-steps          songsPerPage = 1 | 2 | 4 | 10 | 20
//   tocHeading = text
//   margins = top,bottom,left,right (inches)
//   columnSpacing2ndInches, chordSpacingLines, lyricSpacingLines,
//   titleSpacingLines = number
//   font.<title|subtitle|normal|chord|comment|guitarcomment|grid|tab|footer>
//     = face,lfHeight[,bold][,italic]
//   color.<same names> = #rrggbb
//   data.<key> = value (data values: HTML styles and footer, link name)
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "export/ChordProOutput.h"
#include "export/RTFOutput.h"
#include "export/SongHTMLer.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "tests/export/GoldenFiles.h"

namespace {

using namespace ExportGolden;

// Turns each case folder into one test that compares a writer's output with a stored file byte for
// byte. AllCases lists the folders for the test generator. The test then feeds every setting
// through Apply into its own TCaseSettings, gets a writer from MakeWriter, adds the songs and
// writes into a scratch folder. Preferences must be complete before the writer and the songs are
// built, because both are constructed from them. A mismatch is reported as a diff.
const fs::path kData = fs::path(TEST_DATA_DIR) / "export";

struct TWriterKind
{
    // Also the kind that MakeWriter compares and the first part of the test's name, so a new entry
    // here needs a branch there.
    const char* folder;
    const char* expected;
};

constexpr TWriterKind kWriters[] = {
    {"chordpro", "expected.cho"},
    {"html", "expected.html"},
    {"rtf", "expected.rtf"},
};

// Serves both the "font." and the "color." settings. A name that is not in here falls through to
// the unknown setting error.
const std::map<std::string, TFontIndex> kFontNames = {
    {"title", kFontTitle}, {"subtitle", kFontSubtitle}, {"normal", kFontNormal},
    {"chord", kFontChord}, {"comment", kFontComment},   {"guitarcomment", kFontGuitarComment},
    {"grid", kFontGrid},   {"tab", kFontTab},           {"footer", kFontFooter}};

// Empty pieces in the middle are kept, but one after a final separator is not: "1,,2" gives three
// parts and "1,2," two. Empty text gives none. Spaces stay in the parts.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// A number as the case files write it, with a decimal point whatever the
// locale the test runs under (std::stof would follow LC_NUMERIC).
float Decimal(const std::string& text)
{
    float value = 0;
    // from_chars stops at the first character it cannot use, so "1.5in" parses as 1.5 and is
    // caught by the pointer not having reached the end. It skips no leading space either, so " 2"
    // is refused.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw std::invalid_argument("not a number: " + text);
    return value;
}

struct TCaseSettings
{
    // A fresh copy for each case, so settings do not carry over from one test to another.
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    // Kept apart because it is a member of the writer, not a preference. The test copies it over
    // before output.
    bool tocOnly = false;
};

// False (with the reason) for a setting the table does not know.
bool Apply(const std::string& name, const std::string& value, TCaseSettings& settings, std::string& error)
{
    TCXPrefValues& prefs = settings.prefs;
    // Worked out for every setting but used by the yes or no ones alone.
    const bool on = IsYes(value);
    if (name == "autoNumberSongs")
        prefs.autoNumberSongs = on;
    else if (name == "autoSpace")
        prefs.autoSpace = on;
    else if (name == "doReMi")
        prefs.doReMi = on;
    else if (name == "printChords")
        prefs.printChords = on;
    else if (name == "cssLink")
        prefs.cssLink = on;
    else if (name == "toc")
        prefs.printTableOfContents = on;
    else if (name == "tocOnly")
        settings.tocOnly = on;
    else if (name == "reorderTitles")
        prefs.reorderTitlesAAnThe = on;
    else if (name == "tocHeading")
        prefs.tocHeading = DecodeUtf8(value);
    else if (name == "transpose")
        prefs.transpose = static_cast<int8_t>(std::stoi(value));
    else if (name == "songsPerPage")
        prefs.songsPerPage = std::stoi(value);
    else if (name == "columnSpacing2ndInches")
        prefs.columnSpacing2ndInches = Decimal(value);
    else if (name == "chordSpacingLines")
        prefs.chordSpacingLines = Decimal(value);
    else if (name == "lyricSpacingLines")
        prefs.lyricSpacingLines = Decimal(value);
    else if (name == "titleSpacingLines")
        prefs.titleSpacingLines = Decimal(value);
    else if (name == "margins") {
        const std::vector<std::string> m = Split(value, ',');
        // Guards the four index accesses below.
        if (m.size() != 4) {
            error = "margins needs four numbers";
            return false;
        }
        prefs.marginTopInches = Decimal(m[0]);
        prefs.marginBottomInches = Decimal(m[1]);
        prefs.marginLeftInches = Decimal(m[2]);
        prefs.marginRightInches = Decimal(m[3]);
    } else if (name.rfind("font.", 0) == 0 && kFontNames.count(name.substr(5))) {
        // Face and height are required: at() throws if either is missing.
        const std::vector<std::string> parts = Split(value, ',');
        LOGFONTW font{};
        SetFaceName(font, DecodeUtf8(parts.at(0)));
        font.lfHeight = std::stoi(parts.at(1));
        font.lfWeight = 400;
        // The style words may come in any order, and words other than these two have no effect.
        for (std::size_t i = 2; i < parts.size(); ++i) {
            if (parts[i] == "bold")
                font.lfWeight = 700;
            else if (parts[i] == "italic")
                font.lfItalic = 1;
        }
        // Replaces the whole entry, so nothing of the default font, such as its weight, shows
        // through.
        prefs.printerFonts[kFontNames.at(name.substr(5))] = font;
    } else if (name.rfind("color.", 0) == 0 && kFontNames.count(name.substr(6)) && value.size() == 7) {
        // Skips the "#" and reads six hex digits: "#804020" becomes 0x804020, from which the
        // shifts take red 0x80, green 0x40 and blue 0x20.
        const unsigned long rgb = std::strtoul(value.c_str() + 1, nullptr, 16);
        prefs.printerColors[kFontNames.at(name.substr(6))] =
            RGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
    } else if (name.rfind("data.", 0) == 0) {
        // No table of keys is consulted: whatever follows the prefix becomes the key.
        prefs.SetDataValue(DecodeUtf8(name.substr(5)), DecodeUtf8(value));
    } else {
        // Fails the case, so a misspelt setting cannot quietly leave a default in place.
        error = "unknown setting " + name;
        return false;
    }
    return true;
}

std::unique_ptr<TSongPlaintexter> MakeWriter(const std::string& kind, const TPath& path,
                                             const TCXPrefValues& prefs)
{
    if (kind == "chordpro")
        return std::make_unique<TChordProOutput>(path, prefs);
    if (kind == "html")
        return std::make_unique<TSongHTMLer>(path, prefs);
    // Any kind other than the two above ends up here. The RTF writer is handed a factory and not a
    // measurer, because the fixed metrics depend on the normal and chord fonts it passes in.
    return std::make_unique<RTFOutput>(path, prefs, [](const LOGFONTW& normal, const LOGFONTW& chord) {
        return std::make_unique<TFixedTextMeasurer>(normal, chord);
    });
}

struct TGoldenCase
{
    std::string writer;
    std::string expected;
    std::string name;
};

// Goes through the writers in table order and makes one entry for each case name found in a
// writer's folder.
std::vector<TGoldenCase> AllCases()
{
    std::vector<TGoldenCase> cases;
    for (const TWriterKind& kind : kWriters)
        for (const std::string& name : CaseNames(kData / kind.folder))
            cases.push_back({kind.folder, kind.expected, name});
    return cases;
}

class WriterGoldenTest : public ::testing::TestWithParam<TGoldenCase>
{
};

TEST_P(WriterGoldenTest, MatchesExpectedBytes)
{
    const TGoldenCase& golden = GetParam();
    const fs::path folder = kData / golden.writer / golden.name;
    TCaseSettings settings;
    for (const auto& [name, value] : ReadSettings(folder / "settings.txt")) {
        std::string error;
        // Inside the loop, so the first bad setting ends the test with its reason before any
        // output is made.
        ASSERT_TRUE(Apply(name, value, settings, error)) << error;
    }
    const std::vector<fs::path> songs = SongFiles(folder);
    // Without songs the comparison would say nothing about the case, so a folder lacking them
    // fails at once.
    ASSERT_FALSE(songs.empty());

    ScratchFolder temp;
    const fs::path output = temp.Path() / "output";
    {
        // The inner block ends the writer's life before the output is read back.
        std::unique_ptr<TSongPlaintexter> writer =
            MakeWriter(golden.writer, TPath(DecodeUtf8(output.string())), settings.prefs);
        ASSERT_TRUE(writer->IsOpen());
        for (const fs::path& song : songs)
            writer->AddSong(TSongFile(TPath(DecodeUtf8(song.string())), settings.prefs));
        // Must be set before OutputSongs, which is the call that produces the text.
        writer->tableOfContentsOnly = settings.tocOnly;
        EXPECT_TRUE(writer->OutputSongs());
        EXPECT_TRUE(writer->Close());
    }
    const std::string actual = ReadBytes(output);
    const std::string expected = ReadBytes(folder / golden.expected);
    // Compares inside EXPECT_TRUE so that a failure prints the diff and not both files in full.
    EXPECT_TRUE(actual == expected) << golden.expected << " differs:\n" << UnifiedDiff(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterGoldenTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<TGoldenCase>& info) {
                             // GoogleTest allows just letters, digits and underscores in these
                             // names, so the case "two-songs" of the html writer becomes
                             // html_two_songs. Names must be unique too: two folders of one writer
                             // that differ merely in "-" and "_" would clash.
                             std::string name = info.param.writer + "_" + info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
