#include "import/ImportLines.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace {

// Membership of the ASCII characters in one of the converter's character
// sets; nothing beyond ASCII belongs to any of them.
class TCharSet
{
public:
    constexpr explicit TCharSet(std::string_view members)
    {
        for (char c : members)
            m_bits[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool Has(wchar_t c) const { return c >= 0 && c < 128 && m_bits[static_cast<std::size_t>(c)]; }

private:
    std::array<bool, 128> m_bits{};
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
