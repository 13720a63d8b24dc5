// The help pages and their window: every link of every page leads to a page
// (and anchor) that exists, the formatting-codes page lists every code the
// format parser knows, the topics the program names exist, and one window
// serves every help command.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <string>

#include "help/HelpWindow.h"
#include "render/FooterParser.h"
#include "tests/WaitUntil.h"

namespace {

// Targets of href="..." in a page.
QStringList Links(const QString& html)
{
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList links;
    for (auto it = href.globalMatch(html); it.hasNext();)
        links << it.next().captured(1);
    return links;
}

bool HasAnchor(const QString& html, const QString& anchor)
{
    return html.contains(QStringLiteral("name=\"%1\"").arg(anchor)) ||
           html.contains(QStringLiteral("id=\"%1\"").arg(anchor));
}

std::wstring Expand(const std::wstring& format)
{
    TFooterParser parser(format);
    std::wstring left, centre, right;
    parser.Expand(left, centre, right);
    return left + centre + right;
}

} // namespace

TEST(HelpPages, EveryLinkLeadsToAnExistingPageAndAnchor)
{
    const QStringList pages = HelpPageNames();
    ASSERT_GE(pages.size(), 10);
    int links = 0;
    for (const QString& page : pages) {
        const QString html = HelpPageHtml(page);
        ASSERT_FALSE(html.isEmpty()) << page.toStdString();
        for (const QString& link : Links(html)) {
            ++links;
            const QString target = link.section(QLatin1Char('#'), 0, 0);
            const QString anchor = link.section(QLatin1Char('#'), 1);
            // Only pages of the guide: no addresses, no folders, no other files.
            EXPECT_FALSE(link.contains(QLatin1Char(':')) || target.contains(QLatin1Char('/')))
                << page.toStdString() << " -> " << link.toStdString();
            const QString targetPage = target.isEmpty() ? page : target;
            EXPECT_TRUE(pages.contains(targetPage)) << page.toStdString() << " -> " << link.toStdString();
            if (!anchor.isEmpty() && pages.contains(targetPage)) {
                EXPECT_TRUE(HasAnchor(HelpPageHtml(targetPage), anchor))
                    << page.toStdString() << " -> " << link.toStdString();
            }
        }
    }
    EXPECT_GT(links, 50);
}

TEST(HelpPages, TopicsTheProgramNamesExist)
{
    const QStringList pages = HelpPageNames();
    for (const char* topic : {kHelpContentsPage, kHelpIndexPage, kHelpSearchPage, kHelpFormattingCodesPage,
                              kHelpReleaseNotesPage, "output_printer_layout.htm", "options_general.htm",
                              "options_printer.htm", "options_html.htm", "options_fullscreen.htm"})
        EXPECT_TRUE(pages.contains(QLatin1String(topic))) << topic;
    // Every page is reachable from the contents or the index.
    QSet<QString> reachable{QLatin1String(kHelpContentsPage)};
    QStringList queue{QLatin1String(kHelpContentsPage), QLatin1String(kHelpIndexPage)};
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        for (const QString& link : Links(HelpPageHtml(page))) {
            const QString target = link.section(QLatin1Char('#'), 0, 0);
            if (!target.isEmpty() && !reachable.contains(target)) {
                reachable.insert(target);
                queue << target;
            }
        }
    }
    for (const QString& page : pages)
        EXPECT_TRUE(reachable.contains(page)) << page.toStdString() << " is not linked from anywhere";
}

// Asks the parser itself which characters after "%" (and after "%d") are
// codes: an unknown character is printed as it is, a code is not.
TEST(HelpPages, FormattingCodesPageListsEveryCodeTheParserKnows)
{
    const QString page = FormattingCodesHtml();
    QStringList known;
    for (wchar_t c = 0x21; c < 0x7f; ++c) {
        const std::wstring one{L'%', c};
        if (Expand(one) != std::wstring(1, c) || c == L'%')
            known << QString::fromStdWString(one);
        if (c != L'%') {
            const std::wstring date{L'%', L'd', c};
            if (Expand(date) != std::wstring{L'd', c})
                known << QString::fromStdWString(date);
        }
    }
    if (Expand(L"%k+1") != Expand(L"%k") + L"+1")
        known << QStringLiteral("%k+N");
    // The parser knows these, so the probe must find them; the list is not
    // the test, the page is.
    for (const char* code : {"%t", "%k", "%'", "%?", "%^", "%l", "%dY", "%dr", "%k+N"})
        EXPECT_TRUE(known.contains(QLatin1String(code))) << code;
    for (QString code : known) {
        if (code == QLatin1String("%'"))
            code = QStringLiteral("%'key'");
        else if (code == QLatin1String("%?"))
            code = QStringLiteral("%?X\"text\"");
        else if (code == QLatin1String("%^"))
            code = QStringLiteral("%^...^");
        else if (code == QLatin1String("%d"))
            continue; // the date codes are checked one by one
        EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"code\">") + code.toHtmlEscaped() +
                                  QStringLiteral("</td>")) ||
                    page.contains(QStringLiteral("<td class=\"code\">") + code.toHtmlEscaped() +
                                  QStringLiteral(", ")))
            << code.toStdString() << " is missing from the formatting codes page";
    }
    for (const char* heading : {"Song Information", "Dates", "Data Values", "Special Formatting"})
        EXPECT_TRUE(page.contains(QStringLiteral("</a>%1</h2>").arg(QLatin1String(heading)))) << heading;
    // Samples are the parser's own output for the sample song.
    EXPECT_TRUE(page.contains(QStringLiteral("%T &rarr; Amazing Grace (Traditional)"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("%x &rarr; +2")));
}

