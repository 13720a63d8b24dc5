#include "prefs/CXPrefs.h"

#include "platform/Codepage.h"
#include "platform/Files.h"
#include "platform/Registry.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cwctype>

namespace {

const std::wstring kEmpty;

constexpr const wchar_t* kSubkeyPrinter = L"Printer";
constexpr const wchar_t* kSubkeyHtml = L"HTML";
constexpr const wchar_t* kSubkeyFullScreen = L"Full Screen";
constexpr const wchar_t* kSubkeyImport = L"Import";
constexpr const wchar_t* kSubkeyKeyValue = L"KeyValue";

constexpr const wchar_t* kDefaultFooter = L"%l%A %r%G";

// Registry names of the nine fonts and colours, in TFontIndex order.
constexpr const wchar_t* kLogFontNames[kFontCount] = {
    L"LogFont Title",          L"LogFont Subtitle", L"LogFont Normal", L"LogFont Chord", L"LogFont Comment",
    L"LogFont Guitar Comment", L"LogFont Grid",     L"LogFont Tab",    L"LogFont Footer"};
constexpr const wchar_t* kColorNames[kFontCount] = {
    L"Color Title",          L"Color Subtitle", L"Color Normal", L"Color Chord", L"Color Comment",
    L"Color Guitar Comment", L"Color Grid",     L"Color Tab",    L"Color Footer"};

struct TStyleValue
{
    const wchar_t* name;
    const wchar_t* key;
};
// The HTML values that are written only when they hold something.
constexpr TStyleValue kHtmlStyles[] = {
    {L"Style Song", kKeyStyleSong},
    {L"Style Title", kKeyStyleTitle},
    {L"Style Subtitle", kKeyStyleSubtitle},
    {L"Style Lyric", kKeyStyleLyric},
    {L"Style Chord", kKeyStyleChord},
    {L"Style Comment", kKeyStyleComment},
    {L"Style Chorus", kKeyStyleChorus},
    {L"Style Chorus Overall", kKeyStyleChorusOverall},
    {L"Style New Song", kKeyStyleNewSong},
    {L"Style Tab", kKeyStyleTab},
    {L"Style TOC", kKeyStyleToc},
    {L"Style TOC Header", kKeyStyleTocHeader},
    {L"Style TOC Contents", kKeyStyleTocContents},
    {L"Style Footer", kKeyStyleFooter},
    {L"Footer", kKeyHtmlFooter},
};

// The leading decimal number of a text, 0 when there is none. Independent of
// the C locale, which a GUI program may have set to use a decimal comma.
double LeadingNumber(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    std::string ascii;
    for (; i < text.size() && text[i] > 0 && text[i] < 0x80; ++i)
        ascii += char(text[i]);
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc())
        return 0;
    return negative ? -value : value;
}

long LeadingInteger(std::wstring_view text)
{
    long value = 0;
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        if (value > 100000000L)
            break; // far beyond any number the rules compare with
        value = value * 10 + (text[i] - L'0');
    }
    return negative ? -value : value;
}

// Written with "%f", as the value has always been stored as text.
std::wstring FormatFixed6(float value)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return L"0.000000";
    return std::wstring(buffer, result.ptr);
}

