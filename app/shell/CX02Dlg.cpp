/*
 * Builds the main window, where songs found by the library scan are picked from a filtered, sorted
 * list into a songbook for output. The constructor makes the models and command objects first,
 * then the controls wired to them, and leaves the first scan to the event loop; the scan reports
 * back through handlers that capture the window. Both lists have a TColumnFit record, and the
 * shared flag mFittingColumns tells widths set by the code from widths dragged by the user. Keys
 * pass through eventFilter and ListKeyPressed before keyPressEvent gets what is left. Closing
 * settles editors and unsaved changes first, then saves the layout, stops the scan and waits for
 * background jobs.
 */
#include "shell/CX02Dlg.h"

#include "editor/SongEditor.h"
#include "output/MiniPreview.h"
#include "platform/DataFolder.h"
#include "platform/WinTypes.h"
#include "prefs/CXPrefs.h"
#include "settings/LayoutProfile.h"
#include "settings/StringTable.h"
#include "shell/CX02App.h"
#include "shell/FullScreenCommands.h"
#include "shell/LibraryScan.h"
#include "shell/OutputCommands.h"
#include "shell/PrintListModel.h"
#include "shell/SongListModel.h"
#include "shell/SongbookRecovery.h"
#include "ui/CX02Ids.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kMargin = 10;
// The smallest window size in pixels, also used as the floor when a saved placement is turned back
// into a geometry.
constexpr int kMinimumWidth = 400;
constexpr int kMinimumHeight = 260;

// Windows show states kept in the placement record.
constexpr uint32_t kShowNormal = 1;
// The one state RestorePlacement tests for; a record with another value comes back as a normal
// window.
constexpr uint32_t kShowMaximized = 3;

// These names are the keys of the stored layout values, so a renamed one no longer finds what was
// saved under the old name.
constexpr std::wstring_view kPlacementValue = L"WindowPlacement";
constexpr std::wstring_view kSongColumnsValue = L"Song List Columns";
constexpr std::wstring_view kPrintColumnsValue = L"Print List Columns";

// A tree view set up as a flat list: no expanders, whole rows selected, no editing in place.
QTreeView* MakeListView(QWidget* parent, int id, const QString& accessibleName)
{
    auto* view = new QTreeView(parent);
    view->setObjectName(ControlObjectName(id));
    view->setRootIsDecorated(false);
    // Lets the view measure one row for all of them, which keeps long song lists quick; it
    // requires that rows do not differ in height.
    view->setUniformRowHeights(true);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAccessibleName(accessibleName);
    // FitColumns hands out the whole width itself; a stretching last section would change the
    // widths it has just computed.
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsMovable(false);
    return view;
}

QPushButton* MakeButton(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(ControlObjectName(id));
    button->setAutoDefault(false);
    return button;
}

TCXPrefs& Prefs()
{
    return TSingleton<TCXPrefs>::Instance();
}

} // namespace

