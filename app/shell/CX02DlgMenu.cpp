// Menu 134, the accelerators, the songbook's popup menu and their check marks.
#include "shell/CX02Dlg.h"

#include "chords/CXChords.h"
#include "prefs/CXPrefs.h"
#include "settings/StringTable.h"
#include "shell/PrintListModel.h"
#include "ui/CX02Ids.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>

#include <algorithm>

#ifndef CX_HELP_PAGE_URL
#define CX_HELP_PAGE_URL ""
#endif
#ifndef CX_HOME_PAGE_URL
#define CX_HOME_PAGE_URL ""
#endif

namespace {

TCXPrefs& Prefs()
{
    return TSingleton<TCXPrefs>::Instance();
}

struct TTransposeItem
{
    int command;
    const char* text;
};
constexpr TTransposeItem kHalfSteps[] = {{CxCmd::kTransposeMinus3, "-3"}, {CxCmd::kTransposeMinus2, "-2"},
                                         {CxCmd::kTransposeMinus1, "-1"}, {CxCmd::kTransposePlus1, "+1"},
                                         {CxCmd::kTransposePlus2, "+2"},  {CxCmd::kTransposePlus3, "+3"}};

} // namespace

QAction* CCX02Dlg::MakeAction(int command, const QString& text, bool checkable)
{
    auto* action = new QAction(text, this);
    action->setObjectName(CommandObjectName(command));
    action->setData(command);
    action->setCheckable(checkable);
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    mActions[command] = action;
    return action;
}

QAction* CCX02Dlg::Action(int command) const
{
    const auto found = mActions.find(command);
    return found == mActions.end() ? nullptr : found->second;
}

