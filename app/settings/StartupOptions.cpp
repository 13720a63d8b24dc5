/*
 * Turns a command line into startup flags and paths, and joins separate arguments into such a
 * line. The parser walks the text once with a single position: options are consumed word by word
 * until a word without a leading dash ends the scan. The joining function quotes arguments so that
 * the parser can take them apart again.
 */
#include "settings/StartupOptions.h"

#include <cwctype>

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

std::wstring WithoutSurroundingQuotes(std::wstring_view text)
{
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"')
        text = text.substr(1, text.size() - 2);
    return std::wstring(text);
}

} // namespace

TStartupOptions ParseCommandLine(std::wstring_view line)
{
    TStartupOptions options;
    std::size_t pos = 0;
    const std::size_t n = line.size();
    while (true) {
        while (pos < n && IsBlank(line[pos]))
            ++pos;
        if (pos >= n)
            break;
        if (line[pos] != L'-') {
            std::wstring_view rest = line.substr(pos);
            // Trailing blanks go first; otherwise a closing quote followed by a space would not be
            // the last character and both quotes would stay.
            while (!rest.empty() && IsBlank(rest.back()))
                rest.remove_suffix(1);
            options.songbookPath = WithoutSurroundingQuotes(rest);
            break;
        }
        std::size_t end = pos + 1;
        while (end < n && !IsBlank(line[end]))
            ++end;
        const std::wstring_view word = line.substr(pos + 1, end - pos - 1);
        pos = end;
        // A bare "-" or a one-letter option has no second letter to look at and is skipped.
        if (word.size() < 2)
            continue;
        // Both letters are folded to upper case, so "-pr", "-Print" and "-PR" all set kPrint.
        const wchar_t first = wchar_t(std::towupper(word[0]));
        const wchar_t second = wchar_t(std::towupper(word[1]));
        if (first == L'M' && second == L'A') {
            options.flags |= TStartupOptions::kMaximise;
        } else if (first == L'M' && second == L'I') {
            options.flags |= TStartupOptions::kMinimise;
        } else if (first == L'P' && second == L'R') {
            options.flags |= TStartupOptions::kPrint;
        } else if (first == L'F' && second == L'U') {
            options.flags |= TStartupOptions::kFullScreen;
        } else if (first == L'E' && second == L'X') {
            options.flags |= TStartupOptions::kExitAfterOutput;
        } else if (first == L'H' && second == L'T') {
            options.flags |= TStartupOptions::kHtml;
            while (pos < n && IsBlank(line[pos]))
                ++pos;
            std::size_t argEnd = pos;
            // A quoted argument may contain blanks and ends after its closing quote. In -ht "a
            // b.htm" x.sgb the HTML path is a b.htm, and scanning resumes before x.sgb. Without a
            // closing quote the argument takes the rest of the line, leaving no songbook path.
            if (pos < n && line[pos] == L'"') {
                argEnd = line.find(L'"', pos + 1);
                argEnd = argEnd == std::wstring_view::npos ? n : argEnd + 1;
            } else {
                while (argEnd < n && !IsBlank(line[argEnd]))
                    ++argEnd;
            }
            options.htmlPath = WithoutSurroundingQuotes(line.substr(pos, argEnd - pos));
            pos = argEnd;
        }
    }
    // Only the HTML request is withdrawn; the other flags stay as parsed.
    if (options.songbookPath.empty()) {
        options.htmlPath.clear();
        options.flags &= ~uint32_t(TStartupOptions::kHtml);
    }
    return options;
}

std::wstring CommandLineFromArguments(const std::vector<std::wstring>& arguments)
{
    std::wstring line;
    for (const std::wstring& argument : arguments) {
        if (!line.empty())
            line += L' ';
        // An empty argument starts out as blank so that it is written as "" and does not vanish
        // between two spaces.
        bool blank = argument.empty();
        for (wchar_t c : argument)
            blank = blank || IsBlank(c);
        if (blank)
            line += L'"' + argument + L'"';
        else
            line += argument;
    }
    return line;
}