// Null prompts or desktop are replaced by the Qt ones, so a caller can pass its own to run the
// window without real message boxes.
CCX02Dlg::CCX02Dlg(TStartupOptions options, std::unique_ptr<TShellPrompts> prompts,
                   std::unique_ptr<TShellDesktop> desktop, QWidget* parent)
    : QMainWindow(parent), mOptions(std::move(options)), mPrompts(std::move(prompts)),
      mDesktop(std::move(desktop))
{
    setObjectName(QStringLiteral("dlg102"));
    if (!mPrompts)
        mPrompts = std::make_unique<TQtShellPrompts>(this);
    if (!mDesktop)
        mDesktop = std::make_unique<TQtShellDesktop>();
    // The command line's songbook is the one the first scan opens; without
    // one, the songbook used last.
    if (!mOptions.songbookPath.empty()) {
        // A name relative to the folder the program started in.
        mLoadAfterScan =
            QFileInfo(QString::fromStdWString(mOptions.songbookPath)).absoluteFilePath().toStdWString();
        // Tells a songbook named on the command line from one that was merely the last used.
        mLoadAfterScanNamed = true;
    } else if (const std::vector<std::wstring> recent = ReadRecentSongbooks(); !recent.empty()) {
        mLoadAfterScan = recent.front();
    }

    mRecovery = std::make_unique<TSongbookRecovery>();

    // The song view shows the filter model, not the song model beneath it, so its row numbers are
    // those of the filtered list. The models must exist before BuildControls, which connects to
    // the views' selection models.
    mSongModel = new CSongListModel(this);
    mFilterModel = new CSongFilterModel(this);
    mFilterModel->setSourceModel(mSongModel);
    mPrintModel = new CPrintListModel(this);
    mScan = new CLibraryScan(this);
    mScan->SetHandlers({[this](std::vector<std::unique_ptr<TLibraryEntry>> songs, std::size_t count) {
                            OnScanSongs(std::move(songs), count);
                        },
                        [this](const QString& text, bool information) {
                            // The handler receives just the text, so the unreadable-folder warning
                            // is recognised by comparing it with its string-table entry. It is
                            // dropped when mMissingFolderAsked is set, as the user has then met
                            // the subject already.
                            if (mMissingFolderAsked && text == CxString(CxStr::kSongsFolderUnreadable))
                                return;
                            mPrompts->Message(text,
                                              information ? TPromptIcon::Information : TPromptIcon::Warning);
                        },
                        [this] { OnScanFinished(); },
                        [this](const std::vector<std::wstring>& skipped) { ShowSkippedFiles(skipped); }});

    // Both command objects have to exist before BuildControls, which connects the Full Screen and
    // Print buttons directly to them.
    mOutput = new COutputCommands(*this);
    mFullScreen = new CFullScreenCommands(*this);
    BuildControls();
    BuildMenu();
    BuildPopup();
    statusBar()->setSizeGripEnabled(true);
    mSkippedLabel = new QLabel(this);
    mSkippedLabel->setObjectName(QStringLiteral("skippedFiles"));
    // Rich text is what makes a link in the label clickable and lets linkActivated fire.
    mSkippedLabel->setTextFormat(Qt::RichText);
    mSkippedLabel->hide();
    connect(mSkippedLabel, &QLabel::linkActivated, this, [this] {
        mPrompts->Message(tr("These files in the songs folder were not read as songs (empty, unreadable, "
                             "not text, or without a title):\n\n%1")
                              .arg(mSkippedFiles.join(QLatin1Char('\n'))),
                          TPromptIcon::Information);
    });
    statusBar()->addPermanentWidget(mSkippedLabel);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    // The number fills the placeholder "%1!d!", so the label starts as "Songs available (0):".
    mSongLabel->setText(CxFormat(CxStr::kSongsAvailable, 0));
    mPrintLabel->setText(CxString(CxStr::kSongbookEmpty));
    setWindowIcon(ProgramIcon());
    // Sets mPlacementRestored on success; without a usable record the window gets the first-start
    // geometry below, computed for 1024 by 768 when no screen is known.
    RestorePlacement();
    if (!mPlacementRestored)
        setGeometry(FirstStartGeometry(QGuiApplication::primaryScreen()
                                           ? QGuiApplication::primaryScreen()->availableGeometry()
                                           : QRect(0, 0, 1024, 768)));
    Relayout();
    // The unsaved mark is cleared after RemoveAll, so that emptying the list at startup does not
    // lead to a question about saving when the window closes.
    RemoveAll();
    mSongbook.SetUnsaved(false);
    UpdatePrintButton();
    UpdateTitle();
    mSongView->setFocus();

    // Every running instance rescans when the importer saved a song. Without
    // a session bus there is simply nothing to listen to.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The empty service and path match a signal from any sender. The slot is looked up by its text
    // at run time, so renaming OnRescanMessage breaks this connection without a compile error.
    if (bus.isConnected())
        bus.connect(QString(), QString(), QStringLiteral("org.quillfen.Cantabrix"),
                    QStringLiteral("CX02_Rescan"), this, SLOT(OnRescanMessage()));
    WatchSongsFolder();

    // Runs from the event loop, after the constructor has returned, so the first scan starts with
    // a fully built window.
    QTimer::singleShot(0, this, [this] {
        OnRescanMessage();
        StartUpdateCheck();
    });
}

CCX02Dlg::~CCX02Dlg()
{
    // The scan's handlers call into this window; it must end first.
    mScan->Shutdown();
    // The scan is a child of this window and would otherwise be deleted by the QObject base
    // destructor, when the members its handlers use are already gone.
    delete mScan;
    mScan = nullptr;
}

