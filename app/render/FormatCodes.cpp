/*
 * Keeps the format codes as one constant table and answers two lookups over it, one for the
 * character after "%" and one for the letter after "%d". Both scan from the top and return the
 * first match, so row order decides between rows that share a letter. The letters n, F, d, l and r
 * serve in both roles, and a row's kind keeps the two lookups apart. The quote tests say which
 * characters may enclose a data key or a conditional's text, and the lookup after "%" relies on
 * the first of them.
 */
#include "render/FormatCodes.h"

#include <iterator>

namespace {

using G = TFormatCodeGroup;
using K = TFormatCodeKind;

// clang-format off
constexpr TFormatCode kCodes[] = {
    {L't', K::kSongCode, 4, G::kSongInformation, L"%t", L"Song title",
     L"The title as the song prints it (with its number when songs are numbered).", L"%t"},
    {L'T', K::kSongCode, 5, G::kSongInformation, L"%T", L"Title and subtitle",
     L"The subtitle follows in parentheses when the song has one.", L"%T"},
    {L's', K::kSongCode, 11, G::kSongInformation, L"%s", L"Subtitle", L"Empty when the song has none.", L"%s"},
    {L'A', K::kSongCode, 17, G::kSongInformation, L"%A", L"Artists",
     L"Every artist of the song in order, separated by commas.", L"%A"},
    {L'G', K::kSongCode, 18, G::kSongInformation, L"%G", L"Copyright", L"Empty when the song has none.", L"%G"},
    {L'k', K::kSongCode, 13, G::kSongInformation, L"%k", L"Key",
     L"The song's current key, transposed like its chords; empty when the song names no key.", L"%k"},
    {L'k', K::kSongCode, 16, G::kSongInformation, L"%k+N, %k-N", L"The N-th key",
     L"N counts from 1 and its sign is ignored; empty when the song has fewer keys.", L"%k+2"},
    {L'x', K::kSongCode, 8, G::kSongInformation, L"%x", L"Transposition",
     L"Half steps with their sign; empty when the song is not transposed.", L"%x"},
    {L'C', K::kSongCode, 12, G::kSongInformation, L"%C", L"Capo", L"The capo fret; empty without a capo.",
     L"%C"},
    {L'f', K::kSongCode, 6, G::kSongInformation, L"%f", L"File name", L"The song file's name without its folder.",
     L"%f"},
    {L'F', K::kSongCode, 7, G::kSongInformation, L"%F", L"File path", L"The song file's full path.", L""},
    {L'p', K::kSongCode, 2, G::kSongInformation, L"%p", L"Page number", L"The page within the whole printout.",
     L"%p"},
    {L'n', K::kSongCode, 1, G::kSongInformation, L"%n", L"Total pages", L"The pages of the whole printout.",
     L"%n"},
    {L'P', K::kSongCode, 10, G::kSongInformation, L"%P", L"Page of the song",
     L"The page within the current song.", L"%P"},
    {L'N', K::kSongCode, 9, G::kSongInformation, L"%N", L"Pages of the song",
     L"How many pages the current song takes.", L"%N"},

    {L'd', K::kDateIntro, 0, G::kDates, L"%d", L"Date or time", L"Followed by one of the letters below.", L""},
    {L'y', K::kDate, 0, G::kDates, L"%dy", L"Year, two digits", L"", L"%dy"},
    {L'Y', K::kDate, 0, G::kDates, L"%dY", L"Year", L"", L"%dY"},
    {L'm', K::kDate, 0, G::kDates, L"%dm", L"Month, two digits", L"", L"%dm"},
    {L'n', K::kDate, 0, G::kDates, L"%dn", L"Month", L"", L"%dn"},
    {L'M', K::kDate, 0, G::kDates, L"%dM", L"Short month name", L"In the language of the desktop.", L"%dM"},
    {L'F', K::kDate, 0, G::kDates, L"%dF", L"Month name", L"In the language of the desktop.", L"%dF"},
    {L'd', K::kDate, 0, G::kDates, L"%dd", L"Day of the month, two digits", L"", L"%dd"},
    {L'j', K::kDate, 0, G::kDates, L"%dj", L"Day of the month", L"", L"%dj"},
    {L'D', K::kDate, 0, G::kDates, L"%dD", L"Short weekday name", L"In the language of the desktop.", L"%dD"},
    {L'l', K::kDate, 0, G::kDates, L"%dl", L"Weekday name", L"In the language of the desktop.", L"%dl"},
    {L'r', K::kDate, 0, G::kDates, L"%dr", L"Internet date and time",
     L"Date, time and the offset from UTC, as in e-mail headers.", L"%dr"},

    {L'\'', K::kDataKey, 14, G::kDataValues, L"%'key'", L"Data value",
     L"The song's value for the key (from a {data_key: value} line) or else the global value of that "
     L"key (Options, Data Values); empty when neither exists. Typographic quotes work too.",
     L"%'album'"},

    {L'?', K::kConditional, 15, G::kSpecialFormatting, L"%?X\"text\"", L"Text only if",
     L"The text (which may hold codes) is shown only when X holds: A artists, C capo, G copyright, "
     L"N more than one page, k a key, s a subtitle, x transposed, or a data key in single quotes "
     L"such as %?'album'\"...\". Write %?!X\"text\" for the opposite. Conditionals may be nested.",
     L"%T %?A\"(%A)\""},
    {L'^', K::kFont, 0, G::kSpecialFormatting, L"%^...^", L"Font change",
     L"Between the carets: +n or -n points bigger or smaller, =n points, b bold, i italic, u underline, "
     L"n normal. Only titles and subtitles change their font.",
     L""},
    {L'l', K::kAlign, 0, G::kSpecialFormatting, L"%l", L"Left part",
     L"What follows is written at the left.", L""},
    {L'c', K::kAlign, 0, G::kSpecialFormatting, L"%c", L"Centred part",
     L"What follows is written in the centre.", L""},
    {L'r', K::kAlign, 0, G::kSpecialFormatting, L"%r", L"Right part",
     L"What follows is written at the right.", L""},
    {L'%', K::kPercent, 0, G::kSpecialFormatting, L"%%", L"Percent sign",
     L"Any other character after % is written as it is, without the %.", L"100%%"},
};
// clang-format on

} // namespace

