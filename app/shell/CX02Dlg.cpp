#include "shell/CX02Dlg.h"

#include "platform/WinTypes.h"
#include "prefs/CXPrefs.h"
#include "shell/CX02App.h"
#include "shell/CX02Ids.h"
#include "shell/LayoutProfile.h"
#include "shell/LibraryScan.h"
#include "shell/PrintListModel.h"
#include "shell/ShellHooks.h"
#include "shell/SongListModel.h"
#include "shell/StringTable.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDBusConnection>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kMargin = 10;
constexpr int kMinimumWidth = 400;
constexpr int kMinimumHeight = 260;

// Windows show states kept in the placement record.
constexpr uint32_t kShowNormal = 1;
constexpr uint32_t kShowMaximized = 3;

constexpr std::wstring_view kPlacementValue = L"WindowPlacement";
constexpr std::wstring_view kSongColumnsValue = L"Song List Columns";
constexpr std::wstring_view kPrintColumnsValue = L"Print List Columns";

QTreeView* MakeListView(QWidget* parent, int id, const QString& accessibleName)
{
    auto* view = new QTreeView(parent);
    view->setObjectName(ControlObjectName(id));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAccessibleName(accessibleName);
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
    // The command line's songbook is the one the first scan opens.
    mSongbook.SetPath(mOptions.songbookPath);

    mSongModel = new CSongListModel(this);
    mFilterModel = new CSongFilterModel(this);
    mFilterModel->setSourceModel(mSongModel);
    mPrintModel = new CPrintListModel(this);
    mScan = new CLibraryScan(this);
    mScan->SetHandlers({[this](std::vector<std::unique_ptr<TLibraryEntry>> songs, std::size_t count) {
                            OnScanSongs(std::move(songs), count);
                        },
                        [this](const QString& text, bool information) {
                            mPrompts->Message(text,
                                              information ? TPromptIcon::Information : TPromptIcon::None);
                        },
                        [this] { OnScanFinished(); }});

    BuildControls();
    BuildMenu();
    BuildPopup();
    statusBar()->setSizeGripEnabled(true);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    mSongLabel->setText(CxFormat(102, 0));
    mPrintLabel->setText(CxString(119));
    RestorePlacement();
    Relayout();
    RemoveAll();
    mSongbook.SetUnsaved(false);
    UpdatePrintButton();
    UpdateTitle();
    mSongView->setFocus();

    // Every running instance rescans when the importer saved a song. Without
    // a session bus there is simply nothing to listen to.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.connect(QString(), QString(), QStringLiteral("org.quillfen.Cantabrix"),
                    QStringLiteral("CX02_Rescan"), this, SLOT(OnRescanMessage()));
    StartLibraryWatch(*this);

    QTimer::singleShot(0, this, [this] {
        OnRescanMessage();
        StartUpdateCheck(*this);
    });
}

CCX02Dlg::~CCX02Dlg()
{
    // The scan's handlers call into this window; it must end first.
    delete mScan;
    mScan = nullptr;
}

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
        mSongModel->HeaderClicked(column);
        mSongView->header()->setSortIndicator(mSongModel->SortColumn(), mSongModel->SortDescending()
                                                                            ? Qt::DescendingOrder
                                                                            : Qt::AscendingOrder);
    });
    connect(mSongView, &QAbstractItemView::doubleClicked, this, [this] { AddSelectedSongs(); });
    connect(mSongView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSongSelectionChanged(); });
    mSongLabel->setBuddy(mSongView);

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

    mPreview = CreateMiniPreview(*this, central);
    if (mPreview && mPreview->objectName().isEmpty())
        mPreview->setObjectName(ControlObjectName(CxCtl::kMiniPreview));
    if (mPreview)
        mPreview->installEventFilter(this);

    mAddButton = MakeButton(central, CxCtl::kAdd, tr("&Add >"));
    auto* addAll = MakeButton(central, CxCtl::kAddAll, tr("Add A&ll >>"));
    addAll->hide(); // kept for its number only
    mRemoveButton = MakeButton(central, CxCtl::kRemove, tr("< &Remove"));
    mRemoveAllButton = MakeButton(central, CxCtl::kRemoveAll, tr("<< R&emove All"));
    mMoveUpButton = MakeButton(central, CxCtl::kMoveUp, tr("Move &Up"));
    mMoveDownButton = MakeButton(central, CxCtl::kMoveDown, tr("Move &Down"));
    mFullScreenButton = MakeButton(central, CxCtl::kFullScreenButton, tr("Full S&creen"));
    mPrintButton = MakeButton(central, CxCtl::kPrintButton, CxString(112));
    mPrintButton->setDefault(true);
    connect(mAddButton, &QPushButton::clicked, this, [this] { AddSelectedSongs(); });
    connect(mRemoveButton, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(mRemoveAllButton, &QPushButton::clicked, this, [this] { RemoveAll(); });
    connect(mMoveUpButton, &QPushButton::clicked, this, [this] { MoveSelected(true); });
    connect(mMoveDownButton, &QPushButton::clicked, this, [this] { MoveSelected(false); });
    connect(mFullScreenButton, &QPushButton::clicked, this, [this] { OnCommand(CxCmd::kFullScreen); });
    connect(mPrintButton, &QPushButton::clicked, this, [this] { OnCommand(CxCmd::kPrint); });

    auto* outputLabel = new QLabel(tr("Output to:"), central);
    outputLabel->setObjectName(ControlObjectName(CxCtl::kOutputLabel));
    mOutputCombo = new QComboBox(central);
    mOutputCombo->setObjectName(ControlObjectName(CxCtl::kOutputCombo));
    for (int id = 250; id <= 254; ++id)
        mOutputCombo->addItem(CxString(id));
    outputLabel->setBuddy(mOutputCombo);
    mOutputCombo->setAccessibleName(tr("Output to"));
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
    mGrid->addLayout(bottom, 1, 0, 1, 4);

    mGrid->setColumnStretch(0, 1);
    mGrid->setColumnStretch(2, 1);
    mGrid->setRowStretch(0, 1);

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
    if (!mColumnsMade) {
        mColumnsMade = true;
        RestoreColumnWidths();
    }
}

