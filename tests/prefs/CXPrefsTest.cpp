// The settings record and its store: defaults, the reading rules of stored
// values, fonts, data values, saving and reloading.

#include "prefs/CXPrefs.h"

#include "PrefsTestSupport.h"
#include "platform/Codepage.h"
#include "platform/Files.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Expected default of the keyxpocx02 entry in ExpectDefaults, the major keys first and then the
// minor ones. The map comparison there is on exact text, so the order and the single spaces
// between keys are part of what is tested.
const std::wstring kKeysTranspose =
    L"C G D A E B F# C# F Bb Eb Ab Db Gb Cb Am Em Bm F#m C#m G#m D#m A#m Dm Gm Cm Fm Bbm Ebm Abm";

// The font attributes that differ between the expectations. ExpectFont also checks the quality,
// which has to be the same for every font it is given and so has no member here.
struct TFontExpect
{
    const wchar_t* face;
    // An lfHeight in tenths of a point: 12 points are written 120.
    int32_t height;
    bool italic;
    // 700 is bold. 0 is FW_DONTCARE, so a plain font is expected as 0 and not as 400.
    int32_t weight;
};

void ExpectFont(const LOGFONTW& font, const TFontExpect& e, const char* what)
{
    // The checks below fail on the same source lines for every font, so this label is what tells
    // which one was wrong.
    SCOPED_TRACE(what);
    EXPECT_EQ(FaceName(font), e.face);
    EXPECT_EQ(font.lfHeight, e.height);
    EXPECT_EQ(font.lfItalic, e.italic ? 1 : 0);
    EXPECT_EQ(font.lfWeight, e.weight);
    EXPECT_EQ(font.lfQuality, ANTIALIASED_QUALITY);
}

