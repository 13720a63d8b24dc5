#include "export/StyleSheet.h"

#include <cerrno>
#include <cstdio>
#include <cwctype>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Codepage.h"

namespace {

// Low byte red, as the colour records hold it.
std::string CssColor(COLORREF color)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(color & 0xFF),
                  static_cast<unsigned>((color >> 8) & 0xFF), static_cast<unsigned>((color >> 16) & 0xFF));
    return text;
}

std::string QuotedFaceName(const LOGFONTW& font)
{
    std::wstring face;
    for (const char16_t unit : font.lfFaceName) {
        if (unit == 0)
            break;
        face += static_cast<wchar_t>(unit);
    }
    std::string quoted = "\"";
    for (const char c : EncodeUtf8(face)) {
        // A face name is the user's text: keep it inside its quotes.
        if (c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '{' || c == '}' || c == ';')
            continue;
        quoted += c;
    }
    return quoted + "\"";
}

// The generic family a browser falls back on: from the font's family bits
// (FF_ROMAN, FF_SWISS, FF_MODERN) and fixed-pitch bit when they are set, else
// guessed from well-known face names.
const char* GenericFamily(const LOGFONTW& font, bool monospace)
{
    const unsigned family = font.lfPitchAndFamily & 0xF0;
    if (monospace || family == 0x30 || (font.lfPitchAndFamily & 0x03) == 1)
        return "monospace";
    if (family == 0x20)
        return "sans-serif";
    if (family == 0x10)
        return "serif";
    std::wstring face;
    for (const char16_t unit : font.lfFaceName) {
        if (unit == 0)
            break;
        face += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(unit)));
    }
    for (const wchar_t* fixed : {L"courier", L"mono", L"consol"})
        if (face.find(fixed) != std::wstring::npos)
            return "monospace";
    for (const wchar_t* sans : {L"arial", L"sans", L"helvetica", L"verdana", L"tahoma", L"calibri", L"segoe"})
        if (face.find(sans) != std::wstring::npos)
            return "sans-serif";
    return "serif";
}

std::string FontRules(const LOGFONTW& font, COLORREF color, bool monospace = false)
{
    std::string rules;
    if (font.lfFaceName[0] != 0)
        rules += "  font-family: " + QuotedFaceName(font) + ", " + GenericFamily(font, monospace) + ";\n";
    else if (monospace)
        rules += "  font-family: monospace;\n";
    // Heights are kept in tenths of a point.
    const int tenths = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    if (tenths > 0) {
        char size[32];
        std::snprintf(size, sizeof size, "%d.%dpt", tenths / 10, tenths % 10);
        rules += std::string("  font-size: ") + size + ";\n";
    }
    rules += font.lfWeight >= 600 ? "  font-weight: bold;\n" : "  font-weight: normal;\n";
    rules += font.lfItalic ? "  font-style: italic;\n" : "  font-style: normal;\n";
    rules += "  color: " + CssColor(color) + ";\n";
    return rules;
}

std::string Rule(const std::string& selector, const std::string& body)
{
    return selector + " {\n" + body + "}\n";
}

// How the printed page marks a chorus, as far as a browser can show it.
std::string ChorusMark(const TCXPrefValues& prefs)
{
    const int thick = prefs.thickLineWidthPoints > 0 ? prefs.thickLineWidthPoints : 2;
    switch (prefs.markChorus) {
    case kMarkLine:
        return "  border-left: 1pt solid #000000;\n  padding-left: 0.6em;\n";
    case kMarkThickLine:
        return "  border-left: " + std::to_string(thick) + "pt solid #000000;\n  padding-left: 0.6em;\n";
    case kMarkBox:
        return "  border: 1pt solid #000000;\n  padding: 0.3em 0.6em;\n";
    case kMarkGrayBox:
        return "  border: 1pt solid #c0c0c0;\n  padding: 0.3em 0.6em;\n";
    case kMarkIndentTab1:
        return "  margin-left: 2em;\n";
    case kMarkIndentTab2:
        return "  margin-left: 4em;\n";
    case kMarkBoxFill:
        return "  border: 1pt solid #000000;\n  background-color: #d9d9d9;\n  padding: 0.3em 0.6em;\n";
    case kMarkLineTab1:
        return "  border-left: 1pt solid #000000;\n  margin-left: 2em;\n  padding-left: 0.6em;\n";
    default:
        return "  margin-left: 0;\n";
    }
}

