// cantabrix: the command-line tool. Lists the song library, exports songbooks,
// prints the chord table and saves or loads the settings, with the same
// settings store as the main program.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "platform/Codepage.h"
#include "platform/Version.h"

int main(int argc, char** argv)
{
    StartCommandLine();

    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty())
        return UsageError("no command given");
    const std::string command = words.front();
    TArgs args(std::vector<std::string>(words.begin() + 1, words.end()));

    try {
        if (command == "--help" || command == "-h" || command == "help") {
            PrintHelp();
            return kExitOk;
        }
        if (command == "--version") {
            std::printf("cantabrix %s\n", EncodeUtf8(VersionText()).c_str());
            return kExitOk;
        }
        if (command == "list")
            return RunList(args);
        if (command == "export")
            return RunExport(args, argc, argv, nullptr);
        if (command == "chords")
            return RunChords(args);
        if (command == "settings")
            return RunSettings(args);
        if (command == "import")
            return RunImport(args);
        if (command == "check")
            return RunCheck(args);
        return UsageError("unknown command '" + command + "'");
    } catch (const std::exception& error) {
        return Fail(kExitFailure, std::string("unexpected error: ") + error.what());
    }
}
