/*
 * Edits the slide show settings: layout, monitors, transition, fonts, colours, stage view and
 * keys. The constructor copies the settings into members and builds the widgets; LoadControls and
 * StoreControls pass values between the two, and OnOK writes the members back. Fonts and colours
 * have no widget of their own, so the dialogs behind the buttons change the members directly and
 * nothing is saved before OnOK. A monitor is held as an index into its list while the page is open
 * and saved as the corner point of its work area.
 */
#include "options/OptionsFullScreenPage.h"

#include "settings/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Sorted lists keep their entries in text order, as the user reads them.
int SortedInsert(QComboBox* box, const QString& text, const QVariant& data)
{
    // Entries with equal text go behind those already there, because the scan passes them too:
    // adding "Beta" to "Alpha", "beta" gives index 2. The returned index holds just until the next
    // insertion, which may shift it.
    int index = 0;
    while (index < box->count() && QString::compare(box->itemText(index), text, Qt::CaseInsensitive) <= 0)
        ++index;
    box->insertItem(index, text, data);
    return index;
}

// Some platforms give a screen no name; the list still needs a text for it.
QString ScreenName(const QScreen* screen, int order)
{
    // Tries the name, then the model, then a number made from the screen's place in the list,
    // counted from one: order 0 gives "Display 1".
    if (!screen->name().isEmpty())
        return screen->name();
    if (!screen->model().isEmpty())
        return screen->model();
    return QStringLiteral("Display %1").arg(order + 1);
}

} // namespace

