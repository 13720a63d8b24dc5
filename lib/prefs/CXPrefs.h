#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Path.h"
#include "platform/WinTypes.h"
#include "prefs/CriticalSection.h"
#include "prefs/Singleton.h"

// Index into the nine font and colour arrays of the printer and of the slides.
enum TFontIndex
{
    kFontTitle,
    kFontSubtitle,
    kFontNormal,
    kFontChord,
    kFontComment,
    kFontGuitarComment,
    kFontGrid,
    kFontTab,
    kFontFooter,
    kFontCount
};

// Values of "Output".
enum TOutputDestination : int32_t
{
    kOutputPrinter = 1,
    kOutputText = 2,
    kOutputHtml = 3,
    kOutputChordPro = 4,
    kOutputRtf = 5
};

// Values of "Print Overflow Title".
enum TOverflowTitle : int32_t
{
    kOverflowTitleNone = 1,
    kOverflowTitleSmall = 2,
    kOverflowTitleLarge = 3
};

// Values of "Mark Chorus" and "Mark Guitar Comment".
enum TMarkStyle : int32_t
{
    kMarkNone = 0,
    kMarkLine = 1,
    kMarkThickLine = 2,
    kMarkBox = 3,
    kMarkGrayBox = 4,
    kMarkIndentTab1 = 5,
    kMarkIndentTab2 = 6,
    kMarkBoxFill = 7,
    kMarkLineTab1 = 8
};

// Keys of the data-value map that hold string settings rather than the
// user's own data values. Save never writes them to "KeyValue".
inline constexpr const wchar_t* kKeyFormatTitle = L"ttlfmtcx02";
inline constexpr const wchar_t* kKeyFormatSubtitle = L"sbtfmtcx02";
inline constexpr const wchar_t* kKeyFormatFooter = L"ftrfmtcx02"; // a song's own footer format
inline constexpr const wchar_t* kKeyKeysFriendlyGrids = L"keygrdcx02";
inline constexpr const wchar_t* kKeyKeysTranspose = L"keyxpocx02";
inline constexpr const wchar_t* kKeyKeysCapo = L"keycpocx02";
inline constexpr const wchar_t* kKeyChordsNoGrids = L"keycxgcx02";
inline constexpr const wchar_t* kKeyCssLinkName = L"htmcsscx02";
inline constexpr const wchar_t* kKeyStyleSong = L"htmsngcx02";
inline constexpr const wchar_t* kKeyStyleTitle = L"htmtcx02";
inline constexpr const wchar_t* kKeyStyleSubtitle = L"htmsubcx02";
inline constexpr const wchar_t* kKeyStyleLyric = L"htmlyrcx02";
inline constexpr const wchar_t* kKeyStyleChord = L"htmcrdcx02";
inline constexpr const wchar_t* kKeyStyleComment = L"htmccx02";
inline constexpr const wchar_t* kKeyStyleChorus = L"htmsoccx02";
inline constexpr const wchar_t* kKeyStyleChorusOverall = L"htmsococx02";
inline constexpr const wchar_t* kKeyStyleNewSong = L"htmnscx02";
inline constexpr const wchar_t* kKeyStyleTab = L"htmtabcx02";
inline constexpr const wchar_t* kKeyStyleToc = L"htmtoccx02";
inline constexpr const wchar_t* kKeyStyleTocHeader = L"htmtochcx02";
inline constexpr const wchar_t* kKeyStyleTocContents = L"htmtocccx02";
inline constexpr const wchar_t* kKeyHtmlFooter = L"htmfttxcx02";
inline constexpr const wchar_t* kKeyStyleFooter = L"htmftstcx02";
inline constexpr const wchar_t* kKeySongTemplate = L"cxtmplcx02";
inline constexpr const wchar_t* kKeyRemindUpdateCheck = L"updtckcx02";

