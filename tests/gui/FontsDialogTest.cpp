// The fonts dialog driven through its buttons, with the font and colour
// pickers answered by the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

#include "output/FontsDialog.h"
#include "prefs/CXPrefs.h"

namespace {

// Answers the pickers with fixed choices and records what they were shown.
class TScriptedPickers : public TFontsDialogPrompts
{
public:
    // The font goes in and out through the same reference: what the dialog offered is copied
    // first, then overwritten by the answer. Without an answer the picker counts as cancelled and
    // the caller's font stays as it was. The title is recorded in both cases.
    bool PickFont(QWidget*, const QString& title, QFont& font) override
    {
        fontTitles.push_back(title);
        shownFont = font;
        if (!fontAnswer)
            return false;
        font = *fontAnswer;
        return true;
    }
    // Works like PickFont but ignores the title. Until the first call shownColor is an invalid
    // QColor, which lets a test see that the colour picker was never opened.
    bool PickColor(QWidget*, const QString&, QColor& color) override
    {
        shownColor = color;
        if (!colorAnswer)
            return false;
        color = *colorAnswer;
        return true;
    }

    std::optional<QFont> fontAnswer;
    std::optional<QColor> colorAnswer;
    QStringList fontTitles;
    QFont shownFont;
    QColor shownColor;
};

// Gives each role its own height and shade of red, so a value stored under the wrong role shows
// up. Role 3, for example, gets height 130, which is 13 points, and red 30. The normal text's
// height is then replaced by the argument.
TFontSet SampleSet(std::int32_t normalTenths)
{
    TFontSet set;
    for (int i = 0; i < kFontCount; ++i) {
        set.fonts[i].lfHeight = 100 + 10 * i;
        set.fonts[i].lfWeight = FW_NORMAL;
        SetFaceName(set.fonts[i], L"Liberation Serif");
        set.colors[i] = RGB(std::uint8_t(10 * i), 0, 0);
    }
    set.fonts[kFontNormal].lfHeight = normalTenths;
    return set;
}

// Buttons are found by object name, which here is a number written as text. The assertion leaves
// only this helper when the button is missing; the calling test carries on and fails in its later
// checks.
void Click(QWidget& dialog, const char* button)
{
    auto* target = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(target, nullptr) << button;
    QTest::mouseClick(target, Qt::LeftButton);
}

} // namespace

TEST(FontsDialog, AdjustSetsEverySizeFromTheNormalText)
{
    CCX02FontsDlg dialog(SampleSet(120), {});
    Click(dialog, "1130");
    const auto& fonts = dialog.FontSet().fonts;
    // 12 points of normal text: an 18-point title and 9-point grids.
    EXPECT_EQ(fonts[kFontTitle].lfHeight, 180);
    EXPECT_EQ(fonts[kFontGrid].lfHeight, 90);
    EXPECT_EQ(fonts[kFontNormal].lfHeight, 120);
    // Tenths of a point in role order: the title comes first with 180, the normal text keeps its
    // 120 at index 2, and the grids have 90 at index 6. SampleSet started these roles at 100, 120
    // and 160, so the title and grid values can only come from the button.
    const std::int32_t expected[kFontCount] = {180, 150, 120, 110, 110, 110, 90, 100, 100};
    for (int i = 0; i < kFontCount; ++i)
        EXPECT_EQ(fonts[i].lfHeight, expected[i]) << "role " << i;
}

TEST(FontsDialog, SetStoresPointSizeInTenthsAndTheColour)
{
    TScriptedPickers pickers;
    QFont chosen(QStringLiteral("Liberation Sans"));
    chosen.setPointSizeF(14.5);
    chosen.setWeight(QFont::Bold);
    chosen.setItalic(true);
    pickers.fontAnswer = chosen;
    pickers.colorAnswer = QColor(0x12, 0x34, 0x56);

    // Kept unchanged beside the dialog's working copy, to compare the untouched roles at the end.
    const TFontSet start = SampleSet(120);
    CCX02FontsDlg dialog(start, {}, nullptr, &pickers);
    dialog.SelectRole(kFontChord);
    // This button opens the font picker only; the colour has its own button, 1135.
    Click(dialog, "1133");
    // The colour is a choice of its own.
    EXPECT_FALSE(pickers.shownColor.isValid());
    Click(dialog, "1135");

    // The pickers open on the working font at its point size and colour.
    EXPECT_DOUBLE_EQ(pickers.shownFont.pointSizeF(), 13.0);
    // The chord role has index 3, so SampleSet gave it red 10 * 3 = 30 and a height of 130 tenths,
    // the 13.0 points checked above.
    EXPECT_EQ(pickers.shownColor, QColor(30, 0, 0));
    ASSERT_EQ(pickers.fontTitles.size(), 1);
    EXPECT_TRUE(pickers.fontTitles[0].contains(QStringLiteral("Chords")));

    const LOGFONTW& font = dialog.FontSet().fonts[kFontChord];
    // 14.5 points are stored as 145 tenths, so half points survive without a fractional field.
    EXPECT_EQ(font.lfHeight, 145);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(FaceName(font), L"Liberation Sans");
    EXPECT_EQ(dialog.FontSet().colors[kFontChord], RGB(0x12, 0x34, 0x56));
    // The other roles are untouched.
    EXPECT_TRUE(dialog.FontSet().fonts[kFontNormal] == start.fonts[kFontNormal]);
}