// Every setting as a first run must see it.
void ExpectDefaults(const TCXPrefValues& p)
{
    // The list serves three states: a first load, a save followed by a load, and a load from a
    // damaged file. A new default therefore also has to survive its own stored form. The checks
    // are not fatal, so one run shows every setting that is off.
    EXPECT_TRUE(p.autoSpace);
    EXPECT_TRUE(p.printChords);
    EXPECT_TRUE(p.printGrids);
    EXPECT_TRUE(p.printUnusedGrids);
    EXPECT_TRUE(p.useCapo);
    EXPECT_EQ(p.maxCapo, 7);
    EXPECT_FALSE(p.doReMi);
    EXPECT_FALSE(p.ukuleleMode);
    EXPECT_FALSE(p.printTableOfContents);
    EXPECT_FALSE(p.debugOutputErrors);
    EXPECT_EQ(p.transpose, 0);

    EXPECT_EQ(p.songsPerPage, 2);
    EXPECT_FLOAT_EQ(p.marginTopInches, 0.75f);
    EXPECT_FLOAT_EQ(p.marginBottomInches, 0.75f);
    EXPECT_FLOAT_EQ(p.marginLeftInches, 0.75f);
    EXPECT_FLOAT_EQ(p.marginRightInches, 0.75f);
    EXPECT_TRUE(p.printUnfriendlyGrids);
    EXPECT_TRUE(p.reorderTitlesAAnThe);
    EXPECT_EQ(p.tocHeading, L"Table of Contents");
    EXPECT_TRUE(p.tableOfContentsPageNumbering);
    EXPECT_TRUE(p.numberPhysicalPagesOnly);
    // Compared with what DefaultSongsFolder returns, not with a literal path, so the test does not
    // depend on where that folder is.
    EXPECT_EQ(p.songsPath.Text(), DefaultSongsFolder());
    EXPECT_FALSE(p.songsPathRecurse);
    EXPECT_TRUE(p.parseComments);
    EXPECT_FALSE(p.nppBetweenSongs);
    EXPECT_FALSE(p.tableOfContentsNpp);
    EXPECT_TRUE(p.hyphens);
    EXPECT_FALSE(p.autoNumberSongs);

    EXPECT_EQ(p.printOverflowTitle, kOverflowTitleSmall);
    EXPECT_FALSE(p.printLikePraiseCharts);
    EXPECT_TRUE(p.wrapRightJustify);
    EXPECT_TRUE(p.wrapChordsAlone);
    EXPECT_FALSE(p.wrapTitles);
    EXPECT_EQ(p.markChorus, kMarkLine);
    EXPECT_EQ(p.markGuitarComment, kMarkNone);
    EXPECT_EQ(p.thickLineWidthPoints, 2);
    EXPECT_EQ(p.output, kOutputPrinter);

    EXPECT_FLOAT_EQ(p.markGuitarCommentSpacingV, 0.25f);
    EXPECT_FLOAT_EQ(p.markGuitarCommentSpacingH, 0.25f);
    EXPECT_FLOAT_EQ(p.chordSpacingLines, 1.0f);
    EXPECT_FLOAT_EQ(p.lyricSpacingLines, 1.0f);
    EXPECT_FLOAT_EQ(p.titleSpacingLines, 1.5f);
    EXPECT_FLOAT_EQ(p.columnSpacingInches, 0.75f);
    EXPECT_FLOAT_EQ(p.columnSpacing2ndInches, 0.0f);
    EXPECT_FLOAT_EQ(p.tabCharsInches, 0.25f);
    EXPECT_TRUE(p.tabstopsMm.empty());
    // 0.6, 0.85 and 0.1 have no exact binary form. EXPECT_FLOAT_EQ allows a few units in the last
    // place, so tiny rounding differences do not fail the test.
    EXPECT_FLOAT_EQ(p.gridMinInches, 0.6f);
    EXPECT_FLOAT_EQ(p.gridMaxInches, 0.85f);
    EXPECT_FLOAT_EQ(p.gridSpacingInches, 0.1f);
    EXPECT_EQ(p.chordSpacingBetweenMinimumPoints, 4);
    EXPECT_EQ(p.chordSpacingBetweenSpacerLength, 3);

    EXPECT_EQ(p.songEncoding, L"UTF-8");
    EXPECT_EQ(p.songEditor, L"");
    EXPECT_EQ(p.footer, L"%l%A %r%G");
    EXPECT_FALSE(p.units);

    // The printer heights can be read as steps from the normal font's 120: title 60 more, subtitle
    // 30 more, chord, both comments and footer 10 less, tab 20 less and grid 30 less.
    // FontsAreBuiltFromSizesAndFacesWhenNotStored moves the base to 100 and shows subtitle and
    // comment moving with it.
    ExpectFont(p.printerFonts[kFontTitle], {L"Arial", 180, false, 700}, "printer title");
    ExpectFont(p.printerFonts[kFontSubtitle], {L"Arial", 150, false, 700}, "printer subtitle");
    ExpectFont(p.printerFonts[kFontNormal], {L"Times New Roman", 120, false, 0}, "printer normal");
    ExpectFont(p.printerFonts[kFontChord], {L"Arial", 110, true, 0}, "printer chord");
    ExpectFont(p.printerFonts[kFontComment], {L"Arial", 110, true, 0}, "printer comment");
    ExpectFont(p.printerFonts[kFontGuitarComment], {L"Arial", 110, true, 0}, "printer guitar comment");
    ExpectFont(p.printerFonts[kFontGrid], {L"Arial", 90, false, 0}, "printer grid");
    ExpectFont(p.printerFonts[kFontTab], {L"Courier New", 100, false, 0}, "printer tab");
    ExpectFont(p.printerFonts[kFontFooter], {L"Arial", 110, true, 0}, "printer footer");
    for (COLORREF c : p.printerColors)
        EXPECT_EQ(c, 0u);

    EXPECT_EQ(p.watermark, L"");
    EXPECT_EQ(p.watermarkXMm, 0.0f);
    EXPECT_EQ(p.watermarkYMm, 0.0f);
    EXPECT_EQ(p.watermarkWMm, 0.0f);
    EXPECT_EQ(p.watermarkHMm, 0.0f);
    EXPECT_EQ(p.devModeOrientation, 0);
    EXPECT_TRUE(p.cssLink);
    // White text on black, while the printer colours above are all black.
    EXPECT_EQ(p.colorForeground, 0x00FFFFFFu);
    EXPECT_EQ(p.colorBackground, 0u);
    EXPECT_EQ(p.marginHorzPercent, 10);
    EXPECT_EQ(p.marginVertPercent, 5);
    EXPECT_EQ(p.tabCharsPercent, 5);
    EXPECT_TRUE(p.blankFirst);
    EXPECT_TRUE(p.blankLast);
    EXPECT_TRUE(p.blankBetweenSongs);
    EXPECT_TRUE(p.showArrows);
    EXPECT_TRUE(p.mouseClickControl);
    EXPECT_FALSE(p.startFromSelected);
    EXPECT_TRUE(p.backgroundPictureStretch);
    EXPECT_TRUE(p.backgroundPictureCenter);
    EXPECT_EQ(p.backgroundPicture, L"");
    EXPECT_EQ(p.fsSongsPerPage, 2);
    EXPECT_EQ(p.transition, 0);
    EXPECT_FLOAT_EQ(p.transitionTime, 0.75f);
    EXPECT_TRUE(p.slideProjector);
    EXPECT_EQ(p.slideProjectorDelayMs, 100);
    EXPECT_EQ(p.fsFooter, L"%l%A %r%G");
    EXPECT_EQ(p.originX, 0);
    EXPECT_EQ(p.originY, 0);
    EXPECT_FALSE(p.stageView);
    EXPECT_EQ(p.stageOriginX, 0);
    EXPECT_EQ(p.stageOriginY, 0);
    EXPECT_TRUE(p.audienceChords);
    EXPECT_EQ(p.keysNext, L"Return; Enter; Space; PgDown; Right; Down");
    EXPECT_EQ(p.keysPrevious, L"Backspace; PgUp; Left; Up");
    EXPECT_FALSE(p.autoFit);
    EXPECT_EQ(p.autoFitMinPoints, 12);
    EXPECT_FALSE(p.instantPerformanceView);

    // The same steps as for the printer, now from a normal font of 180, so the title is 240 and
    // the tab 160. Guitar comment and footer are the exceptions: they are copies of the printer
    // fonts that keep the printer's 110.
    ExpectFont(p.fsFonts[kFontTitle], {L"Arial", 240, false, 700}, "slide title");
    ExpectFont(p.fsFonts[kFontSubtitle], {L"Arial", 210, false, 700}, "slide subtitle");
    ExpectFont(p.fsFonts[kFontNormal], {L"Times New Roman", 180, false, 0}, "slide normal");
    ExpectFont(p.fsFonts[kFontChord], {L"Arial", 170, true, 0}, "slide chord");
    ExpectFont(p.fsFonts[kFontComment], {L"Arial", 170, true, 0}, "slide comment");
    ExpectFont(p.fsFonts[kFontGuitarComment], {L"Arial", 110, true, 0}, "slide guitar comment");
    ExpectFont(p.fsFonts[kFontGrid], {L"Arial", 150, false, 0}, "slide grid");
    ExpectFont(p.fsFonts[kFontTab], {L"Courier New", 160, false, 0}, "slide tab");
    ExpectFont(p.fsFonts[kFontFooter], {L"Arial", 110, true, 0}, "slide footer");
    // With nothing stored, the slide colours equal the foreground default. The "Color Foreground"
    // rows in kReadCases show that a stored foreground reaches the chord colour but not that of
    // the guitar comment.
    for (COLORREF c : p.fsColors)
        EXPECT_EQ(c, 0x00FFFFFFu);

    EXPECT_TRUE(p.miniPreview);
    EXPECT_TRUE(p.remindOptionsApplyToPrintList);
    EXPECT_TRUE(p.remindRtfBad);
    EXPECT_EQ(p.tabDashesWithin, 4);
    EXPECT_EQ(p.tabDashesMin, 4);
    EXPECT_EQ(p.tabDigitsMin, 1);
    EXPECT_EQ(p.tabNotesMin, 1);
    EXPECT_EQ(p.tabNotesMax, 255);
    EXPECT_EQ(p.tabStrokesMin, 0);
    EXPECT_EQ(p.tabStrokesMax, 255);
    EXPECT_TRUE(p.rhythmNotes);

    // The whole map is compared, so a missing, extra or changed entry fails. Keys with an empty
    // default still have an entry, as updtckcx02 and keycxgcx02 show. The example entry is added
    // while the "KeyValue" subkey has no values yet; the DataValues test covers the other case.
    const std::map<std::wstring, std::wstring> map = {
        {L"example", L"An example value"},
        {L"updtckcx02", L""},
        {L"keyxpocx02", kKeysTranspose},
        {L"keygrdcx02", L"C G D A E B F Am Em Bm F#m C#m Dm Gm Cm"},
        {L"keycxgcx02", L""},
        {L"keycpocx02", L"C D E G A B"},
        {L"cxtmplcx02", L"NewSong.txt"},
        {L"ttlfmtcx02", L"%c%t"},
        {L"sbtfmtcx02", L"%c%s"},
        {L"htmcsscx02", L"cx.css"},
    };
    EXPECT_EQ(p.dataValues, map);
}

