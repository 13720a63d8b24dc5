/*
 * Runs the options dialog: it builds the pages, moves between them, and either commits or drops
 * the changes. mCurrent names the page whose input is still unchecked; PageChanged and accept both
 * make that page pass OnKillActive before going on. accept then lets the shown pages write their
 * settings and saves, while reject restores the settings remembered at construction.
 */
#include "options/OptionsSheet.h"

#include "options/OptionsChordsPage.h"
#include "options/OptionsDataValuesPage.h"
#include "options/OptionsFullScreenPage.h"
#include "options/OptionsGeneralPage.h"
#include "options/OptionsHtmlPage.h"
#include "options/OptionsPrinterPage.h"
#include "settings/StringTable.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

// The units and data values are remembered before any page exists, so that reject can restore
// them.
CCX02OptionsSheet::CCX02OptionsSheet(TCXPrefs& prefs, TOptionsPrompts& prompts, int startPage,
                                     QWidget* parent)
    : QDialog(parent), mPrefs(prefs), mPrompts(prompts), mTabs(new QTabWidget(this)),
      mUnitsBefore(prefs.units), mDataValuesBefore(prefs.dataValues)
{
    setWindowTitle(CxString(CxStr::kOptionsTitle));
    setObjectName(QStringLiteral("OptionsSheet"));

    // The pages are made without a parent; each one passes to its scroll area in the loop below
    // and is deleted along with the sheet.
    auto* general = new CCX02PPageGeneral(prefs, prompts);
    auto* chords = new CCX02PPageChords(prefs, prompts);
    auto* printer = new CCX02PPagePrinter(prefs, prompts);
    auto* html = new CCX02PPageHTML(prefs, prompts);
    auto* fullScreen = new CCX02PPageFullScreen(prefs, prompts);
    auto* dataValues = new CCX02PPageKeyValue(prefs, prompts);
    // The order must agree with the kPage... constants and with the titles below, since the
    // accessors at the end cast by index without a check.
    mPages = {general, chords, printer, html, fullScreen, dataValues};
    // Each fonts page copies from the other one's working fonts.
    printer->SetCopySource([fullScreen] { return fullScreen->WorkingFonts(); });
    fullScreen->SetCopySource([printer] { return printer->WorkingFonts(); });

    const char* titles[kPageCount] = {"General", "Chords / Grids", "Printer",
                                      "HTML",    "Full Screen",    "Data Values"};
    for (int i = 0; i < kPageCount; ++i) {
        // On a screen too small for a page (a small netbook, or large text)
        // the page scrolls instead of pushing OK and Cancel off the screen.
        auto* scroll = new TPageScrollArea(mTabs);
        scroll->setObjectName(QStringLiteral("pageScroll%1").arg(i));
        scroll->setWidget(mPages[size_t(i)]);
        mTabs->addTab(scroll, tr(titles[i]));
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    mHelp = buttons->addButton(QDialogButtonBox::Help);
    mHelp->setText(tr("&Help"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CCX02OptionsSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCX02OptionsSheet::reject);
    connect(mHelp, &QPushButton::clicked, this, &CCX02OptionsSheet::Help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mTabs);
    layout->addWidget(buttons);

    // The start page is activated before the signal is connected. A number out of range is moved
    // to the nearest page, so -1 opens the first.
    SetCurrentPage(std::clamp(startPage, 0, kPageCount - 1));
    connect(mTabs, &QTabWidget::currentChanged, this, &CCX02OptionsSheet::PageChanged);
}

QSize TPageScrollArea::sizeHint() const
{
    // As large as the page wants: scrolling is for screens that are too
    // small, not the rule.
    const QWidget* page = widget();
    if (!page)
        return QScrollArea::sizeHint();
    // The frame takes space on both sides: with a frame width of 1, a page of 400 x 300 asks for
    // 402 x 302, just enough to need no scroll bars.
    const int frame = 2 * frameWidth();
    return page->sizeHint() + QSize(frame, frame);
}

void CCX02OptionsSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Fits and places the window on the first show only, so a later show keeps the size and
    // position the user gave it.
    if (mFitted)
        return;
    mFitted = true;
    const QScreen* shown = screen();
    if (!shown)
        return;
    const QRect available = shown->availableGeometry();
    // Room for the window's frame and title bar.
    const QSize most = available.size() - QSize(40, 80);
    // The wanted size is cut to the room available, then raised to the minimum size, itself cut
    // the same way. With 1024 x 600 available, `most` is 984 x 520, and a wanted 700 x 640 becomes
    // 700 x 520.
    const QSize wanted = sizeHint().boundedTo(most).expandedTo(minimumSizeHint().boundedTo(most));
    resize(wanted);
    QRect placed = frameGeometry();
    placed.moveCenter(parentWidget() && parentWidget()->isVisible() ? parentWidget()->window()->frameGeometry().center()
                                                                 : available.center());
    // std::clamp needs an upper bound not below the lower one, which std::max ensures when the
    // window is wider than the screen. The window then starts at the left edge.
    placed.moveLeft(std::clamp(placed.left(), available.left(), std::max(available.left(), available.right() - placed.width())));
    placed.moveTop(std::clamp(placed.top(), available.top(), std::max(available.top(), available.bottom() - placed.height())));
    move(placed.topLeft());
}

int CCX02OptionsSheet::CurrentPage() const
{
    return mCurrent;
}

void CCX02OptionsSheet::SetCurrentPage(int page)
{
    // For the first page the signal cannot be relied on, since the tab may already be the current
    // one, so the page is activated directly. Later calls go through PageChanged, which may refuse
    // the change.
    if (mCurrent < 0) {
        const QSignalBlocker block(mTabs);
        mTabs->setCurrentIndex(page);
        mCurrent = page;
        mPages[size_t(page)]->Activate();
        mHelp->setEnabled(!mPages[size_t(page)]->HelpTopic().isEmpty());
        return;
    }
    mTabs->setCurrentIndex(page);
}

void CCX02OptionsSheet::PageChanged(int index)
{
    if (index == mCurrent || index < 0)
        return;
    // The page being left must accept what was typed on it first.
    if (!mPages[size_t(mCurrent)]->OnKillActive()) {
        // The tabs have already switched when the signal arrives, so a refusal has to switch them
        // back. Blocking the signals keeps that from being reported as another change.
        const QSignalBlocker block(mTabs);
        mTabs->setCurrentIndex(mCurrent);
        return;
    }
    mCurrent = index;
    mPages[size_t(index)]->Activate();
    mHelp->setEnabled(!mPages[size_t(index)]->HelpTopic().isEmpty());
}

void CCX02OptionsSheet::accept()
{
    // Pages left earlier were checked when they were left; the current one has not been, so it is
    // stored now. A refusal keeps the sheet open with nothing written.
    if (!mPages[size_t(mCurrent)]->OnKillActive())
        return;
    {
        // Worker threads may read the settings meanwhile.
        auto lock = mPrefs.Lock();
        for (CCX02PropertyPage* page : mPages) {
            if (page->WasShown())
                page->OnOK();
        }
        // Saving under the same lock writes out the state the pages have just set. The block ends
        // before QDialog::accept, so the lock is released before anyone is told of the result.
        mPrefs.Save();
    }
    QDialog::accept();
}

// Only these two settings need restoring, because they can change while the sheet is open.
void CCX02OptionsSheet::reject()
{
    {
        auto lock = mPrefs.Lock();
        mPrefs.units = mUnitsBefore;
        mPrefs.dataValues = mDataValuesBefore;
    }
    QDialog::reject();
}

void CCX02OptionsSheet::Help()
{
    const QString topic = mPages[size_t(mCurrent)]->HelpTopic();
    // The button is disabled for a page without a topic; the check covers calls that do not come
    // from the button.
    if (!topic.isEmpty())
        mPrompts.ShowHelpTopic(this, topic);
}

CCX02PPageGeneral* CCX02OptionsSheet::GeneralPage() const
{
    return static_cast<CCX02PPageGeneral*>(mPages[kPageGeneral]);
}

CCX02PPageChords* CCX02OptionsSheet::ChordsPage() const
{
    return static_cast<CCX02PPageChords*>(mPages[kPageChords]);
}

CCX02PPagePrinter* CCX02OptionsSheet::PrinterPage() const
{
    return static_cast<CCX02PPagePrinter*>(mPages[kPagePrinter]);
}

CCX02PPageHTML* CCX02OptionsSheet::HtmlPage() const
{
    return static_cast<CCX02PPageHTML*>(mPages[kPageHtml]);
}

CCX02PPageFullScreen* CCX02OptionsSheet::FullScreenPage() const
{
    return static_cast<CCX02PPageFullScreen*>(mPages[kPageFullScreen]);
}

CCX02PPageKeyValue* CCX02OptionsSheet::DataValuesPage() const
{
    return static_cast<CCX02PPageKeyValue*>(mPages[kPageDataValues]);
}

// The page lives as long as the sheet, so this can still be asked after the dialog has closed.
bool CCX02OptionsSheet::RescanChecked() const
{
    return GeneralPage()->RescanChecked();
}
