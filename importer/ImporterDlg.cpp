/*
 * Runs the importer window, from the typed or opened text to the saved song. File > Open and files
 * dropped on the window or on the text box all meet in OpenSongFile, which fills the song text
 * box. SaveSong copies the fields into a new TSongImporter, converts the text, asks for a file,
 * writes it and then sends the rescan signal. Questions, errors and file choices go through
 * m_prompts, while successes show in the status line. The constructor has to run BuildControls
 * before it touches a control, because the pointers are null until then.
 */
#include "ImporterDlg.h"

#include "AboutDlg.h"
#include "ImporterPrompts.h"
#include "ImporterStrings.h"
#include "RescanBroadcast.h"
#include "import/SongImporter.h"
#include "import/SourceText.h"
#include "platform/Collate.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>

namespace {

// The entry that stands for no key. FillKeys takes it out of the sort by this value and SaveSong
// compares the box's text with it, so all the uses must share one string.
const QString kNoKey = QStringLiteral("{none}");

// Dialog units of the window's font, so that the arrangement keeps its
// proportions under any font and scale factor.
struct TDialogUnits
{
    // One horizontal unit is a quarter of the average letter width, one vertical unit an eighth of
    // the font height. With letters 8 pixels wide on average and a height of 16, x and y are both
    // 2, so X(150) gives 300 and Y(20) gives 40.
    explicit TDialogUnits(const QFontMetrics& metrics)
        : x(metrics.horizontalAdvance(
                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
            52.0 / 4.0),
          y(metrics.height() / 8.0)
    {
    }
    int X(int units) const { return int(units * x); }
    int Y(int units) const { return int(units * y); }
    double x;
    double y;
};

// Cuts white space from both ends. The second search runs backwards, and base() turns its result
// into the position just after the last character to keep. Text of nothing but spaces is emptied
// by the first erase, which leaves the second an empty range.
std::wstring TrimSpace(std::wstring text)
{
    const auto notSpace = [](wchar_t c) { return !std::iswspace(static_cast<wint_t>(c)); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// Makes a right-aligned label and ties it to its field. The text must end in a one-character mark
// such as the colon, since the last character is dropped for the accessible name: "Artist:" names
// the field "Artist".
QLabel* RightLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    QString name = text;
    name.chop(1); // the colon
    buddy->setAccessibleName(name);
    return label;
}

// The first local file among what is being dragged; empty when there is
// none (dragged text is pasted as usual).
QString DraggedFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    // Web addresses and other remote URLs are passed over, and of several local files the first
    // one wins.
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

// A song file is small; a file much larger is no song and would only stall
// the text box.
constexpr qint64 kLargestSongFile = 4 * 1024 * 1024;

// A name for the file of a song with this title: the title without the
// characters a file name cannot hold.
QString SuggestedFileName(const std::wstring& title)
{
    // Slashes, backslashes and control characters each become a hyphen, so "Either/Or" is offered
    // as "Either-Or.cho". Without this a slash would be taken for a folder separator.
    QString name = QString::fromStdWString(title);
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('-');
    return name + QStringLiteral(".cho");
}

QLineEdit* HeadingEdit(int id, int limit, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    // A limit of 0 leaves the line edit's own maximum in place; the comment field is made that
    // way.
    if (limit > 0)
        edit->setMaxLength(limit);
    return edit;
}

} // namespace

// The prompts are kept by reference and must outlive the window. The settings are copied, so later
// changes to the caller's values do not reach it.
CCXImporterDlg::CCXImporterDlg(TImporterPrompts& prompts, const TCXPrefValues& prefs, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_prefs(prefs), m_bus(QDBusConnection::sessionBus())
{
    setWindowTitle(ImporterString(kIdsAppTitle));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setAcceptDrops(true);
    BuildControls();
    FillKeys();
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_title->setFocus(Qt::OtherFocusReason);
}

CCXImporterDlg::~CCXImporterDlg() = default;

// Creates the widgets first, then the layouts, the menu and the tab order, as each later part
// refers to widgets made before it. The starting size comes last, when the layout can give a
// complete size hint.
void CCXImporterDlg::BuildControls()
{
    const TDialogUnits du(fontMetrics());

    m_title = HeadingEdit(kIdTitle, kHeadingLimit, this);
    m_subtitle = HeadingEdit(kIdSubtitle, kHeadingLimit, this);

    auto* comments = new QGroupBox(QStringLiteral("Comments"), this);
    m_after = new QRadioButton(QStringLiteral("After song text"), comments);
    m_after->setObjectName(QString::number(kIdAfter));
    m_before = new QRadioButton(QStringLiteral("Before song text"), comments);
    m_before->setObjectName(QString::number(kIdBefore));
    // The two radio buttons exclude each other because they share the group box as parent.
    // SaveSong reads just m_before, so this start value means that the comments go after the song.
    m_after->setChecked(true);
    m_artist = HeadingEdit(kIdArtist, kHeadingLimit, comments);
    m_copyright = HeadingEdit(kIdCopyright, kHeadingLimit, comments);
    m_comment = HeadingEdit(kIdComment, 0, comments);

    auto* radios = new QHBoxLayout;
    radios->addWidget(m_after);
    radios->addWidget(m_before);
    radios->addStretch();
    auto* commentsGrid = new QGridLayout(comments);
    commentsGrid->addLayout(radios, 0, 1);
    commentsGrid->addWidget(RightLabel(QStringLiteral("Artist:"), m_artist, comments), 1, 0);
    commentsGrid->addWidget(m_artist, 1, 1);
    commentsGrid->addWidget(RightLabel(QStringLiteral("Copyright:"), m_copyright, comments), 2, 0);
    commentsGrid->addWidget(m_copyright, 2, 1);
    commentsGrid->addWidget(RightLabel(QStringLiteral("Other comment:"), m_comment, comments), 3, 0);
    commentsGrid->addWidget(m_comment, 3, 1);
    commentsGrid->setColumnMinimumWidth(1, du.X(150));

    auto* songLabel = new QLabel(QStringLiteral("Enter song text here (with chords above the text):"), this);
    m_songText = new QPlainTextEdit(this);
    m_songText->setObjectName(QString::number(kIdSongText));
    songLabel->setBuddy(m_songText);
    m_songText->setAccessibleName(QStringLiteral("Song text"));
    // Chords stand over their syllables only in a fixed-pitch font. Its size in
    // points is the window font's height in pixels, which makes it a little
    // larger than the window's text.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    // Point sizes must be greater than zero, hence the lower bound of 1.
    fixed.setPointSize(std::max(1, QFontInfo(font()).pixelSize()));
    m_songText->setFont(fixed);
    m_songText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_songText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_songText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_songText->setTabChangesFocus(true); // Tab moves on, as everywhere else in the window
    m_songText->setMinimumSize(du.X(60), du.Y(20));
    // Drag and drop events over the text go to the viewport, not to the text box or this window,
    // so the filter has to sit there for eventFilter to see them.
    m_songText->viewport()->installEventFilter(this);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QString::number(kIdOk));
    // The default button, hidden and disabled, so that Enter in a line of the
    // heading does nothing at all.
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    m_ok->hide();
    m_exit = new QPushButton(QStringLiteral("E&xit"), this);
    m_exit->setObjectName(QString::number(kIdExit));
    // Push buttons in a dialog are auto-default unless told otherwise; this keeps Exit from taking
    // over the role of the default button.
    m_exit->setAutoDefault(false);
    m_exit->hide();
    connect(m_exit, &QPushButton::clicked, this, &CCXImporterDlg::AskExit);

    m_save = new QPushButton(QStringLiteral("&Save Song"), this);
    m_save->setObjectName(QString::number(kIdSaveSong));
    m_save->setMinimumWidth(du.X(50));
    connect(m_save, &QPushButton::clicked, this, &CCXImporterDlg::SaveSong);

    m_key = new QComboBox(this);
    m_key->setObjectName(QString::number(kIdKey));
    m_key->setMinimumWidth(du.X(50));
    auto* keyLabel = new QLabel(QStringLiteral("Key:"), this);
    keyLabel->setBuddy(m_key);
    m_key->setAccessibleName(QStringLiteral("Key"));
    auto* keyColumn = new QVBoxLayout;
    keyColumn->addWidget(keyLabel);
    keyColumn->addWidget(m_key);
    keyColumn->addStretch();

    auto* hiddenButtons = new QVBoxLayout;
    hiddenButtons->addStretch();
    hiddenButtons->addWidget(m_exit);
    hiddenButtons->addWidget(m_ok);

    // Columns: labels, heading fields, key, free room. The song text box
    // reaches to the right edge and the bottom, so it takes every change of
    // size; Save Song keeps to the right edge; everything else stays put.
    auto* outer = new QVBoxLayout(this);
    // The outer layout has no margins so that the status line reaches the window's edges. The grid
    // inside gets the style's usual margins back.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this),
                             style()->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, this),
                             style()->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, this),
                             style()->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, this));
    outer->addLayout(grid, 1);
    // The status line confirms what was opened and saved.
    m_status = new QStatusBar(this);
    outer->addWidget(m_status);
    grid->addWidget(RightLabel(QStringLiteral("Title:"), m_title, this), 0, 0);
    grid->addWidget(m_title, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_save, 0, 2, 1, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(RightLabel(QStringLiteral("Subtitle:"), m_subtitle, this), 1, 0);
    grid->addWidget(m_subtitle, 1, 1, Qt::AlignLeft);
    grid->addWidget(comments, 2, 1);
    grid->addLayout(keyColumn, 2, 2);
    grid->addWidget(songLabel, 3, 0, 1, 4);
    grid->addLayout(hiddenButtons, 4, 0);
    grid->addWidget(m_songText, 4, 1, 1, 3);
    // All spare width goes to column 3 and all spare height to row 4. The song text box covers
    // both, while the heading fields stay in column 1 and do not grow.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    m_title->setFixedWidth(du.X(150));
    m_subtitle->setFixedWidth(du.X(150));

    auto* menuBar = new QMenuBar(this);
    QMenu* fileMenu = menuBar->addMenu(ImporterString(kIdsFileMenu));
    m_openAction = fileMenu->addAction(ImporterString(kIdsOpenMenu));
    m_openAction->setShortcut(QKeySequence::Open);
    connect(m_openAction, &QAction::triggered, this, &CCXImporterDlg::OpenFile);
    m_saveAction = fileMenu->addAction(ImporterString(kIdsSaveMenu));
    m_saveAction->setShortcut(QKeySequence::Save);
    connect(m_saveAction, &QAction::triggered, this, &CCXImporterDlg::SaveSong);
    QMenu* help = menuBar->addMenu(ImporterString(kIdsHelpMenu));
    m_aboutAction = help->addAction(ImporterString(kIdsAboutMenu));
    m_aboutAction->setObjectName(QString::number(kIdAbout));
    connect(m_aboutAction, &QAction::triggered, this, &CCXImporterDlg::ShowAbout);
    // A QDialog has no menu bar of its own; handing it to the layout reserves room for it above
    // the contents.
    outer->setMenuBar(menuBar);

    // Each call puts its second widget right after its first, so the calls must follow the chain
    // from start to end. A new field needs its own link between its two neighbours.
    setTabOrder(m_title, m_subtitle);
    setTabOrder(m_subtitle, m_after);
    setTabOrder(m_after, m_before);
    setTabOrder(m_before, m_artist);
    setTabOrder(m_artist, m_copyright);
    setTabOrder(m_copyright, m_comment);
    setTabOrder(m_comment, m_songText);
    setTabOrder(m_songText, m_save);
    setTabOrder(m_save, m_key);

    // Starts at 332 by 276 dialog units, or larger in either direction if the contents ask for
    // more.
    resize(std::max(sizeHint().width(), du.X(332)), std::max(sizeHint().height(), du.Y(276)));
}

