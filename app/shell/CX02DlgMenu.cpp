// Menu 134, the accelerators, the songbook's popup menu and their check marks.
#include "shell/CX02Dlg.h"

#include "chords/CXChords.h"
#include "help/HelpWindow.h"
#include "prefs/CXPrefs.h"
#include "settings/StringTable.h"
#include "shell/FullScreenCommands.h"
#include "shell/OutputCommands.h"
#include "shell/PrintListModel.h"
#include "ui/CX02Ids.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>

#include <algorithm>
#include <tuple>

#ifndef CX_HELP_PAGE_URL
// The build may define this address itself. The fallback makes sure that BuildMenu has a string
// literal to test and to pass on.
#define CX_HELP_PAGE_URL ""
#endif
#ifndef CX_HOME_PAGE_URL
#define CX_HOME_PAGE_URL ""
#endif

namespace {

// The same shared object that the commands change, so check marks read through it show the values
// in force.
TCXPrefs& Prefs()
{
    return TSingleton<TCXPrefs>::Instance();
}

// Pairs a transposition command with its menu label; the amount itself comes from
// CxCmd::TransposeAmount.
struct TTransposeItem
{
    int command;
    const char* text;
};
// Used by both the main menu and the popup, so the two offer the same steps. Zero is left out
// because it has its own item, None, one menu further up.
constexpr TTransposeItem kHalfSteps[] = {{CxCmd::kTransposeMinus3, "-3"}, {CxCmd::kTransposeMinus2, "-2"},
                                         {CxCmd::kTransposeMinus1, "-1"}, {CxCmd::kTransposePlus1, "+1"},
                                         {CxCmd::kTransposePlus2, "+2"},  {CxCmd::kTransposePlus3, "+3"}};

} // namespace

QAction* CCX02Dlg::Action(int command) const
{
    return mCommands.Action(command);
}

