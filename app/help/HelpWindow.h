#pragma once

// The help window: the user guide (HTML pages compiled into the program as Qt
// resources under ":/help") shown in a text browser that never goes to the
// network. Two pages are written at run time: the formatting codes, from the
// table the format parser itself uses, and the search results.
//
// One window per process, created on first use; every help command reuses it.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

class QLineEdit;

// Built-in documents of the help commands.
inline constexpr int kHelpReleaseNotes = 4201;    // "Show Release Notes"
inline constexpr int kHelpFormattingCodes = 4202; // "Formatting Codes Help"

// Page names, as the commands and the options sheet name them.
inline constexpr const char* kHelpContentsPage = "contents.htm";
inline constexpr const char* kHelpIndexPage = "keywords.htm";
inline constexpr const char* kHelpSearchPage = "search.htm";
inline constexpr const char* kHelpFormattingCodesPage = "formatting_codes.htm";
inline constexpr const char* kHelpReleaseNotesPage = "release_notes.htm";

// "qrc:/help/<page>" (a fragment after "#" is kept).
QUrl HelpPageUrl(const QString& page);
// The page names of the user guide, written and generated.
QStringList HelpPageNames();
// The HTML of a page, or an empty string for an unknown one.
QString HelpPageHtml(const QString& page);
// The formatting codes page, written from the format parser's own table, with
// sample output computed by the parser for a sample song.
QString FormattingCodesHtml();
// Every page whose text holds all the words, as a page of links.
QString SearchResultsHtml(const QString& query);

class CHelpBrowser : public QTextBrowser
{
public:
    explicit CHelpBrowser(QWidget* parent = nullptr);
    // Pages and pictures come only from the program itself; anything else
    // is not loaded.
    QVariant loadResource(int type, const QUrl& name) override;
    void SetSearchQuery(const QString& query) { mQuery = query; }

private:
    QString mQuery;
};

class CHelpDialog : public QDialog
{
public:
    explicit CHelpDialog(QWidget* parent = nullptr);

    void ShowPage(const QString& page);
    void ShowDocument(int number);
    // The search page with the cursor in the search box.
    void ShowSearch();
    void Search(const QString& query);

    CHelpBrowser* Browser() const { return mBrowser; }
    QLineEdit* SearchBox() const { return mSearch; }

    // The window the help belongs to when no dialog is open (the program's
    // main window).
    void SetHome(QWidget* home) { mHome = home; }
    // A modal dialog blocks every window but its own: while one is open the
    // help window goes with the dialog on top, so it stays usable beside
    // it, and comes back when the dialog closes.
    void FollowModalDialog();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> mHome;
    bool mFollowPending = false;
    CHelpBrowser* mBrowser = nullptr;
    QLineEdit* mSearch = nullptr;
};

// The process's help window, or nullptr when none was created yet (or its
// owner window closed it for good).
CHelpDialog* ExistingHelpWindow();

// The help commands. parent: the window asking; the help window stays with
// it (it closes when the program's main window closes).
void OpenHelpDocument(int number, QWidget* parent);
void OpenHelpTopic(const QString& page, QWidget* parent);
void OpenHelpContents(QWidget* parent);
void OpenHelpIndex(QWidget* parent);
void OpenHelpSearch(QWidget* parent);