// Only a plain file name beside the page is written; a link to another
// folder or another site is the user's own arrangement.
bool IsPlainFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (const wchar_t c : name)
        if (c == L'/' || c == L'\\' || c == L':' || c < 0x20)
            return false;
    return true;
}

} // namespace

std::string MakeStyleSheet(const TCXPrefValues& prefs)
{
    const LOGFONTW* fonts = prefs.printerFonts;
    const COLORREF* colors = prefs.printerColors;
    std::string css = "/* Made by Cantabrix from the printer fonts and colours. It is not\n"
                      "   replaced once it exists: edit it to change how the pages look. */\n";
    css +=
        Rule("body", FontRules(fonts[kFontNormal], colors[kFontNormal]) + "  background-color: #ffffff;\n");
    css += Rule(".cx_song", "  margin-bottom: 2em;\n");
    css +=
        Rule(".cx_title", FontRules(fonts[kFontTitle], colors[kFontTitle]) + "  margin: 0.8em 0 0.1em 0;\n");
    css += Rule(".cx_subtitle",
                FontRules(fonts[kFontSubtitle], colors[kFontSubtitle]) + "  margin: 0 0 0.6em 0;\n");
    css += Rule(".cx_lyric", FontRules(fonts[kFontNormal], colors[kFontNormal]) + "  margin: 0.4em 0 0 0;\n");
    // Chord and lyric pieces are table cells: no gaps, chords on top.
    css += Rule("table", "  border-collapse: collapse;\n  margin: 0;\n");
    css += Rule("td", "  padding: 0;\n  vertical-align: bottom;\n  white-space: pre;\n");
    LOGFONTW chord = fonts[kFontChord];
    // Chords stand out from the lyrics even when the chord font is a plain one.
    if (chord.lfWeight < 600)
        chord.lfWeight = 700;
    css += Rule(".cx_chord td", FontRules(chord, colors[kFontChord]) + "  padding-right: 0.2em;\n");
    css += Rule(".cx_lyric td", FontRules(fonts[kFontNormal], colors[kFontNormal]));
    css += Rule(".cx_chorus", "  margin: 0;\n");
    css += Rule(".cx_chorus_all", ChorusMark(prefs) + "  margin-top: 0.4em;\n  margin-bottom: 0.4em;\n");
    LOGFONTW comment = fonts[kFontComment];
    comment.lfItalic = 1;
    css += Rule(".cx_comment", FontRules(comment, colors[kFontComment]) + "  margin: 0.4em 0 0 0;\n");
    // {ci}, {cb} and {highlight}: the comment paragraph plus one of these.
    css += Rule(".cx_comment_italic", "  font-style: italic;\n");
    css += Rule(".cx_comment_box", "  display: table;\n  border: 1pt solid " +
                                       CssColor(colors[kFontComment]) + ";\n  padding: 0.1em 0.3em;\n");
    css += Rule(".cx_highlight", "  display: table;\n  background-color: #ffff99;\n  padding: 0 0.3em;\n");
    css += Rule(".cx_tab", FontRules(fonts[kFontTab], colors[kFontTab], true) + "  margin: 0.4em 0;\n");
    css += Rule(".cx_newsong", "  margin: 0;\n  border-top: 1pt solid #c0c0c0;\n");
    css += Rule(".cx_toc", FontRules(fonts[kFontNormal], colors[kFontNormal]) + "  margin-bottom: 2em;\n");
    css += Rule(".cx_toc_header", FontRules(fonts[kFontTitle], colors[kFontTitle]));
    css += Rule(".cx_toc_contents a", "  text-decoration: none;\n  color: inherit;\n");
    css += Rule(".cx_footer",
                FontRules(fonts[kFontFooter], colors[kFontFooter]) +
                    "  margin-top: 2em;\n  border-top: 1pt solid #c0c0c0;\n  text-align: center;\n");
    return css;
}

bool WriteLinkedStyleSheet(const TPath& page, const TCXPrefValues& prefs)
{
    if (!prefs.cssLink)
        return false;
    const std::wstring& name = prefs.GetDataValue(kKeyCssLinkName);
    if (!IsPlainFileName(name))
        return false;
    TPath sheet(page);
    sheet.SetFileName(name);
    const std::string file = sheet.NativeText();
    // O_EXCL: a sheet that exists, or appears meanwhile, is left alone.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const std::string css = MakeStyleSheet(prefs);
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < css.size()) {
        const ssize_t n = ::write(fd, css.data() + done, css.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    // Half a sheet would stop the next export from writing a whole one.
    if (!ok)
        ::unlink(file.c_str());
    return ok;
}
