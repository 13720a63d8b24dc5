/*
 * Reads a command's arguments from left to right and prints the tool's messages. A command
 * registers flags, options and an argument handler with TOptionParser; Parse then offers the
 * argument at the front of TArgs to each in turn, and whatever matches moves the shared position
 * on. Parsing stops at the first problem with a usage status, and callbacks already run are not
 * undone.
 */
#include "cli/Cli.h"

#include <clocale>
#include <cstdio>
#include <cstring>

#include "platform/Codepage.h"
#include "platform/FileNames.h"

bool TArgs::TakeFlag(std::string_view flag)
{
    if (Empty() || Peek() != flag)
        return false;
    ++mPlace;
    return true;
}

// An exact name takes the next argument as its value whatever it looks like, so "--songs --help"
// yields the value "--help".
TArgs::TOption TArgs::TakeOption(std::string_view name, std::string& value)
{
    if (Empty())
        return TOption::Absent;
    const std::string& arg = Peek();
    if (arg == name) {
        ++mPlace;
        if (Empty())
            return TOption::MissingValue;
        value = Take();
        return TOption::Taken;
    }
    // The "=" must follow the name directly, so "--songsX=1" is no match for "--songs". "--songs="
    // is taken with an empty value.
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        ++mPlace;
        return TOption::Taken;
    }
    return TOption::Absent;
}

void TOptionParser::Flag(std::vector<std::string> names, std::function<void()> set)
{
    mFlags.push_back({std::move(names), std::move(set)});
}

void TOptionParser::Option(std::vector<std::string> names, std::string missing, TTakeValue take)
{
    mOptions.push_back({std::move(names), std::move(missing), std::move(take)});
}

void TOptionParser::Arguments(TTakeArgument take, bool dashDashEndsOptions)
{
    mTakeArgument = std::move(take);
    mDashDashEndsOptions = dashDashEndsOptions;
}

// Each pass consumes at least one argument or returns, so the loop ends.
std::optional<int> TOptionParser::Parse(TArgs& args) const
{
    while (!args.Empty()) {
        if (args.TakeFlag("--help") || args.TakeFlag("-h")) {
            PrintHelp();
            return kExitOk;
        }
        if (mDashDashEndsOptions && args.TakeFlag("--")) {
            while (!args.Empty())
                mTakeArgument(args.Take());
            break;
        }
        bool taken = false;
        for (const TValueOption& option : mOptions) {
            for (const std::string& name : option.names) {
                std::string value;
                switch (args.TakeOption(name, value)) {
                case TArgs::TOption::Taken:
                    // The handler both checks and stores the value; a non-empty text is its
                    // refusal and ends the parse.
                    if (const std::string refused = option.take(value); !refused.empty())
                        return UsageError(refused);
                    taken = true;
                    break;
                case TArgs::TOption::MissingValue:
                    return UsageError(option.missing);
                case TArgs::TOption::Absent:
                    break;
                }
                if (taken)
                    break;
            }
            if (taken)
                break;
        }
        for (const TFlag& flag : mFlags) {
            for (const std::string& name : flag.names) {
                // Testing taken first matters: TakeFlag consumes on a match, so after a hit it
                // would go on to swallow the following argument in the same pass.
                if (!taken && args.TakeFlag(name)) {
                    flag.set();
                    taken = true;
                }
            }
        }
        if (taken)
            continue;
        const std::string& next = args.Peek();
        const bool looksLikeOption = next.size() > 1 && next[0] == '-';
        // The handler sees the argument before it is consumed, so a refused one is still at the
        // front and is quoted in the message below.
        if (!looksLikeOption && mTakeArgument && mTakeArgument(next)) {
            args.Take();
            continue;
        }
        return UsageError(mCommand + ": unknown option '" + next + "'");
    }
    return std::nullopt;
}

int Fail(int status, const std::string& message)
{
    std::fprintf(stderr, "cantabrix: %s\n", message.c_str());
    return status;
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "cantabrix: %s (see cantabrix --help)\n", message.c_str());
    return kExitUsage;
}

void Warn(const std::string& message)
{
    std::fprintf(stderr, "cantabrix: warning: %s\n", message.c_str());
}

void PrintLine(std::wstring_view text)
{
    const std::string bytes = EncodeUtf8(text);
    // Written by length, so a null character in the text does not cut the line short.
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

std::string ErrnoText(int error)
{
    return ErrorText(error);
}

void StartCommandLine()
{
    // Wide character classes (letters, spaces) must follow the user's locale,
    // as they do on Windows; without a usable locale, UTF-8 still works.
    if (!std::setlocale(LC_CTYPE, ""))
        std::setlocale(LC_CTYPE, "C.UTF-8");
}
