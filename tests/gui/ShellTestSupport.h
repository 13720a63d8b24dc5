#pragma once

// Helpers for the main window's tests: a songs folder of small song files
// in a temporary folder, and a window built on it with scripted prompts.

#include "FakeShellPrompts.h"

#include "platform/Registry.h"
#include "prefs/CXPrefs.h"
#include "shell/CX02Dlg.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace cxtest {

// Writes a file (creating folders), bytes as given.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// A ChordPro song with a title, an optional key and artist.
inline QByteArray SongText(const QString& title, const QString& key = {}, const QString& artist = {})
{
    QString text = QStringLiteral("{title:%1}\n").arg(title);
    if (!key.isEmpty())
        text += QStringLiteral("{key:%1}\n").arg(key);
    if (!artist.isEmpty())
        text += QStringLiteral("{artist:%1}\n").arg(artist);
    text += QStringLiteral("[C]Some [G]words\n");
    return text.toUtf8();
}

inline TCXPrefs& Prefs()
{
    return TSingleton<TCXPrefs>::Instance();
}

// The settings the window tests start from.
inline void ResetPrefs(const QString& songsFolder)
{
    TCXPrefs& prefs = Prefs();
    prefs.songsPath = TPath(songsFolder.toStdWString());
    prefs.songsPathRecurse = false;
    prefs.transpose = 0;
    prefs.printChords = true;
    prefs.printGrids = false;
    prefs.output = kOutputPrinter;
    prefs.miniPreview = true;
    prefs.songsPerPage = 2;
    prefs.useCapo = false;
    prefs.Save();
    // No songbook of an earlier test reopens.
    TRegHive hive;
    hive.Update([](TRegKey& root) { root.DeleteKey(std::wstring(kProductKeyPath) + L"\\Recent File List"); });
}

// The songs folder, inside a temporary folder of its own: files a test puts
// beside it ("../book.sgb") go with it when the test ends, and never meet a
// user's files of that name.
class TSongsFolder
{
public:
    TSongsFolder()
    {
        if (!mRoot.isValid())
            return;
        QDir(mRoot.path()).mkdir(QStringLiteral("songs"));
        // Others may pass through to the songs folder, as through the
        // temporary folder itself (a test gives a user without rights a
        // way in), but they cannot list what lies beside it.
        QFile::setPermissions(mRoot.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ExeGroup | QFile::ExeOther);
    }
    bool isValid() const { return mRoot.isValid() && QFileInfo(path()).isDir(); }
    QString path() const { return mRoot.path() + QStringLiteral("/songs"); }
    QString filePath(const QString& name) const { return QDir(path()).filePath(name); }

private:
    QTemporaryDir mRoot;
};

// A window on a songs folder, with fakes for prompts and desktop.
class TWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(songs.isValid());
        ResetPrefs(songs.path());
    }

    void TearDown() override
    {
        if (dlg) {
            dlg->close();
            dlg.reset();
        }
    }

    QString SongPath(const QString& name) const { return QDir(songs.path()).filePath(name); }
    void AddSong(const QString& name, const QString& title, const QString& key = {},
                 const QString& artist = {})
    {
        WriteFile(SongPath(name), SongText(title, key, artist));
    }

    // Builds the window and waits for its first scan.
    void Open(TStartupOptions options = {}, bool defaultSize = true)
    {
        auto fakePrompts = std::make_unique<TFakeShellPrompts>();
        auto fakeDesktop = std::make_unique<TFakeShellDesktop>();
        prompts = fakePrompts.get();
        desktop = fakeDesktop.get();
        prompts->answers = std::exchange(answersAtStart, {});
        dlg = std::make_unique<CCX02Dlg>(std::move(options), std::move(fakePrompts), std::move(fakeDesktop));
        if (defaultSize)
            dlg->resize(900, 600);
        dlg->show();
        WaitForScan();
    }

    void WaitForScan()
    {
        QSignalSpy finished(dlg.get(), &CCX02Dlg::scanFinished);
        ASSERT_TRUE(finished.wait(10000)) << "the scan did not finish";
    }

    TSongsFolder songs;
    // Answers for the questions the next Open() asks before its first scan ends.
    std::deque<TPromptAnswer> answersAtStart;
    std::unique_ptr<CCX02Dlg> dlg;
    TFakeShellPrompts* prompts = nullptr;
    TFakeShellDesktop* desktop = nullptr;
};

} // namespace cxtest
