#pragma once
// The "Options" sheet: six pages (General, Chords / Grids, Printer, HTML,
// Full Screen, Data Values), OK, Cancel and Help. Every opening starts from
// the live settings; OK writes the pages that were shown and saves.

#include "options/OptionsPrompts.h"
#include "prefs/CXPrefs.h"

#include <QDialog>
#include <QScrollArea>

#include <array>
#include <map>
#include <string>

class CCX02PropertyPage;
class CCX02PPageGeneral;
class CCX02PPageChords;
class CCX02PPagePrinter;
class CCX02PPageHTML;
class CCX02PPageFullScreen;
class CCX02PPageKeyValue;
class QPushButton;
class QTabWidget;

// Command of each page; the sheet opens at page (command - 3001).
inline constexpr int kCommandOptionsGeneral = 3001;
inline constexpr int kCommandOptionsDataValues = 3006;

// A page's frame in the sheet: the page's own size where the screen allows,
// scroll bars where it does not.
class TPageScrollArea final : public QScrollArea
{
public:
    explicit TPageScrollArea(QWidget* parent = nullptr) : QScrollArea(parent)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
    }
    QSize sizeHint() const override;
};

class CCX02OptionsSheet : public QDialog
{
    Q_OBJECT
public:
    enum TPage
    {
        kPageGeneral,
        kPageChords,
        kPagePrinter,
        kPageHtml,
        kPageFullScreen,
        kPageDataValues,
        kPageCount
    };

    CCX02OptionsSheet(TCXPrefs& prefs, TOptionsPrompts& prompts, int startPage, QWidget* parent = nullptr);

    // OK: the current page is stored and validated (a failure keeps the
    // sheet open on it); then every page that was shown writes its values,
    // and the settings are saved.
    void accept() override;
    // Cancel writes nothing, and takes back what the sheet had already put
    // into the live settings: the units choice and the data values.
    void reject() override;

    int CurrentPage() const;
    void SetCurrentPage(int page);
    CCX02PropertyPage* Page(int page) const { return mPages[size_t(page)]; }
    CCX02PPageGeneral* GeneralPage() const;
    CCX02PPageChords* ChordsPage() const;
    CCX02PPagePrinter* PrinterPage() const;
    CCX02PPageHTML* HtmlPage() const;
    CCX02PPageFullScreen* FullScreenPage() const;
    CCX02PPageKeyValue* DataValuesPage() const;

    // The General page's "Rescan" box after the sheet was closed with OK.
    bool RescanChecked() const;

protected:
    // The first showing fits the sheet to the screen it is on.
    void showEvent(QShowEvent* event) override;

private:
    void PageChanged(int index);
    void Help();

    TCXPrefs& mPrefs;
    TOptionsPrompts& mPrompts;
    QTabWidget* mTabs;
    QPushButton* mHelp;
    std::array<CCX02PropertyPage*, kPageCount> mPages{};
    int mCurrent = -1;
    bool mFitted = false;
    bool mUnitsBefore;
    std::map<std::wstring, std::wstring> mDataValuesBefore;
};