// Add creates an action and files it under its command number, and Action finds it again by that
// number, so an item must be added before it is connected. mOutput and mFullScreen receive some of
// the signals and must exist before this runs.
void CCX02Dlg::BuildMenu()
{
    TCommandActions& c = mCommands;
    using Keys = QList<QKeySequence>;
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(tr("&File"));
    file->addAction(c.Add(CxCmd::kNewSongFile, tr("New Song &File"), Keys{Qt::CTRL | Qt::Key_N}));
    connect(c.Action(CxCmd::kNewSongFile), &QAction::triggered, this, &CCX02Dlg::NewSongFromTemplate);
    file->addAction(c.Add(CxCmd::kEditSong, tr("&Edit Song"), Keys{Qt::CTRL | Qt::Key_E}));
    connect(c.Action(CxCmd::kEditSong), &QAction::triggered, this, &CCX02Dlg::EditSongs);
    file->addAction(c.Add(CxCmd::kDeleteSong, tr("&Delete Song")));
    connect(c.Action(CxCmd::kDeleteSong), &QAction::triggered, this, &CCX02Dlg::DeleteSongs);
    file->addAction(c.Add(CxCmd::kImportSong, tr("&Import Song...")));
    connect(c.Action(CxCmd::kImportSong), &QAction::triggered, this, &CCX02Dlg::ImportSongs);
    file->addAction(c.Add(CxCmd::kRevealSongs, tr("Reveal Songs in File &Manager")));
    connect(c.Action(CxCmd::kRevealSongs), &QAction::triggered, this, &CCX02Dlg::RevealSongs);
    file->addAction(c.Add(CxCmd::kRescanSongs, tr("&Rescan Songs"), Keys{Qt::Key_F5}));
    connect(c.Action(CxCmd::kRescanSongs), &QAction::triggered, this, &CCX02Dlg::Rescan);
    // Ctrl+A works in the song list; the menu says so.
    file->addAction(c.Add(CxCmd::kSelectAll, tr("Se&lect All Songs"), Keys{Qt::CTRL | Qt::Key_A}));
    connect(c.Action(CxCmd::kSelectAll), &QAction::triggered, this, &CCX02Dlg::SelectAllSongs);
    file->addSeparator();
    file->addAction(c.Add(CxCmd::kNewSongbook, tr("&New Songbook"), Keys{Qt::CTRL | Qt::SHIFT | Qt::Key_N}));
    connect(c.Action(CxCmd::kNewSongbook), &QAction::triggered, this, &CCX02Dlg::NewSongbook);
    file->addAction(c.Add(CxCmd::kOpenSongbook, tr("&Open Songbook..."), Keys{Qt::CTRL | Qt::Key_O}));
    connect(c.Action(CxCmd::kOpenSongbook), &QAction::triggered, this, &CCX02Dlg::OpenSongbook);
    file->addAction(c.Add(CxCmd::kSaveSongbook, tr("&Save Songbook"), Keys{Qt::CTRL | Qt::Key_S}));
    connect(c.Action(CxCmd::kSaveSongbook), &QAction::triggered, this, &CCX02Dlg::SaveSongbook);
    file->addAction(c.Add(CxCmd::kSaveSongbookAs, tr("Save Songbook &As...")));
    connect(c.Action(CxCmd::kSaveSongbookAs), &QAction::triggered, this,
            &CCX02Dlg::SaveSongbookAsWithEntries);
    mRecentMenu = file->addMenu(tr("Re&cent Songbooks"));
    mRecentMenu->setObjectName(QStringLiteral("recentSongbooks"));
    connect(mRecentMenu, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    // This first fill also sets whether the submenu is enabled. A disabled submenu does not open
    // and sends no aboutToShow, so the handler above cannot do it alone.
    FillRecentMenu();
    file->addSeparator();
    file->addAction(c.Add(CxCmd::kPageSetup, tr("Page Set&up...")));
    connect(c.Action(CxCmd::kPageSetup), &QAction::triggered, mOutput, &COutputCommands::ShowPageSetup);
    file->addAction(c.Add(CxCmd::kPrintPreview, tr("Print Pre&view...")));
    connect(c.Action(CxCmd::kPrintPreview), &QAction::triggered, mOutput, &COutputCommands::ShowPrintPreview);
    file->addAction(c.Add(CxCmd::kPrint, tr("&Print..."), Keys{Qt::CTRL | Qt::Key_P}));
    connect(c.Action(CxCmd::kPrint), &QAction::triggered, mOutput, &COutputCommands::Print);
    file->addAction(c.Add(CxCmd::kPrintContentsOnly, tr("Print &Table of Contents Only...")));
    connect(c.Action(CxCmd::kPrintContentsOnly), &QAction::triggered, mOutput,
            &COutputCommands::PrintContentsOnly);
    file->addSeparator();
    file->addAction(c.Add(CxCmd::kExit, tr("E&xit")));
    connect(c.Action(CxCmd::kExit), &QAction::triggered, this, &QWidget::close);
    // Check marks and grayed items are worked out when a menu opens, so a selection or songbook
    // that changed in between is taken into account.
    connect(file, &QMenu::aboutToShow, this, [this] { UpdateMainMenuChecks(); });

    QMenu* options = bar->addMenu(tr("&Options"));
    options->addAction(c.Add(CxCmd::kSetSongsPath, tr("S&et Path to Songs...")));
    connect(c.Action(CxCmd::kSetSongsPath), &QAction::triggered, this, &CCX02Dlg::ChooseSongsPath);
    QMenu* layout = options->addMenu(tr("Page &Layout"));
    // An action group is exclusive by default: checking one layout clears the others, and clicking
    // the checked one does not clear it.
    auto* layoutGroup = new QActionGroup(this);
    // perPage is the number stored in the preferences. Flowing columns are told apart from cells
    // by a factor of ten: 2 is two cells, 20 is two columns. UpdateMainMenuChecks compares with
    // the same numbers.
    for (auto [command, text, perPage] :
         {std::tuple{CxCmd::kLayout1Cell, tr("&1 Discrete Cell per Page"), 1},
          std::tuple{CxCmd::kLayout2Cells, tr("&2 Discrete Cells per Page"), 2},
          std::tuple{CxCmd::kLayout4Cells, tr("&4 Discrete Cells per Page"), 4},
          std::tuple{CxCmd::kLayout1Column, tr("1 &Flowing Column per Page"), 10},
          std::tuple{CxCmd::kLayout2Columns, tr("2 Flo&wing Columns per Page"), 20}}) {
        layout->addAction(layoutGroup->addAction(c.Add(command, text, true)));
        connect(c.Action(command), &QAction::triggered, this, [this, perPage] { SetSongsPerPage(perPage); });
    }
    layout->addSeparator();
    layout->addAction(c.Add(CxCmd::kHelpPageLayout, tr("&Help with Page Layout...")));
    connect(c.Action(CxCmd::kHelpPageLayout), &QAction::triggered, this,
            [this] { OpenHelpTopic(QStringLiteral("output_printer_layout.htm"), this); });

    QMenu* allSongs = options->addMenu(tr("&All Songs"));
    // This item and the next are in no action group, so Qt flips the clicked one by itself. The
    // command ends in UpdateMainMenuChecks, which sets both from the stored flag again.
    allSongs->addAction(c.Add(CxCmd::kPrintChords, tr("Print &Chords"), true));
    connect(c.Action(CxCmd::kPrintChords), &QAction::triggered, this, [this] { SetPrintChordsForAll(true); });
    allSongs->addAction(c.Add(CxCmd::kNoPrintChords, tr("&Do Not Print Chords"), true));
    connect(c.Action(CxCmd::kNoPrintChords), &QAction::triggered, this,
            [this] { SetPrintChordsForAll(false); });
    mTransposeMenu = allSongs->addMenu(tr("&Transpose"));
    mTransposeMenu->addAction(c.Add(CxCmd::kTransposeNone, tr("&None"), true));
    QMenu* halfStep = mTransposeMenu->addMenu(tr("By &Half-step"));
    for (const TTransposeItem& item : kHalfSteps)
        halfStep->addAction(c.Add(item.command, QString::fromLatin1(item.text), true));
    // Goes by command number, so every number from the first to the last must have been added
    // above. None has no connection of its own and gets its handler only by lying in this range.
    for (int command = CxCmd::kTransposeMinus3; command <= CxCmd::kTransposePlus3; ++command)
        connect(c.Action(command), &QAction::triggered, this,
                [this, halfSteps = CxCmd::TransposeAmount(command)] { TransposeAllBy(halfSteps); });
    halfStep->addAction(c.Add(CxCmd::kTransposeOther, tr("&Other...")));
    connect(c.Action(CxCmd::kTransposeOther), &QAction::triggered, this, &CCX02Dlg::TransposeAllOther);
    mMainKeyMenu = mTransposeMenu->addMenu(CxString(CxStr::kToKeyMenu));
    mMainKeyMenu->setObjectName(QStringLiteral("mainKeyMenu"));
    // The sets must be loaded before the key menu is filled from them on the next line.
    ReloadKeySets();
    FillKeyMenu(mMainKeyMenu, nullptr, false);

    QMenu* output = options->addMenu(tr("&Output To"));
    // Exclusive like the layouts, so one output is checked at a time.
    auto* outputGroup = new QActionGroup(this);
    for (auto [command, text, destination] :
         {std::tuple{CxCmd::kOutputPrinter, tr("&Printer"), kOutputPrinter},
          std::tuple{CxCmd::kOutputText, tr("Plain &Text"), kOutputText},
          std::tuple{CxCmd::kOutputHtml, tr("&HTML"), kOutputHtml},
          std::tuple{CxCmd::kOutputChordPro, tr("&ChordPro"), kOutputChordPro},
          std::tuple{CxCmd::kOutputRtf, tr("&Rich Text (RTF)"), kOutputRtf}}) {
        output->addAction(outputGroup->addAction(c.Add(command, text, true)));
        connect(c.Action(command), &QAction::triggered, this,
                [this, destination] { SetOutput(destination); });
    }

    QMenu* fonts = options->addMenu(tr("Fo&nts"));
    // Ctrl+= is there because plus shares that key on many keyboards and would otherwise need
    // Shift. The plus of the number pad arrives with a modifier of its own and must be listed
    // separately.
    fonts->addAction(c.Add(CxCmd::kFontsBigger, tr("Make All Fonts &Bigger"),
                           Keys{Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal,
                                QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)}));
    // Bigger and smaller use the same step with opposite signs, so one undoes the other.
    connect(c.Action(CxCmd::kFontsBigger), &QAction::triggered, this, [this] { ChangeFontSizes(10); });
    fonts->addAction(c.Add(CxCmd::kFontsSmaller, tr("Make All Fonts S&maller"),
                           Keys{Qt::CTRL | Qt::Key_Minus,
                                QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)}));
    connect(c.Action(CxCmd::kFontsSmaller), &QAction::triggered, this, [this] { ChangeFontSizes(-10); });
    fonts->addSeparator();
    fonts->addAction(c.Add(CxCmd::kFontsPrinter, tr("&Printer...")));
    connect(c.Action(CxCmd::kFontsPrinter), &QAction::triggered, mOutput, &COutputCommands::ShowPrinterFonts);
    fonts->addAction(c.Add(CxCmd::kFontsFullScreen, tr("&Full Screen...")));
    connect(c.Action(CxCmd::kFontsFullScreen), &QAction::triggered, mOutput,
            &COutputCommands::ShowFullScreenFonts);

    options->addSeparator();
    options->addAction(c.Add(CxCmd::kSaveOptionsSettings, tr("&Save Options Settings...")));
    connect(c.Action(CxCmd::kSaveOptionsSettings), &QAction::triggered, this, &CCX02Dlg::SaveOptionsSettings);
    options->addAction(c.Add(CxCmd::kLoadOptionsSettings, tr("Loa&d Options Settings...")));
    connect(c.Action(CxCmd::kLoadOptionsSettings), &QAction::triggered, this, &CCX02Dlg::LoadOptionsSettings);
    options->addSeparator();
    // Counts along with the list below and tells ShowOptions which page to open, so the order of
    // the items must be the order of the sheet's pages. Moving or inserting an item shifts the
    // numbers of all that follow.
    int page = 0;
    for (auto [command, text] : {std::pair{CxCmd::kOptionsGeneral, tr("&General...")},
                                 std::pair{CxCmd::kOptionsChordsGrids, tr("&Chords / Grids...")},
                                 std::pair{CxCmd::kOptionsPrinter, tr("&Printer...")},
                                 std::pair{CxCmd::kOptionsHtml, tr("&HTML...")},
                                 std::pair{CxCmd::kOptionsFullScreen, tr("&Full Screen...")},
                                 std::pair{CxCmd::kOptionsDataValues, tr("Data &Values...")}}) {
        options->addAction(c.Add(command, text));
        // page is captured by value before it is raised, so each item keeps its own number.
        connect(c.Action(command), &QAction::triggered, this, [this, page] { ShowOptions(page); });
        ++page;
    }
    options->addSeparator();
    options->addAction(c.Add(CxCmd::kCustomChords, tr("C&ustom Chords...")));
    connect(c.Action(CxCmd::kCustomChords), &QAction::triggered, this, &CCX02Dlg::ShowCustomChords);
    // The key menu is not in this list, as its items are made anew each time it opens.
    for (QMenu* menu : {options, layout, allSongs, mTransposeMenu, halfStep, output})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMainMenuChecks(); });
    // Refilled at each opening because the key sets may have been reloaded since. Without a song
    // there is no current key to check.
    connect(mMainKeyMenu, &QMenu::aboutToShow, this, [this] { FillKeyMenu(mMainKeyMenu, nullptr, false); });

    QMenu* view = bar->addMenu(tr("&View"));
    view->addAction(c.Add(CxCmd::kFullScreen, tr("Full S&creen")));
    connect(c.Action(CxCmd::kFullScreen), &QAction::triggered, mFullScreen,
            &CFullScreenCommands::ShowSongbook);
    view->addAction(
        c.Add(CxCmd::kInstantFullScreen, tr("&Instant Full Screen"), Keys{Qt::CTRL | Qt::SHIFT | Qt::Key_F}));
    connect(c.Action(CxCmd::kInstantFullScreen), &QAction::triggered, mFullScreen,
            &CFullScreenCommands::ShowSelectedSongs);
    view->addAction(c.Add(CxCmd::kPerformanceView, tr("&Performance View")));
    connect(c.Action(CxCmd::kPerformanceView), &QAction::triggered, mFullScreen,
            &CFullScreenCommands::ShowPerformanceView);
    connect(view, &QMenu::aboutToShow, this, [this] { UpdateMainMenuChecks(); });

    QMenu* help = bar->addMenu(tr("&Help"));
    help->addAction(c.Add(CxCmd::kHelpContents, tr("&Contents")));
    connect(c.Action(CxCmd::kHelpContents), &QAction::triggered, this, [this] { OpenHelpContents(this); });
    help->addAction(c.Add(CxCmd::kHelpSearch, tr("&Search")));
    connect(c.Action(CxCmd::kHelpSearch), &QAction::triggered, this, [this] { OpenHelpSearch(this); });
    help->addAction(c.Add(CxCmd::kHelpIndex, tr("&Index")));
    connect(c.Action(CxCmd::kHelpIndex), &QAction::triggered, this, [this] { OpenHelpIndex(this); });
    help->addSeparator();
    help->addAction(c.Add(CxCmd::kFormattingCodesHelp, tr("&Formatting Codes Help")));
    connect(c.Action(CxCmd::kFormattingCodesHelp), &QAction::triggered, this,
            [this] { OpenHelpDocument(kHelpFormattingCodes, this); });
    help->addSeparator();
    help->addAction(c.Add(CxCmd::kHelpPage, tr("&Help Page")));
    connect(c.Action(CxCmd::kHelpPage), &QAction::triggered, this, [this] { OpenAddress(CX_HELP_PAGE_URL); });
    help->addAction(c.Add(CxCmd::kHomePage, tr("H&ome Page")));
    connect(c.Action(CxCmd::kHomePage), &QAction::triggered, this, [this] { OpenAddress(CX_HOME_PAGE_URL); });
    // Without an address the items have nowhere to go.
    c.Action(CxCmd::kHelpPage)->setVisible(!QString::fromUtf8(CX_HELP_PAGE_URL).isEmpty());
    c.Action(CxCmd::kHomePage)->setVisible(!QString::fromUtf8(CX_HOME_PAGE_URL).isEmpty());
    help->addAction(c.Add(CxCmd::kReleaseNotes, tr("Show &Release Notes")));
    connect(c.Action(CxCmd::kReleaseNotes), &QAction::triggered, this,
            [this] { OpenHelpDocument(kHelpReleaseNotes, this); });
    help->addSeparator();
    help->addAction(c.Add(CxCmd::kAbout, CxString(CxStr::kAboutMenu)));
    connect(c.Action(CxCmd::kAbout), &QAction::triggered, this, &CCX02Dlg::ShowAbout);
}

