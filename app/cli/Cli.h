#pragma once

#include <string>
#include <string_view>
#include <vector>

// Pieces shared by the commands of the command-line tool.

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the work could not be done (missing file, unwritable output)
inline constexpr int kExitUsage = 2;   // the command line is wrong
// The output was written, but songs that could not be read are missing from it.
inline constexpr int kExitIncomplete = 3;

// The arguments after the command name, consumed as they are recognised.
class TArgs
{
public:
    explicit TArgs(std::vector<std::string> args) : mArgs(std::move(args)) {}

    bool Empty() const { return mPlace >= mArgs.size(); }
    const std::string& Peek() const { return mArgs[mPlace]; }
    std::string Take() { return mArgs[mPlace++]; }

    // True when the next argument is the flag; consumes it.
    bool TakeFlag(std::string_view flag);
    // When the next argument is the option ("--songs DIR" or "--songs=DIR"),
    // consumes it with its value. A missing value is a usage error, reported
    // through the returned status.
    enum class TOption
    {
        Absent,
        Taken,
        MissingValue
    };
    TOption TakeOption(std::string_view name, std::string& value);

private:
    std::vector<std::string> mArgs;
    std::size_t mPlace = 0;
};

// "cantabrix: <message>" on standard error; returns the status for a one-line
// `return Fail(...)`.
int Fail(int status, const std::string& message);
int UsageError(const std::string& message); // adds a pointer to --help
void Warn(const std::string& message);

// Writes UTF-8 text and a line break to standard output.
void PrintLine(std::wstring_view text);

// The system's message for errno, for file errors.
std::string ErrnoText(int error);

// Sets up what every command relies on (the locale's character classes);
// called first by main.
void StartCommandLine();

// Commands. `args` excludes the command name.
int RunList(TArgs& args);
// The formats drawn with Qt are written by `qtExport`; without one (in the
// tool itself, which has no Qt) the export program is started for them.
struct TExportFormat;
struct TExportJob;
using TQtExport = bool (*)(const TExportFormat& format, const TExportJob& job, int& argc, char** argv,
                           std::string& error);
int RunExport(TArgs& args, int& argc, char** argv, TQtExport qtExport);
int RunChords(TArgs& args);
int RunSettings(TArgs& args);
int RunImport(TArgs& args);
// Exit status 0 without warnings, 1 with warnings, 2 when a file or folder
// could not be read.
int RunCheck(TArgs& args);

void PrintHelp();