// Creates the controls, connects them and lays them out. The order matters in places: a view needs
// its model before its selection model is used, and its TColumnFit record needs the view before
// WatchColumns runs.
void CCX02Dlg::BuildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    mSongLabel = new QLabel(central);
    mSongLabel->setObjectName(ControlObjectName(CxCtl::kSongListLabel));
    mPrintLabel = new QLabel(central);
    mPrintLabel->setObjectName(ControlObjectName(CxCtl::kPrintListLabel));

    auto* filterLabel = new QLabel(tr("F&ilter:"), central);
    filterLabel->setObjectName(ControlObjectName(CxCtl::kFilterLabel));
    mFilterBox = new QLineEdit(central);
    mFilterBox->setObjectName(ControlObjectName(CxCtl::kFilterBox));
    mFilterBox->setClearButtonEnabled(true);
    mFilterBox->setPlaceholderText(tr("Title, artist or key"));
    mFilterBox->setAccessibleName(tr("Filter songs"));
    // The buddy makes the label's shortcut letter move the focus to the box.
    filterLabel->setBuddy(mFilterBox);
    connect(mFilterBox, &QLineEdit::textChanged, this, [this](const QString& text) {
        mFilterModel->SetFilterText(text);
        UpdateSongCountLabel();
    });

    mSongView = MakeListView(central, CxCtl::kSongList, tr("Songs available"));
    mSongView->setModel(mFilterModel);
    mSongView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mSongView->header()->setSectionsClickable(true);
    mSongView->header()->setSortIndicatorShown(true);
    mSongView->header()->setSortIndicator(CSongListModel::kColumnSong, Qt::AscendingOrder);
    connect(mSongView->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The song model does the sorting, not the view; the indicator is then set from the
        // model's answer, so the arrow cannot disagree with the actual order.
        mSongModel->HeaderClicked(column);
        mSongView->header()->setSortIndicator(mSongModel->SortColumn(), mSongModel->SortDescending()
                                                                            ? Qt::DescendingOrder
                                                                            : Qt::AscendingOrder);
    });
    connect(mSongView, &QAbstractItemView::doubleClicked, this, [this] { AddSelectedSongs(); });
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(mSongView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSongSelectionChanged(); });
    mSongLabel->setBuddy(mSongView);

    // What a new user sees in an empty list: a way to some songs.
    mExamplesButton = new QPushButton(tr("Add the e&xample songs"), mSongView);
    mExamplesButton->setObjectName(QStringLiteral("addExampleSongs"));
    mExamplesButton->setToolTip(tr("Copies the songs that come with Cantabrix into your songs folder"));
    mExamplesButton->setAutoDefault(false);
    mExamplesButton->hide();
    connect(mExamplesButton, &QPushButton::clicked, this, [this] { AddExampleSongs(); });

    mPrintView = MakeListView(central, CxCtl::kPrintList, tr("Songs to print"));
    mPrintView->setModel(mPrintModel);
    mPrintView->setSelectionMode(QAbstractItemView::SingleSelection);
    mPrintView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mPrintView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (PreparePrintListPopup(pos))
            mPopup->popup(mPrintView->viewport()->mapToGlobal(pos));
    });
    connect(mPrintView, &QAbstractItemView::doubleClicked, this, [this] { RemoveSelected(); });
    connect(mPrintView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnPrintSelectionChanged(); });
    mPrintLabel->setBuddy(mPrintView);
    // Key presses go to the focused widget itself, so the filter is installed on the two views and
    // the filter box; ListKeyPressed tells them apart.
    for (QWidget* keys : {static_cast<QWidget*>(mSongView), static_cast<QWidget*>(mPrintView),
                          static_cast<QWidget*>(mFilterBox)})
        keys->installEventFilter(this);
    mSongColumns.view = mSongView;
    mPrintColumns.view = mPrintView;
    // Resizes are watched on the viewports, because their width excludes the frame and a scroll
    // bar and is what the columns can really use.
    mSongView->viewport()->installEventFilter(this);
    mPrintView->viewport()->installEventFilter(this);
    // Needs the view and its model, both set above, since it connects to the signals of both.
    WatchColumns(mSongColumns);
    WatchColumns(mPrintColumns);

    mPreview = new CCX02MiniPreview(central);
    if (mPreview->objectName().isEmpty())
        mPreview->setObjectName(ControlObjectName(CxCtl::kMiniPreview));
    mPreview->installEventFilter(this);

    mAddButton = MakeButton(central, CxCtl::kAdd, tr("&Add >"));
    auto* addAll = MakeButton(central, CxCtl::kAddAll, tr("Add A&ll >>"));
    addAll->hide(); // kept for its number only
    mRemoveButton = MakeButton(central, CxCtl::kRemove, tr("< &Remove"));
    mRemoveAllButton = MakeButton(central, CxCtl::kRemoveAll, tr("<< R&emove All"));
    mMoveUpButton = MakeButton(central, CxCtl::kMoveUp, tr("Move &Up"));
    mMoveDownButton = MakeButton(central, CxCtl::kMoveDown, tr("Move &Down"));
    mFullScreenButton = MakeButton(central, CxCtl::kFullScreenButton, tr("Full S&creen"));
    mPrintButton = MakeButton(central, CxCtl::kPrintButton, CxString(CxStr::kPrintCaption));
    // Marks the button Enter falls back to; keyPressEvent does the clicking.
    mPrintButton->setDefault(true);
    connect(mAddButton, &QPushButton::clicked, this, [this] { AddSelectedSongs(); });
    connect(mRemoveButton, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(mRemoveAllButton, &QPushButton::clicked, this, [this] { RemoveAll(); });
    connect(mMoveUpButton, &QPushButton::clicked, this, [this] { MoveSelected(true); });
    connect(mMoveDownButton, &QPushButton::clicked, this, [this] { MoveSelected(false); });
    connect(mFullScreenButton, &QPushButton::clicked, mFullScreen, &CFullScreenCommands::ShowSongbook);
    connect(mPrintButton, &QPushButton::clicked, mOutput, &COutputCommands::Print);

    auto* outputLabel = new QLabel(tr("Output &to:"), central);
    outputLabel->setObjectName(ControlObjectName(CxCtl::kOutputLabel));
    mOutputCombo = new QComboBox(central);
    mOutputCombo->setObjectName(ControlObjectName(CxCtl::kOutputCombo));
    // Entries 250 to 254 are the run starting at CxStr::kFirstDestination, so combo index 0 is
    // entry 250 and index 4 is entry 254. OutputChosen receives that index, which ties its meaning
    // to this order.
    for (int id = 250; id <= 254; ++id)
        mOutputCombo->addItem(CxString(id));
    outputLabel->setBuddy(mOutputCombo);
    mOutputCombo->setAccessibleName(tr("Output to"));
    // The signal activated comes from a choice by the user, not from setCurrentIndex, so selecting
    // an entry in code does not count as a choice.
    connect(mOutputCombo, &QComboBox::activated, this, [this](int index) { OutputChosen(index); });

    // Songs | Add, Remove | Songbook over preview | Move Up, Move Down
    mGrid = new QGridLayout(central);
    mGrid->setContentsMargins(kMargin, kMargin / 2, kMargin, kMargin);
    mGrid->setHorizontalSpacing(kMargin);

    auto* left = new QVBoxLayout;
    left->addWidget(mSongLabel);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(mFilterBox, 1);
    left->addLayout(filterRow);
    left->addWidget(mSongView, 1);
    mGrid->addLayout(left, 0, 0);

    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(mAddButton);
    middle->addWidget(addAll);
    middle->addSpacing(kMargin);
    middle->addWidget(mRemoveButton);
    middle->addWidget(mRemoveAllButton);
    middle->addStretch(1);
    mGrid->addLayout(middle, 0, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(mPrintLabel);
    right->addWidget(mPrintView, 1);
    if (mPreview)
        right->addWidget(mPreview, 1);
    mGrid->addLayout(right, 0, 2);

    auto* moves = new QVBoxLayout;
    // Space as high as the songbook label puts Move Up level with the top of the list rather than
    // with its label.
    moves->addSpacing(mPrintLabel->sizeHint().height());
    moves->addWidget(mMoveUpButton);
    moves->addWidget(mMoveDownButton);
    moves->addStretch(1);
    mGrid->addLayout(moves, 0, 3);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(outputLabel);
    bottom->addWidget(mOutputCombo);
    bottom->addStretch(1);
    bottom->addWidget(mFullScreenButton);
    bottom->addWidget(mPrintButton);
    // Spans all four columns, so the output choice sits at the far left and the two buttons at the
    // far right.
    mGrid->addLayout(bottom, 1, 0, 1, 4);

    // The two list columns share extra width equally, while the button columns keep their natural
    // width.
    mGrid->setColumnStretch(0, 1);
    mGrid->setColumnStretch(2, 1);
    mGrid->setRowStretch(0, 1);

    // Each call places its second widget right after its first, so the calls form one chain and
    // must stay in this order.
    setTabOrder(mFilterBox, mSongView);
    setTabOrder(mSongView, mAddButton);
    setTabOrder(mAddButton, mRemoveButton);
    setTabOrder(mRemoveButton, mRemoveAllButton);
    setTabOrder(mRemoveAllButton, mPrintView);
    setTabOrder(mPrintView, mMoveUpButton);
    setTabOrder(mMoveUpButton, mMoveDownButton);
    setTabOrder(mMoveDownButton, mOutputCombo);
    setTabOrder(mOutputCombo, mFullScreenButton);
    setTabOrder(mFullScreenButton, mPrintButton);
}

// Applies the preview setting. The preview and the songbook list have equal stretch, so hiding the
// preview gives its space to the list.
void CCX02Dlg::Relayout()
{
    const bool preview = Prefs().miniPreview;
    if (mPreview)
        mPreview->setVisible(preview);
    if (centralWidget() && centralWidget()->layout())
        centralWidget()->layout()->invalidate();
    update();
}

void CCX02Dlg::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Done on the first show only; on a later one the saved widths would overwrite those the user
    // has dragged since.
    if (!mColumnsMade) {
        mColumnsMade = true;
        RestoreColumnWidths();
    }
}