using TPrefsStoreTest = TFreshSettingsTest;

// Load on an empty store has two effects, checked in turn: it fills the record with defaults and
// it creates the subkeys. The defaults are then saved and read by a second object, which takes
// nothing over from the first, so a default that is spoiled by its own stored form shows up here.
TEST_F(TPrefsStoreTest, FirstRunGivesEveryDefaultAndTheyReadBackAfterSave)
{
    TCXPrefs first;
    first.Load();
    {
        SCOPED_TRACE("first load");
        ExpectDefaults(first);
    }
    // Taken before Save is called, so the subkeys found in it must come from Load.
    const TRegHive created = StoredHive();
    const TRegKey* product = created.Root().OpenKey(kProductKeyPath);
    // Fatal, because product is dereferenced in the loop below.
    ASSERT_NE(product, nullptr);
    for (const wchar_t* sub : {L"Printer", L"HTML", L"Full Screen", L"Import", L"KeyValue"})
        EXPECT_NE(product->OpenKey(sub), nullptr) << "subkey created on first run";

    first.Save();
    TCXPrefs second;
    second.Load();
    SCOPED_TRACE("after save and load");
    ExpectDefaults(second);

    // Load supplies the example by itself when the subkey has no values, so the check on the
    // second object would pass even if nothing had been stored. Only the stored text settles it.
    std::wstring example;
    ASSERT_TRUE(StoredHive()
                    .Root()
                    .OpenKey(L"Software\\Quillfen\\Cantabrix\\KeyValue")
                    ->QueryString(L"example", example));
    EXPECT_EQ(example, L"An example value");
}

