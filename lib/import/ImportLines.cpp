#include "import/ImportLines.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <vector>

namespace {

// Membership of the ASCII characters in one of the converter's character
// sets; nothing beyond ASCII belongs to any of them.
class TCharSet
{
public:
    constexpr explicit TCharSet(std::string_view members)
    {
        for (char c : members)
            mBits[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool Has(wchar_t c) const { return c >= 0 && c < 128 && mBits[static_cast<std::size_t>(c)]; }

private:
    std::array<bool, 128> mBits{};
};

constexpr TCharSet kChordChars("ABCDEFG279# bm/");
constexpr TCharSet kExtendedChordChars("ABCDEFG279# \tbm/acdefgijsuMN.1345680+-()");
constexpr TCharSet kRhythmChordChars("ABCDEFG279# bm/|()13.");
constexpr TCharSet kNoteLetters("ABCDEFGabcdefg");
constexpr TCharSet kTechniqueChars("/\\bdhprtuvx");
constexpr TCharSet kStringNames("ABDEGe");

bool IsSpace(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

bool Contains(std::wstring_view text, std::wstring_view part)
{
    return text.find(part) != std::wstring_view::npos;
}

// Rhythm notation such as «G / / / | C . . .» or «(G)   (D)».
bool LooksLikeRhythm(std::wstring_view line)
{
    return Contains(line, L" / ") || Contains(line, L" | ") || Contains(line, L" . ") ||
           (Contains(line, L"   ") && Contains(line, L"(") && Contains(line, L")"));
}

} // namespace

std::wstring_view TrimLineEnd(std::wstring_view line)
{
    std::size_t end = line.size();
    while (end > 0 && IsSpace(line[end - 1]))
        --end;
    return line.substr(0, end);
}

bool IsTablatureLine(std::wstring_view line, const TImportThresholds& thresholds)
{
    unsigned dashes = 0, digits = 0, techniques = 0, stringNames = 0;
    for (wchar_t c : line) {
        if (c == L'-')
            ++dashes;
        if (std::iswdigit(static_cast<wint_t>(c)))
            ++digits;
        if (kTechniqueChars.Has(c))
            ++techniques;
        if (kStringNames.Has(c))
            ++stringNames;
    }
    if (dashes < thresholds.tabDashesMin)
        return false;
    // Without any dash there is no distance to measure, and the line is no
    // tablature even when the minimum number of dashes is 0.
    const std::size_t firstDash = line.find(L'-');
    if (firstDash == std::wstring_view::npos)
        return false;
    std::size_t firstText = 0;
    while (firstText < line.size() && IsSpace(line[firstText]))
        ++firstText;
    if (firstDash - firstText >= thresholds.tabDashesWithin)
        return false;
    if (digits >= thresholds.tabDigitsMin)
        return true;
    return stringNames >= thresholds.tabNotesMin && stringNames <= thresholds.tabNotesMax &&
           techniques >= thresholds.tabStrokesMin && techniques <= thresholds.tabStrokesMax;
}

int ChordLineKind(std::wstring_view line, bool rhythmNotes)
{
    bool onlyChord = true, onlyExtended = true, anyRhythm = false, anyNote = false;
    for (wchar_t c : line) {
        onlyChord = onlyChord && kChordChars.Has(c);
        onlyExtended = onlyExtended && kExtendedChordChars.Has(c);
        anyRhythm = anyRhythm || kRhythmChordChars.Has(c);
        anyNote = anyNote || kNoteLetters.Has(c);
    }
    if (!anyNote)
        return 0;
    if (onlyChord)
        return 1;
    // A rhythm line counts as an ordinary chord line even when the extended
    // set would also take it: it was recognised by its rhythm marks.
    if (rhythmNotes && anyRhythm && LooksLikeRhythm(line))
        return 1;
    if (onlyExtended)
        return 2;
    return 0;
}

TImportLineKind ClassifyImportLine(std::wstring_view line, const TImportThresholds& thresholds)
{
    line = TrimLineEnd(line);
    if (line.empty())
        return TImportLineKind::kBlank;
    if (IsTablatureLine(line, thresholds))
        return TImportLineKind::kTablature;
    switch (ChordLineKind(line, thresholds.rhythmNotes)) {
    case 1:
        return TImportLineKind::kChords;
    case 2:
        return TImportLineKind::kChordsExtended;
    default:
        return TImportLineKind::kLyric;
    }
}

void MergeChordLine(std::wstring_view chords, std::optional<std::wstring_view> lyric, std::wstring& out)
{
    const std::wstring_view text = lyric.value_or(std::wstring_view());
    const bool rhythm = LooksLikeRhythm(chords);
    std::size_t i = 0; // column in the lyric
    auto copyLyric = [&](std::size_t to) {
        if (i < text.size())
            out.append(text.substr(i, std::min(to, text.size()) - i));
        i = to;
    };

    std::size_t j = 0;
    while (j < chords.size()) {
        const wchar_t c = chords[j];
        if (c == L'\t') {
            copyLyric(i / 8 * 8 + 8);
            ++j;
        } else if (IsSpace(c)) {
            copyLyric(i + 1);
            ++j;
        } else {
            // The chord runs to the next white space; in rhythm notation a
            // "(" opens a group that runs to the end of the line.
            const std::size_t start = j;
            bool group = false;
            do {
                group = group || (rhythm && chords[j] == L'(');
                ++j;
            } while (j < chords.size() && (group || !IsSpace(chords[j])));
            out += L'[';
            out.append(chords.substr(start, j - start));
            out += L']';
            copyLyric(i + (j - start));
        }
    }
    copyLyric(std::max(i, text.size()));
    out += L'\n';
}

namespace {

std::wstring_view Trim(std::wstring_view text)
{
    std::size_t start = 0;
    while (start < text.size() && IsSpace(text[start]))
        ++start;
    return TrimLineEnd(text.substr(start));
}

// Labels are short; a longer text in brackets or before a colon is a lyric.
constexpr std::size_t kLongestLabel = 30;

wchar_t AsciiLower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// What may follow the name of a part: its number or a repeat count, as in
// "Verse 2", "Chorus x2", "Chorus (2x)".
bool IsPartNumber(std::wstring_view word)
{
    return !word.empty() && std::all_of(word.begin(), word.end(), [](wchar_t c) {
        return (c >= L'0' && c <= L'9') || c == L'x' || c == L'X' || c == L'(' || c == L')' || c == L'.' ||
               c == L'#';
    });
}

// The kind of part a name stands for, when it is one of the usual names.
std::optional<TSectionKind> PartKind(std::wstring_view name)
{
    std::vector<std::wstring> words;
    std::wstring word;
    for (wchar_t c : name) {
        if (IsSpace(c)) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else if (c != L'-') {
            word += AsciiLower(c);
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    if (words.empty())
        return std::nullopt;
    std::wstring part = words[0];
    std::size_t next = 1;
    // "Pre-Chorus", "Pre Chorus", "Middle 8" and the like are one name.
    if ((part == L"pre" || part == L"post") && words.size() > 1) {
        part += words[1];
        next = 2;
    }
    for (std::size_t i = next; i < words.size(); ++i)
        if (!IsPartNumber(words[i]))
            return std::nullopt;
    if (part == L"verse")
        return TSectionKind::kVerse;
    if (part == L"chorus" || part == L"refrain")
        return TSectionKind::kChorus;
    if (part == L"bridge")
        return TSectionKind::kBridge;
    static const wchar_t* const kOtherParts[] = {
        L"intro", L"outro", L"prechorus", L"postchorus", L"interlude", L"instrumental", L"solo",
        L"tag",   L"coda",  L"ending",    L"break",      L"riff",      L"hook"};
    for (const wchar_t* other : kOtherParts)
        if (part == other)
            return TSectionKind::kOther;
    return std::nullopt;
}

} // namespace

std::optional<TSectionLabel> SectionLabel(std::wstring_view line, bool rhythmNotes)
{
    const std::wstring_view text = Trim(line);
    if (text.size() >= 3 && text.front() == L'[' && text.back() == L']') {
        std::wstring_view name = Trim(text.substr(1, text.size() - 2));
        if (!name.empty() && name.back() == L':')
            name = Trim(name.substr(0, name.size() - 1));
        if (name.empty() || name.size() > kLongestLabel || !std::iswalpha(static_cast<wint_t>(name.front())))
            return std::nullopt;
        if (name.find_first_of(L"[]{}") != std::wstring_view::npos || ChordLineKind(name, rhythmNotes) != 0)
            return std::nullopt;
        return TSectionLabel{PartKind(name).value_or(TSectionKind::kOther), name};
    }
    if (text.size() >= 2 && text.back() == L':') {
        const std::wstring_view name = Trim(text.substr(0, text.size() - 1));
        if (name.size() > kLongestLabel)
            return std::nullopt;
        if (const std::optional<TSectionKind> kind = PartKind(name))
            return TSectionLabel{*kind, name};
    }
    return std::nullopt;
}

std::size_t ChordLineLabelLength(std::wstring_view line, bool rhythmNotes, int& kind)
{
    kind = 0;
    const std::size_t colon = line.find(L':');
    if (colon == std::wstring_view::npos)
        return 0;
    const std::wstring_view label = Trim(line.substr(0, colon));
    if (label.empty() || label.size() > kLongestLabel || !std::iswalpha(static_cast<wint_t>(label.front())) ||
        label.find_first_of(L"[]{}") != std::wstring_view::npos)
        return 0;
    // "Intro: G D" but not a time of day such as "10:30 am".
    const std::wstring_view rest = line.substr(colon + 1);
    if (rest.empty() || !IsSpace(rest.front()) || Trim(rest).empty())
        return 0;
    kind = ChordLineKind(rest, rhythmNotes);
    return kind != 0 ? colon + 1 : 0;
}
