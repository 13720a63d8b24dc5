/*
 * Moves settings between the registry-style store and a TCXPrefValues record, driven by tables
 * with one row per stored value. A row gives the value's name, its kind, its default and either
 * the member it fills, a key of the data-value map, or a pair of functions of its own. A caller
 * walks Groups(), opens the key each group names and passes its rows one by one to Load with a
 * TKeyReader, or to Save with a TKeyWriter. Load and Save choose the stored format from the
 * member's C++ type together with the row's kind. Rows have to be loaded in table order, because
 * some defaults are computed from members that earlier rows have filled.
 */
#include "prefs/SettingsTable.h"

#include "platform/Codepage.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "prefs/CXPrefs.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <type_traits>

namespace SettingsTable {

// --- Reading and writing one value ---

bool TKeyReader::Text(const wchar_t* name, std::wstring& text) const
{
    // The value is fetched as raw bytes and decoded here. A null key, which stands for a subkey
    // that does not exist, counts as an absent value; in both cases text is left as it was.
    std::vector<std::uint8_t> data;
    if (!mKey || !mKey->QueryBinary(name, data))
        return false;
    text = RegStringFromBytes(data);
    return true;
}

// The fallback replaces only a value that could not be read. A stored value that decodes to an
// empty string is returned as empty.
std::wstring TKeyReader::Text(const wchar_t* name, const std::wstring& fallback) const
{
    std::wstring text;
    return Text(name, text) ? text : fallback;
}

// Only the first character decides: "yes" and "Y" are true, while "no", "1", "true" and an empty
// string are false. The fallback is for an absent value, not for an unrecognised one.
bool TKeyReader::Bool(const wchar_t* name, bool fallback) const
{
    std::wstring text;
    if (!Text(name, text))
        return fallback;
    return !text.empty() && (text[0] == L'y' || text[0] == L'Y');
}

// A null key and a failed query both give the fallback.
uint32_t TKeyReader::Dword(const wchar_t* name, uint32_t fallback) const
{
    uint32_t value = 0;
    return mKey && mKey->QueryDword(name, value) ? value : fallback;
}

// A float is stored as its bit pattern in a DWORD, so 0.75 is kept as 0x3F400000 and comes back
// exactly. The fallback makes the same trip through the bits and is returned unchanged.
float TKeyReader::Float(const wchar_t* name, float fallback) const
{
    return std::bit_cast<float>(Dword(name, std::bit_cast<uint32_t>(fallback)));
}

// The counterpart for floats stored as readable text. A value that is present goes to
// LeadingDecimal whatever it contains; the fallback is used only when there is none.
float TKeyReader::Decimal(const wchar_t* name, float fallback) const
{
    std::wstring text;
    return Text(name, text) ? float(LeadingDecimal(text)) : fallback;
}

// The bytes are decoded into a local first, so font keeps its old contents when the value is
// absent or cannot be decoded. Load relies on the false result to build the default font instead.
bool TKeyReader::Font(const wchar_t* name, LOGFONTW& font) const
{
    std::vector<std::uint8_t> data;
    if (!mKey || !mKey->QueryBinary(name, data))
        return false;
    LOGFONTW read{};
    if (!LogFontFromBytes(data, read))
        return false;
    font = read;
    return true;
}

// Hands over the bytes without checking their length, so the caller has to test the size before
// reading from them, as LoadPoint does.
bool TKeyReader::Binary(const wchar_t* name, std::vector<std::uint8_t>& data) const
{
    return mKey && mKey->QueryBinary(name, data);
}

void TKeyWriter::Text(std::wstring_view name, const std::wstring& text)
{
    mKey.SetString(name, text);
}

// An empty text removes the value instead of storing an empty one, so the next load finds it
// absent and follows the row's rule for absent values.
void TKeyWriter::TextOrDelete(const wchar_t* name, const std::wstring& text)
{
    if (text.empty())
        mKey.DeleteValue(name);
    else
        mKey.SetString(name, text);
}

// The two words must keep different first letters, with "y" for true, because TKeyReader::Bool
// looks at nothing else.
void TKeyWriter::Bool(const wchar_t* name, bool on)
{
    mKey.SetString(name, on ? L"yes" : L"no");
}

void TKeyWriter::Dword(const wchar_t* name, uint32_t value)
{
    mKey.SetDword(name, value);
}

// Writes the bit pattern that TKeyReader::Float turns back, so no digits are lost by formatting.
void TKeyWriter::Float(const wchar_t* name, float value)
{
    mKey.SetDword(name, std::bit_cast<uint32_t>(value));
}

void TKeyWriter::Font(const wchar_t* name, const LOGFONTW& font)
{
    mKey.SetBinary(name, LogFontToBytes(font));
}

// The colour is written as binary bytes, yet Load reads it through TKeyReader::Dword, so the round
// trip depends on QueryDword accepting this form.
void TKeyWriter::Color(const wchar_t* name, COLORREF color)
{
    mKey.SetBinary(name, DwordToBytes(color));
}

void TKeyWriter::Binary(const wchar_t* name, std::span<const std::uint8_t> data)
{
    mKey.SetBinary(name, data);
}

// --- Conversions ---

// Older settings hold a face name of 8-bit characters in the face field; such
// a name is recognised by its first two bytes both being non-zero and is
// converted from the OEM code page.
void ConvertEightBitFace(LOGFONTW& font)
{
    // Two 8-bit characters packed into one unit give two non-zero halves: "Ar" reads as 0x7241. A
    // UTF-16 name that starts with a Latin letter has a zero high byte, as in 0x0041 for "A", and
    // is left alone, as is an empty name.
    const char16_t first = font.lfFaceName[0];
    if ((first & 0xFF) == 0 || (first >> 8) == 0)
        return;
    std::string bytes;
    // Each unit yields two characters, low byte first, and the first zero byte in either half ends
    // the name. "Arial" arrives as 0x7241, 0x6169, 0x006C and stops at the high half of the third
    // unit, so whatever follows in the array is not taken. A name without a terminator ends with
    // the array.
    for (const char16_t unit : font.lfFaceName) {
        const char lo = char(unit & 0xFF), hi = char(unit >> 8);
        if (lo == 0)
            break;
        bytes += lo;
        if (hi == 0)
            break;
        bytes += hi;
    }
    SetFaceName(font, DecodeOem(bytes));
}

namespace {

// Written with "%f", as the value has always been stored as text.
std::wstring FormatFixed6(float value)
{
    // std::to_chars ignores the locale, so the decimal separator is a point everywhere: 0.75
    // becomes "0.750000". The largest float needs 39 digits before the point, which with a sign,
    // the point and six decimals still fits in 64 characters.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return L"0.000000";
    // The output is plain ASCII, so widening it character by character is enough.
    return std::wstring(buffer, result.ptr);
}

// The height is in tenths of a point, so 12 points are passed as 120. Fields not set here stay
// zero, and a weight of 0 is FW_DONTCARE, which leaves the choice to the font mapper.
LOGFONTW BuiltFont(const std::wstring& face, int32_t heightTenths, bool italic, int32_t weight)
{
    LOGFONTW font{};
    SetFaceName(font, face);
    font.lfHeight = heightTenths;
    font.lfItalic = italic ? 1 : 0;
    font.lfWeight = weight;
    font.lfQuality = ANTIALIASED_QUALITY;
    return font;
}

// The first letter decides, in either case, so "html" and "H" mean the same. An empty or unknown
// text selects the printer.
int32_t OutputFromText(const std::wstring& text)
{
    switch (text.empty() ? L'\0' : text[0]) {
    case L'C':
    case L'c':
        return kOutputChordPro;
    case L'H':
    case L'h':
        return kOutputHtml;
    case L'R':
    case L'r':
        return kOutputRtf;
    case L'T':
    case L't':
        return kOutputText;
    default:
        return kOutputPrinter;
    }
}

// Each word has to start with the letter that OutputFromText tests for it, or a saved choice would
// load as another one. A number outside the known values is written as "printer".
std::wstring OutputText(int32_t output)
{
    switch (output) {
    case kOutputText:
        return L"text";
    case kOutputHtml:
        return L"HTML";
    case kOutputChordPro:
        return L"ChordPro";
    case kOutputRtf:
        return L"RTF";
    default:
        return L"printer";
    }
}

// Lower case only, and "yes" from the days when the setting was a bool.
int32_t OverflowTitleFromText(const std::wstring& text)
{
    const wchar_t first = text.empty() ? L'\0' : text[0];
    if (first == L'y' || first == L's')
        return kOverflowTitleSmall;
    if (first == L'l')
        return kOverflowTitleLarge;
    // Reached by "no", by an empty text and also by "Small" with a capital, since only lower-case
    // letters are tested above.
    return kOverflowTitleNone;
}

// The words start with letters that OverflowTitleFromText accepts, so each mode survives a save
// and a load. A stored "yes" loads as small and is therefore rewritten as "small".
std::wstring OverflowTitleText(int32_t mode)
{
    switch (mode) {
    case kOverflowTitleSmall:
        return L"small";
    case kOverflowTitleLarge:
        return L"large";
    default:
        return L"no";
    }
}

// Each pair holds the parser first and the formatter second. The two must be inverses for the
// known values, because Load uses one and Save the other.
constexpr TNamed kOutputNames{OutputFromText, OutputText};
constexpr TNamed kOverflowTitleNames{OverflowTitleFromText, OverflowTitleText};
constexpr TNamed kMarkStyleNames{MarkStyleFromText, MarkStyleText};

// Shared by the "Footer" rows of the printer and of the slides.
constexpr const wchar_t* kDefaultFooter = L"%l%A %r%G";

// --- Rows ---

#define CX_MEMBER(m)                                                                                         \
    TMember(static_cast<TRef<std::remove_reference_t<decltype(std::declval<TCXPrefValues&>().m)>>>(          \
        [](TCXPrefValues & p) -> auto& { return p.m; }))

// The default is kept in number, a double that the numeric kinds share; Load turns it back into a
// bool by comparing it with zero.
TSetting Bool(const wchar_t* name, TMember member, bool fallback, TUse use = TUse::ReadWrite)
{
    return {.name = name, .kind = TKind::Bool, .member = member, .number = fallback ? 1.0 : 0.0, .use = use};
}

// A double holds 32-bit integers exactly, so a default such as 0x00FFFFFF is not rounded. The
// member's own width is applied only when Load assigns it.
TSetting Integer(const wchar_t* name, TMember member, double fallback, TKind kind = TKind::Integer)
{
    return {.name = name, .kind = kind, .member = member, .number = fallback};
}

TSetting Float(const wchar_t* name, TMember member, float fallback)
{
    return {.name = name, .kind = TKind::Float, .member = member, .number = fallback};
}

// Float and Decimal rows both fill float members, so the kind alone tells Load and Save whether
// the value is stored as bits or as text. Using the wrong helper for an existing value changes its
// stored format.
TSetting Decimal(const wchar_t* name, TMember member, float fallback, TUse use = TUse::ReadWrite)
{
    return {.name = name, .kind = TKind::Decimal, .member = member, .number = fallback, .use = use};
}

// The fallback must not be null, because Load turns it into a std::wstring. TextOrDelete changes
// only how the value is saved; loading is the same as for Text.
TSetting Text(const wchar_t* name, TMember member, const wchar_t* fallback, TKind kind = TKind::Text,
              TUse use = TUse::ReadWrite)
{
    return {.name = name, .kind = kind, .member = member, .text = fallback, .use = use};
}

// The default is given as text and goes through the same parser as a stored value, so it has to be
// a word that the parser understands.
TSetting Named(const wchar_t* name, TMember member, const wchar_t* fallback, TNamed names)
{
    return {.name = name, .kind = TKind::Named, .member = member, .text = fallback, .named = names};
}

// These rows fill an entry of the data-value map rather than a member. Data is always written
// back, DataIfPresent only while the map has the entry, and DataOrDelete removes the stored value
// when the text is empty. Only DataOrDelete may have a null fallback, since Load uses the fallback
// for the other two.
TSetting Data(const wchar_t* name, const wchar_t* key, const wchar_t* fallback, TKind kind = TKind::Data)
{
    return {.name = name, .kind = kind, .dataKey = key, .text = fallback};
}

// The default is a function because it depends on other stored values or on fonts loaded earlier.
// Load calls it only when the stored font cannot be read.
TSetting Font(const wchar_t* name, TMember member,
              LOGFONTW (*fallback)(const TCXPrefValues&, const TKeyReader&))
{
    return {.name = name, .kind = TKind::Font, .member = member, .fontDefault = fallback};
}

// When dependent is given it supplies the default and the fixed colour is ignored, which is why
// the slide rows can pass 0 beside SlideForeground.
TSetting Color(const wchar_t* name, TMember member, COLORREF fallback,
               COLORREF (*dependent)(const TCXPrefValues&) = nullptr)
{
    return {.name = name,
            .kind = TKind::Color,
            .member = member,
            .number = double(fallback),
            .colorDefault = dependent};
}

// A null save makes the row read-only, and Save returns on that before it would call the pointer.
// Load has no such test, so load must not be null.
TSetting Custom(const wchar_t* name, void (*load)(TCXPrefValues&, const TKeyReader&, const wchar_t*),
                void (*save)(const TCXPrefValues&, TKeyWriter&, const wchar_t*))
{
    return {.name = name,
            .kind = TKind::Custom,
            .use = save ? TUse::ReadWrite : TUse::ReadOnly,
            .load = load,
            .save = save};
}

// --- Settings that need a rule of their own ---

void LoadSongsPath(TCXPrefValues& p, const TKeyReader& r, const wchar_t* name)
{
    // An empty stored path is treated like an absent one. FallbackSongsFolder is asked only when
    // DefaultSongsFolder has nothing to offer.
    p.songsPath.Assign(r.Text(name, std::wstring()));
    if (p.songsPath.Text().empty()) {
        std::wstring folder = DefaultSongsFolder();
        if (folder.empty())
            folder = FallbackSongsFolder();
        p.songsPath.Assign(folder);
    }
}

void SaveSongsPath(const TCXPrefValues& p, TKeyWriter& w, const wchar_t* name)
{
    w.Text(name, p.songsPath.Text());
}

// A text starting with "m" or "M" selects millimetres; anything else, including an empty text,
// means inches.
void LoadUnits(TCXPrefValues& p, const TKeyReader& r, const wchar_t* name)
{
    const std::wstring text = r.Text(name, L"inch");
    p.units = !text.empty() && (text[0] == L'm' || text[0] == L'M');
}

void SaveUnits(const TCXPrefValues& p, TKeyWriter& w, const wchar_t* name)
{
    w.Text(name, p.units ? L"mm" : L"inch");
}

// Some versions stored 75.0 here by mistake; it meant no extra margin.
void LoadColumnSpacing2nd(TCXPrefValues& p, const TKeyReader& r, const wchar_t* name)
{
    p.columnSpacing2ndInches = r.Float(name, 0.0f);
    // The member itself is corrected, so the next Save also replaces the stored 75.0 with zero.
    if (std::fabs(p.columnSpacing2ndInches - 75.0f) < 0.0001f)
        p.columnSpacing2ndInches = 0.0f;
}

void SaveColumnSpacing2nd(const TCXPrefValues& p, TKeyWriter& w, const wchar_t* name)
{
    w.Float(name, p.columnSpacing2ndInches);
}

// Replaced rather than appended to, so that reloading the settings does not
// repeat the stop.
void LoadTabstops(TCXPrefValues& p, const TKeyReader& r, const wchar_t* name)
{
    // Clearing comes before the read, so an absent value leaves an empty list rather than the
    // stops of an earlier load. A value that is present adds exactly one stop.
    p.tabstopsMm.clear();
    std::wstring text;
    if (r.Text(name, text))
        p.tabstopsMm.push_back(float(LeadingDecimal(text)));
}

// A monitor's point: 8 bytes, x then y.
template <int32_t TCXPrefValues::*X, int32_t TCXPrefValues::*Y>
void LoadPoint(TCXPrefValues& p, const TKeyReader& r, const wchar_t* name)
{
    // Both coordinates are reset first, so a missing value or one of the wrong length gives 0, 0
    // and never half of an old point. The size test also keeps the read at offset 4 inside the
    // buffer.
    p.*X = p.*Y = 0;
    std::vector<std::uint8_t> origin;
    if (r.Binary(name, origin) && origin.size() == 8) {
        // The cast back to signed restores negative coordinates, which monitors left of or above
        // the primary one have: 0xFFFFFF80 becomes -128.
        p.*X = int32_t(DwordFromBytes(origin.data()));
        p.*Y = int32_t(DwordFromBytes(origin.data() + 4));
    }
}

template <int32_t TCXPrefValues::*X, int32_t TCXPrefValues::*Y>
void SavePoint(const TCXPrefValues& p, TKeyWriter& w, const wchar_t* name)
{
    // The layout must match LoadPoint, which rejects a length other than 8: x in the first four
    // bytes, y in the last four. Negative coordinates are stored in two's complement.
    std::uint8_t origin[8];
    const auto x = DwordToBytes(uint32_t(p.*X)), y = DwordToBytes(uint32_t(p.*Y));
    std::copy(x.begin(), x.end(), origin);
    std::copy(y.begin(), y.end(), origin + 4);
    w.Binary(name, origin);
}

// Naming the two members as template arguments yields plain functions with the signatures that
// Custom expects. The load and save of one point must name the same members in the same order.
constexpr auto LoadOrigin = LoadPoint<&TCXPrefValues::originX, &TCXPrefValues::originY>;
constexpr auto SaveOrigin = SavePoint<&TCXPrefValues::originX, &TCXPrefValues::originY>;
constexpr auto LoadStageOrigin = LoadPoint<&TCXPrefValues::stageOriginX, &TCXPrefValues::stageOriginY>;
constexpr auto SaveStageOrigin = SavePoint<&TCXPrefValues::stageOriginX, &TCXPrefValues::stageOriginY>;

// Printer fonts that are not stored are built from the base size, faces and
// size deltas, values that are only read. A row may copy a font settled
// before it (the subtitle copies the title).
int32_t PrinterTenths(const TKeyReader& r, const wchar_t* delta, int32_t fallback)
{
    // Adds the delta to the base size in points and converts to tenths. With nothing stored, the
    // title gets (12 + 6) * 10 = 180 and the chords get (12 - 1) * 10 = 110.
    return (r.Int(L"Font Normal Size Points", 12) + r.Int(delta, fallback)) * 10;
}

// One face serves the title, chord, comment and grid defaults; the subtitle gets it only through
// its copy of the title.
std::wstring AlternateFace(const TKeyReader& r)
{
    return r.Text(L"Font Alternate Face", L"Arial");
}

LOGFONTW PrinterTitle(const TCXPrefValues&, const TKeyReader& r)
{
    return BuiltFont(AlternateFace(r), PrinterTenths(r, L"Font Title Size Delta", 6), false, FW_BOLD);
}

// Takes face, weight and style from the title as loaded, including one the user has chosen, and
// changes only the height, by default to (12 + 3) * 10 = 150. The title row must therefore be
// loaded first.
LOGFONTW PrinterSubtitle(const TCXPrefValues& p, const TKeyReader& r)
{
    LOGFONTW font = p.printerFonts[kFontTitle];
    font.lfHeight = PrinterTenths(r, L"Font Subtitle Size Delta", 3);
    return font;
}

// The base size is used without a delta, so the default height is 120.
LOGFONTW PrinterNormal(const TCXPrefValues&, const TKeyReader& r)
{
    return BuiltFont(r.Text(L"Font Normal Face", L"Times New Roman"),
                     r.Int(L"Font Normal Size Points", 12) * 10, false, 0);
}

LOGFONTW PrinterChord(const TCXPrefValues&, const TKeyReader& r)
{
    return BuiltFont(AlternateFace(r), PrinterTenths(r, L"Font Chord Size Delta", -1), true, 0);
}

LOGFONTW PrinterComment(const TCXPrefValues&, const TKeyReader& r)
{
    return BuiltFont(AlternateFace(r), PrinterTenths(r, L"Font Comment Size Delta", -1), true, 0);
}

// Serves both the guitar comment and the footer. It copies the whole font, height included, so the
// comment row has to come before those two.
LOGFONTW CopyOfPrinterComment(const TCXPrefValues& p, const TKeyReader&)
{
    return p.printerFonts[kFontComment];
}

LOGFONTW PrinterGrid(const TCXPrefValues&, const TKeyReader& r)
{
    return BuiltFont(AlternateFace(r), PrinterTenths(r, L"Font Grid Size Delta", -3), false, 0);
}

// Tablature has a face setting of its own because its columns line up only in a fixed-width font.
// The default height is (12 - 2) * 10 = 100.
LOGFONTW PrinterTab(const TCXPrefValues&, const TKeyReader& r)
{
    return BuiltFont(r.Text(L"Font Tab Face", L"Courier New"), PrinterTenths(r, L"Font Tab Size Delta", -2),
                     false, 0);
}

// Slide fonts that are not stored are copies of printer fonts, most with a
// height from the slides' own base size.
template <TFontIndex from, int32_t delta> LOGFONTW SlideFont(const TCXPrefValues& p, const TKeyReader& r)
{
    // The reader is the one for the "Full Screen" key, so this base size is a different stored
    // value from the printer's, with 18 as its default. The slide title becomes (18 + 6) * 10 =
    // 240, and the subtitle, also copied from the printer's title, 210.
    LOGFONTW font = p.printerFonts[from];
    font.lfHeight = (r.Int(L"Font Normal Size Points", 18) + delta) * 10;
    return font;
}

// Keeps the printer font's height too, so the slides' base size has no effect on these fonts.
template <TFontIndex from> LOGFONTW SlideFontSameHeight(const TCXPrefValues& p, const TKeyReader&)
{
    return p.printerFonts[from];
}

// Reads the member, so "Color Foreground" has to be loaded before the rows that use this as their
// default.
COLORREF SlideForeground(const TCXPrefValues& p)
{
    return p.colorForeground;
}

// Rows stored directly under the product key. The names are the stored format: a renamed row no
// longer finds the value that users already have and starts from its default.
const TSetting kProduct[] = {
    Custom(L"Songs Path", LoadSongsPath, SaveSongsPath),
    Text(L"Song Encoding", CX_MEMBER(songEncoding), L"UTF-8"),
    Custom(L"Units", LoadUnits, SaveUnits),
    Bool(L"Songs Path Recurse", CX_MEMBER(songsPathRecurse), false),
    Named(L"Output", CX_MEMBER(output), L"printer", kOutputNames),
    Bool(L"Print Chords", CX_MEMBER(printChords), true),
    Bool(L"Debug Output Errors", CX_MEMBER(debugOutputErrors), false, TUse::ReadOnly),
    Bool(L"Print Grids", CX_MEMBER(printGrids), true),
    Bool(L"Print Unused Grids", CX_MEMBER(printUnusedGrids), true),
    Bool(L"Print Unfriendly Grids", CX_MEMBER(printUnfriendlyGrids), true),
    Bool(L"Use Capo", CX_MEMBER(useCapo), true),
    Integer(L"Max Capo", CX_MEMBER(maxCapo), 7),
    Bool(L"Do Re Mi", CX_MEMBER(doReMi), false),
    Bool(L"Ukulele Mode", CX_MEMBER(ukuleleMode), false),
    Bool(L"Print Table of Contents", CX_MEMBER(printTableOfContents), false),
    Text(L"Table of Contents", CX_MEMBER(tocHeading), L"Table of Contents"),
    Bool(L"Table of Contents Page Numbering", CX_MEMBER(tableOfContentsPageNumbering), true),
    Integer(L"Transpose", CX_MEMBER(transpose), 0),
    Bool(L"Table of Contents NPP", CX_MEMBER(tableOfContentsNpp), false),
    // An empty editor means the desktop's default application for the file.
    Text(L"Song Editor", CX_MEMBER(songEditor), L""),
    Bool(L"Auto Number Songs", CX_MEMBER(autoNumberSongs), false),
    Bool(L"Mini Preview", CX_MEMBER(miniPreview), true),
    Bool(L"Remind Options Apply To Print List", CX_MEMBER(remindOptionsApplyToPrintList), true),
    Data(L"Remind Update Check", kKeyRemindUpdateCheck, L""),
    Bool(L"Remind RTF==Bad", CX_MEMBER(remindRtfBad), true),
    Data(L"Keys Transpose", kKeyKeysTranspose,
         L"C G D A E B F# C# F Bb Eb Ab Db Gb Cb Am Em Bm F#m C#m G#m D#m A#m Dm Gm Cm Fm Bbm Ebm Abm",
         TKind::DataIfPresent),
    Data(L"Keys Friendly Grids", kKeyKeysFriendlyGrids, L"C G D A E B F Am Em Bm F#m C#m Dm Gm Cm",
         TKind::DataIfPresent),
    Data(L"Chords No Grids", kKeyChordsNoGrids, L"", TKind::DataIfPresent),
    Data(L"Keys Capo", kKeyKeysCapo, L"C D E G A B", TKind::DataIfPresent),
    Bool(L"Reorder Titles A An The", CX_MEMBER(reorderTitlesAAnThe), true),
    Data(L"Song Template", kKeySongTemplate, L"NewSong.txt"),
};

// The order of the font rows matters: the title comes before the subtitle, and the comment before
// the guitar comment and the footer, whose defaults copy it. Read-only rows are loaded but skipped
// by Save, so a value set by hand in the store stays as it was typed.
const TSetting kPrinter[] = {
    // Always on at start; the stored value is written but never read.
    Bool(L"Auto Space", CX_MEMBER(autoSpace), true, TUse::WriteOnly),
    Bool(L"Parse Comments", CX_MEMBER(parseComments), true),
    Bool(L"NPP Between Songs", CX_MEMBER(nppBetweenSongs), false),
    Bool(L"Hyphens", CX_MEMBER(hyphens), true),
    Bool(L"Print Like PraiseCharts", CX_MEMBER(printLikePraiseCharts), false, TUse::ReadOnly),
    Named(L"Print Overflow Title", CX_MEMBER(printOverflowTitle), L"small", kOverflowTitleNames),
    Integer(L"Songs per Page", CX_MEMBER(songsPerPage), 2),
    Float(L"Chord Spacing Lines", CX_MEMBER(chordSpacingLines), 1.0f),
    Float(L"Lyric Spacing Lines", CX_MEMBER(lyricSpacingLines), 1.0f),
    Float(L"Title Spacing Lines", CX_MEMBER(titleSpacingLines), 1.5f),
    Named(L"Mark Chorus", CX_MEMBER(markChorus), L"line", kMarkStyleNames),
    Named(L"Mark Guitar Comment", CX_MEMBER(markGuitarComment), L"none", kMarkStyleNames),
    Decimal(L"Mark Guitar Comment Spacing V", CX_MEMBER(markGuitarCommentSpacingV), 0.25f, TUse::ReadOnly),
    Decimal(L"Mark Guitar Comment Spacing H", CX_MEMBER(markGuitarCommentSpacingH), 0.25f, TUse::ReadOnly),
    Integer(L"Thick Line Width Points", CX_MEMBER(thickLineWidthPoints), 2),
    Float(L"Margin Top Inches", CX_MEMBER(marginTopInches), 0.75f),
    Float(L"Margin Bottom Inches", CX_MEMBER(marginBottomInches), 0.75f),
    Float(L"Margin Left Inches", CX_MEMBER(marginLeftInches), 0.75f),
    Float(L"Margin Right Inches", CX_MEMBER(marginRightInches), 0.75f),
    Float(L"Column Spacing Inches", CX_MEMBER(columnSpacingInches), 0.75f),
    Custom(L"Column Spacing 2nd Inches", LoadColumnSpacing2nd, SaveColumnSpacing2nd),
    Float(L"Tab Chars Inches", CX_MEMBER(tabCharsInches), 0.25f),
    Custom(L"Tabstops mm", LoadTabstops, nullptr),
    Float(L"Grid Min Inches", CX_MEMBER(gridMinInches), 0.6f),
    Float(L"Grid Max Inches", CX_MEMBER(gridMaxInches), 0.85f),
    Float(L"Grid Spacing Inches", CX_MEMBER(gridSpacingInches), 0.1f),
    Integer(L"Chord Spacing Between Minimum Points", CX_MEMBER(chordSpacingBetweenMinimumPoints), 4),
    Integer(L"Chord Spacing Between Spacer Length", CX_MEMBER(chordSpacingBetweenSpacerLength), 3),
    Font(L"LogFont Title", CX_MEMBER(printerFonts[kFontTitle]), PrinterTitle),
    Font(L"LogFont Subtitle", CX_MEMBER(printerFonts[kFontSubtitle]), PrinterSubtitle),
    Font(L"LogFont Normal", CX_MEMBER(printerFonts[kFontNormal]), PrinterNormal),
    Font(L"LogFont Chord", CX_MEMBER(printerFonts[kFontChord]), PrinterChord),
    Font(L"LogFont Comment", CX_MEMBER(printerFonts[kFontComment]), PrinterComment),
    Font(L"LogFont Guitar Comment", CX_MEMBER(printerFonts[kFontGuitarComment]), CopyOfPrinterComment),
    Font(L"LogFont Grid", CX_MEMBER(printerFonts[kFontGrid]), PrinterGrid),
    Font(L"LogFont Tab", CX_MEMBER(printerFonts[kFontTab]), PrinterTab),
    Font(L"LogFont Footer", CX_MEMBER(printerFonts[kFontFooter]), CopyOfPrinterComment),
    Color(L"Color Title", CX_MEMBER(printerColors[kFontTitle]), 0),
    Color(L"Color Subtitle", CX_MEMBER(printerColors[kFontSubtitle]), 0),
    Color(L"Color Normal", CX_MEMBER(printerColors[kFontNormal]), 0),
    Color(L"Color Chord", CX_MEMBER(printerColors[kFontChord]), 0),
    Color(L"Color Comment", CX_MEMBER(printerColors[kFontComment]), 0),
    Color(L"Color Guitar Comment", CX_MEMBER(printerColors[kFontGuitarComment]), 0),
    Color(L"Color Grid", CX_MEMBER(printerColors[kFontGrid]), 0),
    Color(L"Color Tab", CX_MEMBER(printerColors[kFontTab]), 0),
    Color(L"Color Footer", CX_MEMBER(printerColors[kFontFooter]), 0),
    Text(L"Footer", CX_MEMBER(footer), kDefaultFooter, TKind::TextOrDelete),
    Bool(L"Number Physical Pages Only", CX_MEMBER(numberPhysicalPagesOnly), true),
    Data(L"Format Title", kKeyFormatTitle, L"%c%t", TKind::DataIfPresent),
    Data(L"Format Subtitle", kKeyFormatSubtitle, L"%c%s", TKind::DataIfPresent),
    Bool(L"Wrap Right Justify", CX_MEMBER(wrapRightJustify), true),
    Bool(L"Wrap Chords Alone", CX_MEMBER(wrapChordsAlone), true),
    Bool(L"Wrap Titles", CX_MEMBER(wrapTitles), false),
    Text(L"Watermark", CX_MEMBER(watermark), L"", TKind::Text, TUse::ReadOnly),
    Decimal(L"Watermark X mm", CX_MEMBER(watermarkXMm), 0.0f, TUse::ReadOnly),
    Decimal(L"Watermark Y mm", CX_MEMBER(watermarkYMm), 0.0f, TUse::ReadOnly),
    Decimal(L"Watermark W mm", CX_MEMBER(watermarkWMm), 0.0f, TUse::ReadOnly),
    Decimal(L"Watermark H mm", CX_MEMBER(watermarkHMm), 0.0f, TUse::ReadOnly),
    Integer(L"DevMode Orientation", CX_MEMBER(devModeOrientation), 0),
};

// The null defaults are allowed because Load does not touch the fallback of a DataOrDelete row. An
// absent style leaves the map as it is.
const TSetting kHtml[] = {
    Bool(L"CSS Link", CX_MEMBER(cssLink), true),
    Data(L"CSS Link Name", kKeyCssLinkName, L"cx.css"),
    // Embedded styles: no entry until one is stored, deleted when emptied.
    Data(L"Style Song", kKeyStyleSong, nullptr, TKind::DataOrDelete),
    Data(L"Style Title", kKeyStyleTitle, nullptr, TKind::DataOrDelete),
    Data(L"Style Subtitle", kKeyStyleSubtitle, nullptr, TKind::DataOrDelete),
    Data(L"Style Lyric", kKeyStyleLyric, nullptr, TKind::DataOrDelete),
    Data(L"Style Chord", kKeyStyleChord, nullptr, TKind::DataOrDelete),
    Data(L"Style Comment", kKeyStyleComment, nullptr, TKind::DataOrDelete),
    Data(L"Style Chorus", kKeyStyleChorus, nullptr, TKind::DataOrDelete),
    Data(L"Style Chorus Overall", kKeyStyleChorusOverall, nullptr, TKind::DataOrDelete),
    Data(L"Style New Song", kKeyStyleNewSong, nullptr, TKind::DataOrDelete),
    Data(L"Style Tab", kKeyStyleTab, nullptr, TKind::DataOrDelete),
    Data(L"Style TOC", kKeyStyleToc, nullptr, TKind::DataOrDelete),
    Data(L"Style TOC Header", kKeyStyleTocHeader, nullptr, TKind::DataOrDelete),
    Data(L"Style TOC Contents", kKeyStyleTocContents, nullptr, TKind::DataOrDelete),
    Data(L"Style Footer", kKeyStyleFooter, nullptr, TKind::DataOrDelete),
    Data(L"Footer", kKeyHtmlFooter, nullptr, TKind::DataOrDelete),
};

// "Color Foreground" must stay above the font colours that default to it. The guitar comment has a
// fixed white default and does not follow the foreground. Names such as "Footer" and "LogFont
// Title" also occur under "Printer" but belong to another key, so the values do not clash.
const TSetting kFullScreen[] = {
    Integer(L"Margin Horz Percent", CX_MEMBER(marginHorzPercent), 10),
    Integer(L"Margin Vert Percent", CX_MEMBER(marginVertPercent), 5),
    Integer(L"Tab Chars Percent", CX_MEMBER(tabCharsPercent), 5),
    // Stored as numbers here, unlike the binary colours of the fonts.
    Integer(L"Color Foreground", CX_MEMBER(colorForeground), 0x00FFFFFF),
    Integer(L"Color Background", CX_MEMBER(colorBackground), 0),
    Bool(L"Blank First", CX_MEMBER(blankFirst), true),
    Bool(L"Blank Last", CX_MEMBER(blankLast), true),
    Bool(L"Blank Between Songs", CX_MEMBER(blankBetweenSongs), true),
    Bool(L"Show Arrows", CX_MEMBER(showArrows), true),
    Bool(L"Mouse Click Control", CX_MEMBER(mouseClickControl), true),
    Bool(L"Start From Selected", CX_MEMBER(startFromSelected), false),
    Integer(L"Songs per Page", CX_MEMBER(fsSongsPerPage), 2),
    Text(L"Background Picture", CX_MEMBER(backgroundPicture), L"", TKind::TextOrDelete),
    Bool(L"Background Picture Center", CX_MEMBER(backgroundPictureCenter), true),
    Bool(L"Background Picture Stretch", CX_MEMBER(backgroundPictureStretch), true),
    Bool(L"Slide Projector", CX_MEMBER(slideProjector), true),
    Integer(L"Slide Projector Delay MS", CX_MEMBER(slideProjectorDelayMs), 100, TKind::LowByte),
    Integer(L"Transition", CX_MEMBER(transition), 0),
    Decimal(L"Transition Time", CX_MEMBER(transitionTime), 0.75f),
    Text(L"Footer", CX_MEMBER(fsFooter), kDefaultFooter, TKind::TextOrDelete),
    Custom(L"Origin", LoadOrigin, SaveOrigin),
    Font(L"LogFont Title", CX_MEMBER(fsFonts[kFontTitle]), SlideFont<kFontTitle, 6>),
    Font(L"LogFont Subtitle", CX_MEMBER(fsFonts[kFontSubtitle]), SlideFont<kFontTitle, 3>),
    Font(L"LogFont Normal", CX_MEMBER(fsFonts[kFontNormal]), SlideFont<kFontNormal, 0>),
    Font(L"LogFont Chord", CX_MEMBER(fsFonts[kFontChord]), SlideFont<kFontChord, -1>),
    Font(L"LogFont Comment", CX_MEMBER(fsFonts[kFontComment]), SlideFont<kFontComment, -1>),
    Font(L"LogFont Guitar Comment", CX_MEMBER(fsFonts[kFontGuitarComment]),
         SlideFontSameHeight<kFontComment>),
    Font(L"LogFont Grid", CX_MEMBER(fsFonts[kFontGrid]), SlideFont<kFontGrid, -3>),
    Font(L"LogFont Tab", CX_MEMBER(fsFonts[kFontTab]), SlideFont<kFontTab, -2>),
    Font(L"LogFont Footer", CX_MEMBER(fsFonts[kFontFooter]), SlideFontSameHeight<kFontComment>),
    Color(L"Color Title", CX_MEMBER(fsColors[kFontTitle]), 0, SlideForeground),
    Color(L"Color Subtitle", CX_MEMBER(fsColors[kFontSubtitle]), 0, SlideForeground),
    Color(L"Color Normal", CX_MEMBER(fsColors[kFontNormal]), 0, SlideForeground),
    Color(L"Color Chord", CX_MEMBER(fsColors[kFontChord]), 0, SlideForeground),
    Color(L"Color Comment", CX_MEMBER(fsColors[kFontComment]), 0, SlideForeground),
    Color(L"Color Guitar Comment", CX_MEMBER(fsColors[kFontGuitarComment]), 0x00FFFFFF),
    Color(L"Color Grid", CX_MEMBER(fsColors[kFontGrid]), 0, SlideForeground),
    Color(L"Color Tab", CX_MEMBER(fsColors[kFontTab]), 0, SlideForeground),
    Color(L"Color Footer", CX_MEMBER(fsColors[kFontFooter]), 0, SlideForeground),
    Bool(L"Stage View", CX_MEMBER(stageView), false),
    Custom(L"Stage Origin", LoadStageOrigin, SaveStageOrigin),
    Bool(L"Audience Chords", CX_MEMBER(audienceChords), true),
    // The keys of old plus the ones page-turner pedals send (which they are).
    Text(L"Keys Next", CX_MEMBER(keysNext), L"Return; Enter; Space; PgDown; Right; Down"),
    Text(L"Keys Previous", CX_MEMBER(keysPrevious), L"Backspace; PgUp; Left; Up"),
    Bool(L"Auto Fit", CX_MEMBER(autoFit), false),
    Integer(L"Auto Fit Min Points", CX_MEMBER(autoFitMinPoints), 12),
    Bool(L"Instant Performance View", CX_MEMBER(instantPerformanceView), false),
};

// Thresholds of the chords-over-lyrics importer.
const TSetting kImport[] = {
    Integer(L"Tab Dashes Within", CX_MEMBER(tabDashesWithin), 4),
    Integer(L"Tab Dashes Min", CX_MEMBER(tabDashesMin), 4),
    Integer(L"Tab Digits Min", CX_MEMBER(tabDigitsMin), 1),
    Integer(L"Tab Notes Min", CX_MEMBER(tabNotesMin), 1),
    Integer(L"Tab Notes Max", CX_MEMBER(tabNotesMax), 255),
    Integer(L"Tab Strokes Min", CX_MEMBER(tabStrokesMin), 0),
    Integer(L"Tab Strokes Max", CX_MEMBER(tabStrokesMax), 255),
    Bool(L"Rhythm Notes", CX_MEMBER(rhythmNotes), true),
};

#undef CX_MEMBER

// "Printer" comes before "Full Screen": the slide fonts start as copies of
// the printer fonts.
const TGroup kGroups[] = {
    {L"", kProduct},      {L"Printer", kPrinter}, {L"HTML", kHtml}, {L"Full Screen", kFullScreen},
    {L"Import", kImport},
};

// bool is excluded because std::is_arithmetic counts it as a number. float still passes, so the
// branches for float have to come before the ones that test this.
template <class T> constexpr bool kIsNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

} // namespace

// The span refers to a static array and stays valid while the program runs. Loading has to follow
// its order.
std::span<const TGroup> Groups()
{
    return kGroups;
}

void Load(const TSetting& s, TCXPrefValues& prefs, const TKeyReader& r)
{
    // Custom rows have neither a member nor a data key, so they are dealt with before those are
    // looked at.
    if (s.kind == TKind::Custom) {
        s.load(prefs, r, s.name);
        return;
    }
    if (s.dataKey) {
        std::wstring text;
        // Without a stored value the default goes into the map, except for DataOrDelete, whose
        // text may be null and which then gets no entry.
        if (r.Text(s.name, text))
            prefs.SetDataValue(s.dataKey, text);
        else if (s.kind != TKind::DataOrDelete)
            prefs.SetDataValue(s.dataKey, s.text);
        return;
    }
    // The variant holds an accessor typed by the member, so the lambda is compiled once for each
    // member type and "if constexpr" keeps only the branch that fits. A row without a member holds
    // std::monostate and does nothing.
    std::visit(
        [&](auto ref) {
            if constexpr (!std::is_same_v<decltype(ref), std::monostate>) {
                auto& member = ref(prefs);
                using T = std::remove_reference_t<decltype(member)>;
                if constexpr (std::is_same_v<T, bool>) {
                    // A write-only row takes its default even when a value is stored. Only bool
                    // members honour this, so a write-only row of another type would still be
                    // read.
                    member = s.use == TUse::WriteOnly ? s.number != 0 : r.Bool(s.name, s.number != 0);
                } else if constexpr (std::is_same_v<T, float>) {
                    member = s.kind == TKind::Decimal ? r.Decimal(s.name, float(s.number))
                                                      : r.Float(s.name, float(s.number));
                } else if constexpr (kIsNumber<T>) {
                    if (s.kind == TKind::Named) {
                        // The parser sees the default text when nothing is stored: "line" for
                        // "Mark Chorus" goes through MarkStyleFromText and gives kMarkLine.
                        member = T(s.named.fromText(r.Text(s.name, s.text)));
                    } else if (s.kind == TKind::Color) {
                        // The dependent colour is worked out from the record as loaded so far; a
                        // stored colour still takes precedence over it.
                        member =
                            T(r.Dword(s.name, s.colorDefault ? s.colorDefault(prefs) : uint32_t(s.number)));
                    } else {
                        // Going through int64_t keeps a negative default well defined, since
                        // converting a negative double straight to an unsigned type is not: -1
                        // becomes 0xFFFFFFFF.
                        const uint32_t value = r.Dword(s.name, uint32_t(int64_t(s.number)));
                        // The cast keeps the low bits that fit the member, so a transpose of -3
                        // stored as 0xFFFFFFFD is -3 again in an int8_t. LowByte cuts the value to
                        // 0 to 255 even though its member is wider: 100 stays 100, but 300 becomes
                        // 44.
                        member = T(s.kind == TKind::LowByte ? value & 0xFF : value);
                    }
                } else if constexpr (std::is_same_v<T, std::wstring>) {
                    member = r.Text(s.name, s.text);
                } else if constexpr (std::is_same_v<T, LOGFONTW>) {
                    if (!r.Font(s.name, member))
                        member = s.fontDefault(prefs, r);
                    // Applied to defaults as well, since they may be copies of other fonts. A name
                    // converted once and starting with a Latin letter fails the two-byte test and
                    // is not converted again.
                    ConvertEightBitFace(member);
                }
            }
        },
        s.member);
}

// The record is not const because the accessors shared with Load take a mutable reference, but no
// member is assigned here.
void Save(const TSetting& s, TCXPrefValues& prefs, TKeyWriter& w)
{
    // This test comes first, so the null save pointer of a read-only Custom row is never called.
    // Write-only rows pass and are written.
    if (s.use == TUse::ReadOnly)
        return;
    if (s.kind == TKind::Custom) {
        s.save(prefs, w, s.name);
        return;
    }
    if (s.dataKey) {
        // GetDataValue returns an empty string for a missing entry, which would overwrite the
        // stored text. Leaving early keeps what is stored.
        if (s.kind == TKind::DataIfPresent && !prefs.dataValues.count(s.dataKey))
            return;
        if (s.kind == TKind::DataOrDelete)
            w.TextOrDelete(s.name, prefs.GetDataValue(s.dataKey));
        else
            w.Text(s.name, prefs.GetDataValue(s.dataKey));
        return;
    }
    std::visit(
        [&](auto ref) {
            // The chain has to mirror the one in Load: a type or kind written in one format here
            // must be read in the same format there.
            if constexpr (!std::is_same_v<decltype(ref), std::monostate>) {
                const auto& member = ref(prefs);
                using T = std::remove_cvref_t<decltype(member)>;
                if constexpr (std::is_same_v<T, bool>) {
                    w.Bool(s.name, member);
                } else if constexpr (std::is_same_v<T, float>) {
                    // Decimal rows are rounded to six decimals as text, while Float rows keep
                    // their exact bits.
                    if (s.kind == TKind::Decimal)
                        w.Text(s.name, FormatFixed6(member));
                    else
                        w.Float(s.name, member);
                } else if constexpr (kIsNumber<T>) {
                    // Named and Color members are ordinary integers in the record, so the kind
                    // must be tested before the plain DWORD is written.
                    if (s.kind == TKind::Named)
                        w.Text(s.name, s.named.toText(int32_t(member)));
                    else if (s.kind == TKind::Color)
                        w.Color(s.name, COLORREF(member));
                    else
                        w.Dword(s.name, uint32_t(int64_t(member))); // sign-extended when signed
                } else if constexpr (std::is_same_v<T, std::wstring>) {
                    // An emptied TextOrDelete value is removed, and the next load then gives the
                    // member the row's default text.
                    if (s.kind == TKind::TextOrDelete)
                        w.TextOrDelete(s.name, member);
                    else
                        w.Text(s.name, member);
                } else if constexpr (std::is_same_v<T, LOGFONTW>) {
                    w.Font(s.name, member);
                }
            }
        },
        s.member);
}

} // namespace SettingsTable
