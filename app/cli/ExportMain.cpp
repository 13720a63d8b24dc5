// cantabrix-export: the export command of the command-line tool for the
// formats drawn with Qt (PDF), a program of its own so that the tool never
// loads Qt. "cantabrix export ..." becomes it, with its own arguments.
#include <exception>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/ExportFormats.h"

int main(int argc, char** argv)
{
    StartCommandLine();
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty() || words.front() != "export")
        return UsageError("cantabrix-export runs as \"cantabrix export\"");
    TArgs args(std::vector<std::string>(words.begin() + 1, words.end()));
    try {
        return RunExport(args, argc, argv, &WriteQtExport);
    } catch (const std::exception& error) {
        return Fail(kExitFailure, std::string("unexpected error: ") + error.what());
    }
}
