// The shared printer set-up: the orientation rule tied to "Songs per Page",
// the page set-up dialog's margins in the unit of "Units", and the printer
// record's byte layout.
#include <gtest/gtest.h>

#include <QPrinter>

#include <cmath>
#include <functional>

#include "output/PageSetup.h"
#include "prefs/CXPrefs.h"

namespace {

// Stands in for the page set-up dialog: records what it was shown and
// applies the test's change.
class TScriptedPageSetup : public TPageSetupPrompts
{
public:
    bool EditPageSetup(QWidget*, QPrinter& printer, const QString& caption) override
    {
        shownCaption = caption;
        // Taken before `change` runs, so it shows what the caller offered and not what the test
        // made of it.
        shownLayout = printer.pageLayout();
        // Applied even when `accept` is false, which lets a test edit the printer and then cancel.
        if (change)
            change(printer);
        return accept;
    }

    bool accept = true;
    std::function<void(QPrinter&)> change;
    QString shownCaption;
    QPageLayout shownLayout;
};

// A settings object of the test's own (loaded from the test's private
// settings folder).
struct Settings
{
    Settings(std::int32_t songsPerPage, std::int32_t orientation)
    {
        // Loading comes first, since it would overwrite the two values set below.
        prefs.Load();
        prefs.songsPerPage = songsPerPage;
        prefs.devModeOrientation = orientation;
    }
    TCXPrefs prefs;
};

// Reports the orientation a new printer receives from `setup`. PDF output keeps the result
// independent of installed printers.
QPageLayout::Orientation OrientationGiven(TPrinterSetup& setup, const TCXPrefValues& prefs)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    setup.ApplyTo(printer, prefs);
    return printer.pageLayout().orientation();
}

} // namespace

TEST(PageSetup, OrientationFollowsTheLayoutUntilOneIsStored)
{
    struct Case
    {
        std::int32_t songsPerPage;
        std::int32_t stored; // "DevMode Orientation"
        QPageLayout::Orientation expected;
    };
    // A stored 0 means no choice, and then only two songs per page give landscape. A stored 1 or 2
    // wins over the layout: {2, 1} is portrait although two songs alone would be landscape.
    const Case cases[] = {
        {1, 0, QPageLayout::Portrait},  {2, 0, QPageLayout::Landscape}, {4, 0, QPageLayout::Portrait},
        {10, 0, QPageLayout::Portrait}, {20, 0, QPageLayout::Portrait}, {1, 2, QPageLayout::Landscape},
        {2, 1, QPageLayout::Portrait},  {4, 2, QPageLayout::Landscape},
    };
    for (const Case& c : cases) {
        // New for each case, so that an orientation taken over from one case cannot affect the
        // next.
        TPrinterSetup setup;
        Settings settings(c.songsPerPage, c.stored);
        EXPECT_EQ(OrientationGiven(setup, settings.prefs), c.expected)
            << "songs per page " << c.songsPerPage << ", stored " << c.stored;
        EXPECT_EQ(setup.OrientationChosen(), c.stored != 0);
        EXPECT_TRUE(setup.DefaultsFetched());
    }
}

TEST(PageSetup, ChosenOrientationIsKeptForEveryLayout)
{
    TPrinterSetup setup;
    Settings settings(1, 0);
    TScriptedPageSetup dialog;
    dialog.change = [](QPrinter& printer) { printer.setPageOrientation(QPageLayout::Landscape); };
    ASSERT_TRUE(setup.RunPageSetup(nullptr, settings.prefs, dialog));
    EXPECT_EQ(dialog.shownLayout.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(settings.prefs.devModeOrientation, 2);
    EXPECT_TRUE(setup.OrientationChosen());
    EXPECT_EQ(setup.DevMode().Orientation(), TDevMode::kLandscape);

    // Layouts 1, 4, 10 and 20 would be portrait by default, so they show that the choice is kept.
    // Layout 2 is landscape either way.
    for (std::int32_t layout : {1, 4, 10, 20, 2}) {
        settings.prefs.songsPerPage = layout;
        EXPECT_EQ(OrientationGiven(setup, settings.prefs), QPageLayout::Landscape) << layout;
    }
    // The choice was saved with the settings.
    TCXPrefs reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.devModeOrientation, 2);
    // The saved file outlives this test, so the choice is taken out of it again.
    settings.prefs.devModeOrientation = 0;
    settings.prefs.Save();
}

