#include "song/Songbook.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <type_traits>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/Version.h"
#include "prefs/CXPrefs.h"
#include "song/Library.h"
#include "song/SongFile.h"

namespace {

// The reading buffer of the program held 260 characters, so at most 259 were
// read at a time; a longer line arrives in pieces.
constexpr std::size_t kLinePieceMax = 259;

bool IsSpace(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// The integer after the word's first "=", keeping its low 8 bits.
int8_t LowByteOfNumber(std::wstring_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    // Unsigned arithmetic wraps modulo 2^32, which keeps the low 8 bits of any
    // number however long.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - L'0');
    if (negative)
        value = 0u - value;
    return static_cast<int8_t>(static_cast<uint8_t>(value & 0xFFu));
}

bool IsScrollSpeedName(std::wstring_view name)
{
    constexpr std::wstring_view kName = L"scrollspeed";
    if (name.size() != kName.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::towlower(wint_t(name[i])) != wint_t(kName[i]))
            return false;
    return true;
}

// Lines per minute, 0 (none) for anything but a number from 1 to 999.
int16_t ScrollSpeedOf(std::wstring_view text)
{
    int value = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9' && value < 1000; ++i)
        value = value * 10 + (text[i] - L'0');
    return i == 0 || value > 999 ? 0 : static_cast<int16_t>(value);
}

void ParseWord(std::wstring_view word, TSongbookEntry& entry)
{
    const std::size_t equals = word.find(L'=');
    switch (word[0]) {
    case L'P':
    case L'p':
        entry.printChords = equals != std::wstring_view::npos && equals + 1 < word.size() &&
                            (word[equals + 1] == L'y' || word[equals + 1] == L'Y');
        break;
    case L'T':
    case L't':
        if (equals != std::wstring_view::npos)
            entry.transposition = LowByteOfNumber(word.substr(equals + 1));
        break;
    case L'S':
    case L's':
        if (equals != std::wstring_view::npos && IsScrollSpeedName(word.substr(0, equals)))
            entry.scrollSpeed = ScrollSpeedOf(word.substr(equals + 1));
        break;
    default:
        break;
    }
}

void ParseLine(std::wstring_view line, std::vector<TSongbookEntry>& entries)
{
    // The text of a piece ends at a NUL, as a C string would.
    line = line.substr(0, line.find(L'\0'));
    if (line.empty() || line[0] == L'#')
        return;

    // The first character stands for the opening quote, whatever it is.
    std::wstring_view rest = line.substr(1);
    const std::size_t nameEnd = rest.find_first_of(L"\"\r\n");
    TSongbookEntry entry;
    entry.fileName = std::wstring(rest.substr(0, nameEnd));
    if (entry.fileName.empty())
        return;
    rest = (nameEnd != std::wstring_view::npos && rest[nameEnd] == L'"') ? rest.substr(nameEnd + 1)
                                                                         : std::wstring_view();

    std::size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && IsSpace(rest[i]))
            ++i;
        const std::size_t start = i;
        while (i < rest.size() && !IsSpace(rest[i]))
            ++i;
        if (i > start)
            ParseWord(rest.substr(start, i - start), entry);
    }
    entries.push_back(std::move(entry));
}

// The next piece of a line: up to and including its line feed, at most
// kLinePieceMax characters.
template <class View> View NextPiece(View text, std::size_t& place)
{
    const std::size_t start = place;
    const std::size_t limit = std::min(text.size(), start + kLinePieceMax);
    std::size_t end = start;
    while (end < limit && text[end] != '\n')
        ++end;
    if (end < limit)
        ++end; // the line feed belongs to the piece
    place = end;
    return text.substr(start, end - start);
}

} // namespace

TSongbookEntry SongbookEntryFor(const TSongFile& song)
{
    TSongbookEntry entry;
    if (const std::wstring* name = song.Path().FileName())
        entry.fileName = *name;
    entry.transposition = song.Transposition();
    entry.printChords = song.PrintChords();
    entry.scrollSpeed = song.ScrollSpeed();
    return entry;
}

std::string SongbookFileBytes(const std::vector<TSongbookEntry>& entries)
{
    std::wstring text = L"# Cantabrix " + VersionText() + L"\n";
    for (const TSongbookEntry& entry : entries) {
        text += L'"';
        // A line break in a file name would end the entry early and make a
        // second one of the rest; such a name cannot be found again anyway.
        for (const wchar_t c : entry.fileName)
            text += c == L'\n' || c == L'\r' || c == L'\0' ? kReplacementChar : c;
        text += L"\" Transpose=";
        text += std::to_wstring(static_cast<int>(entry.transposition));
        text += entry.printChords ? L" PrintChords=yes" : L" PrintChords=no";
        if (entry.scrollSpeed > 0)
            text += L" ScrollSpeed=" + std::to_wstring(static_cast<int>(entry.scrollSpeed));
        text += L'\n';
    }
    return "\xFF\xFE" + EncodeUtf16LE(text);
}

