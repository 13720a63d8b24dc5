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
    int index = 0;
    while (index < box->count() && QString::compare(box->itemText(index), text, Qt::CaseInsensitive) <= 0)
        ++index;
    box->insertItem(index, text, data);
    return index;
}

// Some platforms give a screen no name; the list still needs a text for it.
QString ScreenName(const QScreen* screen, int order)
{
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

    m_two = prefs.fsSongsPerPage == 2;
    m_blankFirst = prefs.blankFirst;
    m_blankBetween = prefs.blankBetweenSongs;
    m_blankLast = prefs.blankLast;
    m_projector = prefs.slideProjector;
    m_mouse = prefs.mouseClickControl;
    m_arrows = prefs.showArrows;
    m_fromSelected = prefs.startFromSelected;
    m_transition = prefs.transition;
    m_transitionTime = prefs.transitionTime;
    m_marginHorz = prefs.marginHorzPercent;
    m_marginVert = prefs.marginVertPercent;
    m_tabChars = prefs.tabCharsPercent;
    m_picture = WString(prefs.backgroundPicture);
    m_footer = WString(prefs.fsFooter);
    m_background = prefs.colorBackground;
    std::memcpy(m_fonts, prefs.fsFonts, sizeof m_fonts);
    std::memcpy(m_colors, prefs.fsColors, sizeof m_colors);
    m_stage = prefs.stageView;
    m_audienceChords = prefs.audienceChords;
    m_keysNext = WString(prefs.keysNext);
    m_keysPrevious = WString(prefs.keysPrevious);
    m_autoFit = prefs.autoFit;
    m_autoFitMin = prefs.autoFitMinPoints;
    m_instantPerformance = prefs.instantPerformanceView;

    m_oneColumn = Named(new QRadioButton(tr("One"), this), 1009);
    m_twoColumns = Named(new QRadioButton(tr("Two"), this), 1010);
    m_blankFirstBox = Named(new QCheckBox(tr("&Start with blank slide"), this), 1106);
    m_blankBetweenBox = Named(new QCheckBox(tr("&Insert blank slide between songs"), this), 1112);
    m_blankLastBox = Named(new QCheckBox(tr("&End with blank slide"), this), 1107);
    m_projectorBox = Named(new QCheckBox(tr("Slide pro&jector-like blank between slides"), this), 1120);
    m_mouseBox = Named(new QCheckBox(tr("&Mouse-click control ( <-L R-> )"), this), 1195);
    m_arrowsBox = Named(new QCheckBox(tr("Sho&w control icons"), this), 1109);
    m_fromSelectedBox = Named(new QCheckBox(tr("Start slideshow from the se&lected song"), this), 1115);
    m_monitorBox = Named(new QComboBox(this), 1121);
    m_transitionBox = Named(new QComboBox(this), 1118);
    m_transitionTimeEdit = Named(new QLineEdit(this), 1119);
    m_marginHorzEdit = Named(new QLineEdit(this), 1105);
    m_marginVertEdit = Named(new QLineEdit(this), 1111);
    m_tabCharsEdit = Named(new QLineEdit(this), 1027);
    m_pictureEdit = Named(new QLineEdit(this), 1029);
    auto* browse = Named(new QPushButton(tr("Br&owse..."), this), 1117);
    m_footerBox = Named(new QComboBox(this), 1183);
    m_footerBox->setEditable(true);
    m_footerBox->setInsertPolicy(QComboBox::NoInsert);
    m_footerBox->setMinimumContentsLength(24);
    FillFormatList(m_footerBox, {QString(), QStringLiteral("%l%T %r%A"), QStringLiteral("%l%A %r%G")},
                   m_footer);
    auto* help = Named(new QPushButton(tr("Help"), this), 1186);
    auto* fonts = Named(new QPushButton(tr("Set &Fonts..."), this), 1129);
    auto* allColors = Named(new QPushButton(tr("Set All Fonts' Color"), this), 1108);
    auto* background = Named(new QPushButton(tr("Set &Background Color"), this), 1103);
    m_stageBox = Named(new QCheckBox(tr("Sta&ge view for the musicians on monitor:"), this), 1301);
    m_stageMonitorBox = Named(new QComboBox(this), 1302);
    m_audienceChordsBox = Named(new QCheckBox(tr("Chor&ds on the audience screen"), this), 1303);
    m_keysNextEdit = Named(new QLineEdit(this), 1304);
    m_keysPreviousEdit = Named(new QLineEdit(this), 1305);
    m_autoFitBox = Named(new QCheckBox(tr("A&uto-fit each song, down to"), this), 1306);
    m_autoFitMinBox = Named(new QSpinBox(this), 1307);
    m_autoFitMinBox->setRange(6, 96);
    m_autoFitMinBox->setSuffix(tr(" points"));
    m_instantPerformanceBox =
        Named(new QCheckBox(tr("Instant Full Scree&n opens the performance view"), this), 1308);
    const QString keysHelp = tr("Keys separated by \"; \", for example: PgDown; Right; Space");
    m_keysNextEdit->setToolTip(keysHelp);
    m_keysPreviousEdit->setToolTip(keysHelp);
    for (QLineEdit* edit : {m_transitionTimeEdit, m_marginHorzEdit, m_marginVertEdit, m_tabCharsEdit})
        edit->setMaximumWidth(50);
    m_monitorIndex = FillMonitors(m_monitorBox, QPoint(m_prefs.originX, m_prefs.originY));
    m_stageMonitorIndex = FillMonitors(m_stageMonitorBox, QPoint(m_prefs.stageOriginX, m_prefs.stageOriginY));
    FillTransitions();

    auto* columns = new QHBoxLayout;
    columns->addWidget(Buddy(tr("&Columns per slide:"), m_oneColumn));
    columns->addWidget(m_oneColumn);
    columns->addWidget(m_twoColumns);
    columns->addStretch();

    auto* checks = new QGridLayout;
    checks->addWidget(m_blankFirstBox, 0, 0);
    checks->addWidget(m_blankBetweenBox, 1, 0);
    checks->addWidget(m_blankLastBox, 2, 0);
    checks->addWidget(m_projectorBox, 3, 0);
    checks->addWidget(m_mouseBox, 0, 1);
    checks->addWidget(m_arrowsBox, 1, 1);
    checks->addWidget(m_fromSelectedBox, 2, 1);

    auto* show = new QGridLayout;
    show->addWidget(Buddy(tr("Displa&y on monitor:"), m_monitorBox), 0, 0);
    show->addWidget(m_monitorBox, 0, 1, 1, 3);
    show->addWidget(Buddy(tr("Use &transition effect:"), m_transitionBox), 1, 0);
    show->addWidget(m_transitionBox, 1, 1);
    show->addWidget(Buddy(tr("length in seconds:"), m_transitionTimeEdit), 1, 2);
    show->addWidget(m_transitionTimeEdit, 1, 3);
    show->setColumnStretch(4, 1);

    auto* margins = new QHBoxLayout;
    margins->addWidget(new QLabel(tr("Margins (percent):"), this));
    margins->addWidget(Buddy(tr("Hori&zontal"), m_marginHorzEdit));
    margins->addWidget(m_marginHorzEdit);
    margins->addWidget(Buddy(tr("&Vertical"), m_marginVertEdit));
    margins->addWidget(m_marginVertEdit);
    margins->addSpacing(16);
    margins->addWidget(Buddy(tr("Tab ch&aracters:"), m_tabCharsEdit));
    margins->addWidget(m_tabCharsEdit);
    margins->addStretch();

    auto* files = new QGridLayout;
    files->addWidget(Buddy(tr("Background &picture:"), m_pictureEdit), 0, 0);
    files->addWidget(m_pictureEdit, 0, 1);
    files->addWidget(browse, 0, 2);
    files->addWidget(Buddy(tr("Foote&r:"), m_footerBox), 1, 0);
    files->addWidget(m_footerBox, 1, 1);
    files->addWidget(help, 1, 2);
    files->setColumnStretch(1, 1);

    auto* stage = new QGridLayout;
    stage->addWidget(m_stageBox, 0, 0);
    stage->addWidget(m_stageMonitorBox, 0, 1, 1, 2);
    stage->addWidget(m_audienceChordsBox, 1, 0, 1, 3);
    stage->addWidget(Buddy(tr("Ne&xt slide keys:"), m_keysNextEdit), 2, 0);
    stage->addWidget(m_keysNextEdit, 2, 1, 1, 2);
    stage->addWidget(Buddy(tr("Previous slide &keys:"), m_keysPreviousEdit), 3, 0);
    stage->addWidget(m_keysPreviousEdit, 3, 1, 1, 2);
    stage->addWidget(m_autoFitBox, 4, 0);
    stage->addWidget(m_autoFitMinBox, 4, 1);
    stage->addWidget(m_instantPerformanceBox, 5, 0, 1, 3);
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
    connect(help, &QPushButton::clicked, this, [this] { m_prompts.ShowHelpDocument(this, 4202); });
    connect(fonts, &QPushButton::clicked, this, &CCX02PPageFullScreen::SetFonts);
    connect(allColors, &QPushButton::clicked, this, &CCX02PPageFullScreen::SetAllFontsColor);
    connect(background, &QPushButton::clicked, this, &CCX02PPageFullScreen::SetBackgroundColor);
    connect(m_stageBox, &QCheckBox::toggled, m_stageMonitorBox, &QWidget::setEnabled);
    connect(m_autoFitBox, &QCheckBox::toggled, m_autoFitMinBox, &QWidget::setEnabled);
}