TEST(PageSetup, KeepingTheDefaultOrientationStoresNone)
{
    TPrinterSetup setup;
    Settings settings(2, 0);
    TScriptedPageSetup dialog; // OK without changes: landscape, the default for two cells
    ASSERT_TRUE(setup.RunPageSetup(nullptr, settings.prefs, dialog));
    EXPECT_EQ(dialog.shownLayout.orientation(), QPageLayout::Landscape);
    // Landscape was confirmed but equals the default for two songs, so it is not stored as a
    // choice. That is why one song per page goes back to portrait below.
    EXPECT_EQ(settings.prefs.devModeOrientation, 0);
    EXPECT_FALSE(setup.OrientationChosen());
    settings.prefs.songsPerPage = 1;
    EXPECT_EQ(OrientationGiven(setup, settings.prefs), QPageLayout::Portrait);
}

TEST(PageSetup, MarginsRoundTripInMillimetres)
{
    TPrinterSetup setup;
    Settings settings(1, 0);
    // True selects millimetres, false inches.
    settings.prefs.units = true;
    settings.prefs.marginLeftInches = 0.75f;
    settings.prefs.marginTopInches = 0.5f;
    settings.prefs.marginRightInches = 1.0f;
    settings.prefs.marginBottomInches = 0.3f;

    // Shown in millimetres: hundredths truncated (0.3 in = 762 hundredths).
    TScriptedPageSetup unchanged;
    ASSERT_TRUE(setup.RunPageSetup(nullptr, settings.prefs, unchanged));
    EXPECT_EQ(unchanged.shownLayout.units(), QPageLayout::Millimeter);
    const QMarginsF shown = unchanged.shownLayout.margins();
    // 0.75 in times 2540 is 1905 hundredths of a millimetre, shown as 19.05.
    EXPECT_NEAR(shown.left(), 19.05, 1e-9);
    EXPECT_NEAR(shown.top(), 12.70, 1e-9);
    EXPECT_NEAR(shown.right(), 25.40, 1e-9);
    EXPECT_NEAR(shown.bottom(), 7.62, 1e-9);
    // Stored back in inches: the same values.
    EXPECT_FLOAT_EQ(settings.prefs.marginLeftInches, 1905 / 2540.0f);
    EXPECT_FLOAT_EQ(settings.prefs.marginTopInches, 0.5f);
    EXPECT_FLOAT_EQ(settings.prefs.marginRightInches, 1.0f);
    EXPECT_FLOAT_EQ(settings.prefs.marginBottomInches, 762 / 2540.0f);

    // Typed in millimetres: divided by 2540 after the hundredths.
    TScriptedPageSetup typed;
    typed.change = [](QPrinter& printer) {
        printer.setPageMargins(QMarginsF(20.0, 10.0, 5.5, 0.0), QPageLayout::Millimeter);
    };
    ASSERT_TRUE(setup.RunPageSetup(nullptr, settings.prefs, typed));
    // 20 mm becomes 2000 hundredths, and 2000 / 2540 is about 0.7874 in. The 5.5 mm on the right
    // becomes 550 hundredths, about 0.2165 in.
    EXPECT_FLOAT_EQ(settings.prefs.marginLeftInches, 2000 / 2540.0f);
    EXPECT_FLOAT_EQ(settings.prefs.marginTopInches, 1000 / 2540.0f);
    EXPECT_FLOAT_EQ(settings.prefs.marginRightInches, 550 / 2540.0f);
    EXPECT_FLOAT_EQ(settings.prefs.marginBottomInches, 0.0f);
    TCXPrefs reloaded;
    // Read into a separate object, which shows that OK also saved the margins and did not just
    // change them in memory.
    reloaded.Load();
    EXPECT_FLOAT_EQ(reloaded.marginLeftInches, 2000 / 2540.0f);

    // In inches the dialog works in thousandths.
    settings.prefs.units = false;
    TScriptedPageSetup inches;
    ASSERT_TRUE(setup.RunPageSetup(nullptr, settings.prefs, inches));
    EXPECT_EQ(inches.shownLayout.units(), QPageLayout::Inch);
    EXPECT_NEAR(inches.shownLayout.margins().left(), 0.787, 1e-9); // 0.7874 in truncated
    // OK without any edit still stores the truncated value: 0.7874 in is cut to 787 thousandths,
    // so changing the unit can cost a margin up to a thousandth of an inch.
    EXPECT_FLOAT_EQ(settings.prefs.marginLeftInches, 0.787f);
}

