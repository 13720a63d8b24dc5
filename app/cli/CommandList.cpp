#include <cstdio>
#include <string>
#include <string_view>

#include "cli/Cli.h"
#include "cli/SongsFolder.h"
#include "platform/Codepage.h"
#include "platform/FileNames.h"

namespace {

// Tabs and line breaks inside a field would break the columns of the listing.
std::wstring Field(std::wstring_view text)
{
    std::wstring field(text);
    for (wchar_t& c : field)
        if (c == L'\t' || c == L'\n' || c == L'\r')
            c = L' ';
    return field;
}

// Appends the field as UTF-8. Plain ASCII, which most titles are, is copied
// byte by byte instead of through a converted copy of its own.
void AppendField(std::string& out, std::wstring_view text)
{
    for (const wchar_t c : text)
        if (static_cast<unsigned long>(c) >= 0x80 || c == L'\t' || c == L'\n' || c == L'\r') {
            out += EncodeUtf8(Field(text));
            return;
        }
    // Appended in place: string::append with wide iterators would build a
    // temporary string first.
    const std::size_t at = out.size();
    out.resize(at + text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        out[at + i] = static_cast<char>(text[i]);
}

} // namespace

int RunList(TArgs& args)
{
    TSongsFolderOptions folder;
    TOptionParser parser("list");
    folder.AddTo(parser);
    // "cantabrix list DIR" is the short form of "--songs DIR".
    parser.Arguments(
        [&folder](const std::string& argument) {
            if (argument.rfind('-', 0) == 0 || !folder.folder.empty())
                return false;
            folder.folder = argument;
            return true;
        },
        false);
    if (const std::optional<int> status = parser.Parse(args))
        return *status;

    TCXPrefValues prefs = StartupSettings();
    // The list lives until the process ends, and the system takes it back
    // with the process: freeing ten thousand entries one by one would take
    // longer than printing them.
    static TSongLibrary* listed = nullptr;
    listed = new TSongLibrary;
    TSongLibrary& library = *listed;
    bool skippedFolders = false;
    if (const int status = ScanSongsFolder(folder, prefs, library, &skippedFolders); status != kExitOk)
        return status;
    // One write per block of lines, not per line.
    std::string out;
    constexpr std::size_t kBlock = 64 * 1024;
    out.reserve(kBlock + 1024);
    for (std::size_t i = 0; i < library.Size(); ++i) {
        const TLibraryEntry& entry = library[i];
        AppendField(out, entry.displayTitle);
        out += '\t';
        AppendField(out, entry.keyText);
        out += '\t';
        AppendField(out, entry.artistText);
        out += '\t';
        AppendField(out, DisplayFileName(entry.song.Path().Text()));
        out += '\n';
        if (out.size() >= kBlock) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return skippedFolders ? kExitIncomplete : kExitOk;
}