void CCX02Dlg::RestoreColumnWidths()
{
    // Widths the user once set win over the fitted ones.
    for (TColumnFit* fit : {&mSongColumns, &mPrintColumns}) {
        // The widths are in column order, title first; an empty result means none were saved, and
        // the list keeps fitting its columns to their texts.
        const std::vector<int> saved =
            ReadColumnWidths(fit->view == mSongView ? kSongColumnsValue : kPrintColumnsValue);
        const int columns = fit->view->header()->count();
        if (saved.empty())
            continue;
        // While the flag is set, the sectionResized handler ignores the changes made here.
        const QScopedValueRollback<bool> fitting(mFittingColumns, true);
        // Stops at the shorter of the two, so a record with more or fewer entries than the list
        // has columns is still usable.
        for (std::size_t column = 0; column < saved.size() && int(column) < columns; ++column)
            fit->view->setColumnWidth(int(column), saved[column]);
        fit->byUser = true;
        // The saved title width becomes the least width FitColumns gives the title.
        fit->songWidth = saved[0];
    }
    FitColumns(mSongColumns);
    FitColumns(mPrintColumns);
}

// The lambdas keep a reference to the record, so it must live as long as the connections; both
// records are members of this window.
void CCX02Dlg::WatchColumns(TColumnFit& fit)
{
    QHeaderView* header = fit.view->header();
    header->setSectionResizeMode(QHeaderView::Interactive);
    connect(header, &QHeaderView::sectionResized, this, [this, &fit](int column, int, int size) {
        if (mFittingColumns)
            return;
        // Dragging one column ends the automatic fitting for the whole list, because the other
        // widths then count as chosen too.
        fit.byUser = true;
        if (column == 0)
            fit.songWidth = size;
    });
    // Rows come and go in batches; the columns are fitted once after them.
    const auto later = [this, &fit] {
        // The first change of a batch starts the timer and the rest find pending set, so a hundred
        // inserted rows cause one fit instead of a hundred.
        if (fit.pending)
            return;
        fit.pending = true;
        QTimer::singleShot(0, this, [this, &fit] {
            fit.pending = false;
            FitColumns(fit);
        });
    };
    QAbstractItemModel* model = fit.view->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::rowsRemoved, this, later);
    connect(model, &QAbstractItemModel::modelReset, this, later);
    connect(model, &QAbstractItemModel::layoutChanged, this, later);
    connect(model, &QAbstractItemModel::dataChanged, this, later);
}

