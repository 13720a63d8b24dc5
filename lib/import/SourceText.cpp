#include "import/SourceText.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace {

std::string_view WholeUnits(std::string_view bytes, std::size_t unit)
{
    return bytes.substr(0, bytes.size() / unit * unit);
}

} // namespace

std::wstring DecodeSongEncoding(std::string_view bytes, std::wstring_view songEncoding)
{
    if (bytes.empty())
        return {};
    // Short files read as if followed by zero bytes.
    std::array<unsigned char, 4> b{};
    for (std::size_t k = 0; k < b.size() && k < bytes.size(); ++k)
        b[k] = static_cast<unsigned char>(bytes[k]);

    std::wstring text;
    const bool markLE = b[0] == 0xFF && b[1] == 0xFE;
    const bool markBE = b[0] == 0xFE && b[1] == 0xFF;
    if ((markLE || markBE) && b[2] == 0 && b[3] == 0) {
        // 32-bit text: the first unit is the mark, whichever order it was
        // written in; the units after it follow that order.
        const std::string_view rest = bytes.size() > 4 ? bytes.substr(4) : std::string_view();
        text = L"\uFEFF";
        text += markLE ? DecodeUtf32LE(WholeUnits(rest, 4)) : DecodeUtf32BE(WholeUnits(rest, 4));
    } else if (markLE || (b[0] != 0 && b[1] == 0 && b[2] != 0 && b[3] == 0)) {
        text = DecodeUtf16LE(WholeUnits(bytes, 2));
    } else if (markBE || (b[0] == 0 && b[1] != 0 && b[2] == 0 && b[3] != 0)) {
        text = DecodeUtf16BE(WholeUnits(bytes, 2));
    } else if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        text = DecodeUtf8(bytes);
    } else if (songEncoding == L"UTF-8") {
        text = DecodeUtf8(bytes);
    } else {
        text = DecodeAnsi(bytes);
    }
    return text;
}

std::wstring DecodeSongBytes(std::string_view bytes, std::wstring_view songEncoding)
{
    std::wstring text = DecodeSongEncoding(bytes, songEncoding);

    // The text ends at its first NUL, except that one at the very start
    // leaves the whole decoding in place.
    const std::size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos && nul > 0)
        text.resize(nul);
    if (!text.empty() && text.back() != L'\r' && text.back() != L'\n')
        text += L"\r\n";
    return text;
}

namespace {

enum class TDirectiveKind
{
    kOther,
    kStartOfTab,
    kEndOfTab,
    kTitle,
    kMeta
};

// Directive names match a long form by prefix (up to ten characters) or a
// short form exactly, in this order; the first match wins. Only the rows up
// to {title} matter here: they decide whether a name means a title, and the
// tab rows change how the rest of the song is read.
struct TDirectiveRow
{
    std::wstring_view longForm;
    std::wstring_view shortForm;
    std::wstring_view otherShortForm;
    TDirectiveKind kind;
    bool longFormForOneCharacter = true;
};

constexpr std::array<TDirectiveRow, 11> kRows = {{
    {L"subtitle", L"su", L"st", TDirectiveKind::kOther},
    {L"start_of_chorus", L"soc", {}, TDirectiveKind::kOther},
    {L"end_of_chorus", L"eoc", {}, TDirectiveKind::kOther},
    {L"start_of_tab", L"sot", {}, TDirectiveKind::kStartOfTab},
    {L"end_of_tab", L"eot", {}, TDirectiveKind::kEndOfTab},
    {L"column_break", L"colb", {}, TDirectiveKind::kOther, false},
    {L"comment", L"c", {}, TDirectiveKind::kOther},
    {L"artist", {}, {}, TDirectiveKind::kOther},
    {L"copyright", {}, {}, TDirectiveKind::kOther},
    {L"guitar_comment", L"gc", {}, TDirectiveKind::kOther},
    {L"title", L"t", {}, TDirectiveKind::kTitle},
}};

bool MatchesLongForm(std::wstring_view name, std::wstring_view longForm)
{
    const std::size_t n = std::min<std::size_t>(name.size(), 10);
    for (std::size_t k = 0; k < n; ++k) {
        const wchar_t expected = k < longForm.size() ? longForm[k] : L'\0';
        if (name[k] != expected)
            return false;
    }
    return true;
}

TDirectiveKind MatchDirective(std::wstring_view name)
{
    if (name.empty())
        return TDirectiveKind::kOther;
    for (const TDirectiveRow& row : kRows) {
        if ((row.longFormForOneCharacter || name.size() > 1) && MatchesLongForm(name, row.longForm))
            return row.kind;
        if ((!row.shortForm.empty() && name == row.shortForm) ||
            (!row.otherShortForm.empty() && name == row.otherShortForm))
            return row.kind;
    }
    return name == L"meta" ? TDirectiveKind::kMeta : TDirectiveKind::kOther;
}

std::wstring_view SkipLeadingSpace(std::wstring_view text)
{
    std::size_t k = 0;
    while (k < text.size() && std::iswspace(static_cast<wint_t>(text[k])))
        ++k;
    return text.substr(k);
}

// The reader's directive buffer holds 2047 characters.
constexpr std::size_t kDirectiveBuffer = 2047;

struct TTitleScan
{
    bool inTab = false;
    bool hasTitle = false;