int CCX02PPageFullScreen::FillMonitors(QComboBox* box, QPoint origin)
{
    constexpr int kOrderRole = Qt::UserRole + 1;
    const QScreen* primary = QGuiApplication::primaryScreen();
    int selected = -1;
    int order = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QString name = ScreenName(screen, order);
        const QString text = screen == primary ? CxString(CxStr::kPrimaryDisplay).arg(name) : name;
        const QRect work = screen->availableGeometry();
        const int index = SortedInsert(box, text, work.topLeft());
        box->setItemData(index, order, kOrderRole);
        // Of several work areas that hold "Origin", the last one listed wins.
        if (work.contains(origin))
            selected = order;
        ++order;
    }
    return selected < 0 ? -1 : box->findData(selected, kOrderRole);
}

void CCX02PPageFullScreen::FillTransitions()
{
    // Qt blends on every system, so "Alpha blend" is always offered.
    const struct
    {
        int string;
        int value;
    } transitions[] = {{CxStr::kTransitionNone, 0},
                       {CxStr::kTransitionBlend, 1},
                       {CxStr::kTransitionWipeRight, 3},
                       {CxStr::kTransitionWipeDown, 4},
                       {CxStr::kTransitionWipeDiagonal, 2}};
    for (const auto& t : transitions)
        SortedInsert(m_transitionBox, CxString(t.string), t.value);
}

