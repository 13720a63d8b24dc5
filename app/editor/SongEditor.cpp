/*
 * Runs the song editor's window: it loads a song file into a text field, watches the file for
 * changes from outside, and shows a preview with warnings. A text change raises a generation
 * number and submits a job to the preview worker; the result returns through the window's event
 * queue to ShowLayout, which drops results older than the one shown. mDiskBytes holds the file's
 * content as last read or saved, and comparing with it tells the editor's own saves from changes
 * by other programs. The functions at the end keep a shared list of the open windows.
 */
#include "editor/SongEditor.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include "chords/CXChords.h"
#include "editor/ChordProEdits.h"
#include "editor/ChordProHighlighter.h"
#include "editor/SongPreviewView.h"
#include "editor/SongTextEdit.h"
#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "song/Transpose.h"

namespace {

// A change of the preview's width lays out again once it has settled.
constexpr int kResizeSettleMs = 120;
// The place of a warning is stored with its row: ShowLayout writes it, and a click on the row
// reads it to move the cursor there.
constexpr int kWarningLineRole = Qt::UserRole;
constexpr int kWarningColumnRole = Qt::UserRole + 1;
// The warnings list grows with its warnings up to this many rows, then scrolls.
constexpr int kWarningRowsShown = 4;

// Windows delete themselves when closed, and a QPointer then turns null by itself. The list can
// therefore hold null entries, which its users have to skip or remove.
std::vector<QPointer<CSongEditor>>& Editors()
{
    static std::vector<QPointer<CSongEditor>> editors;
    return editors;
}

QString SameFileKey(const QString& path)
{
    const QFileInfo info(path);
    // The canonical path follows links, so two paths to one file give the same key. It is empty
    // for a file that does not exist, and then the absolute path has to do.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// No value means that the file could not be opened; an empty file gives an empty string. The
// callers need the difference to notice a deleted file.
std::optional<std::string> ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

// --- Prompts ---

TEditorAnswer TQtSongEditorPrompts::AskSaveChanges(QWidget* parent, const QString& songName)
{
    const auto answer = QMessageBox::question(
        parent, QObject::tr("Song Editor"), QObject::tr("Save the changes to \"%1\"?").arg(songName),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // An answer other than Save or Discard counts as Cancel, so dismissing the box loses nothing.
    return answer == QMessageBox::Save      ? TEditorAnswer::Save
           : answer == QMessageBox::Discard ? TEditorAnswer::Discard
                                            : TEditorAnswer::Cancel;
}

void TQtSongEditorPrompts::Message(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QObject::tr("Song Editor"), text);
}

std::optional<QString> TQtSongEditorPrompts::ChooseKey(QWidget* parent, const QStringList& keys)
{
    bool ok = false;
    const QString key = QInputDialog::getItem(parent, QObject::tr("Transpose to Key"), QObject::tr("&Key:"),
                                              keys, 0, false, &ok);
    return ok ? std::optional<QString>(key) : std::nullopt;
}

std::optional<int> TQtSongEditorPrompts::ChooseHalfSteps(QWidget* parent)
{
    bool ok = false;
    // A step of 12 in either direction would be a whole octave, so 11 is the limit. Cancelling
    // gives no value, while 0 is a valid answer that the caller has to handle.
    const int steps = QInputDialog::getInt(parent, QObject::tr("Transpose"), QObject::tr("&Half-steps:"), 0,
                                           -11, 11, 1, &ok);
    return ok ? std::optional<int>(steps) : std::nullopt;
}

// --- The window ---

CSongEditor::CSongEditor(const QString& path, TSongEditorServices services, QWidget* parent)
    : QMainWindow(parent), mPath(path), mServices(std::move(services))
{
    setObjectName(QStringLiteral("CSongEditor"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The window comes first: BuildMenus puts mSlidesAction, made in BuildWindow, into the View
    // menu, and Load needs the text field, the bar and the labels.
    BuildWindow();
    BuildMenus();
    mWorker = std::make_unique<TSongPreviewWorker>(mServices.paintPages, [this](TPreviewResult result) {
        // Handed to the window's thread; dropped when the window is gone.
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)] { ShowLayout(result); }, Qt::QueuedConnection);
    });
    // One save by another program can raise several signals for the file and its folder. Each
    // signal starts the 50 ms anew, so the file is looked at once after the last of them.
    mRewatch.setSingleShot(true);
    mRewatch.setInterval(50);
    connect(&mRewatch, &QTimer::timeout, this, &CSongEditor::FileChangedOnDisk);
    connect(&mWatcher, &QFileSystemWatcher::fileChanged, this, [this] { mRewatch.start(); });
    connect(&mWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { mRewatch.start(); });
    // The file is loaded before the text's signals are connected, so filling the field does not
    // count as an edit. For that reason the title and the first layout are asked for by hand
    // below.
    Load();
    WatchFile();
    connect(mText->document(), &QTextDocument::contentsChanged, this, &CSongEditor::TextChanged);
    connect(mText->document(), &QTextDocument::modificationChanged, this, [this] { UpdateTitle(); });
    UpdateTitle();
    SubmitLayout();
}

CSongEditor::~CSongEditor()
{
    // The worker's last result must not reach a window being destroyed.
    mWorker.reset();
}

void CSongEditor::BuildWindow()
{
    mText = new CSongTextEdit(this);
    mHighlighter = new CChordProHighlighter(mText->document());
    // The names are asked for through a function, so the list follows the text and settings of the
    // moment.
    mText->SetChordNameSource([this] { return ChordNames(); });

    mWarningList = new QListWidget(this);
    mWarningList->setObjectName(QStringLiteral("warningList"));
    mWarningList->setAccessibleName(tr("Warnings"));
    auto jump = [this](QListWidgetItem* item) {
        if (item)
            mText->GoTo(item->data(kWarningLineRole).toInt(), item->data(kWarningColumnRole).toInt());
    };
    // Activation covers the keyboard and a click covers the mouse, whatever the desktop takes for
    // activating an item.
    connect(mWarningList, &QListWidget::itemActivated, this, jump);
    connect(mWarningList, &QListWidget::itemClicked, this, jump);

    // The bar for a file changed or deleted by another program.
    mReloadBar = new QFrame(this);
    mReloadBar->setObjectName(QStringLiteral("reloadBar"));
    static_cast<QFrame*>(mReloadBar)->setFrameShape(QFrame::StyledPanel);
    mReloadBar->setAutoFillBackground(true);
    QPalette barPalette = mReloadBar->palette();
    // Background and text colour are set together: on a dark theme, light text on this pale yellow
    // could hardly be read.
    barPalette.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xC0));
    barPalette.setColor(QPalette::WindowText, Qt::black);
    mReloadBar->setPalette(barPalette);
    auto* barLayout = new QHBoxLayout(mReloadBar);
    barLayout->setContentsMargins(6, 3, 6, 3);
    mReloadText = new QLabel(mReloadBar);
    mReloadText->setObjectName(QStringLiteral("reloadText"));
    mReloadButton = new QPushButton(tr("&Reload"), mReloadBar);
    mReloadButton->setObjectName(QStringLiteral("reloadButton"));
    mKeepButton = new QPushButton(tr("&Keep Mine"), mReloadBar);
    mKeepButton->setObjectName(QStringLiteral("keepMineButton"));
    barLayout->addWidget(mReloadText, 1);
    barLayout->addWidget(mReloadButton);
    barLayout->addWidget(mKeepButton);
    connect(mReloadButton, &QPushButton::clicked, this, &CSongEditor::Reload);
    connect(mKeepButton, &QPushButton::clicked, this, &CSongEditor::KeepMine);
    mReloadBar->hide();

    // Find and replace.
    mFindBar = new QWidget(this);
    mFindBar->setObjectName(QStringLiteral("findBar"));
    auto* findLayout = new QHBoxLayout(mFindBar);
    findLayout->setContentsMargins(0, 2, 0, 2);
    auto* findLabel = new QLabel(tr("Fi&nd:"), mFindBar);
    mFindText = new QLineEdit(mFindBar);
    mFindText->setObjectName(QStringLiteral("findText"));
    findLabel->setBuddy(mFindText);
    auto* replaceLabel = new QLabel(tr("Re&place with:"), mFindBar);
    mReplaceText = new QLineEdit(mFindBar);
    mReplaceText->setObjectName(QStringLiteral("replaceText"));
    replaceLabel->setBuddy(mReplaceText);
    for (QLineEdit* field : {mFindText, mReplaceText})
        field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 12);
    auto* findNext = new QPushButton(tr("Find Ne&xt"), mFindBar);
    findNext->setObjectName(QStringLiteral("findNextButton"));
    auto* replace = new QPushButton(tr("&Replace"), mFindBar);
    replace->setObjectName(QStringLiteral("replaceButton"));
    auto* replaceAll = new QPushButton(tr("Replace &All"), mFindBar);
    replaceAll->setObjectName(QStringLiteral("replaceAllButton"));
    auto* closeFind = new QToolButton(mFindBar);
    closeFind->setText(QStringLiteral("\u00d7"));
    closeFind->setToolTip(tr("Close (Esc)"));
    for (QWidget* w : std::initializer_list<QWidget*>{findLabel, mFindText, replaceLabel, mReplaceText,
                                                      findNext, replace, replaceAll, closeFind})
        findLayout->addWidget(w);
    connect(findNext, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(mFindText, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    connect(replace, &QPushButton::clicked, this, &CSongEditor::ReplaceOne);
    connect(replaceAll, &QPushButton::clicked, this, [this] { ReplaceAll(); });
    connect(closeFind, &QToolButton::clicked, mFindBar, &QWidget::hide);
    auto* escape = new QAction(mFindBar);
    escape->setShortcut(Qt::Key_Escape);
    // Escape closes the bar only while the focus is inside it; elsewhere in the window the key
    // keeps its other uses.
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QAction::triggered, this, [this] {
        mFindBar->hide();
        mText->setFocus();
    });
    mFindBar->addAction(escape);
    mFindBar->hide();

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    leftLayout->addWidget(mReloadBar);
    leftLayout->addWidget(mText, 1);
    leftLayout->addWidget(mWarningList);

    mPreview = new CSongPreviewView(this);
    // A wider or narrower view gets pictures of its width once it settles.
    mResizeSettle.setSingleShot(true);
    mResizeSettle.setInterval(kResizeSettleMs);
    connect(&mResizeSettle, &QTimer::timeout, this, &CSongEditor::SubmitLayout);
    mPreview->SetWidthChanged([this] { mResizeSettle.start(); });
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    auto* switchRow = new QHBoxLayout;
    // The button beside the preview and the View menu share this one action, so both show the same
    // checked state and one shortcut serves both.
    mSlidesAction = new QAction(tr("Show &Slide"), this);
    mSlidesAction->setObjectName(QStringLiteral("showSlide"));
    mSlidesAction->setCheckable(true);
    mSlidesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(mSlidesAction, &QAction::toggled, this, &CSongEditor::SetShowSlides);
    auto* slideButton = new QToolButton(right);
    slideButton->setObjectName(QStringLiteral("showSlideButton"));
    slideButton->setDefaultAction(mSlidesAction);
    slideButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    switchRow->addStretch(1);
    switchRow->addWidget(slideButton);
    rightLayout->addLayout(switchRow);
    rightLayout->addWidget(mPreview, 1);

    mSplitter = new QSplitter(Qt::Horizontal, this);
    mSplitter->setObjectName(QStringLiteral("editorSplitter"));
    mSplitter->addWidget(left);
    mSplitter->addWidget(right);
    mSplitter->setStretchFactor(0, 1);
    mSplitter->setStretchFactor(1, 1);
    // Neither side can be dragged down to nothing.
    mSplitter->setChildrenCollapsible(false);
    // The find bar runs under both sides: beside the text alone it would
    // squeeze its fields on a narrow or magnified screen.
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(2);
    centralLayout->addWidget(mSplitter, 1);
    centralLayout->addWidget(mFindBar);
    setCentralWidget(central);

    mFormatLabel = new QLabel(this);
    mFormatLabel->setObjectName(QStringLiteral("fileFormat"));
    mPlaceLabel = new QLabel(this);
    mPlaceLabel->setObjectName(QStringLiteral("cursorPlace"));
    statusBar()->addPermanentWidget(mPlaceLabel);
    statusBar()->addPermanentWidget(mFormatLabel);
    connect(mText, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        const QTextCursor cursor = mText->textCursor();
        mPlaceLabel->setText(
            tr("Line %1, Col %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
    });
    // A small or magnified screen gets a window that fits on it.
    QSize size(1200, 760);
    // Width and height are limited separately, to nine tenths of the free screen: with 1000 by 700
    // pixels available the window gets 900 by 630.
    if (const QScreen* shownOn = screen())
        size = size.boundedTo(shownOn->availableGeometry().size() * 9 / 10);
    resize(size);
}

void CSongEditor::BuildMenus()
{
    // Adds one menu item. The object name is what Action looks up, so renaming one breaks the code
    // that asks for it; an empty key leaves the item without a shortcut.
    auto add = [this](QMenu* menu, const QString& text, const char* name, const QKeySequence& key,
                      auto slot) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    add(file, tr("&Save"), "save", QKeySequence::Save, [this] { Save(); });
    file->addSeparator();
    add(file, tr("&Close"), "closeEditor", QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* undo = add(edit, tr("&Undo"), "undo", QKeySequence::Undo, [this] { mText->undo(); });
    QAction* redo = add(edit, tr("&Redo"), "redo", QKeySequence::Redo, [this] { mText->redo(); });
    // The signals below report changes only, so the starting state, with nothing to undo or redo,
    // is set here.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(mText, &QPlainTextEdit::undoAvailable, undo, &QAction::setEnabled);
    connect(mText, &QPlainTextEdit::redoAvailable, redo, &QAction::setEnabled);
    edit->addSeparator();
    add(edit, tr("Cu&t"), "cut", QKeySequence::Cut, [this] { mText->cut(); });
    add(edit, tr("&Copy"), "copy", QKeySequence::Copy, [this] { mText->copy(); });
    add(edit, tr("&Paste"), "paste", QKeySequence::Paste, [this] { mText->paste(); });
    add(edit, tr("Paste C&hords over Lyrics"), "pasteChordsOverLyrics",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), &CSongEditor::PasteChordsOverLyrics);
    edit->addSeparator();
    add(edit, tr("&Find..."), "find", QKeySequence::Find, [this] { ShowFindBar(false); });
    add(edit, tr("R&eplace..."), "replace", QKeySequence(Qt::CTRL | Qt::Key_H),
        [this] { ShowFindBar(true); });
    edit->addSeparator();
    add(edit, tr("Insert C&hord"), "insertChord", QKeySequence(Qt::CTRL | Qt::Key_K),
        &CSongEditor::InsertChord);
    add(edit, tr("Insert &Directive"), "insertDirective", QKeySequence(Qt::CTRL | Qt::Key_D),
        &CSongEditor::InsertDirective);

    QMenu* song = menuBar()->addMenu(tr("&Song"));
    add(song, tr("Transpose &Up a Half-Step"), "transposeUp", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up),
        [this] { TransposeBy(1); });
    add(song, tr("Transpose &Down a Half-Step"), "transposeDown",
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down), [this] { TransposeBy(-1); });
    add(song, tr("&Transpose..."), "transposeBy", QKeySequence(Qt::CTRL | Qt::Key_T),
        &CSongEditor::TransposeByAsked);
    add(song, tr("Transpose to &Key..."), "transposeToKey", QKeySequence(), &CSongEditor::TransposeToKey);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(mSlidesAction);
}

