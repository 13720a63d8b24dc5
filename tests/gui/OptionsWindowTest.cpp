// The options sheet opened from the main window's Options menu, and what the
// window does after OK.

#include "ShellTestSupport.h"

#include "options/OptionsPage.h"
#include "options/OptionsSheet.h"
#include "output/MiniPreview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class OptionsFromWindow : public cxtest::TWindowFixture
{
protected:
    // Gives the command; `answer` acts on the sheet while it is open.
    void RunCommand(int command, std::function<void(CCX02OptionsSheet&)> answer)
    {
        bool seen = false;
        // Queued before the command is triggered, because trigger() does not return until the
        // sheet has closed. The timer fires in the event loop that runs meanwhile.
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<CCX02OptionsSheet*>(QApplication::activeModalWidget());
            if (!sheet) {
                sheet = dlg->findChild<CCX02OptionsSheet*>();
            }
            ASSERT_NE(sheet, nullptr);
            seen = true;
            answer(*sheet);
            // Closes a sheet that `answer` left open, otherwise trigger() would not come back.
            // EachCommandOpensItsPage relies on this, as it only looks at the sheet.
            if (sheet->isVisible())
                sheet->reject();
        });
        dlg->Action(command)->trigger();
        // Catches a command that opened nothing, in which case the checks in `answer` would not
        // have run.
        EXPECT_TRUE(seen);
    }

    static void PressOk(CCX02OptionsSheet& sheet)
    {
        QTest::mouseClick(sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
};

TEST_F(OptionsFromWindow, EachCommandOpensItsPage)
{
    Open();
    // Command numbers and pages run in step: 3001 opens page 0, 3004 page 3 and 3006 page 5.
    for (int command = 3001; command <= 3006; ++command) {
        RunCommand(command, [&](CCX02OptionsSheet& sheet) {
            EXPECT_EQ(sheet.CurrentPage(), command - 3001);
            EXPECT_EQ(sheet.windowTitle(), "Options");
        });
    }
}

TEST_F(OptionsFromWindow, MiniPreviewChoiceLaysTheWindowOutAgain)
{
    Open();
    QWidget* preview = dlg->MiniPreview();
    // The preview may be absent or hidden to begin with; its disappearance is checked only if it
    // was showing before.
    const bool previewShown = preview && preview->isVisible();
    RunCommand(3001, [&](CCX02OptionsSheet& sheet) {
        auto* box = sheet.Page(CCX02OptionsSheet::kPageGeneral)->findChild<QCheckBox*>("1040");
        ASSERT_NE(box, nullptr);
        // One click flips the box, so the expectation after OK holds only if the option was on
        // when the sheet opened.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        PressOk(sheet);
    });
    EXPECT_FALSE(cxtest::Prefs().miniPreview);
    if (preview && previewShown) {
        EXPECT_FALSE(preview->isVisible());
    }
}

TEST_F(OptionsFromWindow, ANewSongsFolderIsScanned)
{
    Open();
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    cxtest::WriteFile(QDir(other.path()).filePath("new.txt"), cxtest::SongText("Fresh Song"));
    // Set up before the command, so that a scan which ends while RunCommand is still busy is
    // counted. The last check looks at the count first, since wait() sees only signals that arrive
    // after it is called.
    QSignalSpy finished(dlg.get(), &CCX02Dlg::scanFinished);
    RunCommand(3001, [&](CCX02OptionsSheet& sheet) {
        auto* path = sheet.Page(CCX02OptionsSheet::kPageGeneral)->findChild<QLineEdit*>("1027");
        ASSERT_NE(path, nullptr);
        path->selectAll();
        QTest::keyClicks(path, other.path());
        PressOk(sheet);
    });
    EXPECT_EQ(cxtest::Prefs().songsPath.Text(), other.path().toStdWString());
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
}

TEST_F(OptionsFromWindow, CancelChangesNothing)
{
    Open();
    QSignalSpy finished(dlg.get(), &CCX02Dlg::scanFinished);
    const bool useCapo = cxtest::Prefs().useCapo;
    RunCommand(3002, [&](CCX02OptionsSheet& sheet) {
        auto* capo = sheet.Page(CCX02OptionsSheet::kPageChords)->findChild<QCheckBox*>("1015");
        ASSERT_NE(capo, nullptr);
        // The box is really flipped before Cancel, so an unchanged preference shows that the edit
        // was dropped.
        QTest::mouseClick(capo, Qt::LeftButton, {}, QPoint(6, capo->height() / 2));
        QTest::mouseClick(sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    EXPECT_EQ(cxtest::Prefs().useCapo, useCapo);
    // Here the wait is meant to run out: a scan finishing within 300 ms fails the test.
    EXPECT_FALSE(finished.wait(300));
}

} // namespace