TEST(HelpWindow, OneWindowServesEveryCommand)
{
    QWidget owner;
    owner.show();
    OpenHelpDocument(kHelpFormattingCodes, &owner);
    CHelpDialog* window = ExistingHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Help");
    EXPECT_TRUE(window->Browser()->toPlainText().contains("Special Formatting"));

    // Release notes replace the page in the same window.
    OpenHelpDocument(kHelpReleaseNotes, &owner);
    EXPECT_EQ(ExistingHelpWindow(), window);
    EXPECT_EQ(window->Browser()->source(), HelpPageUrl(QLatin1String(kHelpReleaseNotesPage)));

    // Closed and asked again: the same window shows again.
    window->close();
    EXPECT_FALSE(window->isVisible());
    OpenHelpTopic(QStringLiteral("options_printer.htm"), &owner);
    EXPECT_EQ(ExistingHelpWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Browser()->toPlainText().isEmpty());

    // A link between pages is followed inside the window: the first link of
    // the contents, reached with Tab and followed with Enter.
    OpenHelpContents(&owner);
    QTextBrowser* browser = window->Browser();
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    EXPECT_EQ(browser->source(), HelpPageUrl(QStringLiteral("getting_started.htm")));
    EXPECT_TRUE(browser->toPlainText().contains("Your songs folder"));
    EXPECT_TRUE(browser->isBackwardAvailable());

    // Nothing is fetched from outside the program.
    EXPECT_FALSE(window->Browser()
                     ->loadResource(QTextDocument::HtmlResource, QUrl("http://127.0.0.1:1/x.htm"))
                     .isValid());
    EXPECT_FALSE(
        window->Browser()->loadResource(QTextDocument::ImageResource, QUrl("file:///etc/passwd")).isValid());

    // Search lists the pages holding every word.
    OpenHelpSearch(&owner);
    QTest::keyClicks(window->SearchBox(), "capo");
    QTest::keyClick(window->SearchBox(), Qt::Key_Return);
    const QString results = window->Browser()->toHtml();
    EXPECT_TRUE(results.contains("formatting_codes.htm")) << results.toStdString();
    window->SearchBox()->clear();
    QTest::keyClicks(window->SearchBox(), "zzqqxx");
    QTest::keyClick(window->SearchBox(), Qt::Key_Return);
    EXPECT_TRUE(window->Browser()->toPlainText().contains("No page contains"));
}

// A modal dialog blocks every window but those it holds: the help window
// goes along with the dialog that is open, and back when it closes.
TEST(HelpWindow, StaysUsableBesideAModalDialog)
{
    QWidget owner;
    owner.show();
    OpenHelpContents(&owner);
    QPointer<CHelpDialog> window = ExistingHelpWindow();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->parentWidget(), &owner);

    QDialog modal(&owner);
    bool beside = false, helpFromDialog = false;
    QTimer::singleShot(0, &modal, [&] {
        // Opened before the dialog: it follows the dialog at once.
        beside = cxtest::WaitUntil(
            [&] { return window && window->parentWidget() == &modal && window->isVisible(); });
        // Asked for from inside the dialog, as the options sheet's Help does.
        OpenHelpTopic(QStringLiteral("options_general.htm"), &modal);
        helpFromDialog = window && window->parentWidget() == &modal &&
                         window->Browser()->source().toString().endsWith("options_general.htm");
        modal.accept();
    });
    modal.exec();
    EXPECT_TRUE(beside);
    EXPECT_TRUE(helpFromDialog);
    // The dialog is gone, the help window is not.
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_TRUE(window->isVisible());
    window->close();
}
