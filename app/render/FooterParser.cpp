/*
 * Turns a format string into left, centre and right texts. The constructor parses the format once
 * into literal pieces and codes for each part, applying font changes and writing dates out as it
 * goes. SetSong, SetPageNumbers and a title override supply the values, and Expand then resolves
 * the codes, so one parsed format can serve page after page. Conditionals are kept as raw text and
 * parsed by a nested parser whenever their condition holds.
 */
#include "render/FooterParser.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "chords/ChordNames.h"
#include "prefs/CXPrefs.h"
#include "render/FormatCodes.h"
#include "song/SongFile.h"

namespace {

// The capo the printed chords go with (none when "Use Capo" is off).
int ShownCapo(const TSongFile& song, const TCXPrefValues* prefs)
{
    return prefs ? song.CapoFret(*prefs) : song.CapoFret();
}

bool IsConditionQuote(wchar_t c)
{
    return IsFormatConditionQuote(c);
}

bool IsKeyQuote(wchar_t c)
{
    return IsFormatKeyQuote(c);
}

// The format must consume exactly one long long. The longest such number has 20 characters with
// its sign, so 32 leave room for the terminator.
std::wstring Format(const wchar_t* format, long long value)
{
    wchar_t buffer[32];
    std::swprintf(buffer, 32, format, value);
    return buffer;
}

// Widening to long long keeps values above the signed 32-bit range positive. A page number of -1,
// cast by the caller, therefore prints as 4294967295.
std::wstring Unsigned(std::uint32_t value)
{
    return Format(L"%lld", static_cast<long long>(value));
}

// The end of a data key (the next key quote) or of the format.
std::size_t KeyEnd(std::wstring_view format, std::size_t from)
{
    std::size_t i = from;
    while (i < format.size() && !IsKeyQuote(format[i]))
        ++i;
    return i;
}

// The closing quote of a conditional whose opening quote stands before
// `from`, or the end of the format. Conditionals inside the text are
// skipped whole, so that they can be nested: each inner "%?" turns its first
// quote into an opening one, and each opening quote needs a closing one.
std::size_t ConditionEnd(std::wstring_view format, std::size_t from)
{
    // Writing Q for a condition quote, in "a%?xQbQcQ" the "%?" sets awaitingOpen to 1, the first Q
    // moves that to depth 1, the second returns depth to 0, and the third is the closing quote
    // reported.
    int awaitingOpen = 0;
    int depth = 0;
    std::size_t i = from;
    while (i < format.size()) {
        const wchar_t c = format[i];
        if (c == L'%' && i + 1 < format.size()) {
            const wchar_t d = format[i + 1];
            // An escaped percent is skipped as a pair, or its second half could be taken for the
            // start of a "%?".
            if (d == L'%') {
                i += 2;
                continue;
            }
            if (d == L'?') {
                ++awaitingOpen;
                i += 2;
                continue;
            }
            // A data key is skipped whole so that a condition quote inside it does not count.
            // Without a closing key quote, i ends one past the format, which the loop test
            // handles.
            if (IsKeyQuote(d)) {
                i = KeyEnd(format, i + 2) + 1;
                continue;
            }
        }
        if (IsConditionQuote(c)) {
            if (awaitingOpen > 0) {
                --awaitingOpen;
                ++depth;
            } else if (depth > 0) {
                --depth;
            } else {
                return i;
            }
        }
        ++i;
    }
    return format.size();
}

} // namespace

TLocalTime SystemLocalTime()
{
    TLocalTime now;
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &now.tm);
    // tm_gmtoff counts seconds east of UTC, so zones to the west give negative values.
    now.utcOffsetSeconds = now.tm.tm_gmtoff;
    return now;
}

TFooterParser::TFooterParser(std::wstring_view format, const TClock& clock) : TFooterParser(format, clock, 0)
{
}

TFooterParser::TFooterParser(std::wstring_view format, const LOGFONTW& baseFont, const TClock& clock)
    : mClock(clock), mBaseFont(baseFont)
{
    // The fonts must be set before Parse, which changes them in place; a relative size such as
    // "+2" starts from the base font's height.
    for (LOGFONTW& font : mPartFonts)
        font = baseFont;
    Parse(format);
}

// The depth counts how many conditionals enclose this parser; CodeText passes it on, one higher,
// to stop runaway nesting.
TFooterParser::TFooterParser(std::wstring_view format, const TClock& clock, int depth)
    : mClock(clock), mDepth(depth)
{
    Parse(format);
}

TFooterParser::~TFooterParser() = default;