void CCX02Dlg::BuildPopup()
{
    // Menu 143, "&Options": what the songbook's right button shows. Its
    // commands act on the selected entry alone.
    mPopup = new QMenu(tr("&Options"), this);
    mPopup->setObjectName(QStringLiteral("menu143"));
    // Makes a popup item and files it in mPopupActions. The popup uses the command numbers of the
    // main menu but has actions of its own, so checking an item here leaves the main menu's item
    // alone.
    auto make = [this](QMenu* menu, int command, const QString& text, bool checkable) {
        auto* action = menu->addAction(text);
        // An item of a submenu would belong to that submenu. With mPopup as parent, all items made
        // here share one owner and can be found by name directly below it.
        action->setParent(mPopup);
        action->setObjectName(CommandObjectName(command));
        action->setCheckable(checkable);
        mPopupActions[command] = action;
        return action;
    };
    connect(make(mPopup, CxCmd::kPrintChords, tr("Print &Chords"), true), &QAction::triggered, this, [this] {
        // Flips the flag of the song itself and does not look at the item's check mark, which
        // UpdatePopupChecks sets from the song at the next opening.
        ChangeSelectedEntry([](TSongFile& song) {
            song.SetPrintChords(!song.PrintChords());
            return true;
        });
    });
    QMenu* transpose = mPopup->addMenu(tr("&Transpose"));
    make(transpose, CxCmd::kTransposeNone, tr("&None"), true);
    QMenu* halfStep = transpose->addMenu(tr("By &Half-step"));
    for (const TTransposeItem& item : kHalfSteps)
        make(halfStep, item.command, QString::fromLatin1(item.text), true);
    // As in the main menu, the loop runs over command numbers and connects None along with the
    // steps, so the items must have been made first.
    for (int command = CxCmd::kTransposeMinus3; command <= CxCmd::kTransposePlus3; ++command)
        connect(mPopupActions[command], &QAction::triggered, this,
                [this, halfSteps = CxCmd::TransposeAmount(command)] {
                    // The amount replaces the entry's transposition: choosing +1 twice leaves it
                    // at +1.
                    ChangeSelectedEntry([halfSteps](TSongFile& song) {
                        song.SetTransposition(int8_t(halfSteps));
                        return true;
                    });
                });
    connect(make(halfStep, CxCmd::kTransposeOther, tr("&Other..."), false), &QAction::triggered, this,
            &CCX02Dlg::TransposeSelectedEntryOther);
    // Stays empty here; UpdatePopupChecks fills it for the selected entry whenever the popup
    // opens.
    mPopupKeyMenu = transpose->addMenu(CxString(CxStr::kToKeyMenu));
    mPopupKeyMenu->setObjectName(QStringLiteral("popupKeyMenu"));
    connect(mPopup, &QMenu::aboutToShow, this, [this] { UpdatePopupChecks(); });
}