// A text colour equal to the background would make the text invisible, so the dialog must keep the
// previous colour then. The rule compares with the background it was given: black is refused on
// black and white on white, but white on black is accepted.
TEST(FontsDialog, TextColourNeverBecomesTheBackground)
{
    struct Case
    {
        COLORREF background;
        std::optional<QColor> answer;
        COLORREF expected;
    };
    const COLORREF previous = RGB(40, 0, 0); // the comment colour of SampleSet
    const Case cases[] = {
        {0x00000000, QColor(0, 0, 0), previous},                 // black slides, black text refused
        {0x00FFFFFF, QColor(255, 255, 255), previous},           // white paper, white text refused
        {0x00000000, QColor(255, 255, 255), RGB(255, 255, 255)}, // any other colour is taken
        {0x00FFFFFF, std::nullopt, previous},                    // a cancelled colour keeps the old one
    };
    for (const Case& c : cases) {
        // Each case gets new pickers and a new dialog, so a colour taken in one case can't pass
        // for the previous colour of the next.
        TScriptedPickers pickers;
        pickers.fontAnswer = QFont(QStringLiteral("Liberation Serif"), 20);
        pickers.colorAnswer = c.answer;
        CCX02FontsDlg::TOptions options;
        options.background = c.background;
        CCX02FontsDlg dialog(SampleSet(120), options, nullptr, &pickers);
        dialog.SelectRole(kFontComment);
        Click(dialog, "1135");
        EXPECT_EQ(dialog.FontSet().colors[kFontComment], c.expected) << std::hex << c.background;
    }
}