void CCX02Dlg::BuildMenu()
{
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(tr("&File"));
    file->addAction(MakeAction(CxCmd::kNewSongFile, tr("New Song &File\tCtrl+N")));
    Action(CxCmd::kNewSongFile)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    file->addAction(MakeAction(CxCmd::kEditSong, tr("&Edit Song\tCtrl+E")));
    Action(CxCmd::kEditSong)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    file->addAction(MakeAction(CxCmd::kDeleteSong, tr("&Delete Song")));
    file->addAction(MakeAction(CxCmd::kImportSong, tr("&Import Song...")));
    file->addAction(MakeAction(CxCmd::kRevealSongs, tr("Reveal Songs in File &Manager")));
    file->addAction(MakeAction(CxCmd::kRescanSongs, tr("&Rescan Songs\tF5")));
    Action(CxCmd::kRescanSongs)->setShortcut(QKeySequence(Qt::Key_F5));
    // Ctrl+A works in the song list; the menu says so.
    file->addAction(MakeAction(CxCmd::kSelectAll, tr("Se&lect All Songs\tCtrl+A")));
    Action(CxCmd::kSelectAll)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    file->addSeparator();
    file->addAction(MakeAction(CxCmd::kNewSongbook, tr("&New Songbook\tCtrl+Shift+N")));
    Action(CxCmd::kNewSongbook)->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    file->addAction(MakeAction(CxCmd::kOpenSongbook, tr("&Open Songbook...\tCtrl+O")));
    Action(CxCmd::kOpenSongbook)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    file->addAction(MakeAction(CxCmd::kSaveSongbook, tr("&Save Songbook\tCtrl+S")));
    Action(CxCmd::kSaveSongbook)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addAction(MakeAction(CxCmd::kSaveSongbookAs, tr("Save Songbook &As...")));
    mRecentMenu = file->addMenu(tr("Re&cent Songbooks"));
    mRecentMenu->setObjectName(QStringLiteral("recentSongbooks"));
    connect(mRecentMenu, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    FillRecentMenu();
    file->addSeparator();
    file->addAction(MakeAction(CxCmd::kPageSetup, tr("Page Set&up...")));
    file->addAction(MakeAction(CxCmd::kPrintPreview, tr("Print Pre&view...")));
    file->addAction(MakeAction(CxCmd::kPrint, tr("&Print...\tCtrl+P")));
    Action(CxCmd::kPrint)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    file->addAction(MakeAction(CxCmd::kPrintContentsOnly, tr("Print &Table of Contents Only...")));
    file->addSeparator();
    file->addAction(MakeAction(CxCmd::kExit, tr("E&xit")));
    connect(file, &QMenu::aboutToShow, this, [this] { UpdateMainMenuChecks(); });

    QMenu* options = bar->addMenu(tr("&Options"));
    options->addAction(MakeAction(CxCmd::kSetSongsPath, tr("S&et Path to Songs...")));
    QMenu* layout = options->addMenu(tr("Page &Layout"));
    auto* layoutGroup = new QActionGroup(this);
    for (auto [command, text] : {std::pair{CxCmd::kLayout1Cell, tr("&1 Discrete Cell per Page")},
                                 std::pair{CxCmd::kLayout2Cells, tr("&2 Discrete Cells per Page")},
                                 std::pair{CxCmd::kLayout4Cells, tr("&4 Discrete Cells per Page")},
                                 std::pair{CxCmd::kLayout1Column, tr("1 &Flowing Column per Page")},
                                 std::pair{CxCmd::kLayout2Columns, tr("2 Flo&wing Columns per Page")}})
        layout->addAction(layoutGroup->addAction(MakeAction(command, text, true)));
    layout->addSeparator();
    layout->addAction(MakeAction(CxCmd::kHelpPageLayout, tr("&Help with Page Layout...")));

    QMenu* allSongs = options->addMenu(tr("&All Songs"));
    allSongs->addAction(MakeAction(CxCmd::kPrintChords, tr("Print &Chords"), true));
    allSongs->addAction(MakeAction(CxCmd::kNoPrintChords, tr("&Do Not Print Chords"), true));
    mTransposeMenu = allSongs->addMenu(tr("&Transpose"));
    mTransposeMenu->addAction(MakeAction(CxCmd::kTransposeNone, tr("&None"), true));
    QMenu* halfStep = mTransposeMenu->addMenu(tr("By &Half-step"));
    for (const TTransposeItem& item : kHalfSteps)
        halfStep->addAction(MakeAction(item.command, QString::fromLatin1(item.text), true));
    halfStep->addAction(MakeAction(CxCmd::kTransposeOther, tr("&Other...")));
    mMainKeyMenu = mTransposeMenu->addMenu(CxString(CxStr::kToKeyMenu));
    mMainKeyMenu->setObjectName(QStringLiteral("mainKeyMenu"));
    ReloadKeySets();
    FillKeyMenu(mMainKeyMenu, nullptr, false);

    QMenu* output = options->addMenu(tr("&Output To"));
    auto* outputGroup = new QActionGroup(this);
    for (auto [command, text] :
         {std::pair{CxCmd::kOutputPrinter, tr("&Printer")}, std::pair{CxCmd::kOutputText, tr("Plain &Text")},
          std::pair{CxCmd::kOutputHtml, tr("&HTML")}, std::pair{CxCmd::kOutputChordPro, tr("&ChordPro")},
          std::pair{CxCmd::kOutputRtf, tr("&Rich Text (RTF)")}})
        output->addAction(outputGroup->addAction(MakeAction(command, text, true)));

    QMenu* fonts = options->addMenu(tr("Fo&nts"));
    fonts->addAction(MakeAction(CxCmd::kFontsBigger, tr("Make All Fonts &Bigger\tCtrl++")));
    Action(CxCmd::kFontsBigger)
        ->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
             QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))});
    fonts->addAction(MakeAction(CxCmd::kFontsSmaller, tr("Make All Fonts S&maller\tCtrl+-")));
    Action(CxCmd::kFontsSmaller)
        ->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::Key_Minus),
             QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))});
    fonts->addSeparator();
    fonts->addAction(MakeAction(CxCmd::kFontsPrinter, tr("&Printer...")));
    fonts->addAction(MakeAction(CxCmd::kFontsFullScreen, tr("&Full Screen...")));

    options->addSeparator();
    options->addAction(MakeAction(CxCmd::kSaveOptionsSettings, tr("&Save Options Settings...")));
    options->addAction(MakeAction(CxCmd::kLoadOptionsSettings, tr("Loa&d Options Settings...")));
    options->addSeparator();
    options->addAction(MakeAction(CxCmd::kOptionsGeneral, tr("&General...")));
    options->addAction(MakeAction(CxCmd::kOptionsChordsGrids, tr("&Chords / Grids...")));
    options->addAction(MakeAction(CxCmd::kOptionsPrinter, tr("&Printer...")));
    options->addAction(MakeAction(CxCmd::kOptionsHtml, tr("&HTML...")));
    options->addAction(MakeAction(CxCmd::kOptionsFullScreen, tr("&Full Screen...")));
    options->addAction(MakeAction(CxCmd::kOptionsDataValues, tr("Data &Values...")));
    options->addSeparator();
    options->addAction(MakeAction(CxCmd::kCustomChords, tr("C&ustom Chords...")));
    for (QMenu* menu : {options, layout, allSongs, mTransposeMenu, halfStep, output})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMainMenuChecks(); });
    connect(mMainKeyMenu, &QMenu::aboutToShow, this, [this] { FillKeyMenu(mMainKeyMenu, nullptr, false); });

    QMenu* view = bar->addMenu(tr("&View"));
    view->addAction(MakeAction(CxCmd::kFullScreen, tr("Full S&creen")));
    view->addAction(MakeAction(CxCmd::kInstantFullScreen, tr("&Instant Full Screen\tCtrl+Shift+F")));
    Action(CxCmd::kInstantFullScreen)->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    view->addAction(MakeAction(CxCmd::kPerformanceView, tr("&Performance View")));
    connect(view, &QMenu::aboutToShow, this, [this] { UpdateMainMenuChecks(); });

    QMenu* help = bar->addMenu(tr("&Help"));
    help->addAction(MakeAction(CxCmd::kHelpContents, tr("&Contents")));
    help->addAction(MakeAction(CxCmd::kHelpSearch, tr("&Search")));
    help->addAction(MakeAction(CxCmd::kHelpIndex, tr("&Index")));
    help->addSeparator();
    help->addAction(MakeAction(CxCmd::kFormattingCodesHelp, tr("&Formatting Codes Help")));
    help->addSeparator();
    help->addAction(MakeAction(CxCmd::kHelpPage, tr("&Help Page")));
    help->addAction(MakeAction(CxCmd::kHomePage, tr("H&ome Page")));
    // Without an address the items have nowhere to go.
    Action(CxCmd::kHelpPage)->setVisible(!QString::fromUtf8(CX_HELP_PAGE_URL).isEmpty());
    Action(CxCmd::kHomePage)->setVisible(!QString::fromUtf8(CX_HOME_PAGE_URL).isEmpty());
    help->addAction(MakeAction(CxCmd::kReleaseNotes, tr("Show &Release Notes")));
    help->addSeparator();
    help->addAction(MakeAction(CxCmd::kAbout, CxString(CxStr::kAboutMenu)));

    for (const auto& [command, action] : mActions)
        action->setShortcutContext(Qt::WindowShortcut);
}

