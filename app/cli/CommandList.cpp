#include <string>

#include "cli/Cli.h"
#include "cli/SongsFolder.h"
#include "platform/FileNames.h"

namespace {

// Tabs and line breaks inside a field would break the columns of the listing.
std::wstring Field(std::wstring text)
{
    for (wchar_t& c : text)
        if (c == L'\t' || c == L'\n' || c == L'\r')
            c = L' ';
    return text;
}

} // namespace

int RunList(TArgs& args)
{
    TSongsFolderOptions folder;
    while (!args.Empty()) {
        if (args.TakeFlag("--help") || args.TakeFlag("-h")) {
            PrintHelp();
            return kExitOk;
        }
        const int taken = folder.Take(args);
        if (taken == kExitOk)
            continue;
        if (taken > 0)
            return taken;
        // "cantabrix list DIR" is the short form of "--songs DIR".
        if (args.Peek().rfind("-", 0) != 0 && folder.folder.empty()) {
            folder.folder = args.Take();
            continue;
        }
        return UsageError("list: unknown option '" + args.Peek() + "'");
    }

    TCXPrefValues prefs = StartupSettings();
    TSongLibrary library;
    bool skippedFolders = false;
    if (const int status = ScanSongsFolder(folder, prefs, library, &skippedFolders); status != kExitOk)
        return status;
    for (std::size_t i = 0; i < library.Size(); ++i) {
        const TLibraryEntry& entry = library[i];
        PrintLine(Field(entry.displayTitle) + L"\t" + Field(entry.keyText) + L"\t" + Field(entry.artistText) +
                  L"\t" + Field(DisplayFileName(entry.song.Path().Text())));
    }
    return skippedFolders ? kExitIncomplete : kExitOk;
}