// The table lives as long as the program, so callers may keep the span or pointers to its rows and
// never free them.
std::span<const TFormatCode> FormatCodes()
{
    return kCodes;
}

// Opening and closing quotes are not told apart: any of the three counts at either end. A
// character added here would also be taken by FindFormatCode as the data-key code.
bool IsFormatKeyQuote(wchar_t c)
{
    return c == L'\'' || c == L'\u2018' || c == L'\u2019';
}

// Unlike the single quotes, these have no row in the table, so FindFormatCode gives nullptr for
// them.
bool IsFormatConditionQuote(wchar_t c)
{
    return c == L'"' || c == L'\u201C' || c == L'\u201D';
}

// Case matters: t finds number 4 and T finds number 5. Two rows have the letter k, and the first,
// number 13, is the one returned. The row numbered 16 is never the result, so a caller has to
// recognise the N-th key by what follows the k.
const TFormatCode* FindFormatCode(wchar_t letter)
{
    // The single data-key row is stored under the plain quote, so a typographic quote has to be
    // turned into it before the scan or it would match nothing.
    if (IsFormatKeyQuote(letter))
        letter = L'\'';
    // Some date rows stand above the alignment rows. Without the kind test, l would give the
    // weekday name instead of the left part, and r the Internet date instead of the right part.
    for (const TFormatCode& code : kCodes)
        if (code.kind != TFormatCodeKind::kDate && code.letter == letter)
            return &code;
    return nullptr;
}

// Takes the letter after "%d", not the d itself. For %dF, FindFormatCode gives the date intro row
// for d and this gives the month name for F, while %F alone is the file path.
const TFormatCode* FindDateCode(wchar_t letter)
{
    // Here the test guards against the song rows, which come first: n would otherwise find the
    // total pages, and d the intro row instead of the day.
    for (const TFormatCode& code : kCodes)
        if (code.kind == TFormatCodeKind::kDate && code.letter == letter)
            return &code;
    return nullptr;
}