void CCX02Dlg::RestoreColumnWidths()
{
    const int songWidth = mSongView->width();
    const int songShares[] = {67, 8, 23};
    for (int column = 0; column < CSongListModel::kColumnCount; ++column)
        mSongView->setColumnWidth(column, songWidth * songShares[column] / 101);
    const int printWidth = mPrintView->width();
    const int printShares[] = {90, 10};
    for (int column = 0; column < CPrintListModel::kColumnCount; ++column)
        mPrintView->setColumnWidth(column, printWidth * printShares[column] / 101);

    const std::vector<int> songSaved = ReadColumnWidths(kSongColumnsValue);
    for (std::size_t column = 0; column < songSaved.size() && column < CSongListModel::kColumnCount; ++column)
        mSongView->setColumnWidth(int(column), songSaved[column]);
    const std::vector<int> printSaved = ReadColumnWidths(kPrintColumnsValue);
    for (std::size_t column = 0; column < printSaved.size() && column < CPrintListModel::kColumnCount;
         ++column)
        mPrintView->setColumnWidth(int(column), printSaved[column]);
}

void CCX02Dlg::SaveColumnWidths()
{
    std::vector<int> song, print;
    for (int column = 0; column < CSongListModel::kColumnCount; ++column)
        song.push_back(mSongView->columnWidth(column));
    for (int column = 0; column < CPrintListModel::kColumnCount; ++column)
        print.push_back(mPrintView->columnWidth(column));
    WriteColumnWidths(kSongColumnsValue, song);
    WriteColumnWidths(kPrintColumnsValue, print);
}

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
    if (placement.showCmd == kShowMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

QRect CCX02Dlg::PlacementGeometry(const WINDOWPLACEMENT& placement, const QRect& virtualScreen)
{
    RECT normal = placement.rcNormalPosition;
    // A window left on a monitor that is gone comes back to the screen.
    if (normal.left > virtualScreen.width())
        normal.left = 0;
    if (normal.top > virtualScreen.height())
        normal.top = 0;
    const int width = std::max(kMinimumWidth, int(normal.right - normal.left));
    const int height = std::max(kMinimumHeight, int(normal.bottom - normal.top));
    return QRect(normal.left, normal.top, width, height);
}

void CCX02Dlg::SavePlacement()
{
    WINDOWPLACEMENT placement;
    placement.showCmd = isMaximized() ? kShowMaximized : kShowNormal;
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    placement.rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                  normal.top() + normal.height()};
    const auto bytes = WindowPlacementToBytes(placement);
    WriteLayoutValue(kPlacementValue, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void CCX02Dlg::ApplyStartupWindowState()
{
    if (mOptions.flags & TStartupOptions::kMaximise)
        showMaximized();
    else if (mOptions.flags & TStartupOptions::kMinimise)
        showMinimized();
}

void CCX02Dlg::closeEvent(QCloseEvent* event)
{
    if (mShutDown) {
        event->accept();
        return;
    }
    if (!CloseSongEditorWindows(*this)) {
        event->ignore();
        return;
    }
    mShutDown = true;
    if (mSongbook.Unsaved() && mSongbook.HasPath() &&
        mPrompts->Ask(CxString(211), TPromptButtons::YesNo, TPromptIcon::Question) == TPromptAnswer::Yes)
        WriteSongbookTo(mSongbook.Path());
    SavePlacement();
    SaveColumnWidths();
    StopScan();
    const bool silent = mOptions.flags & (TStartupOptions::kPrint | TStartupOptions::kHtml);
    while (BackgroundJobCount().load() > 0) {
        if (!silent && mPrompts->Ask(CxString(117), TPromptButtons::OkCancel, TPromptIcon::Question) ==
                           TPromptAnswer::Cancel) {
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
    if (mPreview && mPreview->isVisible() && event->angleDelta().y() != 0) {
        ScrollMiniPreview(mPreview, event->angleDelta().y());
        event->accept();
        return;
    }
    QMainWindow::wheelEvent(event);
}

bool CCX02Dlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mPreview && event->type() == QEvent::MouseButtonPress)
        mPreview->setFocus(Qt::MouseFocusReason);
    return QMainWindow::eventFilter(watched, event);
}