// In a narrow window (or at a large scale) the fitted columns after "Song"
// could leave the titles a few letters: they share at most three fifths of
// the view. The key (the column after the title in both lists) is short and
// must stay readable: it keeps its width while that is at most two thirds of
// their share. The others are cut, the widest first and down to the same
// width, so that a long artist's name is cut before a title or a key is.
// Returns their widths' sum.
int CCX02Dlg::LeaveRoomForTitles(QTreeView& view)
{
    QHeaderView* header = view.header();
    // With a viewport of 400 the budget is 240. A key of 60 and an artist of 300 exceed it; the
    // key stays, as 60 is at most 160, the artist is cut to 180, and the title is left with 160.
    const int budget = view.viewport()->width() * 3 / 5;
    std::vector<int> widths;
    int sum = 0;
    for (int column = 1; column < header->count(); ++column) {
        widths.push_back(view.columnWidth(column));
        sum += widths.back();
    }
    if (sum <= budget || widths.empty())
        return sum;
    // With a single column after the title there is nothing else to cut, so that one is not
    // exempt.
    const bool keepKey = widths.size() > 1 && widths.front() <= budget * 2 / 3;
    const std::size_t firstCut = keepKey ? 1 : 0;
    // The largest width every column cut may keep so that they fit the budget.
    std::vector<int> ascending(widths.begin() + std::ptrdiff_t(firstCut), widths.end());
    std::sort(ascending.begin(), ascending.end());
    int remaining = keepKey ? budget - widths.front() : budget;
    int cap = 0;
    // Walks from the narrowest column up. One that fits even if all the wider ones were as wide as
    // it keeps its width, and the rest share what remains. For widths 100 and 200 with 240 left,
    // 100 passes since 200 fits, then 200 exceeds the remaining 140, so the cap is 140.
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        const int left = int(ascending.size() - i);
        if (ascending[i] * left > remaining) {
            cap = remaining / left;
            break;
        }
        remaining -= ascending[i];
    }
    sum = 0;
    for (int column = 1; column < header->count(); ++column) {
        // The title is not in widths, so column 1 is index 0.
        const std::size_t index = std::size_t(column - 1);
        // No column gets narrower than its header needs, so the sum can end above the budget; that
        // is why it is added up again here.
        const int width = index < firstCut
                              ? widths[index]
                              : std::max(std::min(widths[index], cap), header->sectionSizeHint(column));
        view.setColumnWidth(column, width);
        sum += width;
    }
    return sum;
}

// Gives the columns after the title their widths first, then the title the rest. It runs after row
// changes and after a resize of the viewport, so it must not mark the widths it sets as the
// user's.
void CCX02Dlg::FitColumns(TColumnFit& fit)
{
    QTreeView* view = fit.view;
    QHeaderView* header = view->header();
    const QScopedValueRollback<bool> fitting(mFittingColumns, true);
    // The columns after "Song" fit their texts (or the user's widths); the
    // song's title takes the rest of the width.
    int others = 0;
    for (int column = 1; column < header->count(); ++column) {
        // The cast is needed because QTreeView declares sizeHintForColumn protected while the base
        // class has it public; the call is virtual and still reaches the tree view's version.
        if (!fit.byUser)
            view->setColumnWidth(column, std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column),
                                                  header->sectionSizeHint(column)));
        others += view->columnWidth(column);
    }
    if (!fit.byUser)
        others = LeaveRoomForTitles(*view);
    // May be negative when the other columns are wider than the view; the minimum below then
    // decides.
    const int room = view->viewport()->width() - others;
    const int least = fit.byUser && fit.songWidth > 0 ? fit.songWidth : header->sectionSizeHint(0);
    // With a viewport of 400 and others at 240 the title gets 160. If the user had set it to 200
    // it gets 200, and the list scrolls sideways by 40.
    view->setColumnWidth(0, std::max(room, least));
}