void CCX02Dlg::BuildPopup()
{
    // Menu 143, "&Options": what the songbook's right button shows.
    mPopup = new QMenu(tr("&Options"), this);
    mPopup->setObjectName(QStringLiteral("menu143"));
    auto make = [this](QMenu* menu, int command, const QString& text, bool checkable) {
        auto* action = menu->addAction(text);
        action->setParent(mPopup);
        action->setObjectName(CommandObjectName(command));
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, [this, command] { OnPopupCommand(command); });
        mPopupActions[command] = action;
    };
    make(mPopup, CxCmd::kPrintChords, tr("Print &Chords"), true);
    QMenu* transpose = mPopup->addMenu(tr("&Transpose"));
    make(transpose, CxCmd::kTransposeNone, tr("&None"), true);
    QMenu* halfStep = transpose->addMenu(tr("By &Half-step"));
    for (const TTransposeItem& item : kHalfSteps)
        make(halfStep, item.command, QString::fromLatin1(item.text), true);
    make(halfStep, CxCmd::kTransposeOther, tr("&Other..."), false);
    mPopupKeyMenu = transpose->addMenu(CxString(CxStr::kToKeyMenu));
    mPopupKeyMenu->setObjectName(QStringLiteral("popupKeyMenu"));
    connect(mPopup, &QMenu::aboutToShow, this, [this] { UpdatePopupChecks(); });
}

void CCX02Dlg::ReloadKeySets()
{
    // The popup's items point into the old sets.
    mPopupKeyItems = TKeyMenuItems();
    mKeySets = TransposeKeySets(Prefs().GetDataValue(kKeyKeysTranspose));
}