// Must run after anything that may change the user's chords or the data value with the keys. The
// popup's key items are empty afterwards, so TransposeSelectedEntryToKey does nothing until the
// popup is opened again.
void CCX02Dlg::ReloadKeySets()
{
    // The popup's items point into the old sets.
    mPopupKeyItems = TKeyMenuItems();
    mKeySets = TransposeKeySets(Prefs().GetDataValue(kKeyKeysTranspose));
}

namespace {

// Gives the number of half steps above C, from 0 to 11, for sorting. F#m starts at 5 for F, gains
// 1 for the sharp and stops at the m, which makes 6. Names that do not begin with A to G get 12
// and go last.
int KeyPitchClass(const std::wstring& name)
{
    // Indexed by the letter's distance from A, which is why the row starts with 9 and C is the
    // third number.
    static constexpr int kLetters[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.empty() || name[0] < L'A' || name[0] > L'G')
        return 12; // after every note
    int pitch = kLetters[name[0] - L'A'];
    // Only the accidentals right after the letter count; the first other character ends the loop.
    for (std::size_t i = 1; i < name.size() && (name[i] == L'#' || name[i] == L'b'); ++i)
        pitch += name[i] == L'#' ? 1 : -1;
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again: Cb gives -1, then 11, the same as B. B# gives 12, then 0, the same as C.
    return (pitch % 12 + 12) % 12;
}

// Sorts a list of positions instead of the items, then rebuilds keys and texts in that order. The
// two lists belong together by position and must be moved alike.
void SortKeysMusically(TKeyMenuItems& items)
{
    std::vector<std::size_t> order(items.keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // An item without a key gets an empty name, hence pitch 12, and ends up behind the real keys.
    const auto name = [&items](std::size_t i) { return items.keys[i] ? items.keys[i]->Name() : std::wstring(); };
    // Up the scale from C; a sharp before the flat of the same note.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // C# and Db both give 1, and the sharp in the name then puts C# first. For names equal in
        // both respects the stable sort keeps the order they came in.
        const int pa = KeyPitchClass(name(a)), pb = KeyPitchClass(name(b));
        if (pa != pb)
            return pa < pb;
        return name(a).find(L'#') != std::wstring::npos && name(b).find(L'#') == std::wstring::npos;
    });
    TKeyMenuItems sorted;
    // Copied by hand because the sorted list replaces the whole struct, and the hint would be lost
    // with the old one.
    sorted.grayedStringId = items.grayedStringId;
    for (std::size_t i : order) {
        sorted.keys.push_back(items.keys[i]);
        sorted.texts.push_back(items.texts[i]);
    }
    items = std::move(sorted);
}

} // namespace