// Older settings hold a face name of 8-bit characters in the face field; such
// a name is recognised by its first two bytes both being non-zero and is
// converted from the OEM code page.
void ConvertEightBitFace(LOGFONTW& font)
{
    const char16_t first = font.lfFaceName[0];
    if ((first & 0xFF) == 0 || (first >> 8) == 0)
        return;
    std::string bytes;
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

// Reading rules shared by every key. A missing key reads as all values absent.
class TKeyReader
{
public:
    explicit TKeyReader(const TRegKey* key) : mKey(key) {}

    // Strings are read whatever type the value has, as the Windows call did.
    bool Text(const wchar_t* name, std::wstring& text) const
    {
        std::vector<std::uint8_t> data;
        if (!mKey || !mKey->QueryBinary(name, data))
            return false;
        text = RegStringFromBytes(data);
        return true;
    }
    std::wstring Text(const wchar_t* name, const std::wstring& fallback) const
    {
        std::wstring text;
        return Text(name, text) ? text : fallback;
    }
    bool Bool(const wchar_t* name, bool fallback) const
    {
        std::wstring text;
        if (!Text(name, text))
            return fallback;
        return !text.empty() && (text[0] == L'y' || text[0] == L'Y');
    }
    // The first four data bytes, whatever the type.
    uint32_t Dword(const wchar_t* name, uint32_t fallback) const
    {
        uint32_t value = 0;
        return mKey && mKey->QueryDword(name, value) ? value : fallback;
    }
    int32_t Int(const wchar_t* name, int32_t fallback) const
    {
        return int32_t(Dword(name, uint32_t(fallback)));
    }
    float Float(const wchar_t* name, float fallback) const
    {
        return std::bit_cast<float>(Dword(name, std::bit_cast<uint32_t>(fallback)));
    }
    float Decimal(const wchar_t* name, float fallback) const
    {
        std::wstring text;
        return Text(name, text) ? float(LeadingNumber(text)) : fallback;
    }
    bool Font(const wchar_t* name, LOGFONTW& font) const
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
    bool Binary(const wchar_t* name, std::vector<std::uint8_t>& data) const
    {
        return mKey && mKey->QueryBinary(name, data);
    }

private:
    const TRegKey* mKey;
};

class TKeyWriter
{
public:
    explicit TKeyWriter(TRegKey& key) : mKey(key) {}

    void Text(std::wstring_view name, const std::wstring& text) { mKey.SetString(name, text); }
    void TextOrDelete(const wchar_t* name, const std::wstring& text)
    {
        if (text.empty())
            mKey.DeleteValue(name);
        else
            mKey.SetString(name, text);
    }
    void Bool(const wchar_t* name, bool on) { mKey.SetString(name, on ? L"yes" : L"no"); }
    void Dword(const wchar_t* name, uint32_t value) { mKey.SetDword(name, value); }
    void Int(const wchar_t* name, int32_t value) { mKey.SetDword(name, uint32_t(value)); }
    void Float(const wchar_t* name, float value) { mKey.SetDword(name, std::bit_cast<uint32_t>(value)); }
    void Font(const wchar_t* name, const LOGFONTW& font) { mKey.SetBinary(name, LogFontToBytes(font)); }
    void Color(const wchar_t* name, COLORREF color) { mKey.SetBinary(name, DwordToBytes(color)); }
    void Binary(const wchar_t* name, std::span<const std::uint8_t> data) { mKey.SetBinary(name, data); }

private:
    TRegKey& mKey;
};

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

const wchar_t* OutputText(int32_t output)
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
    return kOverflowTitleNone;
}

const wchar_t* OverflowTitleText(int32_t mode)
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

} // namespace

bool IsReservedDataKey(const std::wstring& key)
{
    for (const wchar_t* reserved : kReservedDataKeys)
        if (key == reserved)
            return true;
    return false;
}

int32_t MarkStyleFromText(const std::wstring& text)
{
    const std::size_t dot = text.rfind(L'.');
    const long afterDot =
        dot == std::wstring::npos ? 0 : LeadingInteger(std::wstring_view(text).substr(dot + 1));
    switch (std::towupper(static_cast<wint_t>(text.empty() ? L'\0' : text[0]))) {
    case L'B':
        return dot != std::wstring::npos ? kMarkBoxFill : kMarkBox;
    case L'G':
        return kMarkGrayBox;
    case L'I':
        return dot != std::wstring::npos && afterDot == 2 ? kMarkIndentTab2 : kMarkIndentTab1;
    case L'N':
        return kMarkNone;
    case L'T':
        return kMarkThickLine;
    default:
        return dot != std::wstring::npos && afterDot == 1 ? kMarkLineTab1 : kMarkLine;
    }
}

std::wstring MarkStyleText(int32_t style)
{
    switch (style) {
    case kMarkNone:
        return L"none";
    case kMarkThickLine:
        return L"thick line";
    case kMarkBox:
        return L"box";
    case kMarkGrayBox:
        return L"gray box";
    case kMarkIndentTab1:
        return L"indent.tab.1";
    case kMarkIndentTab2:
        return L"indent.tab.2";
    case kMarkBoxFill:
        return L"box.fill.0.15";
    case kMarkLineTab1:
        return L"line.tab.1";
    default:
        return L"line";
    }
}

// ---------------------------------------------------------------------------

TCXPrefValues::TCXPrefValues() = default;
TCXPrefValues::~TCXPrefValues() = default;

const std::wstring& TCXPrefValues::GetDataValue(const std::wstring& key) const
{
    const auto it = dataValues.find(key);
    return it == dataValues.end() ? kEmpty : it->second;
}