// Each value differs from its default, so a setting that Save skips or Load misses comes back as
// the default and fails. A separate object does the loading, since reading back into prefs would
// hide a value that Load left alone.
TEST_F(TPrefsStoreTest, ChangedSettingsSurviveSaveAndLoad)
{
    TCXPrefs prefs;
    prefs.Load();
    // Negative on purpose: the number is stored as four bytes and cut to the member's width on
    // reading, and its sign has to survive that.
    prefs.maxCapo = -3;
    prefs.transpose = 11;
    prefs.output = kOutputRtf;
    prefs.printOverflowTitle = kOverflowTitleLarge;
    prefs.markChorus = kMarkBoxFill;
    prefs.markGuitarComment = kMarkLineTab1;
    prefs.units = true;
    // Quotes and backslashes are what a text file of quoted strings has to escape, so this path
    // comes back changed if writing and reading do not agree on it.
    prefs.songsPath.Assign(L"/home/me/My \"Songs\"\\x");
    // Goes beyond ASCII and, with the clef, beyond 16 bits, where UTF-16 needs a surrogate pair.
    prefs.footer = L"page %p — ünïcödé 𝄞";
    // 1.125 and the 2.5 below are exact in binary, so the checks after loading can use plain
    // equality, even though the time passes through decimal text.
    prefs.marginLeftInches = 1.125f;
    prefs.chordSpacingBetweenMinimumPoints = -7;
    prefs.transitionTime = 2.5f;
    // Above 127, so it survives only as an unsigned value: the member keeps 8 bits, as the row
    // with 300 in kReadCases shows, and a signed byte would turn 250 into -6.
    prefs.slideProjectorDelayMs = 250;
    prefs.originX = -1920;
    prefs.originY = 40;
    prefs.printerColors[kFontChord] = RGB(1, 2, 3);
    prefs.fsColors[kFontTab] = RGB(9, 8, 7);
    prefs.printerFonts[kFontTab].lfHeight = 95;
    SetFaceName(prefs.fsFonts[kFontNormal], L"Liberation Serif");
    prefs.tabStrokesMax = 17;
    prefs.backgroundPicture = L"/pics/bg.png";
    // A free name is stored in the "KeyValue" subkey, while a reserved key such as kKeyStyleFooter
    // has a stored value of its own, so these two lines take different ways through Save and Load.
    prefs.SetDataValue(L"artist", L"Someone");
    prefs.SetDataValue(kKeyStyleFooter, L"font-size: 8pt");
    prefs.Save();

    TCXPrefs loaded;
    loaded.Load();
    EXPECT_EQ(loaded.maxCapo, -3);
    EXPECT_EQ(loaded.transpose, 11);
    EXPECT_EQ(loaded.output, kOutputRtf);
    EXPECT_EQ(loaded.printOverflowTitle, kOverflowTitleLarge);
    EXPECT_EQ(loaded.markChorus, kMarkBoxFill);
    EXPECT_EQ(loaded.markGuitarComment, kMarkLineTab1);
    EXPECT_TRUE(loaded.units);
    EXPECT_EQ(loaded.songsPath.Text(), L"/home/me/My \"Songs\"\\x");
    EXPECT_EQ(loaded.footer, L"page %p — ünïcödé 𝄞");
    EXPECT_EQ(loaded.marginLeftInches, 1.125f);
    EXPECT_EQ(loaded.chordSpacingBetweenMinimumPoints, -7);
    EXPECT_EQ(loaded.transitionTime, 2.5f);
    EXPECT_EQ(loaded.slideProjectorDelayMs, 250);
    EXPECT_EQ(loaded.originX, -1920);
    EXPECT_EQ(loaded.originY, 40);
    EXPECT_EQ(loaded.printerColors[kFontChord], RGB(1, 2, 3));
    EXPECT_EQ(loaded.fsColors[kFontTab], RGB(9, 8, 7));
    EXPECT_EQ(loaded.printerFonts[kFontTab].lfHeight, 95);
    EXPECT_EQ(FaceName(loaded.fsFonts[kFontNormal]), L"Liberation Serif");
    EXPECT_EQ(loaded.tabStrokesMax, 17);
    EXPECT_EQ(loaded.backgroundPicture, L"/pics/bg.png");
    EXPECT_EQ(loaded.GetDataValue(L"artist"), L"Someone");
    // A style typed into the HTML page survives a restart.
    EXPECT_EQ(loaded.GetDataValue(kKeyStyleFooter), L"font-size: 8pt");

    // Looks at the store itself, because the round trip above would pass with any format that Save
    // and Load share. The time must be text with six decimals and the output a word, which Load
    // recognises by its first letter.
    std::wstring stored;
    const TRegHive hive = StoredHive();
    ASSERT_TRUE(hive.Root()
                    .OpenKey(L"Software\\Quillfen\\Cantabrix\\Full Screen")
                    ->QueryString(L"Transition Time", stored));
    EXPECT_EQ(stored, L"2.500000");
    ASSERT_TRUE(hive.Root().OpenKey(L"Software\\Quillfen\\Cantabrix")->QueryString(L"Output", stored));
    EXPECT_EQ(stored, L"RTF");
}

// A stored value as another version or a hand edit may have left it.
struct TStored
{
    // One of the REG_ types. It may be one the setting is not normally stored as, as in the Bin
    // rows for Max Capo.
    uint32_t type;
    std::vector<uint8_t> data;
};
// Gives the text its registry form. The row that stores "12" for Max Capo expects the default
// because the data is not four bytes long: two UTF-16 units and a terminator make six.
TStored Sz(std::wstring_view text)
{
    return {REG_SZ, RegStringBytes(text)};
}
// Four bytes, lowest first, so 300 is stored as 2C 01 00 00.
TStored Dw(uint32_t n)
{
    const auto b = DwordToBytes(n);
    return {REG_DWORD, {b.begin(), b.end()}};
}
// Stores the bit pattern and not the number: 0.5f is 0x3F000000 and goes in as 00 00 00 3F. A
// conversion by value would store 0.
TStored Fl(float f)
{
    return Dw(std::bit_cast<uint32_t>(f));
}
TStored Bin(std::vector<uint8_t> bytes)
{
    return {REG_BINARY, std::move(bytes)};
}

// One stored value and what a single field must hold after Load.
struct TReadCase
{
    const wchar_t* subkey; // below the product key, "" for the product key
    const wchar_t* name;
    TStored stored;
    // A function instead of a pointer to member, so that bools, integers, floats and single array
    // elements all fit one table. The lambda behind it must not capture anything, or it would not
    // convert to this type.
    double (*member)(const TCXPrefValues&);
    // A double holds these integers and floats exactly, so plain equality is enough. Integers are
    // expected as cut to the member's width: 300 in 8 bits is 300 - 256 = 44, 200 in a signed byte
    // is 200 - 256 = -56, and 0x18000 in 16 signed bits is -32768.
    double expected;
};

// The argument is pasted after "p.", so an element such as printerColors[kFontChord] works as well
// as a plain member.
#define MEMBER(m) [](const TCXPrefValues& p) { return double(p.m); }