void TFooterParser::SetSong(const TSongFile* song, const TCXPrefValues* prefs)
{
    // Only the pointers are kept, so the song and the settings must stay alive for as long as the
    // parser expands with them. Either may be null.
    mSong = song;
    mPrefs = prefs;
}

// The numbers are read on expansion and not while parsing, so they can be changed between two
// calls of Expand.
void TFooterParser::SetPageNumbers(std::int32_t currentPage, std::int32_t totalPages,
                                   std::uint16_t pageOfSong, std::uint16_t pagesOfSong)
{
    mCurrentPage = currentPage;
    mTotalPages = totalPages;
    mPageOfSong = pageOfSong;
    mPagesOfSong = pagesOfSong;
}

void TFooterParser::AppendText(TPart part, std::wstring_view text)
{
    std::vector<TPiece>& pieces = mParts[part].pieces;
    // Neighbouring text is merged into one piece; a new piece begins only at the start or after a
    // code, which keeps text and codes in their order.
    if (pieces.empty() || pieces.back().isCode)
        pieces.push_back(TPiece{});
    pieces.back().text.append(text);
}

void TFooterParser::AppendCode(TPart part, TCode code, std::wstring argument)
{
    TTemplate& tmpl = mParts[part];
    TPiece piece;
    piece.isCode = true;
    // A full list takes no more codes; their place in the text stays empty.
    piece.codeIndex = SIZE_MAX;
    if (tmpl.codes.size() < kMaxCodesPerPart) {
        // The index is taken before the push, so it names the entry about to be added.
        piece.codeIndex = tmpl.codes.size();
        tmpl.codes.push_back(TCodeEntry{code, std::move(argument)});
    }
    tmpl.pieces.push_back(std::move(piece));
}

void TFooterParser::Parse(std::wstring_view format)
{
    TPart part = kLeft;
    std::size_t i = 0;
    const std::size_t n = format.size();
    while (i < n) {
        const wchar_t c = format[i];
        if (c == L'\\' && i + 1 < n && format[i + 1] == L'n') {
            AppendText(part, L"\n");
            i += 2;
            continue;
        }
        if (c != L'%') {
            // The run starts with the current character whatever it is, so a backslash without an
            // "n" after it is kept as text and the loop still advances. Stopping at the next
            // backslash lets the following round test for "\n".
            std::size_t end = i + 1;
            while (end < n && format[end] != L'%' && format[end] != L'\\')
                ++end;
            AppendText(part, format.substr(i, end - i));
            i = end;
            continue;
        }
        if (i + 1 >= n) {
            ++i; // a lone "%" at the end
            continue;
        }
        const wchar_t letter = format[i + 1];
        // From here i stands behind the letter, so format[i - 1] is the letter itself in the cases
        // below.
        i += 2;
        const TFormatCode* code = FindFormatCode(letter);
        if (!code) {
            // Anything unknown: the character itself.
            AppendText(part, std::wstring_view(&format[i - 1], 1));
            continue;
        }
        switch (code->kind) {
        case TFormatCodeKind::kSongCode:
            // A sign counts as part of the code only when a digit follows; otherwise it stays in
            // the format as ordinary text. The sign is stored with the digits, but CodeText reads
            // only the digits, so "+2" and "-2" both name the second key.
            if (code->number == kCodeKey && i + 1 < n && (format[i] == L'+' || format[i] == L'-') &&
                std::iswdigit(format[i + 1])) {
                std::size_t end = i + 1;
                while (end < n && std::iswdigit(format[end]))
                    ++end;
                AppendCode(part, kCodeNumberedKey, std::wstring(format.substr(i, end - i)));
                i = end;
            } else {
                AppendCode(part, TCode(code->number));
            }
            break;
        case TFormatCodeKind::kDataKey: {
            // Without a closing quote the key runs to the end of the format.
            const std::size_t end = KeyEnd(format, i);
            AppendCode(part, kCodeDataValue, std::wstring(format.substr(i, end - i)));
            i = end < n ? end + 1 : n;
            break;
        }
        case TFormatCodeKind::kConditional: {
            std::size_t open = i;
            while (open < n && !IsConditionQuote(format[open]))
                ++open;
            // The argument keeps the selector, both quotes and the body unparsed. If a quote is
            // missing, the conditional takes the rest of the format; without an opening quote it
            // expands to nothing.
            const std::size_t close = open < n ? ConditionEnd(format, open + 1) : n;
            const std::size_t end = close < n ? close + 1 : n;
            AppendCode(part, kCodeConditional, std::wstring(format.substr(i, end - i)));
            i = end;
            break;
        }
        case TFormatCodeKind::kDateIntro:
            // Dates become plain text during parsing and do not change between pages. An unknown
            // letter is not consumed: "d" is written and the letter is parsed in the next round.
            if (i < n && FindDateCode(format[i])) {
                AppendText(part, DateText(format[i]));
                ++i;
            } else {
                AppendText(part, L"d");
            }
            break;
        case TFormatCodeKind::kFont: {
            // The change ends at "^" or, without one, at the end of the format. Each part has a
            // single font, so the change affects the whole part, including text before the code.
            std::size_t end = i;
            while (end < n && format[end] != L'^')
                ++end;
            ApplyFontChange(part, format.substr(i, end - i));
            i = end < n ? end + 1 : n;
            break;
        }
        case TFormatCodeKind::kAlign:
            part = letter == L'l' ? kLeft : letter == L'c' ? kCentre : kRight;
            break;
        // A percent sign, or a date letter without its introducing code, stands for itself.
        case TFormatCodeKind::kPercent:
        case TFormatCodeKind::kDate:
            AppendText(part, std::wstring_view(&format[i - 1], 1));
            break;
        }
    }
}

