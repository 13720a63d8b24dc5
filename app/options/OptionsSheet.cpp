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

CCX02OptionsSheet::CCX02OptionsSheet(TCXPrefs& prefs, TOptionsPrompts& prompts, int startPage,
                                     QWidget* parent)
    : QDialog(parent), m_prefs(prefs), m_prompts(prompts), m_tabs(new QTabWidget(this)),
      m_unitsBefore(prefs.units), m_dataValuesBefore(prefs.dataValues)
{
    setWindowTitle(CxString(CxStr::kOptionsTitle));
    setObjectName(QStringLiteral("OptionsSheet"));

    auto* general = new CCX02PPageGeneral(prefs, prompts);
    auto* chords = new CCX02PPageChords(prefs, prompts);
    auto* printer = new CCX02PPagePrinter(prefs, prompts);
    auto* html = new CCX02PPageHTML(prefs, prompts);
    auto* fullScreen = new CCX02PPageFullScreen(prefs, prompts);
    auto* dataValues = new CCX02PPageKeyValue(prefs, prompts);
    m_pages = {general, chords, printer, html, fullScreen, dataValues};
    // Each fonts page copies from the other one's working fonts.
    printer->SetCopySource([fullScreen] { return fullScreen->WorkingFonts(); });
    fullScreen->SetCopySource([printer] { return printer->WorkingFonts(); });

    const char* titles[kPageCount] = {"General", "Chords / Grids", "Printer",
                                      "HTML",    "Full Screen",    "Data Values"};
    for (int i = 0; i < kPageCount; ++i) {
        // On a screen too small for a page (a small netbook, or large text)
        // the page scrolls instead of pushing OK and Cancel off the screen.
        auto* scroll = new TPageScrollArea(m_tabs);
        scroll->setObjectName(QStringLiteral("pageScroll%1").arg(i));
        scroll->setWidget(m_pages[size_t(i)]);
        m_tabs->addTab(scroll, tr(titles[i]));
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_help = buttons->addButton(QDialogButtonBox::Help);
    m_help->setText(tr("&Help"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CCX02OptionsSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCX02OptionsSheet::reject);
    connect(m_help, &QPushButton::clicked, this, &CCX02OptionsSheet::Help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    SetCurrentPage(std::clamp(startPage, 0, kPageCount - 1));
    connect(m_tabs, &QTabWidget::currentChanged, this, &CCX02OptionsSheet::PageChanged);
}

QSize TPageScrollArea::sizeHint() const
{
    // As large as the page wants: scrolling is for screens that are too
    // small, not the rule.
    const QWidget* page = widget();
    if (!page)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return page->sizeHint() + QSize(frame, frame);
}

void CCX02OptionsSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_fitted)
        return;
    m_fitted = true;
    const QScreen* shown = screen();
    if (!shown)
        return;
    const QRect available = shown->availableGeometry();
    // Room for the window's frame and title bar.
    const QSize most = available.size() - QSize(40, 80);
    const QSize wanted = sizeHint().boundedTo(most).expandedTo(minimumSizeHint().boundedTo(most));
    resize(wanted);
    QRect placed = frameGeometry();
    placed.moveCenter(parentWidget() && parentWidget()->isVisible() ? parentWidget()->window()->frameGeometry().center()
                                                                 : available.center());
    placed.moveLeft(std::clamp(placed.left(), available.left(), std::max(available.left(), available.right() - placed.width())));
    placed.moveTop(std::clamp(placed.top(), available.top(), std::max(available.top(), available.bottom() - placed.height())));
    move(placed.topLeft());
}

int CCX02OptionsSheet::CurrentPage() const
{
    return m_current;
}

void CCX02OptionsSheet::SetCurrentPage(int page)
{
    if (m_current < 0) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(page);
        m_current = page;
        m_pages[size_t(page)]->Activate();
        m_help->setEnabled(!m_pages[size_t(page)]->HelpTopic().isEmpty());
        return;
    }
    m_tabs->setCurrentIndex(page);
}

void CCX02OptionsSheet::PageChanged(int index)
{
    if (index == m_current || index < 0)
        return;
    // The page being left must accept what was typed on it first.
    if (!m_pages[size_t(m_current)]->OnKillActive()) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_current);
        return;
    }
    m_current = index;
    m_pages[size_t(index)]->Activate();
    m_help->setEnabled(!m_pages[size_t(index)]->HelpTopic().isEmpty());
}

void CCX02OptionsSheet::accept()
{
    if (!m_pages[size_t(m_current)]->OnKillActive())
        return;
    {
        // Worker threads may read the settings meanwhile.
        auto lock = m_prefs.Lock();
        for (CCX02PropertyPage* page : m_pages) {
            if (page->WasShown())
                page->OnOK();
        }
        m_prefs.Save();
    }
    QDialog::accept();
}

void CCX02OptionsSheet::reject()
{
    {
        auto lock = m_prefs.Lock();
        m_prefs.units = m_unitsBefore;
        m_prefs.dataValues = m_dataValuesBefore;
    }
    QDialog::reject();
}

void CCX02OptionsSheet::Help()
{
    const QString topic = m_pages[size_t(m_current)]->HelpTopic();
    if (!topic.isEmpty())
        m_prompts.ShowHelpTopic(this, topic);
}

CCX02PPageGeneral* CCX02OptionsSheet::GeneralPage() const
{
    return static_cast<CCX02PPageGeneral*>(m_pages[kPageGeneral]);
}

CCX02PPageChords* CCX02OptionsSheet::ChordsPage() const
{
    return static_cast<CCX02PPageChords*>(m_pages[kPageChords]);
}

CCX02PPagePrinter* CCX02OptionsSheet::PrinterPage() const
{
    return static_cast<CCX02PPagePrinter*>(m_pages[kPagePrinter]);
}

CCX02PPageHTML* CCX02OptionsSheet::HtmlPage() const
{
    return static_cast<CCX02PPageHTML*>(m_pages[kPageHtml]);
}

CCX02PPageFullScreen* CCX02OptionsSheet::FullScreenPage() const
{
    return static_cast<CCX02PPageFullScreen*>(m_pages[kPageFullScreen]);
}

CCX02PPageKeyValue* CCX02OptionsSheet::DataValuesPage() const
{
    return static_cast<CCX02PPageKeyValue*>(m_pages[kPageDataValues]);
}

bool CCX02OptionsSheet::RescanChecked() const
{
    return GeneralPage()->RescanChecked();
}
