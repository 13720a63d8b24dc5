#pragma once

#include <functional>
#include <optional>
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

// One command's options, declared once and read by one loop: flags,
// options with a value ("--name VALUE" or "--name=VALUE"), "--help" and
// "-h", "--" ending the options where the command allows it, and the
// arguments that are no option. Anything else beginning with "-" (a lone
// "-" is an argument) is reported as "<command>: unknown option '...'".
class TOptionParser
{
public:
    // Checks and keeps an option's value; returns the usage message for a
    // value it refuses, else empty.
    using TTakeValue = std::function<std::string(const std::string& value)>;
    // Keeps an argument; false when the command has no room for it (it is
    // then reported as an unknown option).
    using TTakeArgument = std::function<bool(const std::string& argument)>;

    explicit TOptionParser(std::string command) : mCommand(std::move(command)) {}

    void Flag(std::vector<std::string> names, std::function<void()> set);
    // missing: the usage message when the value is missing.
    void Option(std::vector<std::string> names, std::string missing, TTakeValue take);
    // Without it every argument that is not an option is refused.
    // dashDashEndsOptions: "--" makes every argument after it one to keep.
    void Arguments(TTakeArgument take, bool dashDashEndsOptions = true);

    // Reads the arguments to their end. Empty to go on; else the command
    // ends with the status (kExitOk after the help, kExitUsage after a
    // message).
    std::optional<int> Parse(TArgs& args) const;

private:
    struct TFlag
    {
        std::vector<std::string> names;
        std::function<void()> set;
    };
    struct TValueOption
    {
        std::vector<std::string> names;
        std::string missing;
        TTakeValue take;
    };
    std::string mCommand;
    std::vector<TFlag> mFlags;
    std::vector<TValueOption> mOptions;
    TTakeArgument mTakeArgument;
    bool mDashDashEndsOptions = false;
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
