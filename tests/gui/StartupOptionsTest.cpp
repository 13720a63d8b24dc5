// The command line of CX02: the two-letter option rule, the HTML path and
// the songbook path that takes the rest of the line.
#include "settings/StartupOptions.h"

#include <gtest/gtest.h>

namespace {

struct TCommandLineCase
{
    const wchar_t* line;
    uint32_t flags;
    const wchar_t* songbook;
    const wchar_t* html;
};

class CommandLine : public ::testing::TestWithParam<TCommandLineCase>
{
};

TEST_P(CommandLine, Parses)
{
    const TCommandLineCase& c = GetParam();
    const TStartupOptions options = ParseCommandLine(c.line);
    EXPECT_EQ(options.flags, c.flags);
    EXPECT_EQ(options.songbookPath, c.songbook);
    EXPECT_EQ(options.htmlPath, c.html);
}

constexpr uint32_t MA = TStartupOptions::kMaximise, MI = TStartupOptions::kMinimise,
                   PR = TStartupOptions::kPrint, FU = TStartupOptions::kFullScreen,
                   EX = TStartupOptions::kExitAfterOutput, HT = TStartupOptions::kHtml;

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(
        TCommandLineCase{L"", 0, L"", L""}, TCommandLineCase{L"book.sgb", 0, L"book.sgb", L""},
        // Maximise and print, then a quoted songbook path.
        TCommandLineCase{L"-max -print \"My Songs/book one.sgb\"", MA | PR, L"My Songs/book one.sgb", L""},
        // Only two letters count; the first in either case, the second too.
        TCommandLineCase{L"-Print a.sgb", PR, L"a.sgb", L""},
        TCommandLineCase{L"-pRINT a.sgb", PR, L"a.sgb", L""},
        TCommandLineCase{L"-mi -FU -ex a.sgb", MI | FU | EX, L"a.sgb", L""},
        TCommandLineCase{L"-MAXIMIZED a.sgb", MA, L"a.sgb", L""},
        // A lone "-", a one-letter word and unknown words are skipped.
        TCommandLineCase{L"- -x -zz -p a.sgb", 0, L"a.sgb", L""},
        // The HTML option takes the next argument, quoted or not.
        TCommandLineCase{L"-html out.html book.sgb", HT, L"book.sgb", L"out.html"},
        TCommandLineCase{L"-HT \"out dir/x.html\" book.sgb", HT, L"book.sgb", L"out dir/x.html"},
        // Options after the songbook path belong to the path.
        TCommandLineCase{L"-html \"x.html\" book.sgb -exit", HT, L"book.sgb -exit", L"x.html"},
        // Without a songbook, the HTML option is dropped; the others stay.
        TCommandLineCase{L"-html x.html", 0, L"", L""},
        TCommandLineCase{L"-ma -html x.html -exit", MA | EX, L"", L""},
        // A songbook path in quotes loses them only as a surrounding pair.
        TCommandLineCase{L"\"a b.sgb\" -max", 0, L"\"a b.sgb\" -max", L""},
        TCommandLineCase{L"  \"a b.sgb\"  ", 0, L"a b.sgb", L""}));

TEST(CommandLineArguments, QuoteArgumentsThatHoldBlanks)
{
    EXPECT_EQ(CommandLineFromArguments({L"-html", L"out dir/x.html", L"-exit", L"book.sgb"}),
              L"-html \"out dir/x.html\" -exit book.sgb");
    EXPECT_EQ(CommandLineFromArguments({}), L"");
    const TStartupOptions options =
        ParseCommandLine(CommandLineFromArguments({L"-html", L"/o d/x.html", L"/b/my book.sgb"}));
    EXPECT_EQ(options.htmlPath, L"/o d/x.html");
    EXPECT_EQ(options.songbookPath, L"/b/my book.sgb");
    EXPECT_EQ(options.flags, HT);
}

} // namespace
