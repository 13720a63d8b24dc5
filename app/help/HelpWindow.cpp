/*
 * Builds help pages as HTML and shows them in a single window that changes owner as modal dialogs
 * open and close. The Open functions find or create the window, load a page and present it. A page
 * name becomes a qrc URL, and the browser asks loadResource for the content, which comes from the
 * Qt resources or, for two pages, from the functions here. A search query has to be stored in the
 * browser before its page is loaded. A dialog's opening leads to one deferred change of owner,
 * while its hiding changes the owner at once.
 */
#include "help/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <fstream>
#include <memory>

#include "prefs/CXPrefs.h"
#include "prefs/Singleton.h"
#include "render/FooterParser.h"
#include "render/FormatCodes.h"
#include "song/SongFile.h"

namespace {

const QString kHelpRoot = QStringLiteral(":/help");

// One pointer for the process. QPointer turns null when the window is destroyed, for instance with
// its owner, so the next help command sees that it has to create a new one.
QPointer<CHelpDialog>& TheHelpWindow()
{
    static QPointer<CHelpDialog> window;
    return window;
}

// Keeps what follows the last slash: qrc:/help/songs.htm#data gives songs.htm, since the fragment
// is not part of the path.
QString PageName(const QUrl& url)
{
    return url.path().section(QLatin1Char('/'), -1);
}

QString Escape(const std::wstring& text)
{
    return QString::fromStdWString(text).toHtmlEscaped();
}

const char* const kPageStyle = R"(<style type="text/css">
body { font-family: sans-serif; }
h1 { font-size: x-large; }
h2 { font-size: large; margin-top: 18px; }
table { border-collapse: collapse; }
th { background-color: #dde4ee; text-align: left; padding: 3px 6px; }
td { padding: 3px 6px; vertical-align: top; border-bottom: 1px solid #ccc; }
td.code { font-family: monospace; white-space: pre; font-weight: bold; }
td.sample { font-family: monospace; }
</style>)";

// The sample song whose data the Sample Output column shows: a real song file
// read by the song reader, so that the samples are what the codes print.
class TSampleSong
{
public:
    // Writes a small song file and reads it back. When the folder or the file cannot be made,
    // mSong stays null and Expand runs the formats without a song.
    TSampleSong() : mPrefs(TSingleton<TCXPrefs>::Instance().Snapshot())
    {
        if (!mFolder.isValid())
            return;
        const QString path = mFolder.filePath(QStringLiteral("Amazing Grace.cho"));
        {
            // The inner block closes the stream, so the whole text is in the file before the song
            // reader opens it.
            std::ofstream out(path.toStdString(), std::ios::binary);
            out << "{title: Amazing Grace}\n{subtitle: Traditional}\n{artist: John Newton}\n{artist: Anon}\n"
                   "{copyright: Public Domain}\n{key: G}\n{key: A}\n{capo: 2}\n{data_album: Hymns}\n"
                   "[G]Amazing [C]grace, how [G]sweet the sound\n";
            if (!out)
                return;
        }
        mSong = std::make_unique<TSongFile>(TPath(path.toStdWString()), mPrefs);
        mSong->SetTransposition(2);
    }

    // Runs the format through TFooterParser and joins its three parts in the order left, centre,
    // right. A null or empty format gives an empty string.
    QString Expand(const wchar_t* format) const
    {
        if (!format || !*format)
            return {};
        TFooterParser parser(format);
        parser.SetSong(mSong.get(), &mPrefs);
        parser.SetPageNumbers(4, 9, 2, 2);
        std::wstring left, centre, right;
        parser.Expand(left, centre, right);
        return QString::fromStdWString(left + centre + right);
    }

private:
    // Declared before mSong, so the song is destroyed first and the folder with its file is
    // removed after it.
    QTemporaryDir mFolder;
    TCXPrefValues mPrefs;
    std::unique_ptr<TSongFile> mSong;
};

} // namespace

QUrl HelpPageUrl(const QString& page)
{
    return QUrl(QStringLiteral("qrc:/help/") + page);
}

// The resource folder is listed at run time, so a page added there shows up by itself; the two
// generated pages have no file and are appended.
QStringList HelpPageNames()
{
    QStringList names = QDir(kHelpRoot).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    names << QLatin1String(kHelpFormattingCodesPage) << QLatin1String(kHelpSearchPage);
    return names;
}

QString HelpPageHtml(const QString& page)
{
    if (page == QLatin1String(kHelpFormattingCodesPage))
        return FormattingCodesHtml();
    if (page == QLatin1String(kHelpSearchPage))
        return SearchResultsHtml(QString());
    QFile file(kHelpRoot + QLatin1Char('/') + page);
    if (page.contains(QLatin1Char('/')) || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Makes the page anew on each call, including the sample song's temporary file. Each group gets a
// heading with an anchor and a table; the rows come from FormatCodes(), so a code added there to
// one of these groups appears here with its sample expanded.
QString FormattingCodesHtml()
{
    const TSampleSong sample;
    QString html =
        QStringLiteral("<html><head><title>Formatting Codes</title>") + QLatin1String(kPageStyle) +
        QStringLiteral("</head><body><h1>Formatting Codes</h1>"
                       "<p>Titles, subtitles, footers and (with &quot;Parse comments&quot; on) comments are "
                       "written as formats: plain text mixed with the codes below. A code starts with a "
                       "percent sign. Codes that need a song print nothing where there is none. "
                       "<code>\\n</code> starts a new line.</p>"
                       "<p>The samples show what each code prints for the song <i>Amazing Grace</i> "
                       "(subtitle Traditional, artists John Newton and Anon, keys G and A, capo 2, data "
                       "value album = Hymns) transposed up two half steps, on page 4 of 9, the second of "
                       "its two pages, today.</p>");
    const struct
    {
        TFormatCodeGroup group;
        const char* heading;
        const char* anchor;
    } groups[] = {
        {TFormatCodeGroup::kSongInformation, "Song Information", "song"},
        {TFormatCodeGroup::kDates, "Dates", "dates"},
        {TFormatCodeGroup::kDataValues, "Data Values", "data"},
        {TFormatCodeGroup::kSpecialFormatting, "Special Formatting", "special"},
    };
    for (const auto& group : groups) {
        html += QStringLiteral("<h2><a name=\"%1\"></a>%2</h2>")
                    .arg(QLatin1String(group.anchor), QLatin1String(group.heading));
        html += QStringLiteral("<table width=\"100%\"><tr><th>Code</th><th>Description</th><th>Notes</th>"
                               "<th>Sample Output</th></tr>");
        for (const TFormatCode& code : FormatCodes()) {
            if (code.group != group.group || code.kind == TFormatCodeKind::kDateIntro)
                continue;
            QString shown;
            if (*code.sample)
                shown = QStringLiteral("%1 &rarr; %2")
                            .arg(Escape(code.sample), sample.Expand(code.sample).toHtmlEscaped());
            // All four texts go in with one arg call, which replaces the markers in a single pass.
            // Chained calls would search the inserted text again, and the formats are full of
            // percent signs: a %2 inside the first text would be taken for a marker.
            html +=
                QStringLiteral(
                    "<tr><td class=\"code\">%1</td><td>%2</td><td>%3</td><td class=\"sample\">%4</td></tr>")
                    .arg(Escape(code.written), Escape(code.description), Escape(code.notes), shown);
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("<h2>Examples</h2><table width=\"100%\"><tr><th>Format</th><th>Prints</th></tr>");
    for (const wchar_t* example : {L"%l%T %cPage %P of %N %r%dM %dj, %dY", L"%l%T %?A\"(%A)\"",
                                   L"%?!A\"Anonymous\"", L"%c%^+4b^%t", L"%l%A %r%G"}) {
        html += QStringLiteral("<tr><td class=\"sample\">%1</td><td class=\"sample\">%2</td></tr>")
                    .arg(Escape(example), sample.Expand(example).toHtmlEscaped());
    }
    html += QStringLiteral("</table><p>The left, centre and right parts are printed side by side; in "
                           "the examples they follow each other. Where formats are set: "
                           "<a href=\"options_printer.htm#formats\">Printer options</a>, "
                           "<a href=\"options_fullscreen.htm\">Full Screen options</a>, "
                           "<a href=\"songs.htm#data\">data values in songs</a>. "
                           "<a href=\"contents.htm\">Contents</a></p></body></html>");
    return html;
}

// Splits the query at white space and lists the pages that contain every word, in any order and
// any case. Words match inside longer ones: "cap" finds "Capo". A query of blanks alone has no
// words and gives the instructions.
QString SearchResultsHtml(const QString& query)
{
    const QStringList words = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QString html = QStringLiteral("<html><head><title>Search</title>") + QLatin1String(kPageStyle) +
                   QStringLiteral("</head><body><h1>Search</h1>");
    if (words.isEmpty()) {
        html += QStringLiteral("<p>Type one or more words into the Search box above and press Enter. The "
                               "pages that contain all of them are listed here.</p>");
    } else {
        html += QStringLiteral("<p>Pages containing <b>%1</b>:</p><ul>").arg(query.toHtmlEscaped());
        int found = 0;
        for (const QString& page : HelpPageNames()) {
            if (page == QLatin1String(kHelpSearchPage))
                continue;
            const QString source = HelpPageHtml(page);
            QTextDocument document;
            document.setHtml(source);
            const QString text = document.toPlainText();
            bool all = true;
            for (const QString& word : words)
                all = all && text.contains(word, Qt::CaseInsensitive);
            if (!all)
                continue;
            // The lazy match ends at the first closing title tag. The captured text is already
            // HTML and goes into the link unescaped; a page without a match goes by its file name.
            static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                                  QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch match = title.match(source);
            const QString name = match.hasMatch() ? match.captured(1) : page;
            html += QStringLiteral("<li><a href=\"%1\">%2</a></li>").arg(page, name);
            ++found;
        }
        html += QStringLiteral("</ul>");
        if (found == 0)
            html += QStringLiteral("<p>No page contains all of these words.</p>");
    }
    html += QStringLiteral("<p><a href=\"contents.htm\">Contents</a> &middot; "
                           "<a href=\"keywords.htm\">Index</a></p></body></html>");
    return html;
}

// ---------------------------------------------------------------------------

CHelpBrowser::CHelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("1193"));
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setSearchPaths({kHelpRoot});
}

// Serves qrc:/help/ addresses and answers others with an empty value. The two generated pages are
// written here at load time, the search page from mQuery as it is at that moment.
QVariant CHelpBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() != QLatin1String("qrc") || !name.path().startsWith(QLatin1String("/help/")))
        return {};
    const QString page = PageName(name);
    if (type == QTextDocument::HtmlResource) {
        if (page == QLatin1String(kHelpFormattingCodesPage))
            return FormattingCodesHtml();
        if (page == QLatin1String(kHelpSearchPage))
            return SearchResultsHtml(mQuery);
    }
    return QTextBrowser::loadResource(type, name);
}

CHelpDialog::CHelpDialog(QWidget* parent) : QDialog(parent, Qt::Window), mHome(parent)
{
    setObjectName(QStringLiteral("305"));
    setWindowTitle(QStringLiteral("Help"));
    setSizeGripEnabled(true);
    // The help window never keeps the program running by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Filtering the whole application lets eventFilter see the Show event of dialogs this window
    // knows nothing about.
    qApp->installEventFilter(this);

    mBrowser = new CHelpBrowser(this);
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto* index = new QPushButton(QStringLiteral("&Index"), this);
    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    auto* forward = new QPushButton(QStringLiteral("&Forward"), this);
    // In a QDialog an auto-default button can be pressed by Enter, which would get in the way of
    // Enter in the search box.
    for (QPushButton* button : {contents, index, back, forward})
        button->setAutoDefault(false);
    back->setEnabled(false);
    forward->setEnabled(false);
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"), this);
    mSearch = new QLineEdit(this);
    mSearch->setObjectName(QStringLiteral("helpSearch"));
    mSearch->setClearButtonEnabled(true);
    searchLabel->setBuddy(mSearch);

    auto* bar = new QHBoxLayout;
    bar->addWidget(contents);
    bar->addWidget(index);
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addSpacing(12);
    bar->addWidget(searchLabel);
    bar->addWidget(mSearch, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(mBrowser, 1);

    connect(contents, &QPushButton::clicked, this, [this] { ShowPage(QLatin1String(kHelpContentsPage)); });
    connect(index, &QPushButton::clicked, this, [this] { ShowPage(QLatin1String(kHelpIndexPage)); });
    connect(back, &QPushButton::clicked, mBrowser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, mBrowser, &QTextBrowser::forward);
    connect(mBrowser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(mBrowser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(mSearch, &QLineEdit::returnPressed, this, [this] { Search(mSearch->text()); });
    setTabOrder(mSearch, mBrowser);
    resize(760, 580);
}

// Makes the active modal dialog the owner of the help, or the home window when none is open. If
// the home window is gone, mHome is null and the help ends up without an owner. When the owner is
// already right nothing is moved, so extra calls do no harm.
void CHelpDialog::FollowModalDialog()
{
    mFollowPending = false;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == this)
        modal = nullptr;
    QWidget* owner = modal ? modal : mHome.data();
    if (parentWidget() == owner)
        return;
    if (modal)
        modal->installEventFilter(this);
    // setParent hides a widget and can move it, so visibility and place are read first and
    // restored after. Passing the current window flags keeps the help a window; setParent with the
    // parent alone would turn it into an embedded child.
    const bool visible = isVisible();
    const QRect placed = geometry();
    setParent(owner, windowFlags());
    setGeometry(placed);
    if (visible)
        show();
}

bool CHelpDialog::event(QEvent* event)
{
    // Blocked by a dialog that was just opened: follow it once it is up.
    if (event->type() == QEvent::WindowBlocked && isVisible() && !mFollowPending) {
        // The zero timer runs once control is back in the event loop, when activeModalWidget can
        // name the new dialog. The flag stops the Show event seen by eventFilter from queuing a
        // second call for the same dialog.
        mFollowPending = true;
        QTimer::singleShot(0, this, [this] { FollowModalDialog(); });
    }
    return QDialog::event(event);
}

bool CHelpDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Any modal dialog that opens while the help is up takes the help along.
    if (event->type() == QEvent::Show && watched != this && isVisible() && !mFollowPending) {
        const auto* shown = qobject_cast<QWidget*>(watched);
        if (shown && shown->isWindow() && shown->isModal()) {
            mFollowPending = true;
            QTimer::singleShot(0, this, [this] { FollowModalDialog(); });
        }
    }
    // The dialog that holds the help is closing: the help moves on before
    // the dialog goes, and takes it along.
    if (watched == parentWidget() && event->type() == QEvent::Hide) {
        // No timer here: a widget is destroyed with its parent, so the help must have a new owner
        // before the dialog can be deleted.
        watched->removeEventFilter(this);
        FollowModalDialog();
    }
    return QDialog::eventFilter(watched, event);
}

// setSource alone does not load a page again when the address, apart from the fragment, is the
// current one. A second search has the same address as the first, so without the reload it would
// keep the old results. setSource still runs afterwards to go to a fragment such as #data.
void CHelpDialog::ShowPage(const QString& page)
{
    const QUrl url = HelpPageUrl(page);
    // Showing the same page again must also bring a generated page up to date.
    if (mBrowser->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment))
        mBrowser->reload();
    mBrowser->setSource(url);
}

void CHelpDialog::ShowDocument(int number)
{
    if (number == kHelpFormattingCodes)
        ShowPage(QLatin1String(kHelpFormattingCodesPage));
    else if (number == kHelpReleaseNotes)
        ShowPage(QLatin1String(kHelpReleaseNotesPage));
}

void CHelpDialog::ShowSearch()
{
    Search(mSearch->text());
    mSearch->setFocus();
    mSearch->selectAll();
}

void CHelpDialog::Search(const QString& query)
{
    mBrowser->SetSearchQuery(query);
    ShowPage(QLatin1String(kHelpSearchPage));
}

// ---------------------------------------------------------------------------

CHelpDialog* ExistingHelpWindow()
{
    return TheHelpWindow();
}

namespace {

// The window that asked, or the one below it when that is a modal dialog:
// the help outlives the dialogs it is opened from.
QWidget* HomeWindow(QWidget* asking)
{
    // From a modal dialog opened by another modal dialog over the main window, the loop climbs
    // twice and ends at the main window. A modal dialog without a parent is returned itself, and
    // null gives null.
    QWidget* window = asking ? asking->window() : nullptr;
    while (window && window->isModal() && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

CHelpDialog& HelpWindowFor(QWidget* parent)
{
    QPointer<CHelpDialog>& window = TheHelpWindow();
    QWidget* home = HomeWindow(parent);
    if (!window)
        window = new CHelpDialog(home);
    // A modal dialog does not replace the home, since it will close before the help does; a call
    // without a parent keeps the former home as well.
    if (home && !home->isModal())
        window->SetHome(home);
    return *window;
}

// The change of owner comes first: it may hide the window for a moment, and the calls after it
// bring the help up in front of its new owner.
void Present(CHelpDialog& window)
{
    window.FollowModalDialog();
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

void OpenHelpDocument(int number, QWidget* parent)
{
    CHelpDialog& window = HelpWindowFor(parent);
    window.ShowDocument(number);
    Present(window);
}

void OpenHelpTopic(const QString& page, QWidget* parent)
{
    CHelpDialog& window = HelpWindowFor(parent);
    window.ShowPage(page);
    Present(window);
}

void OpenHelpContents(QWidget* parent)
{
    OpenHelpTopic(QLatin1String(kHelpContentsPage), parent);
}

void OpenHelpIndex(QWidget* parent)
{
    OpenHelpTopic(QLatin1String(kHelpIndexPage), parent);
}

void OpenHelpSearch(QWidget* parent)
{
    CHelpDialog& window = HelpWindowFor(parent);
    // Shown before the search, unlike in the other commands, so that ShowSearch sets the focus in
    // a window that is already up.
    Present(window);
    window.ShowSearch();
}
