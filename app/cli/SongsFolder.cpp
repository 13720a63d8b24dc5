/*
 * Settles which songs folder a command works on and reads it. The options gathered by AddTo
 * override the user's settings in ScanSongsFolder, which then runs the scan and turns its outcome
 * into messages and an exit status.
 */
#include "cli/SongsFolder.h"

#include "platform/Codepage.h"
#include "platform/FileNames.h"

// The handlers keep a pointer to this object, so it must stay in place until the parser has
// finished.
void TSongsFolderOptions::AddTo(TOptionParser& parser)
{
    parser.Option({"--songs"}, "--songs needs a folder", [this](const std::string& value) {
        // An empty folder stands for "use the setting", so an empty value given by the user is
        // refused instead of being mistaken for that.
        if (value.empty())
            return std::string("--songs needs a folder");
        folder = value;
        return std::string();
    });
    parser.Flag({"--recurse"}, [this] { recurse = true; });
    parser.Flag({"--no-recurse"}, [this] { recurse = false; });
}

TCXPrefValues StartupSettings()
{
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    prefs.transpose = 0;
    return prefs;
}

int ScanSongsFolder(const TSongsFolderOptions& options, TCXPrefValues& prefs, TSongLibrary& library,
                    bool* skippedFolders)
{
    // The overrides are written into the caller's prefs, so the caller goes on with the folder
    // that was really scanned.
    if (!options.folder.empty())
        prefs.songsPath = TPath(DecodeFileName(options.folder));
    if (options.recurse)
        prefs.songsPathRecurse = *options.recurse;

    TLibraryScanOptions scan;
    scan.folder = prefs.songsPath;
    scan.recurse = prefs.songsPathRecurse;
    scan.prefs = &prefs;
    const TLibraryScanResult result = ScanLibrary(scan, library);
    const std::string folder = prefs.songsPath.NativeText();
    for (const TSkippedFolder& skipped : result.skippedFolders)
        Warn("cannot read the folder " + EncodeUtf8(skipped.path) + ": " + skipped.error +
             "; its songs are not listed");
    if (skippedFolders)
        *skippedFolders = !result.skippedFolders.empty();
    switch (result.status) {
    case TLibraryScanStatus::Ok:
    case TLibraryScanStatus::Aborted:
        return kExitOk;
    case TLibraryScanStatus::FolderMissing:
        return Fail(kExitFailure,
                    "songs folder not found: " + (folder.empty() ? "(no \"Songs Path\" set)" : folder));
    case TLibraryScanStatus::Unreadable:
        return Fail(kExitFailure, "cannot read the songs folder " + folder + ": " + result.error);
    case TLibraryScanStatus::Failed:
        return Fail(kExitFailure,
                    "reading the songs failed" +
                        (result.lastPath.empty() ? std::string() : " at " + EncodeUtf8(result.lastPath)) +
                        ": " + result.error);
    }
    // Reached only by a status outside the cases above.
    return kExitFailure;
}
