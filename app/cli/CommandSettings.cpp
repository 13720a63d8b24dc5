#include <string>

#include "cli/Cli.h"
#include "platform/Codepage.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "prefs/CXPrefs.h"
#include "settings/core/SettingsScript.h"

int RunSettings(TArgs& args)
{
    if (args.TakeFlag("--help") || args.TakeFlag("-h")) {
        PrintHelp();
        return kExitOk;
    }
    if (args.Empty())
        return UsageError("settings: say 'export FILE' or 'import FILE'");
    const std::string action = args.Take();
    if (action != "export" && action != "import")
        return UsageError("settings: unknown action '" + action + "' (export or import)");
    if (args.Empty())
        return UsageError("settings " + action + ": no file given");
    const std::string file = args.Take();
    if (!args.Empty())
        return UsageError("settings " + action + ": unexpected argument '" + args.Peek() + "'");
    const TPath path(DecodeFileName(file));

    // Loading the settings creates the settings tree on a first run, as the
    // main program's start does, so there is always something to export.
    TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    if (action == "export") {
        if (!ExportSettings(path))
            return Fail(kExitFailure, "cannot save the settings to " + file);
        return kExitOk;
    }
    TFileStatus status;
    if (!StatFile(file, status) || !status.isRegular)
        return Fail(kExitFailure, "settings file not found: " + file);
    // As "Load Options Settings" does: the current settings are saved first,
    // so values the script does not name keep their current values.
    if (!LoadSettingsFile(prefs, path))
        return Fail(kExitFailure, "cannot load the settings from " + file);
    return kExitOk;
}
