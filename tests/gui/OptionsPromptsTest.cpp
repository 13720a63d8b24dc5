// The options sheet's real prompts open the real dialogs: the fonts dialog
// edits the page's working fonts (and only on OK), and the sheet's Help
// button shows the page's topic in the help window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "OptionsTestSupport.h"
#include "help/HelpWindow.h"
#include "output/FontsDialog.h"

namespace {

// Runs `act` on the fonts dialog once it is shown modally, then closes it.
void WhenFontsDialogOpens(std::function<void(CCX02FontsDlg&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = dynamic_cast<CCX02FontsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

TFontsRequest SampleRequest()
{
    TFontsRequest request;
    request.caption = QStringLiteral("Printer Font Settings");
    for (int i = 0; i < kFontCount; ++i) {
        request.fonts[i].lfHeight = 100;
        SetFaceName(request.fonts[i], L"Liberation Serif");
        request.colors[i] = RGB(0, 0, 0);
    }
    request.fonts[kFontNormal].lfHeight = 120;
    return request;
}

TEST(OptionsPrompts, FontsDialogEditsTheRequestOnOkOnly)
{
    TQtOptionsPrompts prompts;
    QWidget owner;

    TFontsRequest request = SampleRequest();
    QString caption;
    WhenFontsDialogOpens([&caption](CCX02FontsDlg& dialog) {
        caption = dialog.windowTitle();
        dialog.Adjust();
        dialog.accept();
    });
    ASSERT_TRUE(prompts.EditFonts(&owner, request));
    EXPECT_EQ(caption, "Printer Font Settings");
    EXPECT_EQ(request.fonts[kFontTitle].lfHeight, 180);
    EXPECT_EQ(request.fonts[kFontGrid].lfHeight, 90);

    TFontsRequest cancelled = SampleRequest();
    WhenFontsDialogOpens([](CCX02FontsDlg& dialog) {
        dialog.Adjust();
        dialog.reject();
    });
    EXPECT_FALSE(prompts.EditFonts(&owner, cancelled));
    EXPECT_EQ(cancelled.fonts[kFontTitle].lfHeight, 100);
}

TEST_F(TOptionsTest, HelpButtonShowsThePagesTopicInTheHelpWindow)
{
    TQtOptionsPrompts real;
    CCX02OptionsSheet sheet(prefs, real, P::kPagePrinter);
    sheet.show();
    QPushButton* help = sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help);
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(help, Qt::LeftButton);
    CHelpDialog* window = ExistingHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Browser()->source().toString().endsWith("options_printer.htm"));
}

} // namespace
