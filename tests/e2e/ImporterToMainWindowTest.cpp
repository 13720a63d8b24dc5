// Both programs together: a main window runs on its songs folder, the
// importer saves a song into that folder, and the main window, told by the
// rescan signal on the session bus, lists the new song. The two windows share
// this process but talk over separate bus connections, as two programs do.
#include "ImporterDlg.h"
#include "ImporterTestSupport.h"
// gcc 12 takes the copy of a std::optional<QString> in the main window's fake
// prompts for a read of uninitialised memory once it is inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "ShellTestSupport.h"
#pragma GCC diagnostic pop
#include "shell/SongListModel.h"

#include <QDBusConnection>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ImporterToMainWindow : public cxtest::TWindowFixture
{
protected:
    QStringList ListedTitles() const
    {
        QStringList titles;
        for (int row = 0; row < dlg->SongModel().rowCount(); ++row)
            titles << QString::fromStdWString(dlg->SongModel().Entry(row).displayTitle);
        return titles;
    }
};

TEST_F(ImporterToMainWindow, ASongSavedByTheImporterIsListedByTheRunningMainWindow)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run through ctest, which gives each test a private one)";
    AddSong(QStringLiteral("first.cho"), QStringLiteral("First Song"));
    Open();
    ASSERT_EQ(ListedTitles(), QStringList{QStringLiteral("First Song")});

    QDBusConnection importerBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("cx-importer"));
    ASSERT_TRUE(importerBus.isConnected());
    TRecordingPrompts importerPrompts;
    importerPrompts.saveAnswer = SongPath(QStringLiteral("Amazing Grace.txt"));
    {
        CCXImporterDlg importer(importerPrompts, cxtest::Prefs().Snapshot());
        importer.SetRescanBus(importerBus);
        importer.show();
        QTest::keyClicks(importer.TitleEdit(), QStringLiteral("Amazing Grace"));
        importer.SongTextEdit()->setPlainText(QStringLiteral("G       D\nAmazing grace\n"));

        QSignalSpy rescanned(dlg.get(), &CCX02Dlg::scanFinished);
        QTest::mouseClick(importer.SaveButton(), Qt::LeftButton);
        EXPECT_EQ(importerPrompts.saveFolder, songs.path());
        ASSERT_TRUE(rescanned.wait(10000)) << "the main window did not rescan";
    }
    QStringList titles = ListedTitles();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Amazing Grace"), QStringLiteral("First Song")}));
    EXPECT_TRUE(importerPrompts.errors.isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("cx-importer"));
}

} // namespace
