#pragma once

// The song editor: one window per song file, the text on the left and the
// song as it prints (or as full screen shows it) on the right, laid out
// again as the user types. Saving writes the file in the form it was read
// (encoding, byte-order mark, line breaks). A change made to the file by
// another program is taken over at once while the editor holds no changes
// of its own; otherwise a bar offers to reload or to keep the editor's text.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QFileSystemWatcher>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "editor/SongFileFormat.h"
#include "editor/SongPreviewWorker.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTemporaryDir;
class CChordProHighlighter;
class CSongPreviewView;
class CSongTextEdit;

enum class TEditorAnswer
{
    Save,
    Discard,
    Cancel
};

// The editor's questions, answered by tests without a user.
class TSongEditorPrompts
{
public:
    virtual ~TSongEditorPrompts() = default;
    // Unsaved changes to the named song: Save, Discard or Cancel.
    virtual TEditorAnswer AskSaveChanges(QWidget* parent, const QString& songName) = 0;
    virtual void Message(QWidget* parent, const QString& text) = 0;
    // One of the keys offered, or none on Cancel.
    virtual std::optional<QString> ChooseKey(QWidget* parent, const QStringList& keys) = 0;
    // Half-steps from -11 to 11, or none on Cancel.
    virtual std::optional<int> ChooseHalfSteps(QWidget* parent) = 0;
};

// The questions as message boxes and input dialogs.
class TQtSongEditorPrompts : public TSongEditorPrompts
{
public:
    TEditorAnswer AskSaveChanges(QWidget* parent, const QString& songName) override;
    void Message(QWidget* parent, const QString& text) override;
    std::optional<QString> ChooseKey(QWidget* parent, const QStringList& keys) override;
    std::optional<int> ChooseHalfSteps(QWidget* parent) override;
};

// What the editor takes from the program around it.
struct TSongEditorServices
{
    // The settings to read and lay out with; empty: the live settings.
    std::function<TCXPrefValues()> prefs;
    // The printer's page at the printer's resolution; empty: A4 without
    // margins.
    std::function<TDeviceCaps()> page;
    // Paints the pages; empty: as printing paints them.
    TPaintPages paintPages;
    // The size of a slide; empty: the screen's.
    std::function<QSize()> slideSize;
    // Called after the file was written, with its path, so that the song
    // list can take the one entry again.
    std::function<void(const QString& path)> saved;
    // Answers the questions; empty: message boxes.
    std::shared_ptr<TSongEditorPrompts> prompts;
};

class CSongEditor : public QMainWindow
{
public:
    CSongEditor(const QString& path, TSongEditorServices services, QWidget* parent = nullptr);
    ~CSongEditor() override;

    const QString& Path() const { return mPath; }
    bool IsModified() const;
    CSongTextEdit* TextEdit() const { return mText; }
    CSongPreviewView* Preview() const { return mPreview; }
    QListWidget* WarningList() const { return mWarningList; }
    QWidget* ReloadBar() const { return mReloadBar; }
    QAction* Action(const char* objectName) const;
    const TSongFileFormat& Format() const { return mFormat; }
    // Generation of the text last handed to the layout, and of the layout shown.
    std::uint64_t SubmittedGeneration() const { return mGeneration; }
    std::uint64_t ShownGeneration() const { return mPreview ? mShownGeneration : 0; }

    // Commands.
    bool Save();
    void Reload();
    void KeepMine();
    void TransposeBy(int halfSteps);
    void TransposeToKey();
    void TransposeByAsked();
    void PasteChordsOverLyrics();
    void InsertChord();
    void InsertDirective();
    void ShowFindBar(bool replace);
    bool FindNext();
    void ReplaceOne();
    int ReplaceAll();
    void SetShowSlides(bool slides);

    // Asks Save / Discard / Cancel when there are unsaved changes; true when
    // the window may close.
    bool MaySaveOrDiscard();

    // Lays the text out again now, with the settings and the printer's page
    // as they are now (a change of settings).
    void RefreshPreview();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void BuildMenus();
    bool Load();
    void UpdateTitle();
    void TextChanged();
    void SubmitLayout();
    void ShowLayout(const TPreviewResult& result);
    void FileChangedOnDisk();
    void WatchFile();
    void ShowBar(const QString& text, bool offerReload);
    TCXPrefValues Prefs() const;
    TSongEditorPrompts& Prompts();
    QStringList ChordNames() const;

    QString mPath;
    TSongEditorServices mServices;
    std::shared_ptr<TSongEditorPrompts> mOwnPrompts;
    TSongFileFormat mFormat;
    // The bytes last read or written, to tell our own save from another
    // program's change.
    std::string mDiskBytes;
    bool mDeleted = false;

    CSongTextEdit* mText = nullptr;
    CChordProHighlighter* mHighlighter = nullptr;
    QListWidget* mWarningList = nullptr;
    CSongPreviewView* mPreview = nullptr;
    QSplitter* mSplitter = nullptr;
    QWidget* mReloadBar = nullptr;
    QLabel* mReloadText = nullptr;
    QPushButton* mReloadButton = nullptr;
    QPushButton* mKeepButton = nullptr;
    QWidget* mFindBar = nullptr;
    QLineEdit* mFindText = nullptr;
    QLineEdit* mReplaceText = nullptr;
    QLabel* mFormatLabel = nullptr;
    QLabel* mPlaceLabel = nullptr;
    QAction* mSlidesAction = nullptr;
    QFileSystemWatcher mWatcher;
    QTimer mRewatch;
    QTimer mResizeSettle;

    std::unique_ptr<TSongPreviewWorker> mWorker;
    std::uint64_t mGeneration = 0;
    std::uint64_t mShownGeneration = 0;
    std::unique_ptr<QTemporaryDir> mKeyFolder;
    std::optional<TDeviceCaps> mPage;
};

// Opens the editor of the song, or raises the one already open for it.
CSongEditor* OpenSongEditor(const QString& path, const TSongEditorServices& services);
// The open editors, oldest first.
std::vector<CSongEditor*> OpenSongEditors();
// Lays every open editor's preview out again: the settings changed.
void RefreshSongEditors();
// Asks about every editor with unsaved changes (Save / Discard / Cancel) and
// closes them all; false when the user cancelled, and nothing was closed
// after that answer.
bool CloseAllSongEditors();
