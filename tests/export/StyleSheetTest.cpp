// The style sheet an HTML export links: written beside the page when it is
// missing, never over one the user keeps, and valid CSS made from the printer
// fonts and colours.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "export/SongHTMLer.h"
#include "export/StyleSheet.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "tests/export/GoldenFiles.h"

namespace {

using namespace ExportGolden;

// selector -> declarations (property -> value) of a sheet, or an error text.
struct TParsedSheet
{
    // An empty error means the sheet parsed. Rules with the same selector merge into one entry,
    // and a property given twice keeps its last value.
    std::map<std::string, std::map<std::string, std::string>> rules;
    std::string error;
};

// Cuts white space at both ends and keeps it inside: for "  a b " first is 2 and the last kept
// index is 4, so three characters remain. Text of nothing but white space gives an empty string,
// which ParseCss uses to tell that no more input follows.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A small checker for the subset of CSS the sheet uses: comments, rules of a
// selector and "property: value;" declarations, nothing left over.
TParsedSheet ParseCss(std::string text)
{
    TParsedSheet sheet;
    for (std::size_t open; (open = text.find("/*")) != std::string::npos;) {
        const std::size_t close = text.find("*/", open + 2);
        if (close == std::string::npos)
            return {{}, "unterminated comment"};
        text.erase(open, close + 2 - open);
    }
    std::size_t at = 0;
    // Anything but white space after the last rule starts another round, where the missing brace
    // turns it into an error.
    while (!Trimmed(text.substr(at)).empty()) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = text.find('}', at);
        // A "}" ahead of the next "{" is a stray one. Without this test the length close - open -
        // 1 would wrap around.
        if (open == std::string::npos || close == std::string::npos || close < open)
            return {{}, "unbalanced braces after " + std::to_string(at)};
        // A statement such as "@import x;" before a rule ends up in this text and is refused for
        // its semicolon.
        const std::string selector = Trimmed(text.substr(at, open - at));
        if (selector.empty() || selector.find_first_of("{};") != std::string::npos)
            return {{}, "bad selector '" + selector + "'"};
        const std::string body = text.substr(open + 1, close - open - 1);
        // The body ends at the first "}", so for "a { b { c: d; } }" it is " b { c: d; " and the
        // inner brace gives the nesting away.
        if (body.find('{') != std::string::npos)
            return {{}, "nested block in " + selector};
        std::size_t pos = 0;
        while (!Trimmed(body.substr(pos)).empty()) {
            // The last declaration needs its semicolon as well, though CSS itself would let it be
            // left out.
            const std::size_t end = body.find(';', pos);
            if (end == std::string::npos)
                return {{}, "declaration without ';' in " + selector};
            const std::string declaration = body.substr(pos, end - pos);
            // Splits at the first colon, so a value may contain more of them.
            const std::size_t colon = declaration.find(':');
            if (colon == std::string::npos)
                return {{}, "declaration without ':' in " + selector};
            const std::string property = Trimmed(declaration.substr(0, colon));
            const std::string value = Trimmed(declaration.substr(colon + 1));
            // The cast matters because islower is undefined for a negative char, which a byte
            // above 127 can be.
            for (const char c : property)
                if (!std::islower(static_cast<unsigned char>(c)) && c != '-')
                    return {{}, "bad property '" + property + "'"};
            if (property.empty() || value.empty())
                return {{}, "empty declaration in " + selector};
            sheet.rules[selector][property] = value;
            pos = end + 1;
        }
        at = close + 1;
    }
    return sheet;
}