// Serves both key menus. The main menu passes no song; the popup passes the selected entry with
// perSong set, which connects the items and stores the list that their positions refer to.
void CCX02Dlg::FillKeyMenu(QMenu* menu, const TSongFile* song, bool perSong)
{
    // Deletes the items the menu owns, and their connections go with them, so repeated filling
    // does not add up handlers.
    menu->clear();
    const TCXPrefs& prefs = Prefs();
    TKeyMenuItems items = KeyMenuItems(mKeySets, song, prefs);
    // Has to happen before the items are made and before the list is stored, so that a position
    // means the same key in the menu and in mPopupKeyItems.
    SortKeysMusically(items);
    if (items.grayedStringId != 0) {
        // The hint is a disabled first line without a command number. The positions below count
        // the texts only, so it does not shift them.
        QAction* hint = menu->addAction(CxString(items.grayedStringId));
        hint->setEnabled(false);
    }
    // The key the song is in now carries the check mark.
    std::wstring current;
    if (song) {
        // A negative key index is raised to 0, the first key. If no key comes back, current stays
        // empty and nothing is checked.
        if (const Cantabrix::TChordDef* shown = song->DisplayedKey(std::max(song->CurrentKeyIndex(), 0), prefs))
            current = shown->Name();
    }
    // The items take consecutive command numbers, and the second condition keeps a long list from
    // running past the last number set aside for keys.
    for (std::size_t i = 0; i < items.texts.size() && kKeyMenuFirstCommand + int(i) <= CxCmd::kToKeyLast;
         ++i) {
        const int command = kKeyMenuFirstCommand + int(i);
        QAction* action = menu->addAction(QString::fromStdWString(items.texts[i]));
        action->setObjectName(CommandObjectName(command));
        action->setCheckable(true);
        // Compares names, not pointers, since the song's key and the menu's key may be different
        // objects for the same key.
        action->setChecked(items.keys[i] && !current.empty() && items.keys[i]->Name() == current);
        // Only the position is captured; the key is looked up in mPopupKeyItems at the click.
        if (perSong)
            connect(action, &QAction::triggered, this, [this, i] { TransposeSelectedEntryToKey(i); });
    }
    if (perSong)
        mPopupKeyItems = items;
}