CCX02PPageFullScreen::CCX02PPageFullScreen(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent)
    : CCX02PropertyPage(prefs, prompts, parent)
{
    setObjectName(QStringLiteral("148"));

    // Any stored value other than 2 is treated as one column, and OnOK then saves it as 1.
    mTwo = prefs.fsSongsPerPage == 2;
    mBlankFirst = prefs.blankFirst;
    mBlankBetween = prefs.blankBetweenSongs;
    mBlankLast = prefs.blankLast;
    mProjector = prefs.slideProjector;
    mMouse = prefs.mouseClickControl;
    mArrows = prefs.showArrows;
    mFromSelected = prefs.startFromSelected;
    mTransition = prefs.transition;
    mTransitionTime = prefs.transitionTime;
    mMarginHorz = prefs.marginHorzPercent;
    mMarginVert = prefs.marginVertPercent;
    mTabChars = prefs.tabCharsPercent;
    mPicture = WString(prefs.backgroundPicture);
    mFooter = WString(prefs.fsFooter);
    mBackground = prefs.colorBackground;
    // Fonts and colours are copied as raw bytes by the size of the page's arrays, so these must
    // keep the same element type and length as those in the settings.
    std::memcpy(mFonts, prefs.fsFonts, sizeof mFonts);
    std::memcpy(mColors, prefs.fsColors, sizeof mColors);
    mStage = prefs.stageView;
    mAudienceChords = prefs.audienceChords;
    mKeysNext = WString(prefs.keysNext);
    mKeysPrevious = WString(prefs.keysPrevious);
    mAutoFit = prefs.autoFit;
    mAutoFitMin = prefs.autoFitMinPoints;
    mInstantPerformance = prefs.instantPerformanceView;

    mOneColumn = Named(new QRadioButton(tr("One"), this), 1009);
    mTwoColumns = Named(new QRadioButton(tr("Two"), this), 1010);
    mBlankFirstBox = Named(new QCheckBox(tr("&Start with blank slide"), this), 1106);
    mBlankBetweenBox = Named(new QCheckBox(tr("&Insert blank slide between songs"), this), 1112);
    mBlankLastBox = Named(new QCheckBox(tr("&End with blank slide"), this), 1107);
    mProjectorBox = Named(new QCheckBox(tr("Slide pro&jector-like blank between slides"), this), 1120);
    mMouseBox = Named(new QCheckBox(tr("&Mouse-click control ( <-L R-> )"), this), 1195);
    mArrowsBox = Named(new QCheckBox(tr("Sho&w control icons"), this), 1109);
    mFromSelectedBox = Named(new QCheckBox(tr("Start slideshow from the se&lected song"), this), 1115);
    mMonitorBox = Named(new QComboBox(this), 1121);
    mTransitionBox = Named(new QComboBox(this), 1118);
    mTransitionTimeEdit = Named(new QLineEdit(this), 1119);
    mMarginHorzEdit = Named(new QLineEdit(this), 1105);
    mMarginVertEdit = Named(new QLineEdit(this), 1111);
    mTabCharsEdit = Named(new QLineEdit(this), 1027);
    mPictureEdit = Named(new QLineEdit(this), 1029);
    auto* browse = Named(new QPushButton(tr("Br&owse..."), this), 1117);
    mFooterBox = Named(new QComboBox(this), 1183);
    // The footer can be free text as well as one of the listed formats.
    mFooterBox->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list.
    mFooterBox->setInsertPolicy(QComboBox::NoInsert);
    mFooterBox->setMinimumContentsLength(24);
    FillFormatList(mFooterBox, {QString(), QStringLiteral("%l%T %r%A"), QStringLiteral("%l%A %r%G")},
                   mFooter);
    auto* help = Named(new QPushButton(tr("Help"), this), 1186);
    auto* fonts = Named(new QPushButton(tr("Set &Fonts..."), this), 1129);
    auto* allColors = Named(new QPushButton(tr("Set All Fonts' Color"), this), 1108);
    auto* background = Named(new QPushButton(tr("Set &Background Color"), this), 1103);
    mStageBox = Named(new QCheckBox(tr("Sta&ge view for the musicians on monitor:"), this), 1301);
    mStageMonitorBox = Named(new QComboBox(this), 1302);
    mAudienceChordsBox = Named(new QCheckBox(tr("Chor&ds on the audience screen"), this), 1303);
    mKeysNextEdit = Named(new QLineEdit(this), 1304);
    mKeysPreviousEdit = Named(new QLineEdit(this), 1305);
    mAutoFitBox = Named(new QCheckBox(tr("A&uto-fit each song, down to"), this), 1306);
    mAutoFitMinBox = Named(new QSpinBox(this), 1307);
    // The spin box forces values into this range: a stored 4 is shown as 6, and StoreControls then
    // takes over the 6.
    mAutoFitMinBox->setRange(6, 96);
    mAutoFitMinBox->setSuffix(tr(" points"));
    mInstantPerformanceBox =
        Named(new QCheckBox(tr("Instant Full Scree&n opens the performance view"), this), 1308);
    const QString keysHelp = tr("Keys separated by \"; \", for example: PgDown; Right; Space");
    mKeysNextEdit->setToolTip(keysHelp);
    mKeysPreviousEdit->setToolTip(keysHelp);
    for (QLineEdit* edit : {mTransitionTimeEdit, mMarginHorzEdit, mMarginVertEdit, mTabCharsEdit})
        edit->setMaximumWidth(50);
    // Both boxes offer the same screens but look for different saved points. The indexes are kept
    // in members, and LoadControls makes the selection.
    mMonitorIndex = FillMonitors(mMonitorBox, QPoint(mPrefs.originX, mPrefs.originY));
    mStageMonitorIndex = FillMonitors(mStageMonitorBox, QPoint(mPrefs.stageOriginX, mPrefs.stageOriginY));
    FillTransitions();

    auto* columns = new QHBoxLayout;
    columns->addWidget(Buddy(tr("&Columns per slide:"), mOneColumn));
    columns->addWidget(mOneColumn);
    columns->addWidget(mTwoColumns);
    columns->addStretch();

    auto* checks = new QGridLayout;
    checks->addWidget(mBlankFirstBox, 0, 0);
    checks->addWidget(mBlankBetweenBox, 1, 0);
    checks->addWidget(mBlankLastBox, 2, 0);
    checks->addWidget(mProjectorBox, 3, 0);
    checks->addWidget(mMouseBox, 0, 1);
    checks->addWidget(mArrowsBox, 1, 1);
    checks->addWidget(mFromSelectedBox, 2, 1);

    auto* show = new QGridLayout;
    show->addWidget(Buddy(tr("Displa&y on monitor:"), mMonitorBox), 0, 0);
    show->addWidget(mMonitorBox, 0, 1, 1, 3);
    show->addWidget(Buddy(tr("Use &transition effect:"), mTransitionBox), 1, 0);
    show->addWidget(mTransitionBox, 1, 1);
    show->addWidget(Buddy(tr("length in seconds:"), mTransitionTimeEdit), 1, 2);
    show->addWidget(mTransitionTimeEdit, 1, 3);
    // The empty column 4 takes the spare width, so the boxes before it are not stretched.
    show->setColumnStretch(4, 1);

    auto* margins = new QHBoxLayout;
    margins->addWidget(new QLabel(tr("Margins (percent):"), this));
    margins->addWidget(Buddy(tr("Hori&zontal"), mMarginHorzEdit));
    margins->addWidget(mMarginHorzEdit);
    margins->addWidget(Buddy(tr("&Vertical"), mMarginVertEdit));
    margins->addWidget(mMarginVertEdit);
    margins->addSpacing(16);
    margins->addWidget(Buddy(tr("Tab ch&aracters:"), mTabCharsEdit));
    margins->addWidget(mTabCharsEdit);
    margins->addStretch();

    auto* files = new QGridLayout;
    files->addWidget(Buddy(tr("Background &picture:"), mPictureEdit), 0, 0);
    files->addWidget(mPictureEdit, 0, 1);
    files->addWidget(browse, 0, 2);
    files->addWidget(Buddy(tr("Foote&r:"), mFooterBox), 1, 0);
    files->addWidget(mFooterBox, 1, 1);
    files->addWidget(help, 1, 2);
    // Here the picture and footer boxes themselves take the spare width.
    files->setColumnStretch(1, 1);

    auto* stage = new QGridLayout;
    stage->addWidget(mStageBox, 0, 0);
    stage->addWidget(mStageMonitorBox, 0, 1, 1, 2);
    stage->addWidget(mAudienceChordsBox, 1, 0, 1, 3);
    stage->addWidget(Buddy(tr("Ne&xt slide keys:"), mKeysNextEdit), 2, 0);
    stage->addWidget(mKeysNextEdit, 2, 1, 1, 2);
    stage->addWidget(Buddy(tr("Previous slide &keys:"), mKeysPreviousEdit), 3, 0);
    stage->addWidget(mKeysPreviousEdit, 3, 1, 1, 2);
    stage->addWidget(mAutoFitBox, 4, 0);
    stage->addWidget(mAutoFitMinBox, 4, 1);
    stage->addWidget(mInstantPerformanceBox, 5, 0, 1, 3);
    stage->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fonts);
    buttons->addWidget(allColors);
    buttons->addWidget(background);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(checks);
    layout->addLayout(show);
    layout->addLayout(margins);
    layout->addLayout(files);
    layout->addLayout(stage);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(browse, &QPushButton::clicked, this, &CCX02PPageFullScreen::BrowsePicture);
    // Opens the help without touching the page's values, so unlike BrowsePicture it needs no
    // StoreControls first.
    connect(help, &QPushButton::clicked, this, [this] { mPrompts.ShowHelpDocument(this, 4202); });
    connect(fonts, &QPushButton::clicked, this, &CCX02PPageFullScreen::SetFonts);
    connect(allColors, &QPushButton::clicked, this, &CCX02PPageFullScreen::SetAllFontsColor);
    connect(background, &QPushButton::clicked, this, &CCX02PPageFullScreen::SetBackgroundColor);
    // These two links keep a dependent box in step with its check box while the user clicks;
    // LoadControls sets the starting state.
    connect(mStageBox, &QCheckBox::toggled, mStageMonitorBox, &QWidget::setEnabled);
    connect(mAutoFitBox, &QCheckBox::toggled, mAutoFitMinBox, &QWidget::setEnabled);
}