// Heights are in tenths of a point while the format gives whole points: with a base of 120, "+2"
// gives 140 and "=9b" gives 90 in bold. Changes add up over the codes of a part, and unknown
// letters are skipped.
void TFooterParser::ApplyFontChange(TPart part, std::wstring_view change)
{
    LOGFONTW& font = mPartFonts[part];
    std::size_t i = 0;
    while (i < change.size()) {
        const wchar_t c = change[i++];
        switch (c) {
        case L'+':
        case L'-':
        case L'=': {
            long long points = 0;
            while (i < change.size() && std::iswdigit(change[i])) {
                // The cap prevents overflow on long digit runs, while the loop still consumes the
                // remaining digits.
                points = std::min<long long>(points * 10 + (change[i] - L'0'), 100000);
                ++i;
            }
            const long long tenths = points * 10;
            long long height = c == L'='   ? tenths
                               : c == L'+' ? font.lfHeight + tenths
                                           : font.lfHeight - tenths;
            // The sum is formed in 64 bits and held to half the 32-bit range, so repeated changes
            // cannot overflow the field.
            font.lfHeight = std::int32_t(std::clamp<long long>(height, INT32_MIN / 2, INT32_MAX / 2));
            break;
        }
        case L'b':
            font.lfWeight = FW_BOLD;
            break;
        case L'i':
            font.lfItalic = 1;
            break;
        case L'u':
            font.lfUnderline = 1;
            break;
        // Resets the style only; a changed size stays.
        case L'n':
            font.lfWeight = FW_NORMAL;
            font.lfItalic = 0;
            font.lfUnderline = 0;
            break;
        default:
            break;
        }
    }
}