// The list is built at the first call and kept, so the returned reference stays valid. Its order
// is not the one shown; FillKeys sorts a copy.
const QStringList& CCXImporterDlg::KeyEntries()
{
    static const QStringList keys = {kNoKey,
                                     QStringLiteral("C#"),
                                     QStringLiteral("F#"),
                                     QStringLiteral("Bb"),
                                     QStringLiteral("Eb"),
                                     QStringLiteral("Ab"),
                                     QStringLiteral("Db"),
                                     QStringLiteral("Gb"),
                                     QStringLiteral("Cb"),
                                     QStringLiteral("C"),
                                     QStringLiteral("G"),
                                     QStringLiteral("D"),
                                     QStringLiteral("A"),
                                     QStringLiteral("E"),
                                     QStringLiteral("B"),
                                     QStringLiteral("F"),
                                     QStringLiteral("F#m"),
                                     QStringLiteral("C#m"),
                                     QStringLiteral("G#m"),
                                     QStringLiteral("D#m"),
                                     QStringLiteral("A#m"),
                                     QStringLiteral("Bbm"),
                                     QStringLiteral("Ebm"),
                                     QStringLiteral("Abm"),
                                     QStringLiteral("Am"),
                                     QStringLiteral("Em"),
                                     QStringLiteral("Bm"),
                                     QStringLiteral("Dm"),
                                     QStringLiteral("Gm"),
                                     QStringLiteral("Cm"),
                                     QStringLiteral("Fm")};
    return keys;
}