// Fills the box with the screens in text order and returns the index of the one whose work area
// holds the origin, or -1. The match is remembered by screen number, since later insertions move
// rows: if "B" matches and goes in at 0, adding "A" pushes it to 1, and looking up number 0 at the
// end finds it there.
int CCX02PPageFullScreen::FillMonitors(QComboBox* box, QPoint origin)
{
    // A second role beside the default one: the default role holds the corner point that OnOK
    // reads, this one the screen's number.
    constexpr int kOrderRole = Qt::UserRole + 1;
    const QScreen* primary = QGuiApplication::primaryScreen();
    int selected = -1;
    int order = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QString name = ScreenName(screen, order);
        const QString text = screen == primary ? CxString(CxStr::kPrimaryDisplay).arg(name) : name;
        // The available geometry leaves out areas such as a task bar, so the corner may differ
        // from that of the whole screen.
        const QRect work = screen->availableGeometry();
        const int index = SortedInsert(box, text, work.topLeft());
        box->setItemData(index, order, kOrderRole);
        // Of several work areas that hold "Origin", the last one listed wins.
        if (work.contains(origin))
            selected = order;
        ++order;
    }
    // With no match the result is -1, which leaves the box without a selection.
    return selected < 0 ? -1 : box->findData(selected, kOrderRole);
}

