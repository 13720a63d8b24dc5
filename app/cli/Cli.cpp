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
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        ++mPlace;
        return TOption::Taken;
    }
    return TOption::Absent;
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