TEST(FontsDialog, PickerOpensOnTheFontInUseAndKeepsWhatIsNotChanged)
{
    // A bold title in a face the system substitutes.
    TFontSet start = SampleSet(120);
    SetFaceName(start.fonts[kFontTitle], L"Times New Roman");
    start.fonts[kFontTitle].lfWeight = FW_BOLD;
    start.fonts[kFontTitle].lfHeight = 180;
    TScriptedPickers pickers;
    CCX02FontsDlg dialog(start, {}, nullptr, &pickers);
    dialog.SelectRole(kFontTitle);
    // PickerFont names the family really used for drawing, which may differ from the stored face
    // name when that face isn't installed.
    const QFont used = PickerFont(start.fonts[kFontTitle]);
    EXPECT_EQ(used.family(), QFontInfo(FontFromLogFont(start.fonts[kFontTitle])).family());
    // Hands back exactly what the picker was opened with, like a user who presses OK at once.
    pickers.fontAnswer = used; // OK without a change
    Click(dialog, "1133");
    EXPECT_EQ(pickers.shownFont.family(), used.family());
    EXPECT_EQ(pickers.shownFont.weight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(pickers.shownFont.pointSizeF(), 18.0);
    const LOGFONTW& title = dialog.FontSet().fonts[kFontTitle];
    // The stored name must survive even though the picker showed a substitute. Writing the shown
    // family back would replace the user's choice with whatever this machine happens to have.
    EXPECT_EQ(FaceName(title), L"Times New Roman");
    EXPECT_EQ(title.lfWeight, 700);
    EXPECT_EQ(title.lfHeight, 180);
}

TEST(FontsDialog, CancelledFontPickerChangesNothing)
{
    TScriptedPickers pickers;
    // A colour is ready but no font is, so the font button has to end as cancelled without picking
    // up the colour on the way.
    pickers.colorAnswer = QColor(1, 2, 3);
    const TFontSet start = SampleSet(120);
    CCX02FontsDlg dialog(start, {}, nullptr, &pickers);
    Click(dialog, "1133");
    EXPECT_TRUE(dialog.FontSet().fonts == start.fonts);
    EXPECT_TRUE(dialog.FontSet().colors == start.colors);
}

TEST(FontsDialog, CopyTakesTheOtherFontsButNotTheirColours)
{
    const TFontSet start = SampleSet(120);
    // Differs from the start set in the normal text's height, 180 against 120, and below in every
    // face name, so the copy has something to change.
    TFontSet other = SampleSet(180);
    for (auto& font : other.fonts)
        SetFaceName(font, L"Liberation Mono");
    CCX02FontsDlg::TOptions options;
    // This is a plain pointer into the other set, so that set has to stay alive while the dialog
    // can still copy from it.
    options.copySources = other.fonts.data();
    CCX02FontsDlg dialog(start, options, nullptr);
    Click(dialog, "1132");
    EXPECT_TRUE(dialog.FontSet().fonts == other.fonts);
    EXPECT_TRUE(dialog.FontSet().colors == start.colors);

    // Without a copy source the button is off.
    CCX02FontsDlg alone(start, {}, nullptr);
    EXPECT_FALSE(alone.findChild<QPushButton*>(QStringLiteral("1132"))->isEnabled());
}

TEST(FontsDialog, CaptionsLabelsAndRoles)
{
    EXPECT_EQ(FontsDialogCaption(TFontSetKind::Printer), QStringLiteral("Printer Font Settings"));
    EXPECT_EQ(FontsDialogCaption(TFontSetKind::FullScreen), QStringLiteral("Full Screen Font Settings"));
    // The label names the opposite set: the printer dialog copies from full screen, and the full
    // screen dialog from the printer.
    EXPECT_EQ(FontsDialogCopyLabel(TFontSetKind::Printer),
              QStringLiteral("Copy font settings (except color) from Full Screen options settings"));
    EXPECT_EQ(FontsDialogCopyLabel(TFontSetKind::FullScreen),
              QStringLiteral("Copy font settings (except color) from Printer options settings"));

    CCX02FontsDlg dialog(SampleSet(120), {});
    auto* roles = dialog.findChild<QComboBox*>(QStringLiteral("1127"));
    ASSERT_NE(roles, nullptr);
    ASSERT_EQ(roles->count(), kFontCount);
    EXPECT_EQ(roles->currentIndex(), 0);
    EXPECT_EQ(roles->itemText(0), QStringLiteral("Song title"));
    EXPECT_EQ(roles->itemText(5), QStringLiteral("Guitar/instr. comments"));
    // The item data is a number of its own, not the position in the list: index 8 carries 178.
    EXPECT_EQ(roles->itemData(8).toInt(), 178);
}

TEST(FontsDialog, SettingsCommandSavesOnOkOnly)
{
    TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    // Both sets are taken before any dialog opens: this one to check against and to restore at the
    // end, the printer set as the expected result of the copy.
    const TFontSet before = FontSetOf(prefs, TFontSetKind::FullScreen);
    const TFontSet printer = FontSetOf(prefs, TFontSetKind::Printer);

    // Cancel: nothing changes.
    QTimer::singleShot(0, [] {
        // EditSettingsFonts doesn't return until its dialog is closed. The zero timer set before
        // the call fires inside the dialog's own event loop, where the dialog is the active modal
        // widget and can be dismissed.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    EXPECT_FALSE(EditSettingsFonts(nullptr, TFontSetKind::FullScreen));
    EXPECT_TRUE(FontSetOf(prefs, TFontSetKind::FullScreen).fonts == before.fonts);

    // Copy from the printer set, then OK: the slide fonts become the printer
    // fonts, the slide colours stay, and the settings file has them.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Full Screen Font Settings"));
        // The copy has to come before accept(), because only the working set as it stands at OK is
        // stored.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("1132")), Qt::LeftButton);
        dialog->accept();
    });
    EXPECT_TRUE(EditSettingsFonts(nullptr, TFontSetKind::FullScreen));
    EXPECT_TRUE(FontSetOf(prefs, TFontSetKind::FullScreen).fonts == printer.fonts);
    EXPECT_TRUE(FontSetOf(prefs, TFontSetKind::FullScreen).colors == before.colors);

    // A second preferences object that loads for itself shows that OK wrote the fonts to the
    // settings file and not only to the shared instance.
    TCXPrefs reloaded;
    reloaded.Load();
    EXPECT_TRUE(FontSetOf(reloaded, TFontSetKind::FullScreen).fonts == printer.fonts);

    // The shared preferences and the saved file both outlive this test, so the earlier set goes
    // back into both.
    StoreFontSet(prefs, TFontSetKind::FullScreen, before);
    prefs.Save();
}