void CCX02Dlg::SaveColumnWidths()
{
    // A list the user did not adjust is skipped, so at the next start it is still fitted to its
    // texts unless widths were stored earlier.
    for (const TColumnFit* fit : {&mSongColumns, &mPrintColumns}) {
        if (!fit->byUser)
            continue;
        std::vector<int> widths;
        // FitColumns may have stretched the title to fill the window, so the width the user chose
        // is stored instead of the current one. It is 0 if only another column was dragged, and
        // then the current width is taken.
        for (int column = 0; column < fit->view->header()->count(); ++column)
            widths.push_back(column == 0 && fit->songWidth > 0 ? fit->songWidth : fit->view->columnWidth(column));
        WriteColumnWidths(fit->view == mSongView ? kSongColumnsValue : kPrintColumnsValue, widths);
    }
}

// Restores the window's last position. A missing record, or one of the wrong size, leaves
// mPlacementRestored false, and the constructor then picks the first-start geometry.
void CCX02Dlg::RestorePlacement()
{
    std::vector<uint8_t> bytes;
    WINDOWPLACEMENT placement;
    if (!ReadLayoutValue(kPlacementValue, bytes) || bytes.size() != kWindowPlacementBytes ||
        !WindowPlacementFromBytes(bytes, placement))
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    setGeometry(PlacementGeometry(placement, screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768)));
    mPlacementRestored = true;
    // Set after the normal geometry, so that leaving the maximised state returns to the saved
    // size.
    if (placement.showCmd == kShowMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

QRect CCX02Dlg::FirstStartGeometry(const QRect& available)
{
    // Three quarters of a large screen, in its middle: room for both lists
    // and the preview without hiding the rest of the desktop. A small screen
    // (or large text) needs all the room it has.
    constexpr int kComfortableWidth = 900;
    constexpr int kComfortableHeight = 600;
    // The lower bound is the comfortable size or the whole screen if that is smaller, so it cannot
    // exceed the upper bound, which std::clamp requires. A 1920 by 1080 area gives 1440 by 864,
    // 1024 by 768 gives 900 by 614, and 800 by 500 is filled completely.
    const int width = std::clamp(available.width() * 3 / 4, std::min(kComfortableWidth, available.width()),
                                 std::max(available.width(), kMinimumWidth));
    const int height = std::clamp(available.height() * 4 / 5, std::min(kComfortableHeight, available.height()),
                                  std::max(available.height(), kMinimumHeight));
    QRect rect(0, 0, width, height);
    // Centring also moves the rectangle to the area's own origin, which need not be 0, 0 when a
    // panel takes part of the screen.
    rect.moveCenter(available.center());
    return rect;
}

QIcon CCX02Dlg::ProgramIcon()
{
    // Built on the first call and shared by later ones. An icon of the desktop theme is preferred;
    // the program's own images are the fallback.
    static QIcon icon = [] {
        QIcon themed = QIcon::fromTheme(QStringLiteral("org.quillfen.Cantabrix"));
        if (!themed.isNull())
            return themed;
        QIcon own;
        // Several sizes are added so that Qt can pick a close one for a title bar or a task
        // switcher instead of scaling a single image.
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            own.addFile(QStringLiteral(":/icons/org.quillfen.Cantabrix-%1.png").arg(size));
        return own;
    }();
    return icon;
}

QRect CCX02Dlg::PlacementGeometry(const WINDOWPLACEMENT& placement, const QRect& virtualScreen)
{
    RECT normal = placement.rcNormalPosition;
    // A window left on a monitor that is gone comes back to the screen.
    if (normal.left > virtualScreen.width())
        normal.left = 0;
    if (normal.top > virtualScreen.height())
        normal.top = 0;
    // The right and bottom edges lie one past the window, as SavePlacement writes them: a left of
    // 100 and a right of 900 give 800. A smaller or inverted record gets the minimum size.
    const int width = std::max(kMinimumWidth, int(normal.right - normal.left));
    const int height = std::max(kMinimumHeight, int(normal.bottom - normal.top));
    return QRect(normal.left, normal.top, width, height);
}

void CCX02Dlg::SavePlacement()
{
    WINDOWPLACEMENT placement;
    // A minimised window is recorded as normal, so the program does not start hidden next time.
    placement.showCmd = isMaximized() ? kShowMaximized : kShowNormal;
    // While maximised or minimised, geometry() is not the size to return to; normalGeometry() is.
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    // The edges are computed from the size, because QRect::right() and bottom() are one less than
    // left plus width and top plus height; using them would shrink the window by a pixel at each
    // restart.
    placement.rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                  normal.top() + normal.height()};
    const auto bytes = WindowPlacementToBytes(placement);
    WriteLayoutValue(kPlacementValue, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Called by CCX02App::Run after show(), so a flag from the command line overrides the restored
// state. Maximise wins when both flags are set.
void CCX02Dlg::ApplyStartupWindowState()
{
    if (mOptions.flags & TStartupOptions::kMaximise)
        showMaximized();
    else if (mOptions.flags & TStartupOptions::kMinimise)
        showMinimized();
}

void CCX02Dlg::closeEvent(QCloseEvent* event)
{
    // The wait further down keeps handling events, so a second close can arrive during it; it is
    // accepted at once without asking again.
    if (mShutDown) {
        event->accept();
        return;
    }
    // Editors go first, since one that refuses to close keeps the main window open, and nothing
    // has been shut down yet.
    if (!CloseAllSongEditors()) {
        event->ignore();
        return;
    }
    // Cancel, or a save that failed, keeps the window open.
    if (!MaySaveChanges()) {
        event->ignore();
        return;
    }
    // From here on closing can no longer be refused, so the flag is set before the steps that
    // cannot be undone.
    mShutDown = true;
    mRecovery->Forget();
    SavePlacement();
    SaveColumnWidths();
    // The job count covers the scan as well, so the scan is ended before the loop below waits for
    // that count to reach zero.
    mScan->Shutdown();
    // A run started to print or write HTML waits for its jobs without a question, as there may be
    // nobody to answer it.
    const bool silent = mOptions.flags & (TStartupOptions::kPrint | TStartupOptions::kHtml);
    while (BackgroundJobCount().load() > 0) {
        // OK means keep waiting: the loop waits up to half a second and asks again if jobs are
        // still running. Cancel gives the jobs up.
        if (!silent && mPrompts->Ask(CxString(CxStr::kStillPrinting), TPromptButtons::OkCancel,
                                     TPromptIcon::Question) == TPromptAnswer::Cancel) {
            mOutput->CancelJobs();
            BackgroundJobCount().store(0);
            break;
        }
        WaitDispatching(500, [] { return BackgroundJobCount().load() <= 0; });
    }
    mSongModel->Clear();
    mPrintModel->Clear();
    event->accept();
}

void CCX02Dlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape never closes the main window.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the numeric keypad carries the keypad modifier and counts as plain Enter; with
        // Ctrl, Shift or Alt the key goes to the base class.
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        // A button with the focus takes Enter, else the default button does.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
            button->click();
        } else if (mPrintButton->isEnabled()) {
            mPrintButton->click();
        }
        event->accept();
        return;
    default:
        break;
    }
    QMainWindow::keyPressEvent(event);
}