namespace {

int KeyPitchClass(const std::wstring& name)
{
    static constexpr int kLetters[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.empty() || name[0] < L'A' || name[0] > L'G')
        return 12; // after every note
    int pitch = kLetters[name[0] - L'A'];
    for (std::size_t i = 1; i < name.size() && (name[i] == L'#' || name[i] == L'b'); ++i)
        pitch += name[i] == L'#' ? 1 : -1;
    return (pitch % 12 + 12) % 12;
}

void SortKeysMusically(TKeyMenuItems& items)
{
    std::vector<std::size_t> order(items.keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto name = [&items](std::size_t i) { return items.keys[i] ? items.keys[i]->Name() : std::wstring(); };
    // Up the scale from C; a sharp before the flat of the same note.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int pa = KeyPitchClass(name(a)), pb = KeyPitchClass(name(b));
        if (pa != pb)
            return pa < pb;
        return name(a).find(L'#') != std::wstring::npos && name(b).find(L'#') == std::wstring::npos;
    });
    TKeyMenuItems sorted;
    sorted.grayedStringId = items.grayedStringId;
    for (std::size_t i : order) {
        sorted.keys.push_back(items.keys[i]);
        sorted.texts.push_back(items.texts[i]);
    }
    items = std::move(sorted);
}

} // namespace

void CCX02Dlg::FillKeyMenu(QMenu* menu, const TSongFile* song, bool perSong)
{
    menu->clear();
    const TCXPrefs& prefs = Prefs();
    TKeyMenuItems items = KeyMenuItems(mKeySets, song, prefs);
    SortKeysMusically(items);
    if (items.grayedStringId != 0) {
        QAction* hint = menu->addAction(CxString(items.grayedStringId));
        hint->setEnabled(false);
    }
    // The key the song is in now carries the check mark.
    std::wstring current;
    if (song) {
        if (const Cantabrix::TChordDef* shown = song->DisplayedKey(std::max(song->CurrentKeyIndex(), 0), prefs))
            current = shown->Name();
    }
    for (std::size_t i = 0; i < items.texts.size() && kKeyMenuFirstCommand + int(i) <= CxCmd::kToKeyLast;
         ++i) {
        const int command = kKeyMenuFirstCommand + int(i);
        QAction* action = menu->addAction(QString::fromStdWString(items.texts[i]));
        action->setObjectName(CommandObjectName(command));
        action->setCheckable(true);
        action->setChecked(items.keys[i] && !current.empty() && items.keys[i]->Name() == current);
        if (perSong)
            connect(action, &QAction::triggered, this, [this, command] { OnPopupCommand(command); });
    }
    if (perSong)
        mPopupKeyItems = items;
}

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
    bool agree = true;
    for (int row = 0; row < mPrintModel->Count() && agree; ++row)
        agree = mPrintModel->Item(row).song.Transposition() == all;
    for (int command = CxCmd::kTransposeMinus3; command <= CxCmd::kTransposePlus3; ++command)
        Action(command)->setChecked(agree && CxCmd::TransposeAmount(command) == all);

    const bool entries = !mPrintModel->Empty();
    const bool songsSelected = !SelectedSongRows().empty();
    Action(CxCmd::kEditSong)->setEnabled(songsSelected);
    Action(CxCmd::kDeleteSong)->setEnabled(songsSelected);
    Action(CxCmd::kInstantFullScreen)->setEnabled(songsSelected);
    Action(CxCmd::kSaveSongbook)->setEnabled(mSongbook.HasPath() || entries);
    Action(CxCmd::kSaveSongbookAs)->setEnabled(entries);
    Action(CxCmd::kPerformanceView)->setEnabled(entries);
    Action(CxCmd::kPrint)->setEnabled(entries);
    Action(CxCmd::kPrintContentsOnly)->setEnabled(entries && output != kOutputText);
    Action(CxCmd::kPrintPreview)->setEnabled(entries && output == kOutputPrinter);
}

void CCX02Dlg::UpdatePopupChecks()
{
    const int row = SelectedPrintListIndex();
    if (row < 0)
        return;
    const TSongFile& song = mPrintModel->Item(row).song;
    mPopupActions[CxCmd::kPrintChords]->setChecked(song.PrintChords());
    for (int command = CxCmd::kTransposeMinus3; command <= CxCmd::kTransposePlus3; ++command)
        mPopupActions[command]->setChecked(CxCmd::TransposeAmount(command) == song.Transposition());
    FillKeyMenu(mPopupKeyMenu, &song, true);
}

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
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = mRecentMenu->addAction(QStringLiteral("&%1 %2").arg(number).arg(label));
        action->setToolTip(text);
        action->setStatusTip(text);
        connect(action, &QAction::triggered, this, [this, path] { OpenRecentSongbook(path); });
    }
    mRecentMenu->setEnabled(!recent.empty());
}
