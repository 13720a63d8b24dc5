#pragma once

// The %-codes of title, subtitle, footer and comment formats, as one table.
// The format parser finds every code here, and the formatting-codes help page
// is written from the same rows, so the two cannot disagree.

#include <cstdint>
#include <span>

enum class TFormatCodeGroup : std::uint8_t
{
    kSongInformation,
    kDates,
    kDataValues,
    kSpecialFormatting
};

enum class TFormatCodeKind : std::uint8_t
{
    kSongCode,    // a code number kept in the part's list (number below)
    kDateIntro,   // "%d", followed by one of the date letters
    kDate,        // a date letter (after "%d"), written in when parsed
    kDataKey,     // %'key'; also opened by the typographic single quotes
    kConditional, // %?X"text"
    kFont,        // %^...^
    kAlign,       // %l, %c, %r
    kPercent      // %%
};

struct TFormatCode
{
    wchar_t letter; // the character after "%" (after "%d" for a date)
    TFormatCodeKind kind;
    std::uint8_t number; // code number of a song code (TFooterParser::TCode), else 0
    TFormatCodeGroup group;
    const wchar_t* written;     // the code as the user writes it
    const wchar_t* description; // what it stands for
    const wchar_t* notes;       // when it is empty, limits
    const wchar_t* sample;      // a format that shows it at work ("" for none)
};

// Every code, in the order the help page lists them.
std::span<const TFormatCode> FormatCodes();

// The row of the code written as "%" + letter (dates: the "%d" row), or
// nullptr for a character that is no code (it is then kept as text).
const TFormatCode* FindFormatCode(wchar_t letter);
// The row of "%d" + letter, or nullptr.
const TFormatCode* FindDateCode(wchar_t letter);

// Quote characters: a data key is enclosed in ' or the typographic single
// quotes, a conditional's text in " or the typographic double quotes.
bool IsFormatKeyQuote(wchar_t c);
bool IsFormatConditionQuote(wchar_t c);