void CCX02PPageFullScreen::LoadControls()
{
    (m_two ? m_twoColumns : m_oneColumn)->setChecked(true);
    m_blankFirstBox->setChecked(m_blankFirst);
    m_blankBetweenBox->setChecked(m_blankBetween);
    m_blankLastBox->setChecked(m_blankLast);
    m_projectorBox->setChecked(m_projector);
    m_mouseBox->setChecked(m_mouse);
    m_arrowsBox->setChecked(m_arrows);
    m_fromSelectedBox->setChecked(m_fromSelected);
    m_monitorBox->setCurrentIndex(m_monitorIndex);
    m_transitionBox->setCurrentIndex(m_transitionBox->findData(m_transition));
    ShowFloat(m_transitionTimeEdit, m_transitionTime);
    m_marginHorzEdit->setText(QString::number(m_marginHorz));
    m_marginVertEdit->setText(QString::number(m_marginVert));
    m_tabCharsEdit->setText(QString::number(m_tabChars));
    m_pictureEdit->setText(m_picture);
    m_footerBox->setEditText(m_footer);
    m_stageBox->setChecked(m_stage);
    m_stageMonitorBox->setCurrentIndex(m_stageMonitorIndex);
    m_stageMonitorBox->setEnabled(m_stage);
    m_audienceChordsBox->setChecked(m_audienceChords);
    m_keysNextEdit->setText(m_keysNext);
    m_keysPreviousEdit->setText(m_keysPrevious);
    m_autoFitBox->setChecked(m_autoFit);
    m_autoFitMinBox->setValue(m_autoFitMin);
    m_autoFitMinBox->setEnabled(m_autoFit);
    m_instantPerformanceBox->setChecked(m_instantPerformance);
}