    void Directive(std::wstring_view token)
    {
        token = token.substr(0, std::min(token.size(), kDirectiveBuffer));
        const std::size_t colon = token.find_first_of(L"{:}\n");
        std::wstring name(token.substr(0, colon));
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
        // The value is absent when nothing follows the name's separator.
        const bool hasValue = colon != std::wstring_view::npos && colon + 1 < token.size();
        const std::wstring_view value = hasValue ? token.substr(colon + 1) : std::wstring_view();

        switch (MatchDirective(name)) {
        case TDirectiveKind::kStartOfTab:
            inTab = true;
            break;
        case TDirectiveKind::kEndOfTab:
            inTab = false;
            break;
        case TDirectiveKind::kTitle:
            hasTitle = !SkipLeadingSpace(value).empty();
            break;
        case TDirectiveKind::kMeta: {
            // {meta: title Foo}: the meta key ends at ":" or a space, and the
            // title is everything after that character.
            std::size_t k = 0;
            while (k < value.size() && (value[k] == L':' || value[k] == L' '))
                ++k;
            const std::size_t keyEnd = std::min(value.find_first_of(L": ", k), value.size());
            std::wstring metaKey(value.substr(k, keyEnd - k));
            for (wchar_t& c : metaKey)
                c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
            if (metaKey == L"title" && keyEnd + 1 < value.size())
                hasTitle = true;
            break;
        }
        case TDirectiveKind::kOther:
            break;
        }
    }
};

} // namespace

bool SongTextHasTitle(std::wstring_view text)
{
    // The same walk the song reader makes over a whole song, reduced to what
    // decides the title: which braces form directives, where chords hide
    // them, comment lines, and the tab state in which "[" and "]" are plain.
    TTitleScan scan;
    bool inChord = false, inDirective = false;
    bool hasTokenStart = false;
    std::size_t tokenStart = 0;
    bool atLineStart = true;
    // The reader stops at the first NUL.
    const std::size_t end = std::min(text.find(L'\0'), text.size());

    auto consumeLineBreak = [&](std::size_t& p) {
        // p is on the break (or just before it); leave p on its last character.
        std::size_t q = p;
        if (q < end && text[q] == L'\r')
            ++q;
        if (q < end && text[q] == L'\n')
            ++q;
        p = q == p ? p : q - 1;
    };

    for (std::size_t p = 0; p < end; ++p) {
        const wchar_t c = text[p];
        const bool lineStart = atLineStart;
        atLineStart = false;
        if (c == L'\r' || c == L'\n') {
            inChord = inDirective = false;
            hasTokenStart = false;
            consumeLineBreak(p);
            atLineStart = true;
        } else if (c == L'#' && lineStart && !scan.inTab) {
            while (p < end && text[p] != L'\r' && text[p] != L'\n')
                ++p;
            consumeLineBreak(p);
            atLineStart = true;
        } else if (c == L'[' && !scan.inTab) {
            if (!inChord) {
                inChord = true;
                hasTokenStart = true;
                tokenStart = p + 1;
            }
        } else if (c == L'{') {
            if (!inChord) {
                inDirective = true;
                hasTokenStart = true;
                tokenStart = p + 1;
            }
        } else if (c == L'}' || (c == L']' && !scan.inTab)) {
            if (inChord) {
                inChord = false;
                hasTokenStart = false;
            } else if (inDirective) {
                inDirective = false;
                const std::size_t bracket = p;
                const bool hadToken = hasTokenStart;
                hasTokenStart = false;
                // A line break right after the directive belongs to it; any
                // other text after it is read as a new line.
                std::size_t q = p + 1;
                if (q < end && (text[q] == L'\r' || text[q] == L'\n')) {
                    consumeLineBreak(q);
                    p = q;
                }
                atLineStart = true;
                if (hadToken && tokenStart < bracket)
                    scan.Directive(text.substr(tokenStart, bracket - tokenStart));
            }
        }
    }
    return scan.hasTitle;
}
