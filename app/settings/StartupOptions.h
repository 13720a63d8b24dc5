#pragma once

// The options the program was started with.
//
// Syntax: zero or more options, then an optional songbook path. An option is
// "-" and a word of which only the first two letters count, the first in
// either case: MA maximised, MI minimised, PR print after the first scan, FU
// full screen after the first scan, EX exit once the output job has started,
// HT write HTML to the file named by the next argument. Other words are
// skipped. The first argument that does not begin with "-" is the songbook
// path and takes the rest of the line. Without a songbook path the HTML
// option is dropped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TStartupOptions
{
    enum : uint32_t
    {
        kMinimise = 0x1,
        kMaximise = 0x2,
        kFullScreen = 0x4,
        kPrint = 0x8,
        kHtml = 0x10,
        kExitAfterOutput = 0x1000
    };

    uint32_t flags = 0;
    std::wstring songbookPath;
    std::wstring htmlPath;

    bool operator==(const TStartupOptions&) const = default;
};

// Parses a command line (without the program name).
TStartupOptions ParseCommandLine(std::wstring_view line);

// The command line the arguments form: joined by spaces, an argument that is
// empty or holds white space put in double quotes.
std::wstring CommandLineFromArguments(const std::vector<std::wstring>& arguments);