// Derives the state of the main menu from the preferences, the songbook and the selection. It may
// be called at any time without starting a command, because setChecked sends toggled and the
// commands listen to triggered.
void CCX02Dlg::UpdateMainMenuChecks()
{
    const TCXPrefs& prefs = Prefs();
    const int perPage = prefs.songsPerPage;
    Action(CxCmd::kLayout1Cell)->setChecked(perPage == 1);
    Action(CxCmd::kLayout2Cells)->setChecked(perPage == 2);
    Action(CxCmd::kLayout4Cells)->setChecked(perPage == 4);
    Action(CxCmd::kLayout1Column)->setChecked(perPage == 10);
    Action(CxCmd::kLayout2Columns)->setChecked(perPage == 20);
    Action(CxCmd::kPrintChords)->setChecked(prefs.printChords);
    Action(CxCmd::kNoPrintChords)->setChecked(!prefs.printChords);
    const int output = prefs.output;
    Action(CxCmd::kOutputPrinter)->setChecked(output == kOutputPrinter);
    Action(CxCmd::kOutputText)->setChecked(output == kOutputText);
    Action(CxCmd::kOutputHtml)->setChecked(output == kOutputHtml);
    Action(CxCmd::kOutputChordPro)->setChecked(output == kOutputChordPro);
    Action(CxCmd::kOutputRtf)->setChecked(output == kOutputRtf);

    // A transposition is checked only when every entry agrees with it.
    const int all = prefs.transpose;
    // An empty songbook counts as agreeing, so the stored amount is checked. With a stored 2 and
    // entries at 2, 2 and 0, the loop stops at the third and nothing is checked.
    bool agree = true;
    for (int row = 0; row < mPrintModel->Count() && agree; ++row)
        agree = mPrintModel->Item(row).song.Transposition() == all;
    // An amount outside the listed steps, entered through Other, matches no item and leaves them
    // all unchecked.
    for (int command = CxCmd::kTransposeMinus3; command <= CxCmd::kTransposePlus3; ++command)
        Action(command)->setChecked(agree && CxCmd::TransposeAmount(command) == all);

    // entries is about the songbook and songsSelected about the song list; the commands below
    // depend on one or the other.
    const bool entries = !mPrintModel->Empty();
    const bool songsSelected = !SelectedSongRows().empty();
    Action(CxCmd::kEditSong)->setEnabled(songsSelected);
    Action(CxCmd::kDeleteSong)->setEnabled(songsSelected);
    Action(CxCmd::kInstantFullScreen)->setEnabled(songsSelected);
    // A songbook that has a file can be saved even when it is empty, for instance after its last
    // entry was removed. Save As needs entries.
    Action(CxCmd::kSaveSongbook)->setEnabled(mSongbook.HasPath() || entries);
    Action(CxCmd::kSaveSongbookAs)->setEnabled(entries);
    Action(CxCmd::kPerformanceView)->setEnabled(entries);
    Action(CxCmd::kPrint)->setEnabled(entries);
    // A table of contents alone is not offered for plain text, and the preview below only for the
    // printer.
    Action(CxCmd::kPrintContentsOnly)->setEnabled(entries && output != kOutputText);
    Action(CxCmd::kPrintPreview)->setEnabled(entries && output == kOutputPrinter);
}

