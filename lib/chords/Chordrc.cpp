#include "chords/Chordrc.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/Version.h"

namespace Cantabrix {

namespace {

bool IsSpace(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

wchar_t AsciiLower(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
}

// Byte copy that keeps the source's access and modification times.
bool CopyFileKeepingTimes(const std::string& source, const std::string& target)
{
    struct stat info
    {
    };
    if (::stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::string bytes;
    if (!ReadWholeFile(source, bytes))
        return false;
    TAtomicFile file;
    if (!file.Open(target))
        return false;
    file.SetMode(info.st_mode & 07777);
    file.SetTimes(info.st_atim, info.st_mtim);
    return file.Write(bytes) && file.Commit();
}

bool PathExists(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0;
}

std::wstring DecodeChordrc(std::string_view bytes)
{
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::wstring text;
    if (DecodeUtf8Strict(bytes, text))
        return text;
    // The older 8-bit file: each byte one character.
    return DecodeAnsi(bytes);
}

} // namespace

TPath ResolveChordrcPath(const std::wstring& appDataFolder, const std::wstring& programFolder)
{
    const std::wstring besideProgram =
        (programFolder.empty() ? std::wstring() : programFolder + L"/") + L"chordrc";
    if (appDataFolder.empty())
        return TPath(besideProgram);

    const std::wstring folder = appDataFolder + L"/Quillfen";
    TPath folderPath(folder);
    if (!folderPath.Exists())
        folderPath.CreateDirectories();
    const std::wstring file = folder + L"/chordrc";
    const std::string nativeFile = NativePath(file);
    if (PathExists(nativeFile))
        return TPath(file);

    // An older chordrc kept next to the program moves once to the per-user
    // folder; the old file stays behind as chordrc.bak.
    const std::string nativeOld = NativePath(besideProgram);
    if (PathExists(nativeOld) && CopyFileKeepingTimes(nativeOld, nativeFile))
        std::rename(nativeOld.c_str(), (nativeOld + ".bak").c_str());
    return TPath(file);
}

TPath ChordrcPath()
{
    return ResolveChordrcPath(ConfigFolder(), ProgramFolder());
}

bool SplitChordrcLine(std::wstring_view line, std::wstring_view& name, std::wstring_view& definition)
{
    if (line.size() < 4 || line[0] == L'#')
        return false;
    // The first character is the opening brace, whatever it is.
    if (AsciiLower(line[1]) != L'd' || AsciiLower(line[2]) != L'e' || AsciiLower(line[3]) != L'f')
        return false;
    std::size_t pos = 1;
    while (pos < line.size() && !IsSpace(line[pos]))
        ++pos;
    while (pos < line.size() && IsSpace(line[pos]))
        ++pos;
    const std::size_t nameStart = pos;
    while (pos < line.size() && !IsSpace(line[pos]))
        ++pos;
    std::size_t nameEnd = pos;
    if (pos < line.size() && nameEnd > nameStart && line[nameEnd - 1] == L':')
        --nameEnd;
    while (pos < line.size() && IsSpace(line[pos]))
        ++pos;
    const std::size_t close = line.find(L'}', pos);
    if (close == std::wstring_view::npos)
        return false;
    name = line.substr(nameStart, nameEnd - nameStart);
    definition = line.substr(pos, close - pos);
    return true;
}

TChordrcReadResult ReadChordrcBytes(std::string_view bytes, ChordMap& into)
{
    TChordrcReadResult result;
    const std::wstring text = DecodeChordrc(bytes);
    std::wstring_view rest(text);
    std::size_t lineNumber = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find(L'\n');
        std::wstring_view line = rest.substr(0, end);
        rest = end == std::wstring_view::npos ? std::wstring_view() : rest.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == L'\r')
            line.remove_suffix(1);

        std::wstring_view name;
        std::wstring_view definition;
        if (!SplitChordrcLine(line, name, definition))
            continue;
        std::optional<TChordDef> def = TChordDef::TryFromText(name, definition, kSourceUser);
        if (!def) {
            result.complete = false;
            result.stopLine = lineNumber;
            break;
        }
        into.Add(std::move(*def));
        ++result.definitions;
    }
    return result;
}

TChordrcReadResult ReadChordrc(const TPath& path, ChordMap& into)
{
    std::string bytes;
    if (path.Text().empty() || !ReadWholeFile(path, bytes))
        return {};
    return ReadChordrcBytes(bytes, into);
}

bool IsChordrcRepresentable(const TChordDef& def)
{
    const std::wstring& line = def.DefinitionText();
    // The file is text: a control character in a name has no place in it.
    for (const wchar_t c : line)
        if (!IsTextFileCharacter(static_cast<std::uint32_t>(c)))
            return false;
    std::wstring_view name;
    std::wstring_view definition;
    if (!SplitChordrcLine(line, name, definition))
        return false;
    std::optional<TChordDef> back = TChordDef::TryFromText(name, definition, def.Source());
    if (!back)
        return false;
    back->SetFlag(def.Flag());
    back->SetMajor(def.IsMajor());
    return *back == def;
}

std::wstring ChordrcText(const ChordMap& chords)
{
    std::wstring text = L"# Cantabrix " + VersionText() + L" ChordRC file - generated - do not edit!\n";
    for (const auto& defs : {chords.UserDefinitions(), chords.UserDefinitionsFourString()}) {
        for (const TChordDef& def : defs) {
            if (!IsChordrcRepresentable(def))
                continue;
            text += def.DefinitionText();
            text += L'\n';
        }
    }
    return text;
}

bool WriteChordrcFile(const TPath& path, const ChordMap& chords)
{
    return ReplaceFile(path.NativeText(), EncodeUtf8(ChordrcText(chords)));
}

} // namespace Cantabrix
