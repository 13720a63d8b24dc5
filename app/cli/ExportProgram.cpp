#include "cli/ExportProgram.h"

#include <cerrno>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/Cli.h"
#include "platform/Files.h"

namespace {

// Where the export program is looked for, in order, for a tool started from
// the given folder.
std::vector<std::string> ExportProgramCandidates(const std::string& programFolder)
{
    if (programFolder.empty())
        return {};
    const std::string folder = programFolder == "/" ? std::string() : programFolder;
    // Installed, it lives with the other programs' private parts; in the
    // build tree, beside this program.
    return {folder + "/" CX_EXPORT_PROGRAM_FOLDER "/cantabrix-export", folder + "/cantabrix-export"};
}

} // namespace

int RunExportProgram(char** argv)
{
    // Only the folder this program was started from is searched: never the
    // PATH or the working folder, so no other program can stand in for it.
    const std::string folder = NativePath(ProgramFolder());
    for (const std::string& candidate : ExportProgramCandidates(folder)) {
        if (::access(candidate.c_str(), X_OK) != 0)
            continue;
        // The same arguments, so its messages, help and exit status are
        // those of "cantabrix export".
        ::execv(candidate.c_str(), argv);
        return Fail(kExitFailure, "cannot start the export program " + candidate + ": " + ErrnoText(errno));
    }
    return Fail(kExitFailure, "export: the export program cantabrix-export is missing (looked for it in " +
                                  (folder.empty() ? std::string("the program's folder") : folder) + ")");
}