void TCXPrefValues::SetDataValue(const std::wstring& key, const std::wstring& value)
{
    dataValues[key] = value;
}

// ---------------------------------------------------------------------------

TCXPrefs::TCXPrefs() = default;
TCXPrefs::~TCXPrefs() = default;

std::unique_ptr<TCXPrefs> TCXPrefs::CreateSingleton()
{
    auto prefs = std::make_unique<TCXPrefs>();
    prefs->Load();
    return prefs;
}

std::wstring TCXPrefs::GetDataValue(const std::wstring& key) const
{
    std::lock_guard<TCriticalSection> lock(mStoreLock);
    return TCXPrefValues::GetDataValue(key);
}

void TCXPrefs::SetDataValue(const std::wstring& key, const std::wstring& value)
{
    std::lock_guard<TCriticalSection> lock(mStoreLock);
    TCXPrefValues::SetDataValue(key, value);
}

TCXPrefValues TCXPrefs::Snapshot() const
{
    std::lock_guard<TCriticalSection> lock(mStoreLock);
    return TCXPrefValues(*this);
}

void TCXPrefs::Load()
{
    std::lock_guard<TCriticalSection> lock(mStoreLock);

    TRegHive hive;
    const bool fileRead = hive.Load();
    // A first run creates the whole tree, as opening the keys did on Windows.
    static constexpr const wchar_t* kSubkeys[] = {kSubkeyPrinter, kSubkeyHtml, kSubkeyFullScreen,
                                                  kSubkeyImport, kSubkeyKeyValue};
    const auto createTree = [](TRegKey& root) {
        bool created = false;
        TRegKey* product = root.OpenKey(kProductKeyPath);
        if (!product) {
            product = &root.CreateKey(kProductKeyPath);
            created = true;
        }
        for (const wchar_t* name : kSubkeys) {
            if (!product->OpenKey(name)) {
                product->CreateKey(name);
                created = true;
            }
        }
        return created;
    };
    // Only a readable (or missing) file is rewritten here; a damaged one is
    // left for Save, which keeps a copy of it. The keys are added to the file
    // as it is when the lock is held, so that a value another program saved
    // since it was read is kept.
    if (createTree(hive.Root()) && fileRead)
        hive.Update([&](TRegKey& root) { createTree(root); });
    TRegKey& product = hive.Root().CreateKey(kProductKeyPath);

    // Product key.
    {
        const TKeyReader r(&product);
        songsPath.Assign(r.Text(L"Songs Path", kEmpty));
        if (songsPath.Text().empty()) {
            std::wstring folder = DefaultSongsFolder();
            if (folder.empty())
                folder = FallbackSongsFolder();
            songsPath.Assign(folder);
        }
        songEncoding = r.Text(L"Song Encoding", L"UTF-8");
        const std::wstring unitsText = r.Text(L"Units", L"inch");
        units = !unitsText.empty() && (unitsText[0] == L'm' || unitsText[0] == L'M');
        songsPathRecurse = r.Bool(L"Songs Path Recurse", false);
        output = OutputFromText(r.Text(L"Output", L"printer"));
        printChords = r.Bool(L"Print Chords", true);
        debugOutputErrors = r.Bool(L"Debug Output Errors", false);
        printGrids = r.Bool(L"Print Grids", true);
        printUnusedGrids = r.Bool(L"Print Unused Grids", true);
        printUnfriendlyGrids = r.Bool(L"Print Unfriendly Grids", true);
        useCapo = r.Bool(L"Use Capo", true);
        maxCapo = int8_t(r.Dword(L"Max Capo", 7));
        doReMi = r.Bool(L"Do Re Mi", false);
        ukuleleMode = r.Bool(L"Ukulele Mode", false);
        printTableOfContents = r.Bool(L"Print Table of Contents", false);
        tocHeading = r.Text(L"Table of Contents", L"Table of Contents");
        tableOfContentsPageNumbering = r.Bool(L"Table of Contents Page Numbering", true);
        transpose = int8_t(r.Dword(L"Transpose", 0));
        tableOfContentsNpp = r.Bool(L"Table of Contents NPP", false);
        // An empty editor means the desktop's default application for the file.
        songEditor = r.Text(L"Song Editor", kEmpty);
        autoNumberSongs = r.Bool(L"Auto Number Songs", false);
        miniPreview = r.Bool(L"Mini Preview", true);
        remindOptionsApplyToPrintList = r.Bool(L"Remind Options Apply To Print List", true);
        TCXPrefValues::SetDataValue(kKeyRemindUpdateCheck, r.Text(L"Remind Update Check", kEmpty));
        remindRtfBad = r.Bool(L"Remind RTF==Bad", true);
        TCXPrefValues::SetDataValue(kKeyKeysTranspose,
                                    r.Text(L"Keys Transpose",
                                           L"C G D A E B F# C# F Bb Eb Ab Db Gb Cb Am Em Bm F#m C#m "
                                           L"G#m D#m A#m Dm Gm Cm Fm Bbm Ebm Abm"));
        TCXPrefValues::SetDataValue(
            kKeyKeysFriendlyGrids,
            r.Text(L"Keys Friendly Grids", L"C G D A E B F Am Em Bm F#m C#m Dm Gm Cm"));
        TCXPrefValues::SetDataValue(kKeyChordsNoGrids, r.Text(L"Chords No Grids", kEmpty));
        TCXPrefValues::SetDataValue(kKeyKeysCapo, r.Text(L"Keys Capo", L"C D E G A B"));
        reorderTitlesAAnThe = r.Bool(L"Reorder Titles A An The", true);
        TCXPrefValues::SetDataValue(kKeySongTemplate, r.Text(L"Song Template", L"NewSong.txt"));
    }

    // "Printer". Read before "Full Screen": the slide fonts start as copies of
    // the printer fonts.
    {
        const TKeyReader r(product.OpenKey(kSubkeyPrinter));
        autoSpace = true; // always on at start; the stored value is written but never read
        parseComments = r.Bool(L"Parse Comments", true);
        nppBetweenSongs = r.Bool(L"NPP Between Songs", false);
        hyphens = r.Bool(L"Hyphens", true);
        printLikePraiseCharts = r.Bool(L"Print Like PraiseCharts", false);
        printOverflowTitle = OverflowTitleFromText(r.Text(L"Print Overflow Title", L"small"));
        songsPerPage = r.Int(L"Songs per Page", 2);
        chordSpacingLines = r.Float(L"Chord Spacing Lines", 1.0f);
        lyricSpacingLines = r.Float(L"Lyric Spacing Lines", 1.0f);
        titleSpacingLines = r.Float(L"Title Spacing Lines", 1.5f);
        markChorus = MarkStyleFromText(r.Text(L"Mark Chorus", L"line"));
        markGuitarComment = MarkStyleFromText(r.Text(L"Mark Guitar Comment", L"none"));
        markGuitarCommentSpacingV = r.Decimal(L"Mark Guitar Comment Spacing V", 0.25f);
        markGuitarCommentSpacingH = r.Decimal(L"Mark Guitar Comment Spacing H", 0.25f);
        thickLineWidthPoints = uint16_t(r.Dword(L"Thick Line Width Points", 2));
        marginTopInches = r.Float(L"Margin Top Inches", 0.75f);
        marginBottomInches = r.Float(L"Margin Bottom Inches", 0.75f);
        marginLeftInches = r.Float(L"Margin Left Inches", 0.75f);
        marginRightInches = r.Float(L"Margin Right Inches", 0.75f);
        columnSpacingInches = r.Float(L"Column Spacing Inches", 0.75f);
        // Some versions stored 75.0 here by mistake; it meant no extra margin.
        columnSpacing2ndInches = r.Float(L"Column Spacing 2nd Inches", 0.0f);
        if (std::fabs(columnSpacing2ndInches - 75.0f) < 0.0001f)
            columnSpacing2ndInches = 0.0f;
        tabCharsInches = r.Float(L"Tab Chars Inches", 0.25f);
        // Replaced rather than appended to, so that reloading the settings
        // does not repeat the stop.
        tabstopsMm.clear();
        std::wstring tabstops;
        if (r.Text(L"Tabstops mm", tabstops))
            tabstopsMm.push_back(float(LeadingNumber(tabstops)));
        gridMinInches = r.Float(L"Grid Min Inches", 0.6f);
        gridMaxInches = r.Float(L"Grid Max Inches", 0.85f);
        gridSpacingInches = r.Float(L"Grid Spacing Inches", 0.1f);
        chordSpacingBetweenMinimumPoints = int16_t(r.Dword(L"Chord Spacing Between Minimum Points", 4));
        chordSpacingBetweenSpacerLength = uint16_t(r.Dword(L"Chord Spacing Between Spacer Length", 3));

        const int32_t size = r.Int(L"Font Normal Size Points", 12);
        const std::wstring normalFace = r.Text(L"Font Normal Face", L"Times New Roman");
        const std::wstring alternateFace = r.Text(L"Font Alternate Face", L"Arial");
        const std::wstring tabFace = r.Text(L"Font Tab Face", L"Courier New");
        auto settle = [&](TFontIndex index, auto build) {
            LOGFONTW& font = printerFonts[index];
            if (!r.Font(kLogFontNames[index], font))
                font = build();
            ConvertEightBitFace(font);
        };
        auto tenths = [&](const wchar_t* delta, int32_t fallback) {
            return (size + r.Int(delta, fallback)) * 10;
        };
        settle(kFontNormal, [&] { return BuiltFont(normalFace, size * 10, false, 0); });
        settle(kFontChord,
               [&] { return BuiltFont(alternateFace, tenths(L"Font Chord Size Delta", -1), true, 0); });
        settle(kFontTitle,
               [&] { return BuiltFont(alternateFace, tenths(L"Font Title Size Delta", 6), false, FW_BOLD); });
        settle(kFontSubtitle, [&] {
            LOGFONTW font = printerFonts[kFontTitle];
            font.lfHeight = tenths(L"Font Subtitle Size Delta", 3);
            return font;
        });
        settle(kFontComment,
               [&] { return BuiltFont(alternateFace, tenths(L"Font Comment Size Delta", -1), true, 0); });
        settle(kFontGuitarComment, [&] { return printerFonts[kFontComment]; });
        settle(kFontGrid,
               [&] { return BuiltFont(alternateFace, tenths(L"Font Grid Size Delta", -3), false, 0); });
        settle(kFontTab, [&] { return BuiltFont(tabFace, tenths(L"Font Tab Size Delta", -2), false, 0); });
        settle(kFontFooter, [&] { return printerFonts[kFontComment]; });

        for (int i = 0; i < kFontCount; ++i)
            printerColors[i] = r.Dword(kColorNames[i], 0);

        footer = r.Text(L"Footer", kDefaultFooter);
        numberPhysicalPagesOnly = r.Bool(L"Number Physical Pages Only", true);
        TCXPrefValues::SetDataValue(kKeyFormatTitle, r.Text(L"Format Title", L"%c%t"));
        TCXPrefValues::SetDataValue(kKeyFormatSubtitle, r.Text(L"Format Subtitle", L"%c%s"));
        wrapRightJustify = r.Bool(L"Wrap Right Justify", true);
        wrapChordsAlone = r.Bool(L"Wrap Chords Alone", true);
        wrapTitles = r.Bool(L"Wrap Titles", false);
        watermark = r.Text(L"Watermark", kEmpty);
        watermarkXMm = r.Decimal(L"Watermark X mm", 0.0f);
        watermarkYMm = r.Decimal(L"Watermark Y mm", 0.0f);
        watermarkWMm = r.Decimal(L"Watermark W mm", 0.0f);
        watermarkHMm = r.Decimal(L"Watermark H mm", 0.0f);
        devModeOrientation = r.Int(L"DevMode Orientation", 0);
    }

    // "HTML".
    {
        const TKeyReader r(product.OpenKey(kSubkeyHtml));
        cssLink = r.Bool(L"CSS Link", true);
        TCXPrefValues::SetDataValue(kKeyCssLinkName, r.Text(L"CSS Link Name", L"cx.css"));
        for (const TStyleValue& style : kHtmlStyles) {
            std::wstring text;
            if (r.Text(style.name, text))
                TCXPrefValues::SetDataValue(style.key, text);
        }
    }

    // "Full Screen".
    {
        const TKeyReader r(product.OpenKey(kSubkeyFullScreen));
        marginHorzPercent = uint8_t(r.Dword(L"Margin Horz Percent", 10));
        marginVertPercent = uint8_t(r.Dword(L"Margin Vert Percent", 5));
        tabCharsPercent = uint8_t(r.Dword(L"Tab Chars Percent", 5));
        colorForeground = r.Dword(L"Color Foreground", 0x00FFFFFF);
        colorBackground = r.Dword(L"Color Background", 0);
        blankFirst = r.Bool(L"Blank First", true);
        blankLast = r.Bool(L"Blank Last", true);
        blankBetweenSongs = r.Bool(L"Blank Between Songs", true);
        showArrows = r.Bool(L"Show Arrows", true);
        mouseClickControl = r.Bool(L"Mouse Click Control", true);
        startFromSelected = r.Bool(L"Start From Selected", false);
        fsSongsPerPage = r.Int(L"Songs per Page", 2);
        backgroundPicture = r.Text(L"Background Picture", kEmpty);
        backgroundPictureCenter = r.Bool(L"Background Picture Center", true);
        backgroundPictureStretch = r.Bool(L"Background Picture Stretch", true);
        slideProjector = r.Bool(L"Slide Projector", true);
        slideProjectorDelayMs = int32_t(r.Dword(L"Slide Projector Delay MS", 100) & 0xFF);
        transition = r.Int(L"Transition", 0);
        transitionTime = r.Decimal(L"Transition Time", 0.75f);
        fsFooter = r.Text(L"Footer", kDefaultFooter);
        originX = originY = 0;
        std::vector<std::uint8_t> origin;
        if (r.Binary(L"Origin", origin) && origin.size() == 8) {
            originX = int32_t(DwordFromBytes(origin.data()));
            originY = int32_t(DwordFromBytes(origin.data() + 4));
        }

        const int32_t size = r.Int(L"Font Normal Size Points", 18);
        struct TSlideDefault
        {
            TFontIndex from;
            bool keepHeight;
            int32_t delta;
        };
        const TSlideDefault defaults[kFontCount] = {
            /* Title */ {kFontTitle, false, 6},
            /* Subtitle */ {kFontTitle, false, 3},
            /* Normal */ {kFontNormal, false, 0},
            /* Chord */ {kFontChord, false, -1},
            /* Comment */ {kFontComment, false, -1},
            /* Guitar Comment */ {kFontComment, true, 0},
            /* Grid */ {kFontGrid, false, -3},
            /* Tab */ {kFontTab, false, -2},
            /* Footer */ {kFontComment, true, 0},
        };
        for (TFontIndex index : {kFontNormal, kFontChord, kFontTitle, kFontSubtitle, kFontComment,
                                 kFontGuitarComment, kFontGrid, kFontTab, kFontFooter}) {
            LOGFONTW& font = fsFonts[index];
            if (!r.Font(kLogFontNames[index], font)) {
                const TSlideDefault& d = defaults[index];
                font = printerFonts[d.from];
                if (!d.keepHeight)
                    font.lfHeight = (size + d.delta) * 10;
            }
            ConvertEightBitFace(font);
        }
        for (int i = 0; i < kFontCount; ++i)
            fsColors[i] = r.Dword(kColorNames[i], i == kFontGuitarComment ? 0x00FFFFFF : colorForeground);
    }

    // "Import": thresholds of the chords-over-lyrics importer.
    {
        const TKeyReader r(product.OpenKey(kSubkeyImport));
        tabDashesWithin = uint8_t(r.Dword(L"Tab Dashes Within", 4));
        tabDashesMin = uint8_t(r.Dword(L"Tab Dashes Min", 4));
        tabDigitsMin = uint8_t(r.Dword(L"Tab Digits Min", 1));
        tabNotesMin = uint8_t(r.Dword(L"Tab Notes Min", 1));
        tabNotesMax = uint8_t(r.Dword(L"Tab Notes Max", 255));
        tabStrokesMin = uint8_t(r.Dword(L"Tab Strokes Min", 0));
        tabStrokesMax = uint8_t(r.Dword(L"Tab Strokes Max", 255));
        rhythmNotes = r.Bool(L"Rhythm Notes", true);
    }

    // "KeyValue": the user's data values. Entries are added or replaced,
    // never removed, so a reload after an import merges.
    if (const TRegKey* keyValue = product.OpenKey(kSubkeyKeyValue)) {
        if (keyValue->ValueCount() == 0)
            TCXPrefValues::SetDataValue(L"example", L"An example value");
        for (std::size_t i = 0; i < keyValue->ValueCount(); ++i) {
            const TRegValue* value = keyValue->Value(i);
            if (value && value->type == REG_SZ)
                TCXPrefValues::SetDataValue(value->name, RegStringFromBytes(value->data));
        }
    }
}