void CCXImporterDlg::FillKeys()
{
    // A sorted list in the order of every other list of the programs (the
    // user's collation, ignoring case), with "{none}" on top.
    QStringList sorted = KeyEntries();
    // Taken out before sorting and put back in front afterwards, so that its place does not depend
    // on how the collation ranks a brace.
    sorted.removeAll(kNoKey);
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        // Strictly less than zero, as the sort needs an ordering in which equal entries are not
        // before each other. Keys that compare equal keep their order from KeyEntries.
        return CompareNoCaseNoWidth(a.toStdWString(), b.toStdWString()) < 0;
    });
    sorted.prepend(kNoKey);
    m_key->addItems(sorted);
    m_key->setCurrentIndex(0);
}

void CCXImporterDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape would close the window and lose the typed song.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Each step that fails or is cancelled returns at once, so the rescan signal goes out only after
// the file has been written. The fields are read and left unchanged throughout, which lets the
// user correct the song and save again.
void CCXImporterDlg::SaveSong()
{
    const std::wstring title = TrimSpace(m_title->text().toStdWString());
    // The title is tested after trimming, so one made of spaces counts as missing.
    if (title.empty()) {
        m_prompts.Warning(this, ImporterString(kIdsNoTitle));
        return;
    }

    TSongImporter importer(m_prefs);
    // The title goes in trimmed; the other heading fields are passed on exactly as typed.
    importer.title = title;
    importer.subtitle = m_subtitle->text().toStdWString();
    importer.artist = m_artist->text().toStdWString();
    importer.copyright = m_copyright->text().toStdWString();
    importer.comment = m_comment->text().toStdWString();
    importer.commentBefore = m_before->isChecked();
    // For "{none}" the importer's key is left as it was constructed, so the placeholder text does
    // not get into the song.
    if (m_key->currentText() != kNoKey)
        importer.key = m_key->currentText().toStdWString();

    // A doubtful chord line (result 2) is saved without a word: the user sees
    // the song in front of him.
    if (importer.ImportText(m_songText->toPlainText().toStdWString()) == TSongImporter::kNothingImported)
        return;

    // Conversion has already succeeded here, so a text that yields nothing does not bring up the
    // file dialog. The old message is cleared now so that a cancelled or failed save does not
    // leave an earlier "Song saved" standing.
    m_status->clearMessage();
    const QString folder =
        m_saveFolder.isEmpty() ? QString::fromStdWString(m_prefs.songsPath.Text()) : m_saveFolder;
    const QString file =
        m_prompts.SaveFileName(this, folder, FileDialogFilters(ImporterString(kIdsFileFilter)),
                               QStringLiteral("cho"), SuggestedFileName(title));
    if (file.isEmpty())
        return;

    // Cleared so that a code left by some earlier call is not reported as the reason. It is copied
    // right after the failure, before building the message can change it.
    errno = 0;
    if (!importer.WriteFile(TPath(file.toStdWString()))) {
        // The song still stands in the window; say so rather than let the
        // user believe it is on disk.
        const int error = errno;
        // Both values go in with a single arg call, so a "%2" within the file name is not mistaken
        // for the place of the reason. When errno is 0 the reason is empty and trimmed() removes
        // the blank lines left at the end.
        m_prompts.Error(this,
                        ImporterString(kIdsSaveFailed)
                            .arg(file, error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString())
                            .trimmed());
        return;
    }
    const QFileInfo saved(file);
    // Remembered only after a successful write; a cancelled or failed save leaves the next dialog
    // in the folder it had before.
    m_saveFolder = saved.absolutePath();
    m_status->showMessage(ImporterString(kIdsSaved).arg(saved.fileName()));
    BroadcastRescan(m_bus);
}