// For mark styles the rest of the text settles what the first character leaves open:
// "box.fill.0.15" is the filled box and "Box" the plain one, "indent.tab.2" is tab 2 and the other
// two indent texts tab 1, and "line.tab.2" is a plain line. An empty text gives the printer for
// "Output" and the line for a mark. The second column spacing becomes 0 at 75 and just above,
// while 74.5 is kept. Origins need all eight bytes: 80 F8 FF FF is -1920, but those four alone
// give the default 0.
const TReadCase kReadCases[] = {
    // A bool is on exactly when its text starts with y or Y.
    {L"", L"Print Chords", Sz(L"Yes"), MEMBER(printChords), 1},
    {L"", L"Do Re Mi", Sz(L"y"), MEMBER(doReMi), 1},
    {L"", L"Do Re Mi", Sz(L"yellow"), MEMBER(doReMi), 1},
    {L"", L"Print Chords", Sz(L"1"), MEMBER(printChords), 0},
    {L"", L"Print Chords", Sz(L"true"), MEMBER(printChords), 0},
    {L"", L"Print Chords", Sz(L""), MEMBER(printChords), 0},
    {L"", L"Print Chords", Sz(L" yes"), MEMBER(printChords), 0},
    {L"Printer", L"Auto Space", Sz(L"no"), MEMBER(autoSpace), 1}, // never read
    // "Output" by its first character.
    {L"", L"Output", Sz(L"html"), MEMBER(output), kOutputHtml},
    {L"", L"Output", Sz(L"chordpro"), MEMBER(output), kOutputChordPro},
    {L"", L"Output", Sz(L"Rtf"), MEMBER(output), kOutputRtf},
    {L"", L"Output", Sz(L"T"), MEMBER(output), kOutputText},
    {L"", L"Output", Sz(L"PDF"), MEMBER(output), kOutputPrinter},
    {L"", L"Output", Sz(L""), MEMBER(output), kOutputPrinter},
    // "Print Overflow Title": lower case only, "yes" from when it was a bool.
    {L"Printer", L"Print Overflow Title", Sz(L"Large"), MEMBER(printOverflowTitle), kOverflowTitleNone},
    {L"Printer", L"Print Overflow Title", Sz(L"large"), MEMBER(printOverflowTitle), kOverflowTitleLarge},
    {L"Printer", L"Print Overflow Title", Sz(L"yes"), MEMBER(printOverflowTitle), kOverflowTitleSmall},
    {L"Printer", L"Print Overflow Title", Sz(L"no"), MEMBER(printOverflowTitle), kOverflowTitleNone},
    // Mark styles by first character, either case.
    {L"Printer", L"Mark Chorus", Sz(L"box.fill.0.15"), MEMBER(markChorus), kMarkBoxFill},
    {L"Printer", L"Mark Chorus", Sz(L"Box"), MEMBER(markChorus), kMarkBox},
    {L"Printer", L"Mark Chorus", Sz(L"gray box"), MEMBER(markChorus), kMarkGrayBox},
    {L"Printer", L"Mark Chorus", Sz(L"indent.tab.2"), MEMBER(markChorus), kMarkIndentTab2},
    {L"Printer", L"Mark Chorus", Sz(L"indent.tab.1"), MEMBER(markChorus), kMarkIndentTab1},
    {L"Printer", L"Mark Chorus", Sz(L"indent"), MEMBER(markChorus), kMarkIndentTab1},
    {L"Printer", L"Mark Chorus", Sz(L"None"), MEMBER(markChorus), kMarkNone},
    {L"Printer", L"Mark Chorus", Sz(L"thick line"), MEMBER(markChorus), kMarkThickLine},
    {L"Printer", L"Mark Chorus", Sz(L"line.tab.1"), MEMBER(markChorus), kMarkLineTab1},
    {L"Printer", L"Mark Chorus", Sz(L"line.tab.2"), MEMBER(markChorus), kMarkLine},
    {L"Printer", L"Mark Guitar Comment", Sz(L""), MEMBER(markGuitarComment), kMarkLine},
    // Numbers keep the member's width.
    {L"", L"Max Capo", Dw(300), MEMBER(maxCapo), 44},
    {L"", L"Transpose", Dw(0xFFFFFFFE), MEMBER(transpose), -2},
    {L"", L"Transpose", Dw(200), MEMBER(transpose), -56},
    {L"Printer", L"Chord Spacing Between Minimum Points", Dw(0x18000),
     MEMBER(chordSpacingBetweenMinimumPoints), -32768},
    {L"Printer", L"Thick Line Width Points", Dw(0x10005), MEMBER(thickLineWidthPoints), 5},
    {L"Full Screen", L"Slide Projector Delay MS", Dw(300), MEMBER(slideProjectorDelayMs), 44},
    {L"Full Screen", L"Margin Horz Percent", Dw(0x1FF), MEMBER(marginHorzPercent), 255},
    {L"Import", L"Tab Notes Max", Dw(0x1FF), MEMBER(tabNotesMax), 255},
    {L"Import", L"Tab Dashes Within", Dw(256 + 7), MEMBER(tabDashesWithin), 7},
    // The first four bytes are taken whatever the stored type; other sizes give the default.
    {L"", L"Max Capo", Bin({5, 0, 0, 0}), MEMBER(maxCapo), 5},
    {L"", L"Max Capo", Sz(L"12"), MEMBER(maxCapo), 7},
    {L"", L"Max Capo", Bin({5, 0}), MEMBER(maxCapo), 7},
    // Floats are the bytes of the single-precision value.
    {L"Printer", L"Margin Top Inches", Fl(0.5f), MEMBER(marginTopInches), 0.5},
    {L"Printer", L"Column Spacing 2nd Inches", Fl(75.0f), MEMBER(columnSpacing2ndInches), 0},
    {L"Printer", L"Column Spacing 2nd Inches", Fl(75.00005f), MEMBER(columnSpacing2ndInches), 0},
    {L"Printer", L"Column Spacing 2nd Inches", Fl(74.5f), MEMBER(columnSpacing2ndInches), 74.5},
    {L"Printer", L"Column Spacing 2nd Inches", Fl(0.25f), MEMBER(columnSpacing2ndInches), 0.25},
    // Decimal texts: the leading number, 0 when there is none.
    {L"Full Screen", L"Transition Time", Sz(L"1.5"), MEMBER(transitionTime), 1.5},
    {L"Full Screen", L"Transition Time", Sz(L"  2.25 seconds"), MEMBER(transitionTime), 2.25},
    {L"Full Screen", L"Transition Time", Sz(L"fast"), MEMBER(transitionTime), 0},
    {L"Printer", L"Mark Guitar Comment Spacing V", Sz(L"-0.5"), MEMBER(markGuitarCommentSpacingV), -0.5},
    {L"Printer", L"Watermark W mm", Sz(L"120mm"), MEMBER(watermarkWMm), 120},
    // "Units": millimetres by the first character.
    {L"", L"Units", Sz(L"MM"), MEMBER(units), 1},
    {L"", L"Units", Sz(L"inch"), MEMBER(units), 0},
    // Colours: printer ones as 4 binary bytes, slide ones default to the foreground.
    {L"Printer", L"Color Chord", Bin({0x33, 0x22, 0x11, 0x00}), MEMBER(printerColors[kFontChord]), 0x112233},
    {L"Full Screen", L"Color Foreground", Dw(0x00123456), MEMBER(fsColors[kFontChord]), 0x123456},
    {L"Full Screen", L"Color Foreground", Dw(0x00123456), MEMBER(fsColors[kFontGuitarComment]), 0xFFFFFF},
    {L"Full Screen", L"Origin", Bin({0x80, 0xF8, 0xFF, 0xFF, 10, 0, 0, 0}), MEMBER(originX), -1920},
    {L"Full Screen", L"Origin", Bin({0x80, 0xF8, 0xFF, 0xFF}), MEMBER(originX), 0},
    {L"Full Screen", L"Stage Origin", Bin({0x00, 0x05, 0, 0, 20, 0, 0, 0}), MEMBER(stageOriginX), 1280},
    {L"Full Screen", L"Stage Origin", Bin({0x00, 0x05, 0, 0, 20, 0, 0, 0}), MEMBER(stageOriginY), 20},
};

