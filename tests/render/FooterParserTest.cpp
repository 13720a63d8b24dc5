// Format strings of titles, subtitles and footers, expanded for a song and
// its page numbers with a fixed clock: Tuesday 5 March 2024, 14:07:09, two
// hours east of UTC.

#include <clocale>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "render/FooterParser.h"
#include "tests/render/RenderTestSupport.h"

using namespace RenderTest;

namespace {

// Expands format strings with TFooterParser and compares the left, centre and right texts, or the
// font of a part, with fixed expectations. One parameterized test runs a table of cases: it picks
// a song, sets its transposition and the page numbers, and expands. Separate tests cover title
// overrides, the file path, time zones, locales, fonts and limits. The clock is handed to the
// parser as a function, so date codes don't depend on the day of the run. The two songs are shared
// between tests, so a changed transposition has to be put back.
TLocalTime FixedTime(long offsetSeconds = 2 * 3600)
{
    TLocalTime time;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 stand for March 2024.
    time.tm.tm_year = 124;
    time.tm.tm_mon = 2;
    time.tm.tm_mday = 5;
    time.tm.tm_hour = 14;
    time.tm.tm_min = 7;
    time.tm.tm_sec = 9;
    // Nothing here normalises the record, so a new date needs its weekday and day of year worked
    // out by hand. Weekdays count from Sunday as 0; the day of the year also counts from 0, and in
    // a leap year 5 March is 31 + 29 + 5 - 1 = 64.
    time.tm.tm_wday = 2;
    time.tm.tm_yday = 64;
    time.utcOffsetSeconds = offsetSeconds;
    return time;
}

// Selects the song a case is expanded for; with kNoSong the parser gets a null song, and the
// song's codes expand to nothing.
enum TSongChoice
{
    kNoSong,
    kFullSong, // title, subtitle, two artists, copyright, keys G and A, capo 2, album "Hymns"
    kPlainSong // title only
};

// The rows below fill this by position, so a member added or moved here shifts the values in each
// of them.
struct TFormatCase
{
    // Becomes part of the test's name, so googletest needs it to be unique and made of letters,
    // digits and underscores.
    const char* name;
    std::wstring format;
    TSongChoice song;
    // Narrowed to int8_t before it reaches the song, and unused in cases without a song.
    int transposition;
    // These two answer %p and %n, the next two %P and %N: 12, 30, 2, 3 print as "12/30 2/3".
    std::int32_t page, total;
    std::uint16_t pageOfSong, pagesOfSong;
    std::wstring left, centre, right;
};

// clang-format off
const TFormatCase kFormatCases[] = {
    {"PageOfSongWithDate", L"%l%T %cPage %P of %N %r%dM %dj, %dY", kFullSong, 0, 4, 9, 2, 2,
     L"Amazing Grace (Traditional) ", L"Page 2 of 2 ", L"Mar 5, 2024"},
    {"DefaultFooter", L"%l%A %r%G", kFullSong, 0, 1, 1, 1, 1, L"John Newton, Anon ", L"", L"Public Domain"},
    {"DefaultTitle", L"%c%t", kFullSong, 0, 1, 1, 1, 1, L"", L"Amazing Grace", L""},
    {"EachPart", L"%lL%cC%rR%l+", kNoSong, 0, 1, 1, 1, 1, L"L+", L"C", L"R"},
    {"NegatedConditionWithArtist", L"%?!A\"No artist\"", kFullSong, 0, 1, 1, 1, 1, L"", L"", L""},
    {"NegatedConditionWithoutArtist", L"%?!A\"No artist\"", kPlainSong, 0, 1, 1, 1, 1, L"No artist", L"", L""},
    {"ArtistInParentheses", L"%l%T %?A\"(%A)\"", kFullSong, 0, 1, 1, 1, 1,
     L"Amazing Grace (Traditional) (John Newton, Anon)", L"", L""},
    {"NoArtistNoParentheses", L"%l%T %?A\"(%A)\"", kPlainSong, 0, 1, 1, 1, 1, L"Plain Song ", L"", L""},
    {"CodeInsideCondition", L"%?G\"(%G)\"", kFullSong, 0, 1, 1, 1, 1, L"(Public Domain)", L"", L""},
    {"TypographicQuotes", L"%?A\u201C(%A)\u201D!", kFullSong, 0, 1, 1, 1, 1, L"(John Newton, Anon)!", L"", L""},
    {"NestedConditions", L"%?A\"by %A%?G\" (c) %G\"\".", kFullSong, 0, 1, 1, 1, 1,
     L"by John Newton, Anon (c) Public Domain.", L"", L""},
    {"NestedConditionFalse", L"%?A\"by %A%?x\" moved %x\"\".", kFullSong, 0, 1, 1, 1, 1,
     L"by John Newton, Anon.", L"", L""},
    {"AlignmentInsideConditionIsLost", L"%?A\"a%rb\"", kFullSong, 0, 1, 1, 1, 1, L"a", L"", L""},
    {"UnclosedCondition", L"%?A\"(%A", kFullSong, 0, 1, 1, 1, 1, L"(John Newton, Anon", L"", L""},
    {"ConditionCapo", L"%?C\"Capo %C\"", kFullSong, 0, 1, 1, 1, 1, L"Capo 2", L"", L""},
    {"ConditionSubtitleKeyPages", L"%?s\"s\"%?k\"k\"%?N\"N\"%?q\"q\"", kFullSong, 0, 1, 1, 1, 2, L"skN", L"", L""},
    {"ConditionsOnPlainSong", L"%?s\"s\"%?k\"k\"%?N\"N\"%?C\"C\"%?G\"G\"", kPlainSong, 0, 1, 1, 1, 1, L"", L"", L""},
    {"ConditionOnDataKey", L"%?'album'\"On %'album'\"%?'none'\"x\"", kFullSong, 0, 1, 1, 1, 1, L"On Hymns", L"", L""},
    {"UntransposedShowsNothing", L"[%x]", kFullSong, 0, 1, 1, 1, 1, L"[]", L"", L""},
    {"TransposedUp", L"[%x]%?x\"!\"", kFullSong, 3, 1, 1, 1, 1, L"[+3]!", L"", L""},
    {"TransposedDown", L"[%x]", kFullSong, -2, 1, 1, 1, 1, L"[-2]", L"", L""},
    {"PercentThenD", L"%%d", kNoSong, 0, 1, 1, 1, 1, L"%d", L"", L""},
    {"Keys", L"%k %k+1 %k+2 %k-2 %k+3 %k+0", kFullSong, 0, 1, 1, 1, 1, L"G G A A  ", L"", L""},
    {"KeysTransposed", L"%k %k+2", kFullSong, 2, 1, 1, 1, 1, L"A B", L"", L""},
    {"SecondKeyOfOneKeySong", L"[%k+2]", kPlainSong, 0, 1, 1, 1, 1, L"[]", L"", L""},
    {"DataValues", L"%'album' %\u2018ALBUM\u2019 %'missing'|%'example'", kFullSong, 0, 1, 1, 1, 1,
     L"Hymns Hymns |An example value", L"", L""},
    {"UnclosedDataKey", L"%'album", kFullSong, 0, 1, 1, 1, 1, L"Hymns", L"", L""},
    {"SubtitleCopyrightCapo", L"%s|%G|%C", kFullSong, 0, 1, 1, 1, 1, L"Traditional|Public Domain|2", L"", L""},
    {"PlainSongHasNoCapo", L"[%C][%s][%A]", kPlainSong, 0, 1, 1, 1, 1, L"[][][]", L"", L""},
    {"FileName", L"%f", kPlainSong, 0, 1, 1, 1, 1, L"plain.cho", L"", L""},
    {"PageNumbers", L"%p/%n %P/%N", kNoSong, 0, 12, 30, 2, 3, L"12/30 2/3", L"", L""},
    {"SongCodesWithoutSong", L"[%t%T%s%A%G%k%x%C%f%F%'album']", kNoSong, 0, 1, 1, 1, 1, L"[]", L"", L""},
    {"AllDateCodes", L"%dy %dY %dm %dn %dM %dF %dd %dj %dD %dl", kNoSong, 0, 1, 1, 1, 1,
     L"24 2024 03 3 Mar March 05 5 Tue Tuesday", L"", L""},
    {"Rfc2822Date", L"%dr", kNoSong, 0, 1, 1, 1, 1, L"Tue, 05 Mar 2024 14:07:09 +0200", L"", L""},
    {"UnknownDateLetter", L"%dQ", kNoSong, 0, 1, 1, 1, 1, L"dQ", L"", L""},
    {"UnknownCode", L"%z%", kNoSong, 0, 1, 1, 1, 1, L"z", L"", L""},
    {"LineFeedEscape", L"one\\ntwo\\x\\", kNoSong, 0, 1, 1, 1, 1, L"one\ntwo\\x\\", L"", L""},
    {"FontChangesLeaveNoText", L"%^+2b^A%^=8^B%^", kNoSong, 0, 1, 1, 1, 1, L"AB", L"", L""},
};
// clang-format on

void PrintTo(const TFormatCase& test, std::ostream* out)
{
    *out << test.name;
}

// The songs are loaded at suite level because googletest builds a new fixture object for each
// test; the locale is switched around each single test.
class FormatCodeTest : public ::testing::TestWithParam<TFormatCase>
{
protected:
    // Month and day names follow the user's locale; the cases are written
    // for the C locale's English names.
    void SetUp() override
    {
        // Copied into a string because the buffer that setlocale returns may be overwritten by the
        // next call.
        mTimeLocale = std::setlocale(LC_TIME, nullptr);
        std::setlocale(LC_TIME, "C");
    }
    // The locale belongs to the whole process, so tests that run later would otherwise inherit the
    // C locale.
    void TearDown() override { std::setlocale(LC_TIME, mTimeLocale.c_str()); }
    std::string mTimeLocale;