// Runs as the popup opens and sets its marks from the selected entry, not from the preferences.
// With no entry selected the items keep their last state.
void CCX02Dlg::UpdatePopupChecks()
{
    const int row = SelectedPrintListIndex();
    if (row < 0)
        return;
    const TSongFile& song = mPrintModel->Item(row).song;
    mPopupActions[CxCmd::kPrintChords]->setChecked(song.PrintChords());
    for (int command = CxCmd::kTransposeMinus3; command <= CxCmd::kTransposePlus3; ++command)
        mPopupActions[command]->setChecked(CxCmd::TransposeAmount(command) == song.Transposition());
    // Filled anew for this entry, because the check mark and the stored key items depend on the
    // song.
    FillKeyMenu(mPopupKeyMenu, &song, true);
}

// Rebuilds the submenu from the stored list at each call, so songbooks opened since the last time
// appear.
void CCX02Dlg::FillRecentMenu()
{
    mRecentMenu->clear();
    const std::vector<std::wstring> recent = ReadRecentSongbooks();
    int number = 0;
    for (const std::wstring& path : recent) {
        ++number;
        // "&1 name.sgb", the full path in the tip; the digits make the
        // mnemonics, so they stay unique.
        const QString text = QString::fromStdWString(path);
        QString label = QFileInfo(text).fileName();
        // A single ampersand in a menu text marks a shortcut letter and is not shown. R&B.sgb is
        // written as R&&B.sgb, so the menu reads R&B.sgb.
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The file name is put in last, so a percent sign with a digit in it is not taken for a
        // place to fill.
        QAction* action = mRecentMenu->addAction(QStringLiteral("&%1 %2").arg(number).arg(label));
        action->setToolTip(text);
        action->setStatusTip(text);
        // The path is captured by value, since the list it comes from is gone when the item is
        // clicked.
        connect(action, &QAction::triggered, this, [this, path] { OpenRecentSongbook(path); });
    }
    // An empty list grays the submenu, so it does not open as an empty box.
    mRecentMenu->setEnabled(!recent.empty());
}