// In the order in which Save tests a key.
inline constexpr const wchar_t* kReservedDataKeys[25] = {
    kKeyFormatTitle,      kKeyFormatSubtitle, kKeyFormatFooter,  kKeyKeysFriendlyGrids,
    kKeyKeysTranspose,    kKeyKeysCapo,       kKeyChordsNoGrids, kKeyCssLinkName,
    kKeyStyleSong,        kKeyStyleTitle,     kKeyStyleSubtitle, kKeyStyleLyric,
    kKeyStyleChord,       kKeyStyleComment,   kKeyStyleChorus,   kKeyStyleChorusOverall,
    kKeyStyleNewSong,     kKeyStyleTab,       kKeyStyleToc,      kKeyStyleTocHeader,
    kKeyStyleTocContents, kKeyHtmlFooter,     kKeyStyleFooter,   kKeySongTemplate,
    kKeyRemindUpdateCheck};

bool IsReservedDataKey(const std::wstring& key);

// The settings record. Each member is named after the registry value that
// fills it. A copy is a complete, independent snapshot: output jobs copy the
// record when they start and read only their copy.
//
// A newly constructed record has empty strings, an empty tab-stop list and
// an empty map; the other members get their values from TCXPrefs::Load
// (they are zero-initialised here so that an unloaded record is at least
// deterministic).
class TCXPrefValues
{
public:
    TCXPrefValues();
    TCXPrefValues(const TCXPrefValues&) = default;
    TCXPrefValues& operator=(const TCXPrefValues&) = default;
    virtual ~TCXPrefValues();

    // The value under the key, or a shared empty string. Unlocked: meant for
    // snapshot copies, which no other thread touches.
    const std::wstring& GetDataValue(const std::wstring& key) const;
    void SetDataValue(const std::wstring& key, const std::wstring& value);

    bool autoSpace = false;
    bool printChords = false;
    bool printGrids = false;
    bool printUnusedGrids = false;
    bool useCapo = false;
    int8_t maxCapo = 0;
    bool doReMi = false;
    bool ukuleleMode = false;
    bool printTableOfContents = false;
    bool debugOutputErrors = false;
    int8_t transpose = 0;

    int32_t songsPerPage = 0; // page layout code: 1, 2, 4, 10 or 20
    float marginTopInches = 0;
    float marginBottomInches = 0;
    float marginLeftInches = 0;
    float marginRightInches = 0;

    bool printUnfriendlyGrids = false;
    bool reorderTitlesAAnThe = false;

    std::wstring tocHeading; // "Table of Contents"

    bool tableOfContentsPageNumbering = false;
    bool numberPhysicalPagesOnly = false;

    TPath songsPath;

    bool songsPathRecurse = false;
    bool parseComments = false;
    bool nppBetweenSongs = false;
    bool tableOfContentsNpp = false;
    bool hyphens = false;
    bool autoNumberSongs = false;

    int32_t printOverflowTitle = 0; // TOverflowTitle
    bool printLikePraiseCharts = false;
    bool wrapRightJustify = false;
    bool wrapChordsAlone = false;
    bool wrapTitles = false;

    int32_t markChorus = 0;        // TMarkStyle
    int32_t markGuitarComment = 0; // TMarkStyle
    uint16_t thickLineWidthPoints = 0;
    int32_t output = 0; // TOutputDestination

    float markGuitarCommentSpacingV = 0;
    float markGuitarCommentSpacingH = 0;
    float chordSpacingLines = 0;
    float lyricSpacingLines = 0;
    float titleSpacingLines = 0;
    float columnSpacingInches = 0;
    float columnSpacing2ndInches = 0;
    float tabCharsInches = 0;

    std::vector<float> tabstopsMm;

    float gridMinInches = 0;
    float gridMaxInches = 0;
    float gridSpacingInches = 0;
    int16_t chordSpacingBetweenMinimumPoints = 0;
    uint16_t chordSpacingBetweenSpacerLength = 0;

    std::wstring songEncoding;
    std::wstring songEditor;
    std::wstring footer; // printer "Footer"

    bool units = false; // lengths shown in millimetres

    LOGFONTW printerFonts[kFontCount] = {};
    COLORREF printerColors[kFontCount] = {};