bool CCX02PPageFullScreen::StoreControls()
{
    m_two = m_twoColumns->isChecked();
    m_blankFirst = m_blankFirstBox->isChecked();
    m_blankBetween = m_blankBetweenBox->isChecked();
    m_blankLast = m_blankLastBox->isChecked();
    m_projector = m_projectorBox->isChecked();
    m_mouse = m_mouseBox->isChecked();
    m_arrows = m_arrowsBox->isChecked();
    m_fromSelected = m_fromSelectedBox->isChecked();
    m_monitorIndex = m_monitorBox->currentIndex();
    // A stored transition the list does not offer stays as it is.
    if (m_transitionBox->currentIndex() >= 0)
        m_transition = m_transitionBox->currentData().toInt();
    m_picture = m_pictureEdit->text();
    m_footer = m_footerBox->currentText();
    m_stage = m_stageBox->isChecked();
    m_stageMonitorIndex = m_stageMonitorBox->currentIndex();
    m_audienceChords = m_audienceChordsBox->isChecked();
    m_keysNext = m_keysNextEdit->text();
    m_keysPrevious = m_keysPreviousEdit->text();
    m_autoFit = m_autoFitBox->isChecked();
    m_autoFitMin = m_autoFitMinBox->value();
    m_instantPerformance = m_instantPerformanceBox->isChecked();
    return ReadFloat(m_transitionTimeEdit, m_transitionTime, 0, 10) &&
           ReadByte(m_marginHorzEdit, m_marginHorz, 0, 40) &&
           ReadByte(m_marginVertEdit, m_marginVert, 0, 40) && ReadByte(m_tabCharsEdit, m_tabChars, 0, 40);
}

void CCX02PPageFullScreen::OnOK()
{
    TCXPrefs& p = m_prefs;
    p.fsSongsPerPage = m_two ? 2 : 1;
    p.marginHorzPercent = m_marginHorz;
    p.marginVertPercent = m_marginVert;
    p.tabCharsPercent = m_tabChars;
    p.colorBackground = m_background;
    p.blankBetweenSongs = m_blankBetween;
    p.blankFirst = m_blankFirst;
    p.blankLast = m_blankLast;
    p.showArrows = m_arrows;
    p.startFromSelected = m_fromSelected;
    p.mouseClickControl = m_mouse;
    p.backgroundPicture = m_picture.toStdWString();
    p.slideProjector = m_projector;
    p.transition = m_transition;
    p.transitionTime = m_transitionTime;
    p.fsFooter = m_footer.toStdWString();
    std::memcpy(p.fsFonts, m_fonts, sizeof m_fonts);
    std::memcpy(p.fsColors, m_colors, sizeof m_colors);
    QPoint origin;
    if (m_monitorIndex >= 0 && m_monitorIndex < m_monitorBox->count())
        origin = m_monitorBox->itemData(m_monitorIndex).toPoint();
    p.originX = origin.x();
    p.originY = origin.y();
    QPoint stageOrigin;
    if (m_stageMonitorIndex >= 0 && m_stageMonitorIndex < m_stageMonitorBox->count())
        stageOrigin = m_stageMonitorBox->itemData(m_stageMonitorIndex).toPoint();
    p.stageView = m_stage;
    p.stageOriginX = stageOrigin.x();
    p.stageOriginY = stageOrigin.y();
    p.audienceChords = m_audienceChords;
    p.keysNext = m_keysNext.toStdWString();
    p.keysPrevious = m_keysPrevious.toStdWString();
    p.autoFit = m_autoFit;
    p.autoFitMinPoints = m_autoFitMin;
    p.instantPerformanceView = m_instantPerformance;
}

void CCX02PPageFullScreen::SetFonts()
{
    TFontsRequest request;
    request.caption = CxString(CxStr::kFontSettingsTitle).arg(CxString(CxStr::kFullScreenTab));
    request.copyLabel = CxString(CxStr::kCopyFontSettings).arg(CxString(CxStr::kPrinterTab));
    request.copySources = m_copySource ? m_copySource() : nullptr;
    request.background = m_background;
    std::memcpy(request.fonts, m_fonts, sizeof m_fonts);
    std::memcpy(request.colors, m_colors, sizeof m_colors);
    if (m_prompts.EditFonts(this, request)) {
        std::memcpy(m_fonts, request.fonts, sizeof m_fonts);
        std::memcpy(m_colors, request.colors, sizeof m_colors);
    }
}

void CCX02PPageFullScreen::SetAllFontsColor()
{
    if (const auto color = m_prompts.ChooseColor(this, m_colors[kFontNormal])) {
        for (COLORREF& c : m_colors)
            c = *color;
    }
}

void CCX02PPageFullScreen::SetBackgroundColor()
{
    if (const auto color = m_prompts.ChooseColor(this, m_background))
        m_background = *color;
}

void CCX02PPageFullScreen::BrowsePicture()
{
    if (!StoreControls())
        return;
    if (const auto file = m_prompts.ChooseFile(this, CxString(CxStr::kImageFilesFilter))) {
        m_picture = *file;
        LoadControls();
    }
}