void CCX02PPageFullScreen::FillTransitions()
{
    // Qt blends on every system, so "Alpha blend" is always offered.
    const struct
    {
        int string;
        // The number kept in the settings. It travels as item data because the sorted position
        // depends on the text and says nothing about the effect.
        int value;
    } transitions[] = {{CxStr::kTransitionNone, 0},
                       {CxStr::kTransitionBlend, 1},
                       {CxStr::kTransitionWipeRight, 3},
                       {CxStr::kTransitionWipeDown, 4},
                       {CxStr::kTransitionWipeDiagonal, 2}};
    for (const auto& t : transitions)
        SortedInsert(mTransitionBox, CxString(t.string), t.value);
}

// Overwrites every input on the page with the members, so anything typed since the last
// StoreControls is lost.
void CCX02PPageFullScreen::LoadControls()
{
    (mTwo ? mTwoColumns : mOneColumn)->setChecked(true);
    mBlankFirstBox->setChecked(mBlankFirst);
    mBlankBetweenBox->setChecked(mBlankBetween);
    mBlankLastBox->setChecked(mBlankLast);
    mProjectorBox->setChecked(mProjector);
    mMouseBox->setChecked(mMouse);
    mArrowsBox->setChecked(mArrows);
    mFromSelectedBox->setChecked(mFromSelected);
    // An index of -1 clears the selection, so a saved monitor that is not connected shows as an
    // empty box.
    mMonitorBox->setCurrentIndex(mMonitorIndex);
    // A value not in the list gives -1 and an empty box; StoreControls then keeps the member as it
    // was.
    mTransitionBox->setCurrentIndex(mTransitionBox->findData(mTransition));
    ShowFloat(mTransitionTimeEdit, mTransitionTime);
    mMarginHorzEdit->setText(QString::number(mMarginHorz));
    mMarginVertEdit->setText(QString::number(mMarginVert));
    mTabCharsEdit->setText(QString::number(mTabChars));
    mPictureEdit->setText(mPicture);
    // Sets the text itself, since the footer need not match a listed entry.
    mFooterBox->setEditText(mFooter);
    mStageBox->setChecked(mStage);
    mStageMonitorBox->setCurrentIndex(mStageMonitorIndex);
    // Set directly because toggled is not sent when the check box already had this state. The same
    // goes for the auto-fit size below.
    mStageMonitorBox->setEnabled(mStage);
    mAudienceChordsBox->setChecked(mAudienceChords);
    mKeysNextEdit->setText(mKeysNext);
    mKeysPreviousEdit->setText(mKeysPrevious);
    mAutoFitBox->setChecked(mAutoFit);
    mAutoFitMinBox->setValue(mAutoFitMin);
    mAutoFitMinBox->setEnabled(mAutoFit);
    mInstantPerformanceBox->setChecked(mInstantPerformance);
}

// Takes the choices and texts first and checks the numbers last. When it returns false, the
// members already hold everything up to the bad number, while the settings are unchanged.
bool CCX02PPageFullScreen::StoreControls()
{
    mTwo = mTwoColumns->isChecked();
    mBlankFirst = mBlankFirstBox->isChecked();
    mBlankBetween = mBlankBetweenBox->isChecked();
    mBlankLast = mBlankLastBox->isChecked();
    mProjector = mProjectorBox->isChecked();
    mMouse = mMouseBox->isChecked();
    mArrows = mArrowsBox->isChecked();
    mFromSelected = mFromSelectedBox->isChecked();
    // The row index is stable here, because the list is filled once in the constructor.
    mMonitorIndex = mMonitorBox->currentIndex();
    // A stored transition the list does not offer stays as it is.
    if (mTransitionBox->currentIndex() >= 0)
        mTransition = mTransitionBox->currentData().toInt();
    mPicture = mPictureEdit->text();
    mFooter = mFooterBox->currentText();
    mStage = mStageBox->isChecked();
    mStageMonitorIndex = mStageMonitorBox->currentIndex();
    mAudienceChords = mAudienceChordsBox->isChecked();
    mKeysNext = mKeysNextEdit->text();
    mKeysPrevious = mKeysPreviousEdit->text();
    mAutoFit = mAutoFitBox->isChecked();
    mAutoFitMin = mAutoFitMinBox->value();
    mInstantPerformance = mInstantPerformanceBox->isChecked();
    // Reading stops at the first box that fails. The transition may last 0 to 10 seconds; the
    // margins and the tab width go from 0 to 40 percent.
    return ReadFloat(mTransitionTimeEdit, mTransitionTime, 0, 10) &&
           ReadByte(mMarginHorzEdit, mMarginHorz, 0, 40) && ReadByte(mMarginVertEdit, mMarginVert, 0, 40) &&
           ReadByte(mTabCharsEdit, mTabChars, 0, 40);
}