TEST(PageSetup, CancelChangesNothing)
{
    TPrinterSetup setup;
    Settings settings(1, 0);
    settings.prefs.marginLeftInches = 0.75f;
    TScriptedPageSetup dialog;
    dialog.accept = false;
    dialog.change = [](QPrinter& printer) {
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(30, 30, 30, 30), QPageLayout::Millimeter);
    };
    EXPECT_FALSE(setup.RunPageSetup(nullptr, settings.prefs, dialog));
    EXPECT_FLOAT_EQ(settings.prefs.marginLeftInches, 0.75f);
    EXPECT_EQ(settings.prefs.devModeOrientation, 0);
    // Checks `setup` as well as the settings: the landscape set on the dialog's printer must not
    // have been kept there either.
    EXPECT_EQ(OrientationGiven(setup, settings.prefs), QPageLayout::Portrait);
    EXPECT_TRUE(dialog.shownCaption.startsWith(QStringLiteral(" Page Setup - ")));
}

TEST(PageSetup, PaperChosenInTheDialogIsShared)
{
    TPrinterSetup setup;
    Settings settings(1, 0);
    TScriptedPageSetup dialog;
    dialog.change = [](QPrinter& printer) { printer.setPageSize(QPageSize(QPageSize::A5)); };
    ASSERT_TRUE(setup.RunPageSetup(nullptr, settings.prefs, dialog));
    EXPECT_EQ(setup.DevMode().PaperSize(), 11); // the Windows number of A5
    // A second printer, unrelated to the one the dialog edited, so A5 can reach it only through
    // `setup`.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    setup.ApplyTo(printer, settings.prefs);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
}

TEST(PageSetup, PrinterRecordKeepsTheWindowsLayout)
{
    TDevMode record;
    // Refers to the record's own storage, so the changes made below can be read through it without
    // fetching it again.
    const auto& bytes = record.Bytes();
    ASSERT_EQ(bytes.size(), 220u);
    // The record holds its own size as two bytes, low byte first: 220 + (0 << 8).
    EXPECT_EQ(bytes[68] | (bytes[69] << 8), 220); // dmSize
    EXPECT_EQ(record.Fields(), 0u);

    record.SetOrientation(TDevMode::kLandscape);
    record.SetPaperSize(9); // A4
    EXPECT_EQ(bytes[76], 2);
    EXPECT_EQ(bytes[78], 9);
    // Each setter also marks its field as present; the record started with no marks.
    EXPECT_EQ(record.Fields(), TDevMode::kFieldOrientation | TDevMode::kFieldPaperSize);

    record.SetDeviceName(L"Stage Printer \u00e9");
    EXPECT_EQ(record.DeviceName(), L"Stage Printer \u00e9");
    EXPECT_EQ(bytes[0], 'S');
    // Names are stored in 16-bit units, low byte first. The é is at index 14, so its low byte is
    // byte 28.
    EXPECT_EQ(bytes[28], 0xE9);
    // At most 31 units and a terminator.
    record.SetDeviceName(std::wstring(40, L'x'));
    EXPECT_EQ(record.DeviceName(), std::wstring(31, L'x'));
    // 31 units fill bytes 0 to 61, which puts the terminator at byte 62.
    EXPECT_EQ(bytes[62], 0);

    TDevMode copy;
    EXPECT_TRUE(copy.SetBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(copy.Orientation(), TDevMode::kLandscape);
    // One byte short of the full 220 is refused.
    EXPECT_FALSE(copy.SetBytes(bytes.data(), 219));
}
