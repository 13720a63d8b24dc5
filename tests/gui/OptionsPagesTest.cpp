// The pages of the options sheet, each through its controls: what they show,
// the lists they offer, their enabling rules and what OK stores.

#include "OptionsTestSupport.h"

#include "options/OptionsPrinterPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include <cstring>

namespace {

// Works through the page as a user would, presses OK and then checks a separate set of values from
// Reloaded(), so a setting that changed only in memory would not pass. Controls are addressed by
// page and number together, because numbers repeat between pages: 1027 is the songs folder here
// and a tab width on the Full Screen page.
TEST_F(TOptionsTest, GeneralPageStoresEverySetting)
{
    // Lower case on purpose. It does not match "UTF-8", so box 1154 starts clear, and OK later
    // stores "ANSI" although the test never touches that box.
    prefs.songEncoding = L"utf-8";
    Open(P::kPageGeneral);
    EXPECT_TRUE(Checked(P::kPageGeneral, 1045));  // printer
    EXPECT_TRUE(Checked(P::kPageGeneral, 1049));  // never answered: checked
    EXPECT_FALSE(Checked(P::kPageGeneral, 1154)); // only "UTF-8" exactly
    EXPECT_FALSE(Checked(P::kPageGeneral, 1037));

    // Order matters from here: 1113 has to be clicked before 1194 and 1125, which are disabled
    // while the table of contents is switched off.
    Click(P::kPageGeneral, 1048); // ChordPro
    Click(P::kPageGeneral, 1153);
    Click(P::kPageGeneral, 1113);
    Type(P::kPageGeneral, 1194, "Songs");
    Click(P::kPageGeneral, 1125);
    Click(P::kPageGeneral, 1128);
    Click(P::kPageGeneral, 1015);
    Type(P::kPageGeneral, 1028, "/usr/bin/kate");
    Click(P::kPageGeneral, 1182);
    Click(P::kPageGeneral, 1040);
    ASSERT_TRUE(PressOk());

    // The flags are expected in the state the clicks left them in, so some end false and others
    // true. A new click above needs its own expectation here.
    const TCXPrefValues stored = Reloaded();
    EXPECT_EQ(stored.output, kOutputChordPro);
    EXPECT_FALSE(stored.reorderTitlesAAnThe);
    EXPECT_TRUE(stored.printTableOfContents);
    EXPECT_EQ(stored.tocHeading, L"Songs");
    EXPECT_FALSE(stored.tableOfContentsPageNumbering);
    EXPECT_TRUE(stored.tableOfContentsNpp);
    EXPECT_TRUE(stored.autoNumberSongs);
    EXPECT_EQ(stored.songEditor, L"/usr/bin/kate");
    EXPECT_TRUE(stored.songsPathRecurse);
    EXPECT_FALSE(stored.miniPreview);
    EXPECT_EQ(stored.songEncoding, L"ANSI");
    // Box 1049 was left alone. It was shown checked without a stored answer, and OK turns that
    // into an explicit "yes".
    EXPECT_EQ(stored.GetDataValue(kKeyRemindUpdateCheck), L"yes");
}

// Both boxes stand for a text setting that can hold more than two values. The encoding box is
// checked for exactly "UTF-8", the update box is clear for exactly "no", and case counts in both.
// OK writes one of the two known texts back, so "utf-8" becomes "ANSI" and "No" becomes "yes".
TEST_F(TOptionsTest, EncodingAndUpdateBoxesFollowTheirExactTexts)
{
    const struct
    {
        const wchar_t* encoding;
        const wchar_t* update;
        bool utf8Checked;
        bool updateChecked;
        const wchar_t* encodingStored;
        const wchar_t* updateStored;
    } cases[] = {
        {L"UTF-8", L"no", true, false, L"UTF-8", L"no"},
        {L"utf-8", L"", false, true, L"ANSI", L"yes"},
        {L"ANSI", L"No", false, true, L"ANSI", L"yes"},
    };
    // The values are set before Open because the new sheet fills its controls from them. Each pass
    // therefore starts from its own row and not from what the previous OK stored.
    for (const auto& c : cases) {
        prefs.songEncoding = c.encoding;
        prefs.SetDataValue(kKeyRemindUpdateCheck, c.update);
        Open(P::kPageGeneral);
        EXPECT_EQ(Checked(P::kPageGeneral, 1154), c.utf8Checked);
        EXPECT_EQ(Checked(P::kPageGeneral, 1049), c.updateChecked);
        ASSERT_TRUE(PressOk());
        EXPECT_EQ(prefs.songEncoding, c.encodingStored);
        EXPECT_EQ(prefs.GetDataValue(kKeyRemindUpdateCheck), c.updateStored);
    }
}

// A new songs folder, whether picked or typed, checks the rescan box 1037. Choosing a song editor
// goes through another prompt and must leave the folder text alone.
TEST_F(TOptionsTest, SongsFolderChangesCheckRescan)
{
    Open(P::kPageGeneral);
    // A cancelled chooser changes nothing.
    const QString before = Text(P::kPageGeneral, 1027);
    // No folder answer has been set yet, so the prompt behaves as cancelled. It still records its
    // title and starting folder, which are checked next.
    Click(P::kPageGeneral, 1029);
    EXPECT_EQ(prompts.folderTitle, "Please choose the folder where your song files are located:");
    EXPECT_EQ(prompts.folderStart, before);
    EXPECT_FALSE(Checked(P::kPageGeneral, 1037));

    prompts.folderAnswer = QStringLiteral("/srv/songs");
    Click(P::kPageGeneral, 1029);
    EXPECT_EQ(Text(P::kPageGeneral, 1027), "/srv/songs");
    EXPECT_TRUE(Checked(P::kPageGeneral, 1037));
    ASSERT_TRUE(PressOk());
    // The sheet object outlives its closing, so the rescan choice can still be asked for after OK.
    EXPECT_TRUE(sheet->RescanChecked());
    EXPECT_EQ(prefs.songsPath.Text(), L"/srv/songs");

    // A second sheet starts with the box clear again, which makes the typed change below a test of
    // its own.
    Open(P::kPageGeneral);
    Type(P::kPageGeneral, 1027, "/srv/other");
    EXPECT_TRUE(Checked(P::kPageGeneral, 1037));

    Type(P::kPageGeneral, 1028, "/opt/editor/run");
    prompts.fileAnswer = QStringLiteral("/usr/bin/gedit");
    Click(P::kPageGeneral, 1030);
    // Programs are offered, starting from the editor typed so far.
    EXPECT_EQ(prompts.programsAsked, QStringList{"/opt/editor/run"});
    // The editor is asked for through the program prompt. An empty filter list shows that the
    // ordinary file prompt was not used, although both take their reply from fileAnswer.
    EXPECT_TRUE(prompts.fileFilters.isEmpty());
    EXPECT_EQ(Text(P::kPageGeneral, 1028), "/usr/bin/gedit");
    EXPECT_EQ(Text(P::kPageGeneral, 1027), "/srv/other"); // kept while browsing
}

// Box 1113 governs the heading 1194 and the page numbering box 1125. Box 1128 does not depend on
// it and stays enabled even when no table of contents is printed.
TEST_F(TOptionsTest, TableOfContentsBoxEnablesItsText)
{
    prefs.printTableOfContents = false;
    Open(P::kPageGeneral);
    EXPECT_FALSE(Control<QLineEdit>(P::kPageGeneral, 1194)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(P::kPageGeneral, 1125)->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(P::kPageGeneral, 1128)->isEnabled());
    Click(P::kPageGeneral, 1113);
    EXPECT_TRUE(Control<QLineEdit>(P::kPageGeneral, 1194)->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(P::kPageGeneral, 1125)->isEnabled());
}

// Two boxes switch other controls on: 1013 (print chords) the controls in chordsGroup, and 1015
// (use capo) the highest capo 1144. The smallest grid size 1200 stays enabled with both off. Once
// enabled, the controls are changed and stored.
TEST_F(TOptionsTest, ChordsPageEnablingAndStoring)
{
    prefs.printChords = false;
    prefs.useCapo = false;
    prefs.SetDataValue(kKeyChordsNoGrids, L"N.C.");
    Open(P::kPageChords);
    // The controls that follow box 1013. They are checked as a group before and after the click,
    // and the number is printed on failure to tell which one broke the rule.
    const int chordsGroup[] = {1014, 1016, 1156, 1018, 1017, 1143};
    for (int id : chordsGroup)
        EXPECT_FALSE(Control<QWidget>(P::kPageChords, id)->isEnabled()) << id;
    EXPECT_FALSE(Control<QWidget>(P::kPageChords, 1144)->isEnabled());
    EXPECT_FALSE(Control<QWidget>(P::kPageChords, 1141)->isEnabled());
    EXPECT_EQ(Text(P::kPageChords, 1141), "C G D A E B F Am Em Bm F#m C#m Dm Gm Cm");
    EXPECT_TRUE(Control<QWidget>(P::kPageChords, 1200)->isEnabled());

    // Both switches go on first, since the controls used below are disabled until then.
    Click(P::kPageChords, 1013);
    Click(P::kPageChords, 1015);
    for (int id : chordsGroup)
        EXPECT_TRUE(Control<QWidget>(P::kPageChords, id)->isEnabled()) << id;
    EXPECT_TRUE(Control<QWidget>(P::kPageChords, 1144)->isEnabled());

    Click(P::kPageChords, 1018); // ukulele
    Click(P::kPageChords, 1017); // only friendly keys
    Click(P::kPageChords, 1016); // do-re-mi
    Click(P::kPageChords, 1014); // no grids
    EXPECT_EQ(Text(P::kPageChords, 1143), "N.C.");
    Type(P::kPageChords, 1143, "N.C. X");
    Type(P::kPageChords, 1199, "1.25");
    // The editor opens for the mode chosen on the page, not the stored one.
    Click(P::kPageChords, 1145);
    // The single true is the ukulele mode clicked a moment ago. OK has not been pressed, so prefs
    // cannot be its source, and one entry means the editor was opened once.
    EXPECT_EQ(prompts.customChords, std::vector<bool>{true});
    ASSERT_TRUE(PressOk());

    const TCXPrefValues stored = Reloaded();
    EXPECT_TRUE(stored.printChords);
    // Boxes 1014 and 1017 are worded as restrictions while their fields are permissions. Clicking
    // "no grids" therefore ends as printGrids false, and "only friendly keys" as
    // printUnfriendlyGrids false.
    EXPECT_FALSE(stored.printGrids);
    EXPECT_TRUE(stored.ukuleleMode);
    EXPECT_FALSE(stored.printUnfriendlyGrids);
    EXPECT_TRUE(stored.doReMi);
    EXPECT_TRUE(stored.useCapo);
    EXPECT_EQ(stored.GetDataValue(kKeyChordsNoGrids), L"N.C. X");
    EXPECT_FLOAT_EQ(stored.gridMaxInches, 1.25f);
    // Not edited above: the smallest grid size must pass through its text field and back without
    // changing.
    EXPECT_FLOAT_EQ(stored.gridMinInches, 0.6f);
}

// The list offers five layouts whose positions differ from the stored numbers: positions 0 to 4
// stand for 1, 2, 4, 10 and 20. A stored number outside these, such as 3, shows the first layout,
// and OK then replaces it with 1.
TEST_F(TOptionsTest, PageLayoutListShowsPicturesAndStoresItsValues)
{
    prefs.songsPerPage = 3;
    Open(P::kPagePrinter);
    auto* box = Control<QComboBox>(P::kPagePrinter, 1122);
    ASSERT_EQ(box->count(), 5);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(box->itemText(0), "One discrete cell per page");
    EXPECT_EQ(box->itemText(4), "Two flowing columns per page");
    // The pictures have a fixed size of 31 by 33 pixels, and each list entry must carry an icon.
    for (int i = 0; i < 5; ++i) {
        const QPixmap picture = PageLayoutPicture(i);
        EXPECT_EQ(picture.size(), QSize(31, 33));
        EXPECT_FALSE(box->itemIcon(i).isNull());
    }
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(prefs.songsPerPage, 1);

    // Indexed by list position. Each pass opens on one value and picks the next, so loading and
    // storing are both checked for all five; the last pass starts at 20 and wraps round to 1.
    const int values[] = {1, 2, 4, 10, 20};
    for (int i = 0; i < 5; ++i) {
        prefs.songsPerPage = values[i];
        Open(P::kPagePrinter);
        box = Control<QComboBox>(P::kPagePrinter, 1122);
        EXPECT_EQ(box->currentIndex(), i);
        box->setCurrentIndex((i + 1) % 5);
        ASSERT_TRUE(PressOk());
        EXPECT_EQ(prefs.songsPerPage, values[(i + 1) % 5]);
    }
}

// The format lists can be edited and offer presets. A stored text that is not a preset is put in
// front of them and selected; one that is a preset is selected where it stands, and the list does
// not grow.
TEST_F(TOptionsTest, FormatListsPutTheCurrentValueFirstUnlessItIsAPreset)
{
    prefs.SetDataValue(kKeyFormatTitle, L"%c%t (%A)");
    prefs.SetDataValue(kKeyFormatSubtitle, L"");
    prefs.footer = L"%l%A %r%G";
    prefs.fsFooter = L"%l%T %r%A";
    Open(P::kPagePrinter);
    auto* title = Control<QComboBox>(P::kPagePrinter, 1185);
    // Five entries: the stored text at position 0, followed by four presets that each move down by
    // one.
    ASSERT_EQ(title->count(), 5);
    EXPECT_EQ(title->currentIndex(), 0);
    EXPECT_EQ(title->itemText(0), "%c%t (%A)");
    EXPECT_EQ(title->itemText(4), "%l%T %?A\"(%A)\"");
    auto* subtitle = Control<QComboBox>(P::kPagePrinter, 1184);
    EXPECT_EQ(subtitle->count(), 3);
    EXPECT_EQ(subtitle->currentIndex(), 0);
    EXPECT_EQ(subtitle->currentText(), "");
    auto* footer = Control<QComboBox>(P::kPagePrinter, 1183);
    EXPECT_EQ(footer->count(), 3);
    // The stored footer is itself a preset, so it is found at position 2 and the list keeps its
    // three entries.
    EXPECT_EQ(footer->currentIndex(), 2);
    GoTo(P::kPageFullScreen);
    auto* fsFooter = Control<QComboBox>(P::kPageFullScreen, 1183);
    EXPECT_EQ(fsFooter->count(), 3);
    EXPECT_EQ(fsFooter->currentIndex(), 1);

    // Any typed text is stored unchanged.
    GoTo(P::kPagePrinter);
    // Position 3 counts the stored text in front, so this is the third preset, "%c%T". The box
    // pointers fetched earlier still work after the page changes, because the same sheet keeps its
    // pages.
    title->setCurrentIndex(3);
    Type(subtitle->lineEdit(), "%c%s!");
    footer->setCurrentIndex(0);
    ASSERT_TRUE(PressOk());
    const TCXPrefValues stored = Reloaded();
    EXPECT_EQ(stored.GetDataValue(kKeyFormatTitle), L"%c%T");
    EXPECT_EQ(stored.GetDataValue(kKeyFormatSubtitle), L"%c%s!");
    EXPECT_EQ(stored.footer, L"%l%A %r%G"); // an empty footer reads back as the default
    EXPECT_EQ(prefs.footer, L"");
}

// A box with two states edits a setting with three. Left alone, it keeps Large; clearing it gives
// None; checking it from None gives Small. OK must therefore look at the previous mode as well as
// the box, or a Large title would shrink whenever the page was stored.
TEST_F(TOptionsTest, OverflowTitleKeepsLargeWhileChecked)
{
    const struct
    {
        int32_t mode;
        bool click;
        int32_t stored;
    } cases[] = {{kOverflowTitleLarge, false, kOverflowTitleLarge},
                 {kOverflowTitleLarge, true, kOverflowTitleNone},
                 {kOverflowTitleNone, true, kOverflowTitleSmall},
                 {kOverflowTitleSmall, false, kOverflowTitleSmall}};
    for (const auto& c : cases) {
        prefs.printOverflowTitle = c.mode;
        Open(P::kPagePrinter);
        EXPECT_EQ(Checked(P::kPagePrinter, 1116), c.mode != kOverflowTitleNone);
        if (c.click)
            Click(P::kPagePrinter, 1116);
        ASSERT_TRUE(PressOk());
        EXPECT_EQ(prefs.printOverflowTitle, c.stored);
    }
    // The last row leaves Small in prefs, which is the value expected in the saved settings.
    EXPECT_EQ(Reloaded().printOverflowTitle, kOverflowTitleSmall);
}

// Covers the remaining printer settings: the chorus marking, three boxes and four spacings, all
// read back after saving.
TEST_F(TOptionsTest, PrinterPageStoresMarksSpacingAndFlags)
{
    Open(P::kPagePrinter);
    auto* marks = Control<QComboBox>(P::kPagePrinter, 1139);
    ASSERT_EQ(marks->count(), 9);
    EXPECT_EQ(marks->itemText(0), "No marking");
    EXPECT_EQ(marks->itemText(8), "Line with single tab indent");
    // The list position is compared with the marking constant directly, so the order of the nine
    // entries has to match the constants. Inserting or sorting entries would store the wrong
    // marking.
    EXPECT_EQ(marks->currentIndex(), kMarkLine);
    marks->setCurrentIndex(kMarkBoxFill);
    Click(P::kPagePrinter, 1155);
    Click(P::kPagePrinter, 1140);
    Click(P::kPagePrinter, 1124);
    // Number 1030 is a spacing field on this page but the editor's browse button on the General
    // page, so the page argument decides which control is meant.
    Type(P::kPagePrinter, 1021, "1.25");
    Type(P::kPagePrinter, 1022, "0.9");
    Type(P::kPagePrinter, 1030, "0.5");
    Type(P::kPagePrinter, 1123, "0.2");
    ASSERT_TRUE(PressOk());
    const TCXPrefValues stored = Reloaded();
    EXPECT_EQ(stored.markChorus, kMarkBoxFill);
    EXPECT_TRUE(stored.nppBetweenSongs);
    EXPECT_TRUE(stored.wrapTitles);
    EXPECT_FALSE(stored.numberPhysicalPagesOnly);
    EXPECT_FLOAT_EQ(stored.lyricSpacingLines, 1.25f);
    EXPECT_FLOAT_EQ(stored.chordSpacingLines, 0.9f);
    EXPECT_FLOAT_EQ(stored.columnSpacingInches, 0.5f);
    EXPECT_FLOAT_EQ(stored.columnSpacing2ndInches, 0.2f);
}

// Each Fonts button hands the dialog its own page's working fonts and offers the other page's as a
// copy source. Edits stay in the working copies until OK, yet the other page's dialog already sees
// them.
TEST_F(TOptionsTest, FontsButtonsEditTheWorkingCopiesWithTheOtherPageAsCopySource)
{
    prefs.colorBackground = RGB(0, 0, 0x40);
    Open(P::kPagePrinter);
    // Stands in for a user who edits the fonts and accepts. The changes made to the request become
    // the page's working fonts.
    prompts.fontsAnswer = [](TFontsRequest& r) {
        r.fonts[kFontTitle].lfHeight = 333;
        r.colors[kFontChord] = RGB(0xC0, 0, 0);
    };
    Click(P::kPagePrinter, 1129);
    ASSERT_EQ(prompts.fontRequests.size(), 1u);
    const TFontsRequest& printer = prompts.fontRequests[0];
    EXPECT_EQ(printer.caption, "Printer Font Settings");
    EXPECT_EQ(printer.copyLabel, "Copy font settings (except color) from Full Screen options settings");
    ASSERT_NE(printer.copySources, nullptr);
    // The Full Screen page has not been opened or edited yet, so the fonts offered for copying
    // must still equal the stored ones, byte for byte.
    EXPECT_EQ(std::memcmp(printer.copySources, prefs.fsFonts, sizeof prefs.fsFonts), 0);
    // Printer fonts come without a background colour. The full screen request below does carry
    // one, taken from the page's own setting.
    EXPECT_FALSE(printer.background.has_value());

    GoTo(P::kPageFullScreen);
    prompts.fontsAnswer = [](TFontsRequest& r) { r.fonts[kFontNormal].lfHeight = 444; };
    Click(P::kPageFullScreen, 1129);
    ASSERT_EQ(prompts.fontRequests.size(), 2u);
    const TFontsRequest& slides = prompts.fontRequests[1];
    EXPECT_EQ(slides.caption, "Full Screen Font Settings");
    EXPECT_EQ(slides.copyLabel, "Copy font settings (except color) from Printer options settings");
    ASSERT_NE(slides.copySources, nullptr);
    // The printer page's working fonts, edited but not yet stored.
    EXPECT_EQ(slides.copySources[kFontTitle].lfHeight, 333);
    EXPECT_EQ(slides.background, RGB(0, 0, 0x40));

    // A cancelled fonts dialog changes nothing.
    prompts.fontsAnswer = nullptr;
    // With no answer set the dialog counts as cancelled. The height 444 from the accepted dialog
    // before it must survive, as the checks after OK show.
    Click(P::kPageFullScreen, 1129);
    ASSERT_TRUE(PressOk());
    const TCXPrefValues stored = Reloaded();
    EXPECT_EQ(stored.printerFonts[kFontTitle].lfHeight, 333);
    EXPECT_EQ(stored.printerColors[kFontChord], RGB(0xC0, 0, 0));
    EXPECT_EQ(stored.fsFonts[kFontNormal].lfHeight, 444);
}

// Both pages open the same document, 4202. The prompts collect the calls in order, so two entries
// also show that each click opened it once.
TEST_F(TOptionsTest, PrinterAndSlideHelpButtonsShowTheFormattingCodes)
{
    Open(P::kPagePrinter);
    Click(P::kPagePrinter, 1186);
    GoTo(P::kPageFullScreen);
    Click(P::kPageFullScreen, 1186);
    EXPECT_EQ(prompts.helpDocuments, (std::vector<int>{4202, 4202}));
}

// Radio buttons 1052 and 1053 choose between a linked style sheet and embedded styles, and the
// fields of the unused choice become read-only. The page footer 1035 belongs to neither and can be
// edited in both modes.
TEST_F(TOptionsTest, HtmlPageLinkedOrEmbeddedStyles)
{
    prefs.cssLink = true;
    prefs.SetDataValue(kKeyStyleChord, L"color: red");
    Open(P::kPageHtml);
    EXPECT_TRUE(Checked(P::kPageHtml, 1052));
    EXPECT_EQ(Text(P::kPageHtml, 1100), "cx.css");
    EXPECT_EQ(Text(P::kPageHtml, 1062), "color: red");
    // The fourteen style fields, which must switch together. They are made read-only instead of
    // disabled, so their text can still be selected and copied.
    const int styles[] = {1073, 1061, 1067, 1062, 1063, 1064, 1069, 1065, 1068, 1070, 1071, 1072, 1066, 1074};
    for (int id : styles)
        EXPECT_TRUE(Control<QLineEdit>(P::kPageHtml, id)->isReadOnly()) << id;
    EXPECT_FALSE(Control<QLineEdit>(P::kPageHtml, 1100)->isReadOnly());
    EXPECT_FALSE(Control<QLineEdit>(P::kPageHtml, 1035)->isReadOnly());

    // Embedded styles have to be chosen before the typing below, while the style fields accept
    // input.
    Click(P::kPageHtml, 1053);
    for (int id : styles)
        EXPECT_FALSE(Control<QLineEdit>(P::kPageHtml, id)->isReadOnly()) << id;
    EXPECT_TRUE(Control<QLineEdit>(P::kPageHtml, 1100)->isReadOnly());
    EXPECT_FALSE(Control<QLineEdit>(P::kPageHtml, 1035)->isReadOnly());

    Type(P::kPageHtml, 1074, "font-size: 8pt");
    Type(P::kPageHtml, 1062, "");
    Type(P::kPageHtml, 1035, "Sung at the Quill");
    ASSERT_TRUE(PressOk());
    const TCXPrefValues stored = Reloaded();
    EXPECT_FALSE(stored.cssLink);
    EXPECT_EQ(stored.GetDataValue(kKeyStyleFooter), L"font-size: 8pt");
    // Looks for the key itself, since an empty text from GetDataValue could not tell a missing
    // style from an empty one.
    EXPECT_EQ(stored.dataValues.count(kKeyStyleChord), 0u); // an empty style is not stored
    EXPECT_EQ(stored.GetDataValue(kKeyHtmlFooter), L"Sung at the Quill");
    // The link name is stored even though its field is read-only now, so going back to a linked
    // style sheet finds it again.
    EXPECT_EQ(stored.GetDataValue(kKeyCssLinkName), L"cx.css");
}

// The entries are sorted by their text, so a position says nothing about the stored number: "Alpha
// blend" comes first but stands for 1, and "None" comes second and stands for 0. The number
// travels as item data, and both reading and storing must go through it.
TEST_F(TOptionsTest, TransitionListIsSortedAndCarriesItsValues)
{
    prefs.transition = 1;
    Open(P::kPageFullScreen);
    auto* box = Control<QComboBox>(P::kPageFullScreen, 1118);
    const QStringList texts = {"Alpha blend", "None", "Wipe diagonal", "Wipe left to right",
                               "Wipe top to bottom"};
    const int values[] = {1, 0, 2, 3, 4};
    ASSERT_EQ(box->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(box->itemText(i), texts[i]);
        EXPECT_EQ(box->itemData(i).toInt(), values[i]);
    }
    EXPECT_EQ(box->currentText(), "Alpha blend");
    box->setCurrentIndex(2);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(prefs.transition, 2);

    // A value the list does not offer is kept.
    prefs.transition = 7;
    Open(P::kPageFullScreen);
    // Nothing is selected for 7, and OK leaves the setting alone. The page layout list differs
    // here, as it falls back to its first entry.
    EXPECT_EQ(Control<QComboBox>(P::kPageFullScreen, 1118)->currentIndex(), -1);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(prefs.transition, 7);
}

// Changes nearly the whole page in one go: layout, flags, numbers, stage view, keys, picture and
// colours. Everything is then checked in the saved settings, so a control tied to the wrong field
// shows up.
TEST_F(TOptionsTest, FullScreenPageStoresItsSettingsAndColours)
{
    prefs.fsSongsPerPage = 2;
    Open(P::kPageFullScreen);
    EXPECT_TRUE(Checked(P::kPageFullScreen, 1010));
    Click(P::kPageFullScreen, 1009);
    // Seven boxes are clicked once each. Six of the flags end false, and startFromSelected ends
    // true.
    for (int id : {1106, 1112, 1107, 1120, 1195, 1109, 1115})
        Click(P::kPageFullScreen, id);
    Type(P::kPageFullScreen, 1119, "1.5");
    Type(P::kPageFullScreen, 1105, "12");
    Type(P::kPageFullScreen, 1111, "0");
    Type(P::kPageFullScreen, 1027, "40");
    // The stage, the audience's chords, the page-turner keys, the fit and
    // what Instant Full Screen opens.
    EXPECT_FALSE(Control<QWidget>(P::kPageFullScreen, 1302)->isEnabled());
    // Box 1301 turns the stage view on, and the stage's monitor list 1302 can be used only after
    // that.
    Click(P::kPageFullScreen, 1301);
    EXPECT_TRUE(Control<QWidget>(P::kPageFullScreen, 1302)->isEnabled());
    Click(P::kPageFullScreen, 1303);
    EXPECT_EQ(Text(P::kPageFullScreen, 1304), "Return; Enter; Space; PgDown; Right; Down");
    Type(P::kPageFullScreen, 1304, "PgDown; F8");
    Type(P::kPageFullScreen, 1305, "PgUp");
    Click(P::kPageFullScreen, 1306);
    Control<QSpinBox>(P::kPageFullScreen, 1307)->setValue(20);
    Click(P::kPageFullScreen, 1308);

    prompts.fileAnswer = QStringLiteral("/pictures/stage.png");
    Click(P::kPageFullScreen, 1117);
    // Only the start of the filter is compared, twelve characters including the space, so the list
    // of picture types can change without breaking this test.
    EXPECT_EQ(prompts.fileFilters.last().left(12), "Image files ");
    EXPECT_EQ(Text(P::kPageFullScreen, 1029), "/pictures/stage.png");

    prompts.colorAnswer = RGB(0x10, 0x20, 0x30);
    Click(P::kPageFullScreen, 1103);
    // The prompt records the colour it was opened with, here the current background, which is
    // still 0.
    EXPECT_EQ(prompts.colorAsked.back(), 0u);
    prompts.colorAnswer = RGB(0xFF, 0xFF, 0x80);
    Click(P::kPageFullScreen, 1108);
    // Button 1108 sets one colour for all the texts and starts from the normal text's colour.
    // Comparing with prefs works because the page has not been stored yet.
    EXPECT_EQ(prompts.colorAsked.back(), prefs.fsColors[kFontNormal]);
    ASSERT_TRUE(PressOk());

    const TCXPrefValues stored = Reloaded();
    EXPECT_EQ(stored.fsSongsPerPage, 1);
    EXPECT_FALSE(stored.blankFirst);
    EXPECT_FALSE(stored.blankBetweenSongs);
    EXPECT_FALSE(stored.blankLast);
    EXPECT_FALSE(stored.slideProjector);
    EXPECT_FALSE(stored.mouseClickControl);
    EXPECT_FALSE(stored.showArrows);
    EXPECT_TRUE(stored.startFromSelected);
    EXPECT_FLOAT_EQ(stored.transitionTime, 1.5f);
    EXPECT_EQ(stored.marginHorzPercent, 12);
    EXPECT_EQ(stored.marginVertPercent, 0);
    EXPECT_EQ(stored.tabCharsPercent, 40);
    EXPECT_EQ(stored.backgroundPicture, L"/pictures/stage.png");
    EXPECT_EQ(stored.colorBackground, RGB(0x10, 0x20, 0x30));
    // The single answer must have reached the whole array, not just the normal text it started
    // from.
    for (COLORREF c : stored.fsColors)
        EXPECT_EQ(c, RGB(0xFF, 0xFF, 0x80));
    EXPECT_TRUE(stored.stageView);
    EXPECT_FALSE(stored.audienceChords);
    EXPECT_EQ(stored.keysNext, L"PgDown; F8");
    EXPECT_EQ(stored.keysPrevious, L"PgUp");
    EXPECT_TRUE(stored.autoFit);
    EXPECT_EQ(stored.autoFitMinPoints, 20);
    EXPECT_TRUE(stored.instantPerformanceView);
}

// The monitor list is matched by position: the stored origin selects the screen that contains it.
// With one screen this covers a hit at (0, 0) and a miss far to the left.
TEST_F(TOptionsTest, OriginSelectsTheMonitorWhoseWorkAreaHoldsIt)
{
    // The offscreen platform has one primary screen at (0, 0), without a name.
    QString name = QGuiApplication::primaryScreen()->name();
    // Must follow the page's own fallback for a screen without a name, which numbers the displays
    // from 1.
    if (name.isEmpty())
        name = "Display 1";
    const QString primary = name + " (Primary Display)";
    prefs.originX = 0;
    prefs.originY = 0;
    Open(P::kPageFullScreen);
    auto* box = Control<QComboBox>(P::kPageFullScreen, 1121);
    ASSERT_EQ(box->count(), QGuiApplication::screens().size());
    EXPECT_EQ(box->currentText(), primary);

    // A point on no monitor selects nothing, and OK stores (0, 0).
    prefs.originX = -5000;
    prefs.originY = 7;
    Open(P::kPageFullScreen);
    // Unlike an unknown transition, a point that matches no monitor is not kept when the page is
    // stored.
    EXPECT_EQ(Control<QComboBox>(P::kPageFullScreen, 1121)->currentIndex(), -1);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(prefs.originX, 0);
    EXPECT_EQ(prefs.originY, 0);
}

} // namespace