    static void SetUpTestSuite()
    {
        // The preferences come first, since both songs are built from them.
        prefs = std::make_unique<TCXPrefValues>(DefaultPrefs());
        full = std::make_unique<TSongFile>(TPath(DecodeUtf8(TEST_DATA_DIR "/render/songs/full.cho")), *prefs);
        plain =
            std::make_unique<TSongFile>(TPath(DecodeUtf8(TEST_DATA_DIR "/render/songs/plain.cho")), *prefs);
    }
    static void TearDownTestSuite()
    {
        // Released in the order songs, then preferences, so the preferences outlive what was built
        // with them.
        full.reset();
        plain.reset();
        prefs.reset();
    }

    // Static, so a change one test makes to a song is still there for the next.
    static std::unique_ptr<TCXPrefValues> prefs;
    static std::unique_ptr<TSongFile> full;
    static std::unique_ptr<TSongFile> plain;
};

std::unique_ptr<TCXPrefValues> FormatCodeTest::prefs;
std::unique_ptr<TSongFile> FormatCodeTest::full;
std::unique_ptr<TSongFile> FormatCodeTest::plain;

TEST_P(FormatCodeTest, ExpandsIntoThreeParts)
{
    const TFormatCase& test = GetParam();
    // A null song is a valid case here; the preferences are passed either way.
    TSongFile* song = test.song == kFullSong ? full.get() : test.song == kPlainSong ? plain.get() : nullptr;
    // The transposition is kept in the song, not in the parser. With 2, the key G of the full song
    // prints as A.
    if (song)
        song->SetTransposition(std::int8_t(test.transposition));
    TFooterParser parser(test.format, [] { return FixedTime(); });
    parser.SetSong(song, prefs.get());
    parser.SetPageNumbers(test.page, test.total, test.pageOfSong, test.pagesOfSong);
    std::wstring left, centre, right;
    parser.Expand(left, centre, right);
    EXPECT_EQ(left, test.left);
    EXPECT_EQ(centre, test.centre);
    EXPECT_EQ(right, test.right);
    // The checks above are EXPECT, which lets the test go on after a mismatch, so the shared song
    // gets back to zero even when a case fails.
    if (song)
        song->SetTransposition(0);
}

// The lambda labels each test with its row's name; without it the cases would be numbered by
// index.
INSTANTIATE_TEST_SUITE_P(Cases, FormatCodeTest, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<TFormatCase>& info) { return info.param.name; });

