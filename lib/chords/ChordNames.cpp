#include "chords/ChordNames.h"

#include <map>
#include <shared_mutex>
#include <utility>

namespace Cantabrix {

const wchar_t* const kSharpNotes[12] = {L"A",  L"A#", L"B", L"C",  L"C#", L"D",
                                        L"D#", L"E",  L"F", L"F#", L"G",  L"G#"};
const wchar_t* const kFlatNotes[12] = {L"G",  L"Gb", L"F", L"E",  L"Eb", L"D",
                                       L"Db", L"C",  L"B", L"Bb", L"A",  L"Ab"};

namespace {

struct TMemoLess
{
    using is_transparent = void;
    template <class A, class B> bool operator()(const A& a, const B& b) const
    {
        const int byText = std::wstring_view(a.first).compare(std::wstring_view(b.first));
        if (byText != 0)
            return byText < 0;
        return a.second < b.second;
    }
};

// One table for the whole process, shared by the interface, scan and output
// threads: readers share the lock, a new entry takes it alone.
struct TTransposeMemo
{
    std::shared_mutex lock;
    std::map<std::pair<std::wstring, int>, std::wstring, TMemoLess> results;
};

// The memo's bounds: entries, and the longest text kept.
constexpr std::size_t kTransposeMemoCapacity = 4096;
constexpr std::size_t kTransposeMemoLongestText = 64;

TTransposeMemo& Memo()
{
    static TTransposeMemo memo;
    return memo;
}

bool IsNoteLetter(wchar_t c)
{
    return c >= L'A' && c <= L'G';
}

std::wstring Transpose(std::wstring_view text, int halfSteps)
{
    const bool up = halfSteps > 0;
    const wchar_t* const* table = up ? kSharpNotes : kFlatNotes;
    const int direction = up ? 1 : -1;
    // |n| without overflow for the most negative int; only its remainder matters.
    const unsigned magnitude = up ? static_cast<unsigned>(halfSteps) : 0u - static_cast<unsigned>(halfSteps);
    const int steps = static_cast<int>(magnitude % 12u);

    std::wstring result;
    result.reserve(text.size() + 4);
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const wchar_t c = text[pos];
        if (!IsNoteLetter(c)) {
            result += c;
            continue;
        }
        int index = 0;
        while (table[index][0] != c) // every letter A..G heads an entry of both tables
            ++index;
        if (pos + 1 < text.size() && text[pos + 1] == L'#') {
            index += direction;
            ++pos;
        } else if (pos + 1 < text.size() && text[pos + 1] == L'b') {
            index -= direction;
            ++pos;
        }
        result += table[((index + steps) % 12 + 12) % 12];
    }
    return result;
}

wchar_t AsciiLower(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
}

struct TKeyCode
{
    const wchar_t* prefix;
    int code;
};

constexpr TKeyCode kMajorTwo[] = {{L"C#", 1},  {L"F#", 6},   {L"Bb", -2}, {L"Eb", -9},
                                  {L"Ab", -4}, {L"Db", -11}, {L"Gb", -6}, {L"Cb", -1}};
constexpr TKeyCode kMajorOne[] = {{L"A", 9}, {L"B", 11}, {L"C", -12}, {L"D", 2},
                                  {L"E", 4}, {L"F", -7}, {L"G", 7}};
constexpr TKeyCode kMinorTwo[] = {{L"F#", 9}, {L"C#", 4},   {L"G#", 11}, {L"D#", 6},
                                  {L"A#", 1}, {L"Bb", -11}, {L"Eb", -6}, {L"Ab", -1}};
constexpr TKeyCode kMinorOne[] = {{L"B", 2}, {L"C", -9}, {L"D", -7}, {L"E", 7}, {L"F", -4}, {L"G", -2}};

} // namespace

std::wstring TransposeChordName(std::wstring_view text, int halfSteps)
{
    if (halfSteps == 0)
        return std::wstring(text);
    TTransposeMemo& memo = Memo();
    const std::pair<std::wstring_view, int> probe(text, halfSteps);
    {
        std::shared_lock<std::shared_mutex> guard(memo.lock);
        auto it = memo.results.find(probe);
        if (it != memo.results.end())
            return it->second;
    }
    // Computed outside the lock; a second thread computing the same pair gets
    // the same text, and the first stored result wins.
    std::wstring result = Transpose(text, halfSteps);
    // Chord texts come from the user's files, so the memo is bounded: a name
    // longer than any chord is not kept, and a full memo starts afresh (the
    // chords of the songs in use come back at once).
    if (text.size() > kTransposeMemoLongestText)
        return result;
    std::unique_lock<std::shared_mutex> guard(memo.lock);
    if (memo.results.size() >= kTransposeMemoCapacity)
        memo.results.clear();
    memo.results.emplace(std::pair<std::wstring, int>(std::wstring(text), halfSteps), result);
    return result;
}

std::size_t TransposeMemoSize()
{
    TTransposeMemo& memo = Memo();
    std::shared_lock<std::shared_mutex> guard(memo.lock);
    return memo.results.size();
}

int KeySignatureCode(std::wstring_view name, bool major)
{
    const auto& two = major ? kMajorTwo : kMinorTwo;
    if (name.size() >= 2)
        for (const TKeyCode& entry : two)
            if (AsciiLower(name[0]) == AsciiLower(entry.prefix[0]) &&
                AsciiLower(name[1]) == AsciiLower(entry.prefix[1]))
                return entry.code;
    if (!name.empty()) {
        if (major) {
            for (const TKeyCode& entry : kMajorOne)
                if (name[0] == entry.prefix[0])
                    return entry.code;
        } else {
            for (const TKeyCode& entry : kMinorOne)
                if (name[0] == entry.prefix[0])
                    return entry.code;
        }
    }
    return 0;
}

std::wstring DoReMiSpelling(std::wstring_view name)
{
    std::wstring result;
    result.reserve(name.size() * 2);
    for (wchar_t c : name) {
        switch (c) {
        case L'C':
            result += L"Do";
            break;
        case L'D':
            result += L"Re";
            break;
        case L'E':
            result += L"Mi";
            break;
        case L'F':
            result += L"Fa";
            break;
        case L'G':
            result += L"Sol";
            break;
        case L'A':
            result += L"La";
            break;
        case L'B':
            result += L"Si";
            break;
        default:
            result += c;
            break;
        }
    }
    return result;
}

} // namespace Cantabrix