    std::wstring watermark;
    float watermarkXMm = 0;
    float watermarkYMm = 0;
    float watermarkWMm = 0;
    float watermarkHMm = 0;

    int32_t devModeOrientation = 0;

    bool cssLink = false;

    COLORREF colorForeground = 0;
    COLORREF colorBackground = 0;

    uint8_t marginHorzPercent = 0;
    uint8_t marginVertPercent = 0;
    uint8_t tabCharsPercent = 0;

    bool blankFirst = false;
    bool blankLast = false;
    bool blankBetweenSongs = false;
    bool showArrows = false;
    bool mouseClickControl = false;
    bool startFromSelected = false;
    bool backgroundPictureStretch = false;
    bool backgroundPictureCenter = false;

    std::wstring backgroundPicture;

    int32_t fsSongsPerPage = 0; // columns per slide
    int32_t transition = 0;
    float transitionTime = 0; // seconds
    bool slideProjector = false;
    int32_t slideProjectorDelayMs = 0;

    std::wstring fsFooter;

    int32_t originX = 0; // "Origin": work-area corner of the full-screen monitor
    int32_t originY = 0;

    // The musicians' stage view on a second monitor, the page-turner keys,
    // the per-song font fit and the performance view.
    bool stageView = false;
    int32_t stageOriginX = 0; // "Stage Origin": work-area corner of the stage monitor
    int32_t stageOriginY = 0;
    bool audienceChords = false;
    std::wstring keysNext;     // key sequences in portable text, separated by "; "
    std::wstring keysPrevious;
    bool autoFit = false;
    int32_t autoFitMinPoints = 0;
    bool instantPerformanceView = false;

    LOGFONTW fsFonts[kFontCount] = {};
    COLORREF fsColors[kFontCount] = {};

    bool miniPreview = false;
    bool remindOptionsApplyToPrintList = false;
    bool remindRtfBad = false;

    uint8_t tabDashesWithin = 0;
    uint8_t tabDashesMin = 0;
    uint8_t tabDigitsMin = 0;
    uint8_t tabNotesMin = 0;
    uint8_t tabNotesMax = 0;
    uint8_t tabStrokesMin = 0;
    uint8_t tabStrokesMax = 0;
    bool rhythmNotes = false;

    std::map<std::wstring, std::wstring> dataValues;
};

// The settings store: the record plus the lock that serialises Load and
// Save. There is one per process, reached through TSingleton<TCXPrefs>.
//
// Threads: Load and Save hold the store lock. Worker threads should not read
// members of the shared object while the user-interface thread may assign
// them; they take a Snapshot() (copied under the store lock) and read that.
// Code that assigns members of the shared object while workers run takes
// Lock() around the assignments (and may call Save inside it).
class TCXPrefs : public TCXPrefValues
{
public:
    TCXPrefs();
    ~TCXPrefs() override;

    TCXPrefs(const TCXPrefs&) = delete;
    TCXPrefs& operator=(const TCXPrefs&) = delete;

    // Constructs and loads; used by TSingleton so that no thread ever sees
    // an unloaded record.
    static std::unique_ptr<TCXPrefs> CreateSingleton();

    // Fills every member from the settings store, defaults where a value is
    // absent. On an object that was loaded before, every value read is
    // overwritten and data values are added or replaced, none removed.
    void Load();
    // Writes the members back. Failures are ignored.
    void Save();

    // Locked access to the data-value map. GetDataValue returns a copy so
    // that the result stays valid while another thread changes the map.
    std::wstring GetDataValue(const std::wstring& key) const;
    void SetDataValue(const std::wstring& key, const std::wstring& value);

    TCXPrefValues Snapshot() const;
    std::unique_lock<TCriticalSection> Lock() const { return std::unique_lock<TCriticalSection>(mStoreLock); }

private:
    mutable TCriticalSection mStoreLock;
};

// Converts the text of "Mark Chorus" / "Mark Guitar Comment" into a TMarkStyle
// and back.
int32_t MarkStyleFromText(const std::wstring& text);
std::wstring MarkStyleText(int32_t style);