#undef MEMBER

TEST_F(TPrefsStoreTest, StoredValuesAreReadByTheirRules)
{
    for (const TReadCase& c : kReadCases) {
        // gtest has already run SetUp once for this test. Running it again gives each row the
        // state a separate test would start from, so that values stored by earlier rows do not mix
        // with this one.
        SetUp();
        EditStore([&](TRegKey& product) {
            // An empty subkey name has to lead to the product key itself. Type and bytes go in as
            // they are, which lets a row store a mismatch of the two.
            product.CreateKey(c.subkey).SetValue(c.name, c.stored.type, c.stored.data);
        });
        TCXPrefs prefs;
        prefs.Load();
        // The message names the value, since all rows fail on the same line. The names are wide
        // and a narrow stream needs them as UTF-8.
        EXPECT_EQ(c.member(prefs), c.expected)
            << "value \"" << EncodeUtf8(c.name) << "\" in \"" << EncodeUtf8(c.subkey) << "\"";
    }
}

// What counts is whether a value is stored, not whether it has content: "Keys Capo" is stored
// empty and stays empty, although its default is "C D E G A B".
TEST_F(TPrefsStoreTest, TextSettingsAndTabStops)
{
    EditStore([](TRegKey& product) {
        product.SetString(L"Songs Path", L"C:\\Songs");
        product.SetString(L"Keys Capo", L"");
        // The leading number is read and the unit after it ignored, so this value gives a list
        // with the single element 12.5.
        product.CreateKey(L"Printer").SetString(L"Tabstops mm", L"12.5mm");
        product.CreateKey(L"Printer").SetString(L"Footer", L"");
        product.CreateKey(L"HTML").SetString(L"Style Title", L"color: red");
    });
    TCXPrefs prefs;
    prefs.Load();
    EXPECT_EQ(prefs.songsPath.Text(), L"C:\\Songs");
    EXPECT_EQ(prefs.GetDataValue(kKeyKeysCapo), L"");
    EXPECT_EQ(prefs.footer, L""); // stored empty: kept empty until saved
    EXPECT_EQ(prefs.GetDataValue(kKeyStyleTitle), L"color: red");
    EXPECT_EQ(prefs.tabstopsMm, std::vector<float>{12.5f});

    // A reload replaces the tab stop instead of repeating it.
    prefs.Load();
    EXPECT_EQ(prefs.tabstopsMm, std::vector<float>{12.5f});
}

// Save deletes the stored value of an empty footer instead of writing an empty text. The next Load
// finds nothing and falls back to the default, so a cleared footer lasts only until a restart. An
// empty text already in the store is another case, which TextSettingsAndTabStops shows being kept.
TEST_F(TPrefsStoreTest, EmptyFootersAndPicturesAreDeletedAndComeBackAsDefaults)
{
    TCXPrefs prefs;
    prefs.Load();
    prefs.footer.clear();
    prefs.fsFooter.clear();
    prefs.backgroundPicture.clear();
    prefs.SetDataValue(kKeyStyleSong, L"");
    prefs.Save();

    const TRegHive hive = StoredHive();
    const TRegKey* product = hive.Root().OpenKey(kProductKeyPath);
    // Null means that the value does not exist, which is stricter than reading back an empty text.
    EXPECT_EQ(product->OpenKey(L"Printer")->QueryValue(L"Footer"), nullptr);
    EXPECT_EQ(product->OpenKey(L"Full Screen")->QueryValue(L"Footer"), nullptr);
    EXPECT_EQ(product->OpenKey(L"Full Screen")->QueryValue(L"Background Picture"), nullptr);
    EXPECT_EQ(product->OpenKey(L"HTML")->QueryValue(L"Style Song"), nullptr);
    // Values that are only read are never written.
    for (const wchar_t* readOnly : {L"Debug Output Errors", L"Font Normal Size Points", L"Watermark"})
        EXPECT_EQ(product->OpenKey(L"Printer")->QueryValue(readOnly), nullptr);
    // The loop looked for this name below "Printer" only, so the product key is checked on its
    // own.
    EXPECT_EQ(product->QueryValue(L"Debug Output Errors"), nullptr);

    TCXPrefs restarted;
    restarted.Load();
    EXPECT_EQ(restarted.footer, L"%l%A %r%G");
    EXPECT_EQ(restarted.fsFooter, L"%l%A %r%G");
}