QAction* CSongEditor::Action(const char* objectName) const
{
    // The search goes through all levels below the window, so it finds the actions that belong to
    // the menus. An unknown name gives null.
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

TCXPrefValues CSongEditor::Prefs() const
{
    // Asked anew at each use, so a changed setting takes effect at the next layout, load or
    // command. Without a source in the services, the program's own settings are used.
    return mServices.prefs ? mServices.prefs() : TSingleton<TCXPrefs>::Instance().Snapshot();
}

// Prompts given with the services win. Otherwise the Qt dialogs are made on first need and kept by
// the window, which keeps the returned reference valid.
TSongEditorPrompts& CSongEditor::Prompts()
{
    if (mServices.prompts)
        return *mServices.prompts;
    if (!mOwnPrompts)
        mOwnPrompts = std::make_shared<TQtSongEditorPrompts>();
    return *mOwnPrompts;
}

bool CSongEditor::IsModified() const
{
    return mText->document()->isModified();
}

void CSongEditor::UpdateTitle()
{
    const QString name = QFileInfo(mPath).fileName();
    // Qt shows the "[*]" as an asterisk while the window is marked as modified and leaves it out
    // otherwise.
    setWindowTitle(QStringLiteral("%1[*] - Song Editor").arg(name));
    setWindowModified(IsModified());
    mFormatLabel->setText(QString::fromStdWString(DescribeSongFileFormat(mFormat)));
}

// Reads the file into the text field and records its format and bytes. Without readable bytes the
// text stays as it is, so a file that was deleted or locked does not empty the editor.
bool CSongEditor::Load()
{
    const std::optional<std::string> bytes = ReadAll(mPath);
    // A file that exists but cannot be read is not a deleted one: it gets a message instead of the
    // bar.
    mDeleted = !bytes && !QFileInfo::exists(mPath);
    if (!bytes) {
        // With nothing remembered, a file that appears later with some content counts as changed
        // and is noticed.
        mDiskBytes.clear();
        if (mDeleted)
            ShowBar(tr("The file was deleted. Save writes it again."), false);
        else
            Prompts().Message(this, tr("The file \"%1\" could not be read.").arg(mPath));
        return false;
    }
    const TDecodedSongFile decoded = DecodeSongFile(*bytes, Prefs().songEncoding == L"UTF-8");
    mFormat = decoded.format;
    mDiskBytes = *bytes;
    const QString text = QString::fromStdWString(decoded.text);
    // setPlainText wipes the undo history, so it is used just for a field that is empty and has
    // nothing to undo.
    if (mText->document()->isEmpty() && !mText->document()->isUndoAvailable()) {
        mText->setPlainText(text);
    } else if (text != mText->toPlainText()) {
        // One step of the undo history, so that a reload can be taken back.
        const int position = mText->textCursor().position();
        QTextCursor cursor(mText->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        QTextCursor back(mText->document());
        // characterCount includes the closing paragraph mark, so the last valid position is one
        // less. With a new text of 5 characters the count is 6, and an old position of 9 becomes
        // 5.
        back.setPosition(std::min(position, int(mText->document()->characterCount()) - 1));
        mText->setTextCursor(back);
    }
    mText->document()->setModified(false);
    if (!decoded.roundTrips)
        statusBar()->showMessage(
            tr("Mixed line breaks or invalid characters: saving writes them uniformly."));
    mReloadBar->hide();
    UpdateTitle();
    return true;
}

// Watches both the file and its folder. The watch on a file ends when the file goes away, and the
// folder's signal then reports that one of the same name is back.
void CSongEditor::WatchFile()
{
    if (!mWatcher.files().isEmpty())
        mWatcher.removePaths(mWatcher.files());
    if (QFileInfo::exists(mPath))
        mWatcher.addPath(mPath);
    const QString folder = QFileInfo(mPath).absolutePath();
    if (!mWatcher.directories().contains(folder))
        mWatcher.addPath(folder);
}

// Without offerReload both buttons are hidden: for a deleted file there is nothing to load and no
// other version to decide against.
void CSongEditor::ShowBar(const QString& text, bool offerReload)
{
    mReloadText->setText(text);
    mReloadButton->setVisible(offerReload);
    mKeepButton->setVisible(offerReload);
    mReloadBar->show();
}

// Decides by content what a signal of the watcher means: the file is gone, it is as known, it can
// be loaded quietly, or the user has to choose.
void CSongEditor::FileChangedOnDisk()
{
    const std::optional<std::string> bytes = ReadAll(mPath);
    if (!bytes) {
        // The bar is put up once for a deletion, not at each further signal from the folder. A
        // file that is there but cannot be read at the moment is left until the next signal.
        if (!QFileInfo::exists(mPath) && !mDeleted) {
            mDeleted = true;
            ShowBar(tr("The file was deleted. Save writes it again."), false);
        }
        return;
    }
    // A file replaced by renaming another over it is a new file to watch.
    WatchFile();
    const bool wasDeleted = mDeleted;
    mDeleted = false;
    // Equal bytes mean that this editor saved the file itself, that something else in the folder
    // changed, or that a deleted file came back as it was. In the last case the notice about the
    // deletion no longer holds.
    if (*bytes == mDiskBytes) {
        if (wasDeleted)
            mReloadBar->hide();
        return;
    }
    // With no edits of the user's at stake, the new version is loaded without asking.
    if (!IsModified()) {
        Load();
        statusBar()->showMessage(tr("Reloaded: the file was changed by another program."), 5000);
        return;
    }
    ShowBar(tr("The file was changed by another program."), true);
}

void CSongEditor::Reload()
{
    // The bar is hidden before loading, because Load shows it again if the file has been deleted
    // in the meantime. The user's edits are replaced in one undo step and can be brought back with
    // Undo.
    mReloadBar->hide();
    Load();
}

void CSongEditor::KeepMine()
{
    // The disk's version is known now: only a further change asks again.
    if (const std::optional<std::string> bytes = ReadAll(mPath))
        mDiskBytes = *bytes;
    // The text keeps its modified mark, so Save still writes it over the disk's version and
    // closing still asks.
    mReloadBar->hide();
}

// Writes the text in the format recorded by Load and returns whether that worked. MaySaveOrDiscard
// relies on the result to keep the window open after a failed save.
bool CSongEditor::Save()
{
    bool changedEncoding = false;
    const std::string bytes = EncodeSongFile(mText->toPlainText().toStdWString(), mFormat, &changedEncoding);
    int error = 0;
    // On failure nothing of the window's state has been touched yet: the text stays marked as
    // modified, and mDiskBytes still describes the old file.
    if (!ReplaceFile(mPath.toStdString(), bytes, &error)) {
        Prompts().Message(this, tr("The song could not be saved to \"%1\":\n%2")
                                    .arg(mPath, QString::fromStdString(ErrorText(error))));
        return false;
    }
    // Remembered before the watcher's signal for this write is handled, so FileChangedOnDisk finds
    // equal bytes and stays quiet.
    mDiskBytes = bytes;
    mDeleted = false;
    mText->document()->setModified(false);
    mReloadBar->hide();
    WatchFile();
    UpdateTitle();
    if (changedEncoding)
        statusBar()->showMessage(
            tr("Saved as UTF-8: the text holds characters that Windows-1252 cannot write."), 8000);
    else
        statusBar()->showMessage(tr("Saved."), 3000);
    // Told last, when the title, the modified mark and the watch already fit the saved file.
    if (mServices.saved)
        mServices.saved(mPath);
    return true;
}

// Tells whether the window may go. A failed save counts as no, so the text is not lost with the
// window; Discard leaves the text and its mark alone, and closeEvent clears the mark.
bool CSongEditor::MaySaveOrDiscard()
{
    if (!IsModified())
        return true;
    switch (Prompts().AskSaveChanges(this, QFileInfo(mPath).fileName())) {
    case TEditorAnswer::Save:
        return Save();
    case TEditorAnswer::Discard:
        return true;
    case TEditorAnswer::Cancel:
        break;
    }
    return false;
}

void CSongEditor::closeEvent(QCloseEvent* event)
{
    if (!MaySaveOrDiscard()) {
        event->ignore();
        return;
    }
    // Discarded changes must not be asked about again.
    mText->document()->setModified(false);
    QMainWindow::closeEvent(event);
}

// --- Preview ---

void CSongEditor::TextChanged()
{
    // Only a change of the text raises the number. Jobs for a new width, new settings or the slide
    // view go out under the current one.
    ++mGeneration;
    SubmitLayout();
}

// Gathers what the worker needs into a job of its own: text, path, settings, page and sizes are
// read here, on the window's thread, so the worker does not have to reach into the widgets.
void CSongEditor::SubmitLayout()
{
    TPreviewJob job;
    job.generation = mGeneration;
    job.text = mText->toPlainText();
    job.path = QFileInfo(mPath).absoluteFilePath();
    job.prefs = Prefs();
    job.slides = mSlidesAction->isChecked();
    // The printer is asked once, not at every keystroke.
    if (!mPage)
        mPage = mServices.page ? mServices.page() : DefaultPreviewPage(job.prefs);
    job.page = *mPage;
    // Until the view has been laid out its width means nothing.
    if (mPreview->isVisible())
        job.pixelWidth = mPreview->SheetPixelWidth();
    if (mServices.slideSize) {
        job.slide = mServices.slideSize();
    } else {
        // A slide fills the screen the window is on, or else the main one; 1280 by 720 stands in
        // when there is no screen at all.
        const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        job.slide = shown ? shown->size() : QSize(1280, 720);
    }
    mWorker->Submit(std::move(job));
}

void CSongEditor::RefreshPreview()
{
    // Drops the remembered page, so SubmitLayout asks for it again. This is the way a change of
    // printer or paper reaches an open window.
    mPage.reset();
    SubmitLayout();
}

void RefreshSongEditors()
{
    for (CSongEditor* editor : OpenSongEditors())
        editor->RefreshPreview();
}

void CSongEditor::SetShowSlides(bool slides)
{
    // Called directly, this switches the action, whose signal runs the method again; that inner
    // run finds the state already right. Called from the action, the state matches from the start.
    if (mSlidesAction->isChecked() != slides)
        mSlidesAction->setChecked(slides);
    mPreview->setAccessibleName(slides ? tr("Slide") : tr("Printed page"));
    SubmitLayout();
}

void CSongEditor::ShowLayout(const TPreviewResult& result)
{
    // An equal number is let through on purpose: it is the same text laid out for another width,
    // other settings or the slide view.
    if (result.generation < mShownGeneration)
        return;
    mShownGeneration = result.generation;
    mPreview->SetResult(result);
    mText->SetWarnings(result.warnings);
    mWarningList->clear();
    for (const TEditorWarning& warning : result.warnings) {
        auto* item = new QListWidgetItem(
            warning.line > 0 ? tr("Line %1: %2").arg(warning.line).arg(warning.text) : warning.text,
            mWarningList);
        item->setData(kWarningLineRole, warning.line);
        item->setData(kWarningColumnRole, warning.column);
    }
    // As high as its warnings, up to a few rows: the text keeps its room.
    const int rows = std::min(mWarningList->count(), kWarningRowsShown);
    // An empty list has no row to measure, so the height is set only when there are warnings. Two
    // rows of 18 pixels with a frame of 1 give 2 * 18 + 2 = 38; with seven warnings the height
    // stays at four rows.
    if (rows > 0)
        mWarningList->setFixedHeight(rows * mWarningList->sizeHintForRow(0) + 2 * mWarningList->frameWidth());
    mWarningList->setVisible(rows > 0);
}

// --- Commands ---

QStringList CSongEditor::ChordNames() const
{
    // The set keeps out empty repeats of a name while the list keeps the order in which names
    // first appear, so a chord defined in the song stays ahead of the same name in the table.
    std::set<QString> seen;
    QStringList names;
    auto add = [&](const std::wstring& name) {
        const QString text = QString::fromStdWString(name);
        if (!text.isEmpty() && seen.insert(text).second)
            names << text;
    };
    // The song's own chords first: they are the likely ones.
    static const QRegularExpression define(QStringLiteral("\\{\\s*define\\s*:?\\s*([^\\s:}]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // From "{define: Am7 base-fret 1" the pattern takes "Am7": the name ends at white space, a
    // colon or a closing brace.
    auto matches = define.globalMatch(mText->toPlainText());
    while (matches.hasNext())
        add(matches.next().captured(1).toStdWString());
    // Then the program's table, with the four-string chords in ukulele mode and the others
    // otherwise.
    const Cantabrix::TCXChords& table = Cantabrix::TCXChords::Instance();
    for (const Cantabrix::TChordDef& def :
         Prefs().ukuleleMode ? table.DefinitionsFourString() : table.Definitions())
        add(def.Name());
    return names;
}

// Moves the chords of the selection, or of the whole text without one. The changes are computed on
// a wide string copy and then made one by one in the document, so text between the chords is not
// rewritten.
void CSongEditor::TransposeBy(int halfSteps)
{
    const std::wstring text = mText->toPlainText().toStdWString();
    QTextCursor selection = mText->textCursor();
    std::size_t from = 0;
    std::size_t to = std::wstring::npos;
    if (selection.hasSelection()) {
        // Positions of the document count UTF-16 units; the text here counts
        // characters.
        const QString all = mText->toPlainText();
        // An emoji takes two UTF-16 units but is one character. In a text made of one emoji and
        // "[C]", a selection that starts at the bracket begins at 2 in the document and at 1 here.
        from = std::size_t(QStringView(all).left(selection.selectionStart()).toUcs4().size());
        to = std::size_t(QStringView(all).left(selection.selectionEnd()).toUcs4().size());
    }
    const std::vector<TTextReplacement> changes = TransposeChordProText(text, halfSteps, from, to);
    if (changes.empty())
        return;
    // The way back, from characters to document positions: in the same example 1 becomes 2 again.
    auto utf16 = [&](std::size_t characters) {
        return int(QString::fromStdWString(text.substr(0, characters)).size());
    };
    QTextCursor cursor(mText->document());
    // The block makes one undo step of all replacements, and the document reports them as one
    // change, so one layout is submitted instead of one per chord.
    cursor.beginEditBlock();
    // From the end, so the earlier places stay where they were.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        // For "[C][G]" moved up by one, G at 4 becomes G# first and C is still at 1. Starting with
        // C would shift G to 5 and the noted place would be wrong.
        cursor.setPosition(utf16(change->from));
        cursor.setPosition(utf16(change->from + change->length), QTextCursor::KeepAnchor);
        cursor.insertText(QString::fromStdWString(change->text));
    }
    cursor.endEditBlock();
}

void CSongEditor::TransposeByAsked()
{
    if (const std::optional<int> steps = Prompts().ChooseHalfSteps(this); steps && *steps != 0)
        TransposeBy(*steps);
}

// Lets the song reader find the key: the text goes to a temporary file, is read as a song, and the
// library works out the distance to the key chosen. The text itself is then changed by
// TransposeBy.
void CSongEditor::TransposeToKey()
{
    const TCXPrefValues prefs = Prefs();
    // The song's key as the reader takes it, from the text as it is now.
    if (!mKeyFolder)
        mKeyFolder = std::make_unique<QTemporaryDir>();
    const QString path = mKeyFolder->filePath(QStringLiteral("key.cho"));
    {
        // The inner block closes the file, which flushes it, before the song is read from it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        // The byte order mark labels the file as UTF-8, which is how the text is written next.
        file.write("\xEF\xBB\xBF");
        file.write(mText->toPlainText().toUtf8());
    }
    TSongFile song(TPath(path.toStdWString()), prefs);
    if (song.Keys().empty()) {
        Prompts().Message(this, tr("The song has no {key}: there is no key to transpose from."));
        return;
    }
    const TTransposeKeySets sets = TransposeKeySets(prefs.GetDataValue(kKeyKeysTranspose));
    QStringList keys;
    // Runs parallel to keys: the chord at an index is the one whose name stands at that index in
    // the list shown.
    std::vector<const Cantabrix::TChordDef*> defs;
    for (const TChordSet* set : {&sets.major, &sets.minor})
        for (const Cantabrix::TChordDef* def : *set) {
            keys << QString::fromStdWString(def->Name());
            defs.push_back(def);
        }
    const std::optional<QString> chosen = Prompts().ChooseKey(this, keys);
    if (!chosen)
        return;
    const qsizetype index = keys.indexOf(*chosen);
    // An answer that is not among the keys offered is ignored, since it has no chord to go with
    // it.
    if (index < 0)
        return;
    ::TransposeToKey(song, *defs[std::size_t(index)]);
    // The call above is the global function, not this method. It works on the temporary song
    // alone; the editor takes over just the number of half-steps.
    const int amount = song.Transposition();
    // Whole turns only respell; a plain 0 changes nothing.
    const QTextCursor keep = mText->textCursor();
    // TransposeBy would stop at the borders of a selection, but a key holds for the whole song. So
    // the selection is dropped while the cursor keeps its place.
    QTextCursor whole = keep;
    whole.clearSelection();
    mText->setTextCursor(whole);
    TransposeBy(amount);
    mText->setTextCursor(whole);
}

void CSongEditor::PasteChordsOverLyrics()
{
    const QString clipboard = QGuiApplication::clipboard()->text();
    if (clipboard.isEmpty())
        return;
    const std::wstring converted = ChordsOverLyricsToChordPro(clipboard.toStdWString());
    // Text that the importer can make nothing of is pasted as it is, so the command does not seem
    // dead. A selection is replaced, as with a normal paste.
    mText->textCursor().insertText(converted.empty() ? clipboard : QString::fromStdWString(converted));
}

void CSongEditor::InsertChord()
{
    // The bracket goes in before the completion list opens, so the list starts behind it, where
    // the chord name belongs. InsertDirective does the same with a brace.
    mText->textCursor().insertText(QStringLiteral("["));
    mText->OpenCompletion();
    mText->setFocus();
}

void CSongEditor::InsertDirective()
{
    mText->textCursor().insertText(QStringLiteral("{"));
    mText->OpenCompletion();
    mText->setFocus();
}

void CSongEditor::ShowFindBar(bool replace)
{
    mFindBar->show();
    const QString selected = mText->textCursor().selectedText();
    // Qt puts a paragraph separator where a selection crosses a line. Such a selection is not
    // taken over, as the field holds a single line.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        mFindText->setText(selected);
    // The replacement field gets the focus only when there is already something to search for.
    QLineEdit* focus = replace && !mFindText->text().isEmpty() ? mReplaceText : mFindText;
    focus->setFocus();
    focus->selectAll();
}

// Selects the next match and returns whether there is one. Case is ignored, since no search flag
// asks for it.
bool CSongEditor::FindNext()
{
    const QString needle = mFindText->text();
    if (needle.isEmpty())
        return false;
    // The search starts behind the current selection, so a match found before is passed over. At
    // the end of the text it starts once more from the top, which can lead back to the same match.
    QTextCursor found = mText->document()->find(needle, mText->textCursor());
    if (found.isNull())
        found = mText->document()->find(needle, 0);
    if (found.isNull()) {
        statusBar()->showMessage(tr("\"%1\" was not found.").arg(needle), 3000);
        return false;
    }
    mText->setTextCursor(found);
    return true;
}

void CSongEditor::ReplaceOne()
{
    QTextCursor cursor = mText->textCursor();
    // Only a selection that equals the search text is replaced, with case ignored as in FindNext.
    // So the first press usually just finds a match, and the next one replaces it and moves on.
    if (cursor.hasSelection() && cursor.selectedText().compare(mFindText->text(), Qt::CaseInsensitive) == 0)
        cursor.insertText(mReplaceText->text());
    FindNext();
}

// Replaces the matches from the top, wherever the cursor is, and returns their number. All of it
// is one undo step.
int CSongEditor::ReplaceAll()
{
    const QString needle = mFindText->text();
    if (needle.isEmpty())
        return 0;
    int count = 0;
    QTextCursor edit(mText->document());
    edit.beginEditBlock();
    QTextCursor found = mText->document()->find(needle, 0);
    while (!found.isNull()) {
        found.insertText(mReplaceText->text());
        ++count;
        // After the insertion the cursor stands behind the new text, so the search does not look
        // into it. Replacing "a" with "aa" in "a a" therefore ends with "aa aa" and a count of 2.
        found = mText->document()->find(needle, found);
    }
    edit.endEditBlock();
    statusBar()->showMessage(tr("%n replaced.", nullptr, count), 3000);
    return count;
}

// --- The open editors ---

CSongEditor* OpenSongEditor(const QString& path, const TSongEditorServices& services)
{
    std::vector<QPointer<CSongEditor>>& editors = Editors();
    // Null entries go first, since the loop below uses its entries without checking them.
    std::erase_if(editors, [](const QPointer<CSongEditor>& editor) { return editor.isNull(); });
    const QString key = SameFileKey(path);
    for (const QPointer<CSongEditor>& editor : editors)
        // A window closed a moment ago is on its way out: a new one opens.
        if (editor->isVisible() && SameFileKey(editor->Path()) == key) {
            // The window already open keeps the services it was made with; those passed in now are
            // not used.
            editor->show();
            editor->raise();
            editor->activateWindow();
            return editor.data();
        }
    // The window has no parent and deletes itself on closing, so the caller must not delete the
    // pointer returned, nor keep it beyond that.
    auto* editor = new CSongEditor(path, services);
    editors.emplace_back(editor);
    editor->show();
    return editor;
}

// Returns a new list without deleted or hidden windows, so closing a window while going through it
// does not disturb the loop.
std::vector<CSongEditor*> OpenSongEditors()
{
    std::vector<CSongEditor*> open;
    for (const QPointer<CSongEditor>& editor : Editors())
        if (editor && editor->isVisible())
            open.push_back(editor.data());
    return open;
}

bool CloseAllSongEditors()
{
    for (CSongEditor* editor : OpenSongEditors()) {
        editor->raise();
        // close gives false when the user cancels or a save fails. The round stops there: windows
        // closed before stay closed, the rest stay open, and the caller learns that it must not go
        // on.
        if (!editor->close())
            return false;
    }
    return true;
}