// Uses the fixture for its songs and locale only. GetParam must not be called here, as TEST_F
// supplies no parameter.
TEST_F(FormatCodeTest, TitleOverrideReplacesTheSongsTitle)
{
    TFooterParser parser(L"%t|%T", [] { return FixedTime(); });
    parser.SetSong(full.get(), prefs.get());
    parser.SetTitleOverride(L"1. Amazing Grace");
    // The override replaces just the title: the subtitle that %T adds in parentheses still comes
    // from the song.
    EXPECT_EQ(parser.ExpandPart(TFooterParser::kLeft), L"1. Amazing Grace|1. Amazing Grace (Traditional)");
    // The contents heading has no song but still shows its title.
    TFooterParser heading(L"%t");
    heading.SetTitleOverride(L"Contents");
    EXPECT_EQ(heading.ExpandPart(TFooterParser::kLeft), L"Contents");
}

TEST_F(FormatCodeTest, FullPathOfTheSongFile)
{
    TFooterParser parser(L"%F");
    parser.SetSong(plain.get(), prefs.get());
    // The expected text is taken from the song itself, so the test holds wherever the data folder
    // lies.
    EXPECT_EQ(parser.ExpandPart(TFooterParser::kLeft), plain->Path().Text());
}

TEST(FormatDateTest, OffsetsWestOfUtcKeepOneSign)
{
    struct
    {
        long offset;
        // -3 * 3600 - 1800 is three and a half hours west, "-0330". At -1800 the hours are zero,
        // so the minus has to come from the whole offset and not from the hour.
        const wchar_t* zone;
    } cases[] = {{0, L"+0000"}, {-3 * 3600 - 1800, L"-0330"}, {-1800, L"-0030"}, {5 * 3600 + 2700, L"+0545"}};
    for (const auto& c : cases) {
        const long offset = c.offset;
        TFooterParser parser(L"%dr", [offset] { return FixedTime(offset); });
        const std::wstring text = parser.ExpandPart(TFooterParser::kLeft);
        // The zone is the last five characters, a sign and four digits.
        EXPECT_EQ(text.substr(text.size() - 5), c.zone) << offset;
    }
}