// A font comes from its LogFont value when that is usable and is otherwise built with the height
// (base + delta) * 10. With the base 10, chord is (10 + 2) * 10 = 120 and title (10 - 1) * 10 =
// 90. Subtitle and comment have no stored delta and use the built-in +3 and -1, giving 130 and 90.
// The alternate face replaces Arial but leaves the normal font's Times New Roman.
TEST_F(TPrefsStoreTest, FontsAreBuiltFromSizesAndFacesWhenNotStored)
{
    LOGFONTW stored{};
    // Sizes built from whole points are multiples of 10, so a height of 333 can only come from the
    // stored record.
    stored.lfHeight = 333;
    SetFaceName(stored, L"Liberation Mono");
    const auto storedBytes = LogFontToBytes(stored);
    EditStore([&](TRegKey& product) {
        TRegKey& printer = product.CreateKey(L"Printer");
        printer.SetDword(L"Font Normal Size Points", 10);
        printer.SetString(L"Font Alternate Face", L"Verdana");
        printer.SetDword(L"Font Chord Size Delta", 2);
        printer.SetDword(L"Font Title Size Delta", 0xFFFFFFFF); // -1
        // A font record longer than 92 bytes is not a font.
        printer.SetBinary(L"LogFont Comment", std::vector<uint8_t>(100, 0x41));
        printer.SetBinary(L"LogFont Tab", storedBytes);
        TRegKey& slides = product.CreateKey(L"Full Screen");
        slides.SetDword(L"Font Normal Size Points", 30);
        slides.SetBinary(L"LogFont Grid", storedBytes);
    });
    TCXPrefs prefs;
    prefs.Load();
    ExpectFont(prefs.printerFonts[kFontNormal], {L"Times New Roman", 100, false, 0}, "normal");
    ExpectFont(prefs.printerFonts[kFontChord], {L"Verdana", 120, true, 0}, "chord");
    ExpectFont(prefs.printerFonts[kFontTitle], {L"Verdana", 90, false, 700}, "title");
    ExpectFont(prefs.printerFonts[kFontSubtitle], {L"Verdana", 130, false, 700}, "subtitle");
    ExpectFont(prefs.printerFonts[kFontComment], {L"Verdana", 90, true, 0}, "comment built, not read");
    // Compared as a whole: a stored font is taken as it is, without the antialiased quality that
    // ExpectFont demands of the built ones.
    EXPECT_EQ(prefs.printerFonts[kFontTab], stored);
    // Slides: copies of the printer fonts with sizes from their own base.
    ExpectFont(prefs.fsFonts[kFontTitle], {L"Verdana", 360, false, 700}, "slide title");
    // The slide base is 30, so title and subtitle are (30 + 6) * 10 = 360 and (30 + 3) * 10 = 330.
    // The printer's title delta of -1 plays no part here, while the alternate face does come along
    // with the copy.
    ExpectFont(prefs.fsFonts[kFontSubtitle], {L"Verdana", 330, false, 700}, "slide subtitle");
    // Guitar comment and footer stay at the printer's 90 in spite of the slide base.
    ExpectFont(prefs.fsFonts[kFontGuitarComment], {L"Verdana", 90, true, 0}, "slide guitar comment");
    ExpectFont(prefs.fsFonts[kFontFooter], {L"Verdana", 90, true, 0}, "slide footer");
    EXPECT_EQ(prefs.fsFonts[kFontGrid], stored);
    // The printer tab was read from its record, so the slide copy has the face Liberation Mono,
    // but its height is worked out anew: (30 - 2) * 10 = 280 and not 333.
    EXPECT_EQ(prefs.fsFonts[kFontTab].lfHeight, 280);
    EXPECT_EQ(FaceName(prefs.fsFonts[kFontTab]), L"Liberation Mono");
}

// The first UTF-16 unit of the face tells the two forms apart. Here its bytes are 9A 62, so the
// high byte is not zero and the name is converted; "Arial" starts with 41 00 and is left alone. In
// code page 437, 9A is Ü and E1 is ß.
TEST_F(TPrefsStoreTest, EightBitFaceNamesAreConvertedFromTheOemCodePage)
{
    // Older versions stored "Übermaß" as single bytes of code page 437.
    std::vector<uint8_t> bytes(92, 0);
    bytes[0] = 120; // lfHeight
    const uint8_t face[] = {0x9A, 'b', 'e', 'r', 'm', 'a', 0xE1};
    // The face starts at byte 28 of the record. Seven bytes are copied, and the zeros already
    // behind them end the name.
    std::memcpy(&bytes[28], face, sizeof face);
    // A face whose first unit has a zero high byte is already UTF-16.
    LOGFONTW wide{};
    SetFaceName(wide, L"Arial");
    const auto wideBytes = LogFontToBytes(wide);
    EditStore([&](TRegKey& product) {
        product.CreateKey(L"Printer").SetBinary(L"LogFont Normal", bytes);
        product.CreateKey(L"Full Screen").SetBinary(L"LogFont Chord", bytes);
        product.CreateKey(L"Printer").SetBinary(L"LogFont Chord", wideBytes);
    });
    TCXPrefs prefs;
    prefs.Load();
    EXPECT_EQ(FaceName(prefs.printerFonts[kFontNormal]), L"Übermaß");
    EXPECT_EQ(prefs.printerFonts[kFontNormal].lfHeight, 120);
    // The slide font has a record of its own, so the conversion is tested for both groups of
    // fonts.
    EXPECT_EQ(FaceName(prefs.fsFonts[kFontChord]), L"Übermaß");
    EXPECT_EQ(FaceName(prefs.printerFonts[kFontChord]), L"Arial");
}