void TCXPrefs::Save()
{
    std::lock_guard<TCriticalSection> lock(mStoreLock);

    // Start from what is stored, so that values this record does not own
    // (the shell's layout, unknown values) survive; read, change and write
    // happen under one file lock so a concurrent writer's change is not lost.
    TRegHive hive;
    hive.Update([&](TRegKey& root) {
        TRegKey& product = root.CreateKey(kProductKeyPath);
        auto writeMapped = [&](TKeyWriter& w, const wchar_t* name, const wchar_t* key) {
            const auto it = dataValues.find(key);
            if (it != dataValues.end())
                w.Text(name, it->second);
        };

        {
            TKeyWriter w(product);
            w.Text(L"Songs Path", songsPath.Text());
            w.Text(L"Song Encoding", songEncoding);
            w.Text(L"Units", units ? L"mm" : L"inch");
            w.Bool(L"Songs Path Recurse", songsPathRecurse);
            w.Text(L"Output", OutputText(output));
            w.Bool(L"Print Chords", printChords);
            w.Bool(L"Print Grids", printGrids);
            w.Bool(L"Print Unused Grids", printUnusedGrids);
            w.Bool(L"Print Unfriendly Grids", printUnfriendlyGrids);
            w.Bool(L"Use Capo", useCapo);
            w.Int(L"Max Capo", maxCapo);
            w.Bool(L"Do Re Mi", doReMi);
            w.Bool(L"Ukulele Mode", ukuleleMode);
            w.Bool(L"Print Table of Contents", printTableOfContents);
            w.Text(L"Table of Contents", tocHeading);
            w.Bool(L"Table of Contents Page Numbering", tableOfContentsPageNumbering);
            w.Int(L"Transpose", transpose);
            w.Bool(L"Table of Contents NPP", tableOfContentsNpp);
            w.Text(L"Song Editor", songEditor);
            w.Bool(L"Auto Number Songs", autoNumberSongs);
            w.Bool(L"Mini Preview", miniPreview);
            w.Bool(L"Remind Options Apply To Print List", remindOptionsApplyToPrintList);
            w.Text(L"Remind Update Check", TCXPrefValues::GetDataValue(kKeyRemindUpdateCheck));
            w.Bool(L"Remind RTF==Bad", remindRtfBad);
            writeMapped(w, L"Keys Transpose", kKeyKeysTranspose);
            writeMapped(w, L"Keys Friendly Grids", kKeyKeysFriendlyGrids);
            writeMapped(w, L"Chords No Grids", kKeyChordsNoGrids);
            writeMapped(w, L"Keys Capo", kKeyKeysCapo);
            w.Bool(L"Reorder Titles A An The", reorderTitlesAAnThe);
            w.Text(L"Song Template", TCXPrefValues::GetDataValue(kKeySongTemplate));
        }
        {
            TKeyWriter w(product.CreateKey(kSubkeyPrinter));
            w.Bool(L"Auto Space", autoSpace);
            w.Bool(L"Parse Comments", parseComments);
            w.Bool(L"NPP Between Songs", nppBetweenSongs);
            w.Bool(L"Hyphens", hyphens);
            w.Text(L"Print Overflow Title", OverflowTitleText(printOverflowTitle));
            w.Int(L"Songs per Page", songsPerPage);
            w.Float(L"Chord Spacing Lines", chordSpacingLines);
            w.Float(L"Lyric Spacing Lines", lyricSpacingLines);
            w.Float(L"Title Spacing Lines", titleSpacingLines);
            w.Text(L"Mark Chorus", MarkStyleText(markChorus));
            w.Text(L"Mark Guitar Comment", MarkStyleText(markGuitarComment));
            w.Dword(L"Thick Line Width Points", thickLineWidthPoints);
            w.Float(L"Margin Top Inches", marginTopInches);
            w.Float(L"Margin Bottom Inches", marginBottomInches);
            w.Float(L"Margin Left Inches", marginLeftInches);
            w.Float(L"Margin Right Inches", marginRightInches);
            w.Float(L"Column Spacing Inches", columnSpacingInches);
            w.Float(L"Column Spacing 2nd Inches", columnSpacing2ndInches);
            w.Float(L"Tab Chars Inches", tabCharsInches);
            w.Float(L"Grid Min Inches", gridMinInches);
            w.Float(L"Grid Max Inches", gridMaxInches);
            w.Float(L"Grid Spacing Inches", gridSpacingInches);
            w.Int(L"Chord Spacing Between Minimum Points", chordSpacingBetweenMinimumPoints);
            w.Dword(L"Chord Spacing Between Spacer Length", chordSpacingBetweenSpacerLength);
            for (int i = 0; i < kFontCount; ++i)
                w.Font(kLogFontNames[i], printerFonts[i]);
            for (int i = 0; i < kFontCount; ++i)
                w.Color(kColorNames[i], printerColors[i]);
            w.TextOrDelete(L"Footer", footer);
            w.Bool(L"Number Physical Pages Only", numberPhysicalPagesOnly);
            writeMapped(w, L"Format Title", kKeyFormatTitle);
            writeMapped(w, L"Format Subtitle", kKeyFormatSubtitle);
            w.Bool(L"Wrap Right Justify", wrapRightJustify);
            w.Bool(L"Wrap Chords Alone", wrapChordsAlone);
            w.Bool(L"Wrap Titles", wrapTitles);
            w.Int(L"DevMode Orientation", devModeOrientation);
        }
        {
            TKeyWriter w(product.CreateKey(kSubkeyHtml));
            w.Bool(L"CSS Link", cssLink);
            w.Text(L"CSS Link Name", TCXPrefValues::GetDataValue(kKeyCssLinkName));
            for (const TStyleValue& style : kHtmlStyles)
                w.TextOrDelete(style.name, TCXPrefValues::GetDataValue(style.key));
        }
        {
            TKeyWriter w(product.CreateKey(kSubkeyFullScreen));
            w.Dword(L"Margin Horz Percent", marginHorzPercent);
            w.Dword(L"Margin Vert Percent", marginVertPercent);
            w.Dword(L"Tab Chars Percent", tabCharsPercent);
            w.Dword(L"Color Foreground", colorForeground);
            w.Dword(L"Color Background", colorBackground);
            w.Bool(L"Blank First", blankFirst);
            w.Bool(L"Blank Last", blankLast);
            w.Bool(L"Blank Between Songs", blankBetweenSongs);
            w.Bool(L"Show Arrows", showArrows);
            w.Bool(L"Mouse Click Control", mouseClickControl);
            w.Bool(L"Start From Selected", startFromSelected);
            w.Int(L"Songs per Page", fsSongsPerPage);
            w.TextOrDelete(L"Background Picture", backgroundPicture);
            w.Bool(L"Background Picture Center", backgroundPictureCenter);
            w.Bool(L"Background Picture Stretch", backgroundPictureStretch);
            w.Bool(L"Slide Projector", slideProjector);
            w.Int(L"Slide Projector Delay MS", slideProjectorDelayMs);
            w.Int(L"Transition", transition);
            w.Text(L"Transition Time", FormatFixed6(transitionTime));
            w.TextOrDelete(L"Footer", fsFooter);
            std::uint8_t origin[8];
            const auto x = DwordToBytes(uint32_t(originX)), y = DwordToBytes(uint32_t(originY));
            std::copy(x.begin(), x.end(), origin);
            std::copy(y.begin(), y.end(), origin + 4);
            w.Binary(L"Origin", origin);
            for (int i = 0; i < kFontCount; ++i)
                w.Font(kLogFontNames[i], fsFonts[i]);
            for (int i = 0; i < kFontCount; ++i)
                w.Color(kColorNames[i], fsColors[i]);
        }
        {
            TKeyWriter w(product.CreateKey(kSubkeyImport));
            w.Dword(L"Tab Dashes Within", tabDashesWithin);
            w.Dword(L"Tab Dashes Min", tabDashesMin);
            w.Dword(L"Tab Digits Min", tabDigitsMin);
            w.Dword(L"Tab Notes Min", tabNotesMin);
            w.Dword(L"Tab Notes Max", tabNotesMax);
            w.Dword(L"Tab Strokes Min", tabStrokesMin);
            w.Dword(L"Tab Strokes Max", tabStrokesMax);
            w.Bool(L"Rhythm Notes", rhythmNotes);
        }
        {
            product.DeleteKey(kSubkeyKeyValue);
            TKeyWriter w(product.CreateKey(kSubkeyKeyValue));
            for (const auto& [key, value] : dataValues)
                if (!IsReservedDataKey(key))
                    w.Text(key, value);
        }
    }); // a failed write leaves the previous settings file in place
}