TEST(FormatDateTest, Rfc2822DateIsEnglishInEveryLocale)
{
    const std::string before = std::setlocale(LC_TIME, nullptr);
    // When the locale is missing, setlocale returns null and changes nothing, so skipping here
    // leaves nothing to restore.
    if (!std::setlocale(LC_TIME, "de_DE.UTF-8"))
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed (scripts/install-deps generates it)";
    // Construction and expansion both happen while the German locale is set. Only %dM and %dl may
    // follow it; %dr keeps its English names.
    TFooterParser parser(L"%dr|%dM|%dl", [] { return FixedTime(); });
    const std::wstring text = parser.ExpandPart(TFooterParser::kLeft);
    std::setlocale(LC_TIME, before.c_str());
    EXPECT_EQ(text, L"Tue, 05 Mar 2024 14:07:09 +0200|M\u00E4r|Dienstag");
}

TEST(FormatDateTest, ClockIsReadOnlyWhenADateIsWritten)
{
    int reads = 0;
    TFooterParser plain(L"%l%t %p", [&reads] {
        ++reads;
        return FixedTime();
    });
    // A format without date codes leaves the clock alone.
    EXPECT_EQ(reads, 0);
    TFooterParser dated(L"%dY %dm", [&reads] {
        ++reads;
        return FixedTime();
    });
    // Counted before anything is expanded, so the read happens in the constructor. One read serves
    // both codes, which keeps year and month from the same moment.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(dated.ExpandPart(TFooterParser::kLeft), L"2024 03");
}