void CCX02Dlg::wheelEvent(QWheelEvent* event)
{
    // Over the window (not over a list): one line up for a positive delta,
    // down for a negative one.
    if (mPreview && mPreview->isVisible() && event->angleDelta().y() != 0) {
        // Just the sign of the delta counts, so one wheel event moves the preview by one line
        // however large its delta is.
        mPreview->ScrollLines(event->angleDelta().y() > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QMainWindow::wheelEvent(event);
}

bool CCX02Dlg::eventFilter(QObject* watched, QEvent* event)
{
    // The press is not consumed here; the preview still handles it after taking the focus.
    if (watched == mPreview && event->type() == QEvent::MouseButtonPress)
        mPreview->setFocus(Qt::MouseFocusReason);
    // Returning true keeps the key from the list or box, so its built-in handling does not run as
    // well.
    if (event->type() == QEvent::KeyPress && ListKeyPressed(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::Resize) {
        // The viewport's new size is the room the columns share.
        if (watched == mSongView->viewport()) {
            FitColumns(mSongColumns);
            // The floating button is in no layout, so it has to be centred again whenever the list
            // changes size.
            if (mExamplesButton->isVisible())
                UpdateExamplesButton();
        } else if (watched == mPrintView->viewport()) {
            FitColumns(mPrintColumns);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Empty both when there is no examples folder and when it has no "songs" folder inside; callers
// take either to mean there is nothing to offer.
QString CCX02Dlg::ExampleSongsFolder()
{
    const std::wstring examples = FindDataFolder(L"examples");
    if (examples.empty())
        return {};
    const QString songs = QString::fromStdWString(examples) + QStringLiteral("/songs");
    return QFileInfo(songs).isDir() ? songs : QString();
}

void CCX02Dlg::UpdateExamplesButton()
{
    // Counts the rows of the unfiltered model. The folder test comes last because it looks at the
    // disk and is skipped when an earlier condition already fails.
    const bool show = mSongModel->rowCount() == 0 && !ScanRunning() && mFilterBox->text().isEmpty() &&
                      !ExampleSongsFolder().isEmpty();
    if (show) {
        mExamplesButton->adjustSize();
        // The viewport's geometry is in the coordinates of the list view, which is the button's
        // parent as well, so the centre can be used without mapping.
        const QRect area = mSongView->viewport()->geometry();
        QRect button(QPoint(), mExamplesButton->size());
        button.moveCenter(area.center());
        mExamplesButton->setGeometry(button);
        // Puts the button above the viewport, its sibling, which would otherwise cover it.
        mExamplesButton->raise();
    }
    mExamplesButton->setVisible(show);
}

void CCX02Dlg::AddExampleSongs()
{
    const QString source = ExampleSongsFolder();
    const QString target = QString::fromStdWString(Prefs().songsPath.Text());
    // mkpath also succeeds when the folder already exists, so this fails just when the songs
    // folder cannot be created.
    if (source.isEmpty() || !QDir().mkpath(target)) {
        mPrompts->Message(tr("Cantabrix could not copy the example songs into your songs folder:\n\n%1")
                              .arg(target),
                          TPromptIcon::Warning);
        return;
    }
    QStringList failed;
    for (const QFileInfo& file : QDir(source).entryInfoList(QDir::Files, QDir::Name)) {
        const QString copy = QDir(target).filePath(file.fileName());
        // A song of the user's with the same name stays as it is.
        if (QFileInfo::exists(copy))
            continue;
        // A copy takes over its source's permissions, and installed examples may be read-only, so
        // write permission for the owner is added to let the user edit the songs.
        if (!QFile::copy(file.filePath(), copy))
            failed << file.fileName();
        else
            QFile(copy).setPermissions(QFile(copy).permissions() | QFileDevice::WriteOwner);
    }
    if (!failed.isEmpty())
        mPrompts->Message(tr("Cantabrix could not copy these example songs into your songs folder:\n\n%1")
                              .arg(failed.join(QLatin1Char('\n'))),
                          TPromptIcon::Warning);
    mSongView->setFocus();
    // Done even if some files failed, since others may have been copied.
    Rescan();
}

// Returns true when the key is used up; false lets the widget handle it as usual.
bool CCX02Dlg::ListKeyPressed(QObject* watched, const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool enter = (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
    // Enter is used up even with nothing selected; passed on, it would reach keyPressEvent and
    // press the default Print button.
    if (watched == mSongView && enter) {
        // Enter in the song list adds, as a double-click does; the default
        // button keeps Enter everywhere else.
        if (!SelectedSongRows().empty())
            AddSelectedSongs();
        return true;
    }
    if (watched == mPrintView) {
        // Delete is used up here even when no song is selected.
        if (key.key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
            if (SelectedPrintListIndex() >= 0)
                RemoveSelected();
            return true;
        }
        if (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
            OpenPrintListPopupAtCurrent();
            return true;
        }
    }
    if (watched == mFilterBox) {
        // Escape clears a filter that has text; in an empty box it is passed on, and the window
        // ignores it.
        if (key.key() == Qt::Key_Escape && modifiers == Qt::NoModifier && !mFilterBox->text().isEmpty()) {
            mFilterBox->clear();
            return true;
        }
        if ((key.key() == Qt::Key_Down || key.key() == Qt::Key_PageDown) && modifiers == Qt::NoModifier &&
            mFilterModel->rowCount() > 0) {
            // Arrowing out of the filter lands on a selected row, ready for
            // "&Add >".
            QModelIndex row = mSongView->currentIndex();
            // Without a current row the first one shown is taken; the index comes from the filter
            // model because that is the model the view uses.
            if (!row.isValid())
                row = mFilterModel->index(0, 0);
            mSongView->setFocus(Qt::TabFocusReason);
            mSongView->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
            mSongView->scrollTo(row);
            return true;
        }
    }
    return false;
}

// Opens the menu from the keyboard at the selected song, or at the current row if none is
// selected. In an empty list there is no row, and nothing opens.
void CCX02Dlg::OpenPrintListPopupAtCurrent()
{
    QModelIndex row = mPrintView->currentIndex();
    const int selected = SelectedPrintListIndex();
    if (selected >= 0)
        row = mPrintModel->index(selected, 0);
    if (!row.isValid())
        return;
    // Scrolled into view first, so that the rectangle read next lies inside the visible part of
    // the list.
    mPrintView->scrollTo(row);
    const QRect rect = mPrintView->visualRect(row);
    // At most 40 pixels in from the left: a cell 300 wide gives 40, one 50 wide gives 25, so the
    // point stays inside the row.
    const QPoint pos(rect.left() + std::min(rect.width() / 2, 40), rect.center().y());
    // The point is in viewport coordinates, as from a right-click, so both ways to the menu use
    // the same preparation.
    if (PreparePrintListPopup(pos))
        mPopup->popup(mPrintView->viewport()->mapToGlobal(pos));
}
