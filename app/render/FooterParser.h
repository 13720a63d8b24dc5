#pragma once

// Format strings of titles, subtitles, footers and comments: literal text
// with %-codes for song data, page numbers and the date, switches that send
// what follows to a left, centre or right part, font changes and
// conditionals. A format is parsed once into three templates (dates are
// written in at that moment) and then expanded for a song and its page
// numbers.
//
// Qt-free, so that format strings can be fuzzed without a display.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

class TSongFile;
class TCXPrefValues;

// The local date and time of the moment a format is parsed, with the local
// offset from UTC (east positive).
struct TLocalTime
{
    std::tm tm{};
    long utcOffsetSeconds = 0;
};
using TClock = std::function<TLocalTime()>;

// The system clock in the local time zone.
TLocalTime SystemLocalTime();

class TFooterParser
{
public:
    enum TPart
    {
        kLeft,
        kCentre,
        kRight,
        kPartCount
    };

    // Code numbers as kept in a part's list.
    enum TCode : std::uint8_t
    {
        kCodeNone = 0,
        kCodeTotalPages = 1,   // %n
        kCodePage = 2,         // %p
        kCodeTitle = 4,        // %t
        kCodeTitleFull = 5,    // %T
        kCodeFileName = 6,     // %f
        kCodeFilePath = 7,     // %F
        kCodeTranspose = 8,    // %x
        kCodeSongPages = 9,    // %N
        kCodeSongPage = 10,    // %P
        kCodeSubtitle = 11,    // %s
        kCodeCapo = 12,        // %C
        kCodeKey = 13,         // %k
        kCodeDataValue = 14,   // %'key'
        kCodeConditional = 15, // %?X"text"
        kCodeNumberedKey = 16, // %k+N, %k-N
        kCodeArtists = 17,     // %A
        kCodeCopyright = 18    // %G
    };

    // A part's list holds at most this many codes, and a part substitutes at
    // most this many of them; codes beyond either limit expand to nothing,
    // while the text around them is kept.
    static constexpr std::size_t kMaxCodesPerPart = 19;
    static constexpr std::size_t kMaxSubstitutionsPerPart = 17;
    // Conditionals nested deeper than this expand to nothing.
    static constexpr int kMaxNesting = 16;

    // All four font records zero.
    explicit TFooterParser(std::wstring_view format, const TClock& clock = {});
    // The base font copied into all four records.
    TFooterParser(std::wstring_view format, const LOGFONTW& baseFont, const TClock& clock = {});
    virtual ~TFooterParser();

    TFooterParser(const TFooterParser&) = default;
    TFooterParser& operator=(const TFooterParser&) = default;

    // The song whose data the codes show (none: codes that need a song give
    // ""). prefs supplies the settings the song's keys and data values are
    // read with (capo, "Do Re Mi", the user's data values); without it the
    // process's settings are used.
    void SetSong(const TSongFile* song, const TCXPrefValues* prefs = nullptr);
    // The title %t and %T show instead of the song's own, when not empty.
    void SetTitleOverride(std::wstring title) { mTitleOverride = std::move(title); }
    void SetPageNumbers(std::int32_t currentPage, std::int32_t totalPages, std::uint16_t pageOfSong,
                        std::uint16_t pagesOfSong);

    void Expand(std::wstring& left, std::wstring& centre, std::wstring& right) const;
    std::wstring ExpandPart(TPart part) const;

    const LOGFONTW& BaseFont() const { return mBaseFont; }
    const LOGFONTW& PartFont(TPart part) const { return mPartFonts[part]; }

private:
    struct TCodeEntry
    {
        TCode code = kCodeNone;
        std::wstring argument; // data key, conditional text or key number
    };
    // A template: literal runs and code slots in order.
    struct TPiece
    {
        bool isCode = false;
        std::size_t codeIndex = 0; // into the part's codes
        std::wstring text;
    };
    struct TTemplate
    {
        std::vector<TPiece> pieces;
        std::vector<TCodeEntry> codes;
    };

    TFooterParser(std::wstring_view format, const TClock& clock, int depth);
    void Parse(std::wstring_view format);
    void AppendText(TPart part, std::wstring_view text);
    void AppendCode(TPart part, TCode code, std::wstring argument = {});
    void ApplyFontChange(TPart part, std::wstring_view change);
    std::wstring DateText(wchar_t letter);
    std::wstring CodeText(const TCodeEntry& entry) const;
    bool Condition(std::wstring_view selector) const;
    std::wstring KeyName(std::size_t index) const;
    std::wstring DataValue(const std::wstring& key, bool* found = nullptr) const;

    TClock mClock;
    TLocalTime mParseTime;
    bool mHaveParseTime = false;
    int mDepth = 0;
    TTemplate mParts[kPartCount];
    LOGFONTW mBaseFont{};
    LOGFONTW mPartFonts[kPartCount]{};

    const TSongFile* mSong = nullptr;
    const TCXPrefValues* mPrefs = nullptr;
    std::wstring mTitleOverride;
    std::int32_t mCurrentPage = 0;
    std::int32_t mTotalPages = 0;
    std::uint16_t mPageOfSong = 0;
    std::uint16_t mPagesOfSong = 0;
};