TEST(FormatFontTest, FontCodesChangeTheirPartsRecord)
{
    LOGFONTW base = Font(L"Arial", 120);
    // One size step in a code is ten height units: +2 makes 120 into 140, =8 sets 80 and -1 gives
    // 110. The right part's 110 also shows that it starts from the base font and not from the
    // centre's 80.
    TFooterParser parser(L"%^+2b^L%c%^=8iu^C%r%^-1^%^n^R", base);
    EXPECT_EQ(parser.BaseFont().lfHeight, 120);
    const LOGFONTW& left = parser.PartFont(TFooterParser::kLeft);
    EXPECT_EQ(left.lfHeight, 140);
    EXPECT_EQ(left.lfWeight, FW_BOLD);
    const LOGFONTW& centre = parser.PartFont(TFooterParser::kCentre);
    EXPECT_EQ(centre.lfHeight, 80);
    EXPECT_EQ(centre.lfItalic, 1);
    EXPECT_EQ(centre.lfUnderline, 1);
    // The n code clears the style but keeps the height that -1 set before it.
    const LOGFONTW& right = parser.PartFont(TFooterParser::kRight);
    EXPECT_EQ(right.lfHeight, 110);
    EXPECT_EQ(right.lfWeight, FW_NORMAL);
    EXPECT_EQ(right.lfItalic, 0);
    EXPECT_EQ(FaceName(right), L"Arial");
    // Without a base font all records start at zero.
    TFooterParser bare(L"%^b^x");
    EXPECT_EQ(bare.PartFont(TFooterParser::kLeft).lfHeight, 0);
    EXPECT_EQ(bare.PartFont(TFooterParser::kLeft).lfWeight, FW_BOLD);
}

TEST(FormatLimitTest, APartSubstitutesSeventeenCodesAndKeepsItsText)
{
    // Twenty codes are three more than a part substitutes; the last three vanish, while the
    // brackets around them stay as "<>".
    std::wstring format;
    for (int i = 0; i < 20; ++i)
        format += L"<%p>";
    TFooterParser parser(format + L"end%c%p");
    parser.SetPageNumbers(7, 9, 1, 1);
    std::wstring expected;
    for (int i = 0; i < 20; ++i)
        expected += i < 17 ? L"<7>" : L"<>";
    std::wstring left, centre, right;
    parser.Expand(left, centre, right);
    EXPECT_EQ(left, expected + L"end");
    EXPECT_EQ(centre, L"7"); // every part has its own limit
}

TEST(FormatLimitTest, ArgumentsFollowTheirCodesInAnyPartOrder)
{
    // A data key in the right part and another in the left part, written
    // right first: each code still gets its own key.
    TempFile file("{title: T}\n{data_a: first}\n{data_b: second}\nx\n");
    // The parser receives the addresses of the preferences and the song, so both are declared
    // before it and outlive it.
    const TCXPrefValues prefs = DefaultPrefs();
    TSongFile song(file.Path(), prefs);
    TFooterParser parser(L"%r%'a'%l%'b'");
    parser.SetSong(&song, &prefs);
    std::wstring left, centre, right;
    parser.Expand(left, centre, right);
    EXPECT_EQ(left, L"second");
    EXPECT_EQ(right, L"first");
}

TEST(FormatLimitTest, DeepNestingEndsQuietly)
{
    std::wstring format;
    for (int i = 0; i < 200; ++i)
        format += L"%?N\"(";
    // A straight quote opens a condition only right after its letter; these follow a parenthesis,
    // so each closes the innermost open one.
    for (int i = 0; i < 200; ++i)
        format += L")\"";
    TFooterParser parser(format);
    // The song needs more than one page for %?N to hold; with one page the outermost condition
    // would fail and the text would be empty.
    parser.SetPageNumbers(1, 2, 1, 2);
    const std::wstring text = parser.ExpandPart(TFooterParser::kLeft);
    // The conditionals expand down to the nesting limit.
    EXPECT_EQ(text, std::wstring(TFooterParser::kMaxNesting - 1, L'(') +
                        std::wstring(TFooterParser::kMaxNesting - 1, L')'));
}

} // namespace
