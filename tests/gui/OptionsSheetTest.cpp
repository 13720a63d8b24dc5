// The options sheet: lengths in inches and millimetres, validation of typed
// values, which pages write at OK, Cancel, and the Help button.

#include "OptionsTestSupport.h"

#include "options/OptionsGeneralPage.h"

#include <QLabel>

namespace {

constexpr int kMarginTop = 1023;
// The Full Screen page uses the same number for its tab width in percent, so the constant is meant
// for the Printer page.
constexpr int kTabChars = 1027;
constexpr int kGridMin = 1200;

// Lengths are kept in inches and only shown in millimetres: 0.75 inches appears as 0.75 * 25.4 =
// 19.05, and a typed 25.4 is stored as 1.0. The bottom margin, which nobody typed, must come back
// as 0.75 as well.
TEST_F(TOptionsTest, MillimetreMarginsShowAndStoreAsInches)
{
    prefs.units = true;
    Open(P::kPagePrinter);
    EXPECT_EQ(Text(P::kPagePrinter, kMarginTop), "19.05");
    EXPECT_EQ(Control<QLabel>(P::kPagePrinter, 1160)->text(), "Margins\n(mm):");
    EXPECT_EQ(Control<QLabel>(P::kPagePrinter, 1181)->text(), "mm");
    Type(P::kPagePrinter, kMarginTop, "25.4");
    Type(P::kPagePrinter, 1026, "19.05");
    ASSERT_TRUE(PressOk());
    EXPECT_FLOAT_EQ(prefs.marginTopInches, 1.0f);
    EXPECT_FLOAT_EQ(prefs.marginRightInches, 0.75f);
    EXPECT_FLOAT_EQ(Reloaded().marginRightInches, 0.75f);
    EXPECT_FLOAT_EQ(Reloaded().marginBottomInches, 0.75f);
}

// A page takes up the chosen unit when it is visited, converting both its numbers and its labels:
// 0.25 inches becomes 6.35 mm and 0.6 becomes 15.24 mm. Going back to inches must restore the
// original numbers without drift.
TEST_F(TOptionsTest, UnitsChosenOnTheGeneralPageConvertThePagesVisitedLater)
{
    Open(P::kPageGeneral);
    Click(P::kPageGeneral, 1051); // mm
    GoTo(P::kPagePrinter);
    EXPECT_EQ(Text(P::kPagePrinter, kMarginTop), "19.05");
    EXPECT_EQ(Text(P::kPagePrinter, kTabChars), "6.35");
    EXPECT_EQ(Control<QLabel>(P::kPagePrinter, 1181)->text(), "mm");
    GoTo(P::kPageChords);
    EXPECT_EQ(Text(P::kPageChords, kGridMin), "15.24");
    EXPECT_EQ(Control<QLabel>(P::kPageChords, 1201)->text(), "mm");

    // The Chords page is deliberately not visited again, so it still shows 15.24 in millimetres
    // when OK stores it.
    GoTo(P::kPageGeneral);
    Click(P::kPageGeneral, 1050); // back to inches
    GoTo(P::kPagePrinter);
    EXPECT_EQ(Text(P::kPagePrinter, kMarginTop), "0.75");
    EXPECT_EQ(Control<QLabel>(P::kPagePrinter, 1160)->text(), "Margins\n(inches):");
    ASSERT_TRUE(PressOk());
    EXPECT_FALSE(prefs.units);
    EXPECT_FLOAT_EQ(prefs.marginTopInches, 0.75f);
    EXPECT_FLOAT_EQ(prefs.tabCharsInches, 0.25f);
    // The Chords / Grids page was left in millimetres and stores by its own unit.
    EXPECT_FLOAT_EQ(prefs.gridMinInches, 0.6f);
}

// The reverse case: the Printer page is left in inches and not visited after the switch to
// millimetres. Its 1.5 has to be read in the unit the page was showing; read as millimetres it
// would be stored as about 0.06 inches.
TEST_F(TOptionsTest, APageLeftBeforeTheUnitsChangedStoresItsLengthsUnconverted)
{
    Open(P::kPagePrinter);
    Type(P::kPagePrinter, kMarginTop, "1.5");
    GoTo(P::kPageGeneral);
    Click(P::kPageGeneral, 1051);
    ASSERT_TRUE(PressOk());
    EXPECT_TRUE(prefs.units);
    EXPECT_FLOAT_EQ(prefs.marginTopInches, 1.5f);
    EXPECT_FLOAT_EQ(prefs.marginLeftInches, 0.75f);
    EXPECT_TRUE(Reloaded().units);
}

// The highest capo is corrected silently instead of being refused: a whole number outside 1 to 15
// becomes 7 without a warning. Both ends are tried (0 and 16 fail, 15 passes), and spaces around a
// number are ignored.
TEST_F(TOptionsTest, MaxCapoOutsideOneToFifteenIsStoredAsSeven)
{
    const struct
    {
        const char* typed;
        int stored;
    } cases[] = {{"0", 7}, {"16", 7}, {"3", 3}, {"15", 15}, {"-2", 7}, {" 4 ", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Open(P::kPageChords);
        Type(P::kPageChords, 1144, c.typed);
        ASSERT_TRUE(PressOk());
        EXPECT_EQ(prefs.maxCapo, c.stored);
        EXPECT_TRUE(prompts.warnings.isEmpty());
    }
    EXPECT_EQ(Reloaded().maxCapo, 4);
}

// A value that is not accepted shows its message, keeps the sheet open on
// the page and puts the focus back on the control.
TEST_F(TOptionsTest, TypedValuesAreCheckedWithTheirMessages)
{
    // Limits belong to the unit shown and are not converted: tab stops go up to 4 inches or 200
    // mm, so 150 mm passes although it is almost 6 inches. The smallest grid keeps 0.1 to 100 in
    // both units. A number too large to hold, such as 1e99, gets the plain "Enter a number."
    // message, not a range.
    const struct
    {
        bool mm;
        int page;
        int id;
        const char* typed;
        const char* message; // nullptr: accepted
    } cases[] = {
        {false, P::kPagePrinter, kTabChars, "4.5", "Enter a number between 0 and 4."},
        {false, P::kPagePrinter, kTabChars, "4", nullptr},
        {true, P::kPagePrinter, kTabChars, "150", nullptr},
        {true, P::kPagePrinter, kTabChars, "201", "Enter a number between 0 and 200."},
        {false, P::kPagePrinter, kTabChars, "-0.1", "Enter a number between 0 and 4."},
        {false, P::kPagePrinter, kMarginTop, "abc", "Enter a number."},
        {false, P::kPagePrinter, kMarginTop, "", "Enter a number."},
        {false, P::kPagePrinter, kMarginTop, "1e99", "Enter a number."},
        {false, P::kPagePrinter, 1021, "1.2x", "Enter a number."},
        {false, P::kPageChords, kGridMin, "0.05", "Enter a number between 0.1 and 100."},
        {true, P::kPageChords, kGridMin, "100.5", "Enter a number between 0.1 and 100."},
        {false, P::kPageChords, 1198, "0.1", nullptr},
        {false, P::kPageChords, 1144, "three", "Enter an integer."},
        {false, P::kPageChords, 1144, "2.5", "Enter an integer."},
        {false, P::kPageFullScreen, 1105, "41", "Enter an integer between 0 and 40."},
        {false, P::kPageFullScreen, 1111, "300", "Enter an integer between 0 and 255."},
        {false, P::kPageFullScreen, 1027, "-1", "Enter an integer between 0 and 255."},
        {false, P::kPageFullScreen, 1027, "40", nullptr},
        {false, P::kPageFullScreen, 1119, "10.5", "Enter a number between 0 and 10."},
        {false, P::kPageFullScreen, 1119, "0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " \"" << c.typed << "\"");
        prefs.units = c.mm;
        // Cleared for each row, because the number of warnings is compared below.
        prompts.warnings.clear();
        Open(c.page);
        Type(c.page, c.id, c.typed);
        if (!c.message) {
            EXPECT_TRUE(PressOk());
            EXPECT_TRUE(prompts.warnings.isEmpty());
            // Accepted rows end here; the sheet has already closed with OK.
            continue;
        }
        // Leaving the page is refused ...
        GoTo(c.page == P::kPageGeneral ? P::kPageHtml : P::kPageGeneral);
        EXPECT_EQ(sheet->CurrentPage(), c.page);
        // Exactly one message so far, from the attempt to change the page.
        EXPECT_EQ(prompts.warnings, QStringList{c.message});
        EXPECT_EQ(sheet->focusWidget(), Control<QLineEdit>(c.page, c.id));
        // ... and so is OK.
        EXPECT_FALSE(PressOk());
        EXPECT_TRUE(sheet->isVisible());
        // The second message comes from OK, which repeats the check instead of relying on the
        // earlier one.
        EXPECT_EQ(prompts.warnings.size(), 2);
        EXPECT_EQ(sheet->CurrentPage(), c.page);
    }
}

// Pages that were never visited must leave their settings untouched, even odd ones. Had they been
// stored, the capo 0 would have become 7 and the 3 songs per page would have become 1.
TEST_F(TOptionsTest, OnlyPagesThatWereShownWriteTheirValues)
{
    // Values the pages would change if they wrote their working copies.
    prefs.maxCapo = 0;
    prefs.songsPerPage = 3;
    prefs.transition = 9;
    Open(P::kPageGeneral);
    GoTo(P::kPageHtml);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(prefs.maxCapo, 0);
    EXPECT_EQ(prefs.songsPerPage, 3);
    EXPECT_EQ(prefs.transition, 9);
    // The pages shown were written and saved.
    EXPECT_EQ(Reloaded().GetDataValue(kKeyRemindUpdateCheck), L"yes");
}

// Two kinds of change have to be undone. Units and data values go into prefs while the sheet is
// open, so Cancel must put the old ones back. The typed heading lives only in its control, so not
// storing it is enough.
TEST_F(TOptionsTest, CancelWritesNothingAndTakesBackUnitsAndDataValues)
{
    Open(P::kPageGeneral);
    Click(P::kPageGeneral, 1051);
    Type(P::kPageGeneral, 1194, "Contents");
    GoTo(P::kPageDataValues);
    EXPECT_TRUE(prefs.units); // the other pages see the new units at once
    // Queues one answer for the key and value prompt that button 1149 opens.
    prompts.keyValueAnswers.push_back(std::pair<std::wstring, std::wstring>(L"band", L"The Quills"));
    Click(P::kPageDataValues, 1149);
    EXPECT_EQ(prefs.GetDataValue(L"band"), L"The Quills");
    PressCancel();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(prefs.units);
    EXPECT_EQ(prefs.GetDataValue(L"band"), L"");
    EXPECT_EQ(prefs.tocHeading, L"Table of Contents");
    EXPECT_FALSE(Reloaded().units);
}

// The General and Chords pages share one topic. The Data Values page has none, so its Help button
// is disabled there.
TEST_F(TOptionsTest, HelpShowsTheTopicOfTheCurrentPage)
{
    const struct
    {
        int page;
        const char* topic;
    } cases[] = {{P::kPageGeneral, "options_general.htm"},
                 {P::kPageChords, "options_general.htm"},
                 {P::kPagePrinter, "options_printer.htm"},
                 {P::kPageHtml, "options_html.htm"},
                 {P::kPageFullScreen, "options_fullscreen.htm"}};
    Open(P::kPageGeneral);
    for (const auto& c : cases) {
        GoTo(c.page);
        // Emptied so that the comparison sees the topic of this click alone.
        prompts.helpTopics.clear();
        QTest::mouseClick(SheetButton(QDialogButtonBox::Help), Qt::LeftButton);
        EXPECT_EQ(prompts.helpTopics, QStringList{c.topic});
    }
    GoTo(P::kPageDataValues);
    EXPECT_FALSE(SheetButton(QDialogButtonBox::Help)->isEnabled());
}

// The six menu commands are consecutive and in page order, so subtracting the first one gives the
// page: 3005 opens page 4. Moving a page or a command breaks that sum.
TEST_F(TOptionsTest, CommandsOpenTheirPage)
{
    for (int command = 3001; command <= 3006; ++command) {
        CCX02OptionsSheet sheet(prefs, prompts, command - kCommandOptionsGeneral);
        EXPECT_EQ(sheet.CurrentPage(), command - 3001);
        EXPECT_EQ(sheet.windowTitle(), "Options");
        // The opening page counts as shown without any page change, which matters because OK
        // stores only pages that were shown.
        EXPECT_TRUE(sheet.Page(command - 3001)->WasShown());
    }
}

} // namespace