// Starts from the current preferences and turns on a link to a plain file name, which places the
// sheet in the page's own folder.
TCXPrefValues LinkedPrefs()
{
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    prefs.cssLink = true;
    prefs.SetDataValue(kKeyCssLinkName, L"cx.css");
    return prefs;
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves just this helper, and the
// calling test goes on. The song file is created beside the page, so the folder must exist
// already.
void ExportPage(const fs::path& page, const TCXPrefValues& prefs)
{
    const fs::path song = page.parent_path() / "song.cho";
    // One small song with a title, chords, a comment and a chorus gives the page several of the
    // styled classes.
    WriteBytes(song, "{title: T}\n[G]Hello {c: soft}\n{soc}\n[C]Chorus\n{eoc}\n");
    TSongHTMLer writer(TPath(DecodeUtf8(page.string())), prefs);
    ASSERT_TRUE(writer.IsOpen());
    writer.AddSong(TSongFile(TPath(DecodeUtf8(song.string())), prefs));
    EXPECT_TRUE(writer.OutputSongs());
    EXPECT_TRUE(writer.Close());
}

TEST(StyleSheetTest, MissingSheetIsWrittenFromThePrinterFonts)
{
    ScratchFolder temp;
    TCXPrefValues prefs = LinkedPrefs();
    // A COLORREF keeps red in its lowest byte while CSS writes red first, so 0x000080 becomes
    // #800000.
    prefs.printerColors[kFontChord] = 0x000080; // COLORREF: red 0x80
    // An ordinary weight, yet the rule is expected to be bold: chords stand out in the sheet
    // whatever this field says.
    prefs.printerFonts[kFontChord].lfWeight = 400;
    // Heights are tenths of a point, so 115 becomes 11.5pt, a size that would expose rounding to
    // whole points.
    prefs.printerFonts[kFontChord].lfHeight = 115;
    prefs.markChorus = kMarkLine;
    ExportPage(temp.Path() / "book.html", prefs);

    const std::string css = ReadBytes(temp.Path() / "cx.css");
    const TParsedSheet sheet = ParseCss(css);
    // Has to stop the test here, since the at() calls below throw when a rule is missing.
    ASSERT_EQ(sheet.error, "") << css;
    // Every class the page uses has a rule.
    for (const char* selector : {".cx_title", ".cx_subtitle", ".cx_chord td", ".cx_lyric", ".cx_comment",
                                 ".cx_chorus_all", ".cx_tab", ".cx_toc", ".cx_footer"})
        EXPECT_EQ(sheet.rules.count(selector), 1u) << selector;
    const auto& chord = sheet.rules.at(".cx_chord td");
    EXPECT_EQ(chord.at("color"), "#800000");
    EXPECT_EQ(chord.at("font-weight"), "bold");
    EXPECT_EQ(chord.at("font-size"), "11.5pt");
    EXPECT_EQ(sheet.rules.at(".cx_comment").at("font-style"), "italic");
    EXPECT_EQ(sheet.rules.at(".cx_tab").at("font-family").find("monospace") != std::string::npos, true);
    EXPECT_EQ(sheet.rules.at(".cx_chorus_all").at("border-left"), "1pt solid #000000");
}

TEST(StyleSheetTest, ChorusMarkFollowsTheSetting)
{
    const struct
    {
        // Each mark is checked through the one property that sets it apart.
        int32_t mark;
        const char* property;
        const char* value;
    } cases[] = {
        {kMarkThickLine, "border-left", "3pt solid #000000"}, {kMarkBox, "border", "1pt solid #000000"},
        {kMarkGrayBox, "border", "1pt solid #c0c0c0"},        {kMarkIndentTab2, "margin-left", "4em"},
        {kMarkBoxFill, "background-color", "#d9d9d9"},        {kMarkNone, "margin-left", "0"},
    };
    for (const auto& c : cases) {
        TCXPrefValues prefs = LinkedPrefs();
        prefs.markChorus = c.mark;
        // Differs from the 1pt of the plain line and box, so the thick line must take its width
        // from the setting.
        prefs.thickLineWidthPoints = 3;
        // Calls the generator directly, with no page or folder involved.
        const TParsedSheet sheet = ParseCss(MakeStyleSheet(prefs));
        ASSERT_EQ(sheet.error, "");
        EXPECT_EQ(sheet.rules.at(".cx_chorus_all").at(c.property), c.value) << "mark " << c.mark;
    }
}

TEST(StyleSheetTest, SheetTheUserKeepsOrLinksElsewhereIsLeftAlone)
{
    ScratchFolder temp;
    // Unlike anything the generator makes, so a rewrite of the file would change its bytes.
    WriteBytes(temp.Path() / "cx.css", "body { color: red; }\n");
    ExportPage(temp.Path() / "book.html", LinkedPrefs());
    EXPECT_EQ(ReadBytes(temp.Path() / "cx.css"), "body { color: red; }\n");

    // Embedded styles, or a link into another folder or site: nothing written.
    const std::vector<std::pair<bool, std::wstring>> cases = {
        {false, L"cx.css"}, {true, L"../cx.css"}, {true, L"http://example.org/cx.css"}, {true, L""}};
    for (const auto& [link, name] : cases) {
        // A new folder for each case, so a sheet written by one cannot be blamed on the next.
        ScratchFolder other;
        TCXPrefValues prefs = LinkedPrefs();
        prefs.cssLink = link;
        prefs.SetDataValue(kKeyCssLinkName, name);
        ExportPage(other.Path() / "book.html", prefs);
        EXPECT_FALSE(fs::exists(other.Path() / "cx.css")) << EncodeUtf8(name);
        // The "../cx.css" link points here, one level above the page.
        EXPECT_FALSE(fs::exists(other.Path().parent_path() / "cx.css")) << EncodeUtf8(name);
    }
}

} // namespace