TEST_F(TPrefsStoreTest, DataValues)
{
    // Non-text values are skipped, and their presence stops the example entry.
    EditStore([](TRegKey& product) { product.CreateKey(L"KeyValue").SetDword(L"number", 3); });
    TCXPrefs prefs;
    prefs.Load();
    EXPECT_EQ(prefs.dataValues.count(L"example"), 0u);
    EXPECT_EQ(prefs.dataValues.count(L"number"), 0u);

    // Long names and long values do not end the reading of the rest.
    const std::wstring longName(300, L'n'), longValue(5000, L'v');
    // Adds to the store that the first EditStore left, so the number is still in the subkey when
    // Load runs again.
    EditStore([&](TRegKey& product) {
        TRegKey& kv = product.CreateKey(L"KeyValue");
        kv.SetString(longName, L"x");
        kv.SetString(L"big", longValue);
        kv.SetString(L"after", L"read");
    });
    prefs.SetDataValue(L"only in memory", L"kept");
    prefs.Load();
    EXPECT_EQ(prefs.GetDataValue(longName), L"x");
    EXPECT_EQ(prefs.GetDataValue(L"big"), longValue);
    EXPECT_EQ(prefs.GetDataValue(L"after"), L"read");
    EXPECT_EQ(prefs.GetDataValue(L"only in memory"), L"kept"); // a reload removes nothing
    // An unknown name reads as empty text, so GetDataValue cannot tell it from an entry that is
    // empty; the count calls above can.
    EXPECT_EQ(prefs.GetDataValue(L"absent"), L"");

    // Reserved keys live in their own values, never in "KeyValue".
    prefs.SetDataValue(kKeyKeysTranspose, L"C D");
    prefs.SetDataValue(kKeyFormatFooter, L"%t");
    prefs.Save();
    const TRegHive hive = StoredHive();
    const TRegKey* kv = hive.Root().OpenKey(L"Software\\Quillfen\\Cantabrix\\KeyValue");
    ASSERT_NE(kv, nullptr);
    // This is the map key behind kKeyKeysTranspose. Its text must turn up as "Keys Transpose" in
    // the product key instead, which the end of the test checks.
    EXPECT_EQ(kv->QueryValue(L"keyxpocx02"), nullptr);
    EXPECT_EQ(kv->QueryValue(L"ftrfmtcx02"), nullptr);
    EXPECT_EQ(kv->QueryValue(L"number"), nullptr); // the subkey is rewritten from the map
    std::wstring text;
    EXPECT_TRUE(kv->QueryString(L"only in memory", text));
    EXPECT_TRUE(hive.Root().OpenKey(kProductKeyPath)->QueryString(L"Keys Transpose", text));
    EXPECT_EQ(text, L"C D");
}

// The record must come out as on a first run, and saving must work again afterwards. The kept copy
// is looked for only after Save, so the test leaves open whether Load or Save makes it.
TEST_F(TPrefsStoreTest, DamagedSettingsFileGivesDefaultsAndIsKept)
{
    const std::filesystem::path file = TRegHive::DefaultFile();
    // An output stream can create the file but not the folders above it.
    std::filesystem::create_directories(file.parent_path());
    {
        // The inner block closes the stream, so the bytes are on disk before Load opens the file.
        std::ofstream out(file, std::ios::binary);
        out << "\x01\x02 this is not a settings file [[[ \"\"\"= \xff\xfe";
    }
    TCXPrefs prefs;
    prefs.Load();
    ExpectDefaults(prefs);

    prefs.maxCapo = 3;
    prefs.Save();
    bool keptCopy = false;
    // Only the start of the copy's name is fixed here, so the folder is searched and one match is
    // enough to set the flag.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        keptCopy |= entry.path().filename().string().starts_with("settings.reg.damaged-");
    EXPECT_TRUE(keptCopy);
    TCXPrefs reloaded;
    reloaded.Load();
    // The default is 7, so 3 proves that the newly saved file can be read.
    EXPECT_EQ(reloaded.maxCapo, 3);
}

// Needs no store, since TCXPrefValues is only the data. Text, list and map are all changed in the
// original after the copy, because each would show the change if the two records shared it.
TEST(TPrefValuesTest, CopyIsAnIndependentSnapshot)
{
    TCXPrefValues original;
    original.footer = L"a";
    original.tabstopsMm = {1.0f};
    original.SetDataValue(L"k", L"v");
    const TCXPrefValues copy = original;
    original.footer = L"b";
    original.tabstopsMm.push_back(2.0f);
    original.SetDataValue(L"k", L"w");
    EXPECT_EQ(copy.footer, L"a");
    EXPECT_EQ(copy.tabstopsMm, std::vector<float>{1.0f});
    EXPECT_EQ(copy.GetDataValue(L"k"), L"v");
    // The addresses are compared, not the texts. GetDataValue returns a reference, so a missing
    // name needs some string to refer to, and it must be the same one for both records and for
    // different names.
    EXPECT_EQ(&copy.GetDataValue(L"none"), &original.GetDataValue(L"other")); // one shared empty string
}

// Holds in this direction only: several texts can mean one style, as "indent" and "indent.tab.1"
// do, so a text need not come back as it was.
TEST(TMarkStyleTest, EveryStyleReadsBackFromItsText)
{
    // Relies on the style constants being consecutive, with kMarkNone first and kMarkLineTab1
    // last. A style added after the last one is not covered until this bound moves.
    for (int32_t style = kMarkNone; style <= kMarkLineTab1; ++style)
        EXPECT_EQ(MarkStyleFromText(MarkStyleText(style)), style) << EncodeUtf8(MarkStyleText(style));
}

} // namespace