// Starts in the folder of the last opened file, or in the songs folder at first. It is kept apart
// from m_saveFolder, so texts can be read from one place and songs saved in another.
void CCXImporterDlg::OpenFile()
{
    const QString folder =
        m_openFolder.isEmpty() ? QString::fromStdWString(m_prefs.songsPath.Text()) : m_openFolder;
    const QString file =
        m_prompts.OpenFileName(this, folder, FileDialogFilters(ImporterString(kIdsOpenFilter)));
    if (!file.isEmpty())
        OpenSongFile(file);
}

// On failure it returns before touching the text, the title or m_openFolder, so the user's work
// stays as it was.
bool CCXImporterDlg::OpenSongFile(const QString& file)
{
    const QFileInfo info(file);
    m_status->clearMessage();
    // Checked before reading, so that a huge file is not loaded first. The limit itself is
    // allowed: 4194304 bytes pass, one more is refused.
    if (info.isFile() && info.size() > kLargestSongFile) {
        m_prompts.Error(this, ImporterString(kIdsOpenTooLarge).arg(file));
        return false;
    }
    std::string bytes;
    errno = 0;
    // Anything that is not a regular file stops at the first test and is not read.
    const bool read = info.isFile() && ReadWholeFile(QFile::encodeName(file).toStdString(), bytes);
    if (!read) {
        // A directory was not handed to the read, so its error code is supplied here to give the
        // message a reason.
        const int error = info.isDir() ? EISDIR : errno;
        m_prompts.Error(this,
                        ImporterString(kIdsOpenFailed)
                            .arg(file, error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString())
                            .trimmed());
        return false;
    }
    // Read as a song file is read (byte-order marks, 16-bit text, "Song
    // Encoding"); the box shows the text without its mark and NULs.
    std::wstring text = DecodeSongEncoding(bytes, m_prefs.songEncoding);
    // The mark is removed at the front only; one further inside would stay as text.
    if (!text.empty() && text.front() == L'\uFEFF')
        text.erase(0, 1);
    std::erase(text, L'\0');
    QString shown = QString::fromStdWString(text);
    // The pairs must go first. If lone carriage returns were replaced before them, "a\r\nb" would
    // become "a\n\nb" and gain an empty line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    // One edit of the document, so that Undo brings back what was there.
    QTextCursor cursor(m_songText->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(shown);
    // Inserting leaves the cursor at the end of the text; moving it back shows the song from its
    // first line.
    cursor.movePosition(QTextCursor::Start);
    m_songText->setTextCursor(cursor);
    // The file name serves as title only if the field is blank and SongTextHasTitle finds none in
    // the text. Just the last suffix is dropped, so "My.Song.txt" gives "My.Song", cut to the
    // length the field accepts.
    if (TrimSpace(m_title->text().toStdWString()).empty() && !SongTextHasTitle(text))
        m_title->setText(info.completeBaseName().left(kHeadingLimit));

    // Dropped files pass through here too, so the next File > Open starts in the folder of the
    // last file dropped.
    m_openFolder = info.absolutePath();
    m_status->showMessage(ImporterString(kIdsOpened).arg(info.fileName()));
    return true;
}

void CCXImporterDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // The drag must be accepted on entry, or Qt delivers no drop for it.
    if (!DraggedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QDialog::dragEnterEvent(event);
}

void CCXImporterDlg::dropEvent(QDropEvent* event)
{
    const QString file = DraggedFile(event->mimeData());
    if (file.isEmpty()) {
        QDialog::dropEvent(event);
        return;
    }
    // Accepted whether or not the file can then be opened; OpenSongFile tells the user itself, so
    // its result is not needed here.
    event->acceptProposedAction();
    OpenSongFile(file);
}

// Returning true keeps an event from the text box. Where no local file is dragged, the break leads
// to the base class instead, and the box handles the text in its usual way.
bool CCXImporterDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (m_songText && watched == m_songText->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so this one cast fits both cases. Moves
            // have to be answered as well, because the text box would otherwise decide about them
            // itself.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DraggedFile(drag->mimeData()).isEmpty())
                break;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString file = DraggedFile(drop->mimeData());
            if (file.isEmpty())
                break;
            drop->acceptProposedAction();
            OpenSongFile(file);
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CCXImporterDlg::AskExit()
{
    if (m_prompts.AskYesNo(this, ImporterString(kIdsExitQuestion)))
        reject();
}

void CCXImporterDlg::ShowAbout()
{
    // The box lives on the stack, so RunModal must not return before the dialog has finished.
    CAboutDlg about(this);
    m_prompts.RunModal(about);
}