bool WriteSongbook(const TPath& path, const std::vector<TSongbookEntry>& entries, int* error)
{
    return ReplaceFile(path.NativeText(), SongbookFileBytes(entries), error);
}

namespace {

// Tab, line feed and carriage return; in 8-bit text also the end-of-file mark
// some old editors leave.
template <class Char> bool IsTextCharacter(Char c, bool eightBit)
{
    const auto code = static_cast<std::make_unsigned_t<Char>>(c);
    if (code >= 0x20 && code != 0x7F)
        return true;
    return code == '\t' || code == '\n' || code == '\r' || (eightBit && code == 0x1A);
}

// A line that opens with a double quote and closes the name with another.
template <class View> bool IsEntryLine(View line)
{
    return line.size() >= 3 && line[0] == '"' && line.find('"', 1) != View::npos && line[1] != '"';
}

template <class View> bool IsSongbookLines(View text, bool eightBit, View header)
{
    bool entry = false;
    for (const auto c : text)
        if (!IsTextCharacter(c, eightBit))
            return false;
    for (std::size_t place = 0; place < text.size() && !entry;) {
        std::size_t end = text.find('\n', place);
        if (end == View::npos)
            end = text.size();
        View line = text.substr(place, end - place);
        if (place == 0 && line.substr(0, header.size()) == header)
            return true;
        entry = IsEntryLine(line);
        place = end + 1;
    }
    return entry;
}

} // namespace

bool IsSongbookText(std::string_view bytes)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        const std::wstring text = DecodeUtf16LE(bytes.substr(2));
        return IsSongbookLines(std::wstring_view(text), false, std::wstring_view(L"# Cantabrix "));
    }
    return IsSongbookLines(bytes, true, std::string_view("# Cantabrix "));
}

std::vector<TSongbookEntry> ParseSongbook(std::string_view bytes)
{
    std::vector<TSongbookEntry> entries;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        const std::wstring text = DecodeUtf16LE(bytes.substr(2));
        const std::wstring_view view(text);
        for (std::size_t place = 0; place < view.size();)
            ParseLine(NextPiece(view, place), entries);
        return entries;
    }

    // 8-bit text was read in text mode: CR LF arrives as a bare line feed.
    std::string narrow;
    narrow.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            narrow.push_back(bytes[i]);
    const std::string_view view(narrow);
    for (std::size_t place = 0; place < view.size();) {
        const std::string_view piece = NextPiece(view, place);
        if (piece == "\n")
            break; // an empty line ends an 8-bit songbook
        ParseLine(DecodeAnsi(piece), entries);
    }
    return entries;
}

TSongbookReadStatus ReadSongbook(const TPath& path, std::vector<TSongbookEntry>& entries)
{
    entries.clear();
    TFileStatus status;
    if (!StatFile(path.NativeText(), status))
        return TSongbookReadStatus::Missing;
    std::string bytes;
    if (!status.isRegular || !ReadWholeFile(path, bytes))
        return TSongbookReadStatus::Unreadable;
    if (!IsSongbookText(bytes))
        return TSongbookReadStatus::NotSongbook;
    entries = ParseSongbook(bytes);
    return TSongbookReadStatus::Ok;
}

std::vector<TSongFile> ResolveSongbook(const std::vector<TSongbookEntry>& entries,
                                       const TSongLibrary& library, const TCXPrefValues& prefs,
                                       std::vector<std::wstring>* missing)
{
    // The first song of a name in list order wins.
    std::unordered_map<std::wstring_view, std::size_t> byName;
    byName.reserve(library.Size());
    for (std::size_t i = 0; i < library.Size(); ++i)
        byName.emplace(library[i].FileName(), i);

    std::vector<TSongFile> songs;
    songs.reserve(entries.size());
    for (const TSongbookEntry& entry : entries) {
        const auto found = byName.find(entry.fileName);
        if (found == byName.end()) {
            if (missing)
                missing->push_back(entry.fileName);
            continue;
        }
        TSongFile& song = songs.emplace_back(library[found->second].song);
        song.SetPrintGrids(prefs.printGrids);
        song.SetTransposition(entry.transposition);
        song.SetPrintChords(entry.printChords);
        song.SetScrollSpeed(entry.scrollSpeed);
    }
    return songs;
}