std::wstring TFooterParser::DateText(wchar_t letter)
{
    // The clock is read once, at the first date code, so the dates of one format agree even across
    // midnight. A date inside a conditional belongs to a nested parser, which reads the clock anew
    // on each expansion.
    if (!mHaveParseTime) {
        mParseTime = mClock ? mClock() : SystemLocalTime();
        mHaveParseTime = true;
    }
    const std::tm& tm = mParseTime.tm;
    auto strftime = [&tm](const wchar_t* format) {
        wchar_t buffer[256];
        // wcsftime returns 0 and leaves the buffer unspecified when the text does not fit, so the
        // string is built from the returned length and is then empty.
        const std::size_t length = std::wcsftime(buffer, 256, format, &tm);
        return std::wstring(buffer, length);
    };
    switch (letter) {
    case L'y':
        // tm_year counts from 1900: 126 is 2026 and prints as "26".
        return Format(L"%02lld", (tm.tm_year + 1900) % 100);
    case L'Y':
        return Format(L"%lld", tm.tm_year + 1900LL);
    case L'm':
        return Format(L"%02lld", tm.tm_mon + 1);
    case L'n':
        return Format(L"%lld", tm.tm_mon + 1);
    case L'M':
        return strftime(L"%b");
    case L'F':
        return strftime(L"%B");
    case L'd':
        return Format(L"%02lld", tm.tm_mday);
    case L'j':
        return Format(L"%lld", tm.tm_mday);
    case L'D':
        return strftime(L"%a");
    case L'l':
        return strftime(L"%A");
    case L'r': {
        // RFC 2822 names days and months in English whatever the user's
        // locale, so they are not left to the C library.
        static constexpr const wchar_t* kDays[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
        static constexpr const wchar_t* kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                                     L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
        // The sign belongs to the whole offset, so that zones west of UTC
        // with half hours read "-0330", not "-03-30".
        const long offset = mParseTime.utcOffsetSeconds;
        // The offset becomes whole minutes before it is split: 19800 seconds are 330 minutes,
        // printed as "+0530".
        const long magnitude = (offset < 0 ? -offset : offset) / 60;
        wchar_t text[64];
        // The double remainder keeps the table index in range for values outside the normal ones,
        // which a supplied clock could return: weekday -1 becomes 6.
        std::swprintf(text, 64, L"%ls, %02d %ls %lld %02d:%02d:%02d %lc%02ld%02ld",
                      kDays[((tm.tm_wday % 7) + 7) % 7], tm.tm_mday, kMonths[((tm.tm_mon % 12) + 12) % 12],
                      tm.tm_year + 1900LL, tm.tm_hour, tm.tm_min, tm.tm_sec, offset < 0 ? L'-' : L'+',
                      magnitude / 60 % 100, magnitude % 60);
        return text;
    }
    default:
        return {};
    }
}

void TFooterParser::Expand(std::wstring& left, std::wstring& centre, std::wstring& right) const
{
    left = ExpandPart(kLeft);
    centre = ExpandPart(kCentre);
    right = ExpandPart(kRight);
}

std::wstring TFooterParser::ExpandPart(TPart part) const
{
    std::wstring result;
    const TTemplate& tmpl = mParts[part];
    for (const TPiece& piece : tmpl.pieces) {
        // Codes refused by AppendCode carry SIZE_MAX and so fail the index test below, which also
        // leaves out codes beyond the substitution limit. Neither leaves a mark in the text.
        if (!piece.isCode)
            result += piece.text;
        else if (piece.codeIndex < kMaxSubstitutionsPerPart)
            result += CodeText(tmpl.codes[piece.codeIndex]);
    }
    return result;
}

// The index counts from zero, and one past the song's keys gives an empty name. The song must be
// set; CodeText checks that before calling.
std::wstring TFooterParser::KeyName(std::size_t index) const
{
    const auto& keys = mSong->Keys();
    if (index >= keys.size())
        return {};
    // The key the printed chords are in.
    const auto keyIndex = static_cast<std::int32_t>(index);
    const Cantabrix::TChordDef* key =
        mPrefs ? mSong->PrintedKey(keyIndex, *mPrefs) : mSong->PrintedKey(keyIndex);
    const bool doReMi = mPrefs ? mPrefs->doReMi : false;
    return doReMi ? Cantabrix::DoReMiSpelling(key->Name()) : key->Name();
}

std::wstring TFooterParser::DataValue(const std::wstring& key, bool* found) const
{
    std::optional<std::wstring> value;
    if (mSong)
        value = mPrefs ? mSong->DataValue(key, *mPrefs) : mSong->DataValue(key);
    // The flag tells a missing key from one whose value is empty, which the returned string alone
    // cannot.
    if (found)
        *found = value.has_value();
    return value.value_or(std::wstring());
}

bool TFooterParser::Condition(std::wstring_view selector) const
{
    if (selector.empty())
        return false;
    // Without a song only the page test can hold, since it needs nothing but the page numbers.
    if (!mSong)
        return selector[0] == L'N' && mPagesOfSong > 1;
    switch (selector[0]) {
    case L'\'':
    case L'\u2018':
    case L'\u2019': {
        // The first and last characters are dropped as the quotes: 'Tempo' with its quotes has 7
        // characters and yields the 5 between them. The condition asks whether the key exists, so
        // an empty value also counts.
        const std::wstring key =
            selector.size() >= 2 ? std::wstring(selector.substr(1, selector.size() - 2)) : std::wstring();
        bool found = false;
        DataValue(key, &found);
        return found;
    }
    case L'A':
        for (const std::wstring& artist : mSong->Artists())
            if (!artist.empty())
                return true;
        return false;
    case L'C':
        return ShownCapo(*mSong, mPrefs) != 0;
    case L'G':
        return !mSong->Copyright().empty();
    case L'N':
        return mPagesOfSong > 1;
    case L'k': {
        // A negative current index means the first key, as it does when the key is printed, so the
        // condition holds for a song with at least one key.
        const std::int32_t index = std::max<std::int32_t>(mSong->CurrentKeyIndex(), 0);
        return std::size_t(index) < mSong->Keys().size();
    }
    case L's':
        return !mSong->Subtitle().empty();
    case L'x':
        return mSong->Transposition() != 0;
    default:
        return false;
    }
}

std::wstring TFooterParser::CodeText(const TCodeEntry& entry) const
{
    // These codes come first because they work without a song; the check after this switch
    // protects the ones that read it.
    switch (entry.code) {
    case kCodeTotalPages:
        return Unsigned(std::uint32_t(mTotalPages));
    case kCodePage:
        return Unsigned(std::uint32_t(mCurrentPage));
    case kCodeSongPages:
        return Unsigned(mPagesOfSong);
    case kCodeSongPage:
        return Unsigned(mPageOfSong);
    case kCodeConditional: {
        std::wstring_view argument = entry.argument;
        std::size_t open = 0;
        while (open < argument.size() && !IsConditionQuote(argument[open]))
            ++open;
        std::wstring_view selector = argument.substr(0, open);
        bool negate = false;
        if (!selector.empty() && selector[0] == L'!') {
            negate = true;
            selector.remove_prefix(1);
        }
        // Equality means the condition fails: "!C" with no capo gives Condition false and negate
        // true, which differ, so the body is shown. The depth limit ends the recursion by
        // expanding deeper conditionals to nothing.
        if (Condition(selector) == negate || open >= argument.size() || mDepth + 1 >= kMaxNesting)
            return {};
        std::wstring_view body = argument.substr(open + 1);
        // A final quote is removed only if it closes this conditional. When this one is
        // unterminated, the last quote may belong to a nested conditional, which still needs it;
        // ConditionEnd then returns the full length and the test fails.
        if (!body.empty() && IsConditionQuote(body.back()) &&
            ConditionEnd(argument, open + 1) == argument.size() - 1)
            body.remove_suffix(1);
        TFooterParser inner(body, mClock, mDepth + 1);
        // The nested parser starts with no song or page numbers, so they are handed on before
        // expanding.
        inner.SetSong(mSong, mPrefs);
        inner.SetPageNumbers(mCurrentPage, mTotalPages, mPageOfSong, mPagesOfSong);
        // Only the left part is returned, so text that an alignment code moves elsewhere within
        // the body does not appear. Font changes in the body stay with the nested parser.
        return inner.ExpandPart(kLeft);
    }
    default:
        break;
    }

    // An overriding title can be printed with no song at all. The full title still needs one,
    // because it reads the subtitle.
    const bool needsTitleOnly = entry.code == kCodeTitle && !mTitleOverride.empty();
    if (!mSong && !needsTitleOnly)
        return {};
    switch (entry.code) {
    case kCodeTitle:
        return mTitleOverride.empty() ? mSong->Title() : mTitleOverride;
    case kCodeTitleFull: {
        std::wstring title = mTitleOverride.empty() ? mSong->Title() : mTitleOverride;
        if (!mSong->Subtitle().empty())
            title += L" (" + mSong->Subtitle() + L")";
        return title;
    }
    case kCodeSubtitle:
        return mSong->Subtitle();
    case kCodeFileName: {
        // The path may have no file name, in which case the pointer is null and the code expands
        // to nothing.
        const std::wstring* name = mSong->Path().FileName();
        return name ? *name : std::wstring();
    }
    case kCodeFilePath:
        return mSong->Path().Text();
    case kCodeTranspose:
        // The sign is always printed, so 2 gives "+2"; an untransposed song prints nothing instead
        // of "+0".
        return mSong->Transposition() != 0 ? Format(L"%+lld", mSong->Transposition()) : std::wstring();
    case kCodeCapo:
        return ShownCapo(*mSong, mPrefs) != 0 ? Format(L"%lld", ShownCapo(*mSong, mPrefs)) : std::wstring();
    case kCodeKey:
        return KeyName(std::size_t(std::max<std::int32_t>(mSong->CurrentKeyIndex(), 0)));
    case kCodeNumberedKey: {
        // Keys are numbered from 1 in the format and from 0 in the song, so "+2" asks for index 1.
        // Number 0 gives nothing, and the cap keeps long digit runs from overflowing.
        std::size_t number = 0;
        for (wchar_t c : entry.argument)
            if (std::iswdigit(c))
                number = std::min<std::size_t>(number * 10 + std::size_t(c - L'0'), 1000000);
        return number >= 1 ? KeyName(number - 1) : std::wstring();
    }
    case kCodeDataValue:
        return DataValue(entry.argument);
    case kCodeArtists: {
        std::wstring joined;
        const auto& artists = mSong->Artists();
        for (std::size_t k = 0; k < artists.size(); ++k) {
            if (k > 0)
                joined += L", ";
            joined += artists[k];
        }
        return joined;
    }
    case kCodeCopyright:
        return mSong->Copyright();
    default:
        return {};
    }
}