// Writes the members to the settings and reads the monitor boxes just for the points stored with
// their rows. StoreControls must have succeeded before, or older values are saved.
void CCX02PPageFullScreen::OnOK()
{
    TCXPrefs& p = mPrefs;
    p.fsSongsPerPage = mTwo ? 2 : 1;
    p.marginHorzPercent = mMarginHorz;
    p.marginVertPercent = mMarginVert;
    p.tabCharsPercent = mTabChars;
    p.colorBackground = mBackground;
    p.blankBetweenSongs = mBlankBetween;
    p.blankFirst = mBlankFirst;
    p.blankLast = mBlankLast;
    p.showArrows = mArrows;
    p.startFromSelected = mFromSelected;
    p.mouseClickControl = mMouse;
    p.backgroundPicture = mPicture.toStdWString();
    p.slideProjector = mProjector;
    p.transition = mTransition;
    p.transitionTime = mTransitionTime;
    p.fsFooter = mFooter.toStdWString();
    std::memcpy(p.fsFonts, mFonts, sizeof mFonts);
    std::memcpy(p.fsColors, mColors, sizeof mColors);
    // Stays (0, 0) when no monitor is selected, and that point is then saved.
    QPoint origin;
    if (mMonitorIndex >= 0 && mMonitorIndex < mMonitorBox->count())
        origin = mMonitorBox->itemData(mMonitorIndex).toPoint();
    // The corner lies inside its own work area, so FillMonitors finds the same screen again while
    // the arrangement is unchanged: an area starting at (1920, 0) is saved as 1920 and 0.
    p.originX = origin.x();
    p.originY = origin.y();
    QPoint stageOrigin;
    if (mStageMonitorIndex >= 0 && mStageMonitorIndex < mStageMonitorBox->count())
        stageOrigin = mStageMonitorBox->itemData(mStageMonitorIndex).toPoint();
    p.stageView = mStage;
    // Saved even when the stage view is off, so the choice of monitor is still there when it is
    // switched on.
    p.stageOriginX = stageOrigin.x();
    p.stageOriginY = stageOrigin.y();
    p.audienceChords = mAudienceChords;
    p.keysNext = mKeysNext.toStdWString();
    p.keysPrevious = mKeysPrevious.toStdWString();
    p.autoFit = mAutoFit;
    p.autoFitMinPoints = mAutoFitMin;
    p.instantPerformanceView = mInstantPerformance;
}

// The dialog works on copies in the request. They come back into the members just when EditFonts
// returns true, so cancelling changes nothing.
void CCX02PPageFullScreen::SetFonts()
{
    TFontsRequest request;
    request.caption = CxString(CxStr::kFontSettingsTitle).arg(CxString(CxStr::kFullScreenTab));
    request.copyLabel = CxString(CxStr::kCopyFontSettings).arg(CxString(CxStr::kPrinterTab));
    // Without a source to copy from, the request carries a null pointer.
    request.copySources = mCopySource ? mCopySource() : nullptr;
    // Passed in but not copied back; the background has its own button.
    request.background = mBackground;
    std::memcpy(request.fonts, mFonts, sizeof mFonts);
    std::memcpy(request.colors, mColors, sizeof mColors);
    if (mPrompts.EditFonts(this, request)) {
        std::memcpy(mFonts, request.fonts, sizeof mFonts);
        std::memcpy(mColors, request.colors, sizeof mColors);
    }
}

// Starts from the normal font's colour and gives the chosen one to every entry, which replaces all
// individual colours. An empty result means that nothing was chosen, and the colours stay.
void CCX02PPageFullScreen::SetAllFontsColor()
{
    if (const auto color = mPrompts.ChooseColor(this, mColors[kFontNormal])) {
        for (COLORREF& c : mColors)
            c = *color;
    }
}

void CCX02PPageFullScreen::SetBackgroundColor()
{
    // Changes just the member; the settings get the colour in OnOK.
    if (const auto color = mPrompts.ChooseColor(this, mBackground))
        mBackground = *color;
}

// Stores the controls first because LoadControls at the end rewrites them all; without that step,
// unsaved entries elsewhere on the page would be lost. A number that cannot be read ends the
// function before the file prompt appears.
void CCX02PPageFullScreen::BrowsePicture()
{
    if (!StoreControls())
        return;
    if (const auto file = mPrompts.ChooseFile(this, CxString(CxStr::kImageFilesFilter))) {
        // Replaces the text StoreControls has just taken from the picture box. A cancelled prompt
        // leaves that text in place.
        mPicture = *file;
        LoadControls();
    }
}
