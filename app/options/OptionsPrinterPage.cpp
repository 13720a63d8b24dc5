#include "options/OptionsPrinterPage.h"

#include "settings/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

const QStringList& TitlePresets()
{
    static const QStringList presets = {QStringLiteral("%c%t"), QStringLiteral("%l%t"),
                                        QStringLiteral("%c%T"), QStringLiteral("%l%T %?A\"(%A)\"")};
    return presets;
}

const QStringList& SubtitlePresets()
{
    static const QStringList presets = {QString(), QStringLiteral("%c%s"), QStringLiteral("%l%s")};
    return presets;
}

const QStringList& FooterPresets()
{
    static const QStringList presets = {QString(), QStringLiteral("%l%T %cPage %P of %N %r%dM %dj, %dY"),
                                        QStringLiteral("%l%A %r%G")};
    return presets;
}

void DrawArrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::max(1.0, std::hypot(d.x(), d.y()));
    const QPointF u(d.x() / len, d.y() / len);
    const QPointF n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - u * 3.5 + n * 2.5);
    head.lineTo(to - u * 3.5 - n * 2.5);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

void DrawCell(QPainter& p, const QRectF& cell, int number)
{
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(QColor(0xE8, 0xEE, 0xF8));
    p.drawRect(cell);
    p.setPen(Qt::black);
    if (number > 0)
        p.drawText(cell, Qt::AlignCenter, QString::number(number));
}

} // namespace

QPixmap PageLayoutPicture(int position)
{
    QPixmap picture(31, 33);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont font;
    font.setPixelSize(8);
    p.setFont(font);
    // The page: a sheet with a frame and a little shadow.
    const QRectF page(1, 1, 27, 30);
    p.fillRect(page.translated(2, 2), QColor(0xA0, 0xA0, 0xA0));
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(page);
    const QRectF inside = page.adjusted(3, 3, -3, -3);
    const double halfW = (inside.width() - 1) / 2;
    const double halfH = (inside.height() - 1) / 2;
    switch (position) {
    case 0:
        DrawCell(p, inside, 1);
        break;
    case 1:
        DrawCell(p, QRectF(inside.left(), inside.top(), halfW, inside.height()), 1);
        DrawCell(p, QRectF(inside.left() + halfW + 1, inside.top(), halfW, inside.height()), 2);
        break;
    case 2:
        for (int i = 0; i < 4; ++i) {
            const double x = inside.left() + (i % 2) * (halfW + 1);
            const double y = inside.top() + (i / 2) * (halfH + 1);
            DrawCell(p, QRectF(x, y, halfW, halfH), i + 1);
        }
        break;
    case 3: {
        // A column: its number on top, the flow running down below it.
        DrawCell(p, inside, 0);
        p.drawText(QRectF(inside.left(), inside.top() + 1, inside.width(), 9), Qt::AlignCenter,
                   QStringLiteral("1"));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0xC0, 0, 0), 1.2));
        const double x = inside.center().x();
        DrawArrow(p, QPointF(x, inside.top() + 11), QPointF(x, inside.bottom() - 1));
        break;
    }
    default: {
        const QRectF left(inside.left(), inside.top(), halfW, inside.height());
        const QRectF right(inside.left() + halfW + 1, inside.top(), halfW, inside.height());
        DrawCell(p, left, 0);
        DrawCell(p, right, 0);
        p.drawText(QRectF(left.left(), left.top() + 1, left.width(), 9), Qt::AlignCenter,
                   QStringLiteral("1"));
        p.drawText(QRectF(right.left(), right.top() + 1, right.width(), 9), Qt::AlignCenter,
                   QStringLiteral("2"));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0xC0, 0, 0), 1.2));
        // Down the first column, across to the top of the second, down again.
        const double x1 = left.center().x();
        const double x2 = right.center().x();
        const double top = left.top() + 11;
        const double bottom = left.bottom() - 1;
        p.drawLine(QPointF(x1, top), QPointF(x1, bottom));
        p.drawLine(QPointF(x1, bottom), QPointF(x2, top));
        DrawArrow(p, QPointF(x2, top), QPointF(x2, bottom));
        break;
    }
    }
    return picture;
}

CCX02PPagePrinter::CCX02PPagePrinter(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent)
    : CCX02PropertyPage(prefs, prompts, parent)
{
    setObjectName(QStringLiteral("146"));

    const int32_t* layout =
        std::find(std::begin(kPageLayoutValues), std::end(kPageLayoutValues), prefs.songsPerPage);
    m_layoutPosition =
        layout == std::end(kPageLayoutValues) ? 0 : int(layout - std::begin(kPageLayoutValues));
    m_npp = prefs.nppBetweenSongs;
    m_markChorus = prefs.markChorus;
    m_overflowMode = prefs.printOverflowTitle;
    m_overflow = m_overflowMode != kOverflowTitleNone;
    m_wrapTitles = prefs.wrapTitles;
    m_lyricSpacing = prefs.lyricSpacingLines;
    m_chordSpacing = prefs.chordSpacingLines;
    m_margins[0] = prefs.marginTopInches;
    m_margins[1] = prefs.marginBottomInches;
    m_margins[2] = prefs.marginLeftInches;
    m_margins[3] = prefs.marginRightInches;
    m_columnSpacing = prefs.columnSpacingInches;
    m_columnSpacing2nd = prefs.columnSpacing2ndInches;
    m_tabChars = prefs.tabCharsInches;
    TakeUnits(Lengths());
    std::memcpy(m_fonts, prefs.printerFonts, sizeof m_fonts);
    std::memcpy(m_colors, prefs.printerColors, sizeof m_colors);
    m_titleFormat = WString(prefs.GetDataValue(kKeyFormatTitle));
    m_subtitleFormat = WString(prefs.GetDataValue(kKeyFormatSubtitle));
    m_footer = WString(prefs.footer);
    m_physical = prefs.numberPhysicalPagesOnly;

    m_layoutBox = Named(new QComboBox(this), 1122);
    m_layoutBox->setIconSize(QSize(31, 33));
    for (int i = 0; i < 5; ++i) {
        QIcon icon;
        const QPixmap picture = PageLayoutPicture(i);
        icon.addPixmap(picture, QIcon::Normal);
        icon.addPixmap(picture, QIcon::Selected);
        icon.addPixmap(picture, QIcon::Active);
        m_layoutBox->addItem(icon, CxString(CxStr::kFirstLayout + i));
    }
    m_nppBox = Named(new QCheckBox(tr("&Always start songs on a new physical page"), this), 1155);
    m_markChorusBox = Named(new QComboBox(this), 1139);
    for (int id = CxStr::kFirstMarking; id <= CxStr::kLastMarking; ++id)
        m_markChorusBox->addItem(CxString(id));
    m_overflowBox = Named(new QCheckBox(tr("&Repeat song title on songs that overflow"), this), 1116);
    m_wrapTitlesBox = Named(new QCheckBox(tr("&Wrap long titles instead of reducing them"), this), 1140);
    m_lyricSpacingEdit = Named(new QLineEdit(this), 1021);
    m_chordSpacingEdit = Named(new QLineEdit(this), 1022);
    m_marginsLabel = Named(new QLabel(this), 1160);
    const int marginIds[4] = {1023, 1024, 1025, 1026};
    for (int i = 0; i < 4; ++i)
        m_marginEdits[i] = Named(new QLineEdit(this), marginIds[i]);
    m_columnSpacingEdit = Named(new QLineEdit(this), 1030);
    m_columnSpacing2ndEdit = Named(new QLineEdit(this), 1123);
    m_tabCharsEdit = Named(new QLineEdit(this), 1027);
    m_tabUnitLabel = Named(new QLabel(this), 1181);
    auto* fontsButton = Named(new QPushButton(tr("Set &Fonts..."), this), 1129);
    m_titleBox = Named(new QComboBox(this), 1185);
    m_subtitleBox = Named(new QComboBox(this), 1184);
    m_footerBox = Named(new QComboBox(this), 1183);
    for (QComboBox* box : {m_titleBox, m_subtitleBox, m_footerBox}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(28);
    }
    FillFormatList(m_titleBox, TitlePresets(), m_titleFormat);
    FillFormatList(m_subtitleBox, SubtitlePresets(), m_subtitleFormat);
    FillFormatList(m_footerBox, FooterPresets(), m_footer);
    auto* helpButton = Named(new QPushButton(tr("Help"), this), 1186);
    m_physicalBox = Named(new QCheckBox(tr("Physical page numbering only"), this), 1124);

    for (QLineEdit* edit :
         {m_lyricSpacingEdit, m_chordSpacingEdit, m_marginEdits[0], m_marginEdits[1], m_marginEdits[2],
          m_marginEdits[3], m_columnSpacingEdit, m_columnSpacing2ndEdit, m_tabCharsEdit})
        edit->setMaximumWidth(60);

    auto* upper = new QGridLayout;
    upper->addWidget(Buddy(tr("&Page layout:"), m_layoutBox), 0, 0);
    upper->addWidget(m_layoutBox, 0, 1, 1, 3);
    upper->addWidget(m_nppBox, 1, 0, 1, 4);
    upper->addWidget(Buddy(tr("&Mark chorus with:"), m_markChorusBox), 2, 0);
    upper->addWidget(m_markChorusBox, 2, 1, 1, 3);
    upper->addWidget(m_overflowBox, 3, 0, 1, 4);
    upper->addWidget(m_wrapTitlesBox, 4, 0, 1, 4);
    upper->addWidget(Buddy(tr("&Normal line spacing:"), m_lyricSpacingEdit), 5, 0);
    upper->addWidget(m_lyricSpacingEdit, 5, 1);
    upper->addWidget(Buddy(tr("&Chord line spacing:"), m_chordSpacingEdit), 5, 2);
    upper->addWidget(m_chordSpacingEdit, 5, 3);
    upper->setColumnStretch(4, 1);

    auto* margins = new QGridLayout;
    margins->addWidget(m_marginsLabel, 0, 0, 2, 1);
    margins->addWidget(Buddy(tr("&Top"), m_marginEdits[0]), 0, 1);
    margins->addWidget(m_marginEdits[0], 0, 2);
    margins->addWidget(Buddy(tr("Bottom"), m_marginEdits[1]), 0, 3);
    margins->addWidget(m_marginEdits[1], 0, 4);
    margins->addWidget(Buddy(tr("Left"), m_marginEdits[2]), 1, 1);
    margins->addWidget(m_marginEdits[2], 1, 2);
    margins->addWidget(Buddy(tr("Right"), m_marginEdits[3]), 1, 3);
    margins->addWidget(m_marginEdits[3], 1, 4);
    margins->setColumnStretch(5, 1);

    auto* spacing = new QGridLayout;
    spacing->addWidget(Buddy(tr("Space between co&lumns:"), m_columnSpacingEdit), 0, 0);
    spacing->addWidget(m_columnSpacingEdit, 0, 1);
    spacing->addWidget(Buddy(tr("Additional left margin (for &2 discrete cells):"), m_columnSpacing2ndEdit),
                       1, 0);
    spacing->addWidget(m_columnSpacing2ndEdit, 1, 1);
    spacing->addWidget(Buddy(tr("Ta&b characters:"), m_tabCharsEdit), 2, 0);
    spacing->addWidget(m_tabCharsEdit, 2, 1);
    spacing->addWidget(m_tabUnitLabel, 2, 2);
    spacing->setColumnStretch(3, 1);

    auto* formatsBox = new QGroupBox(tr("Formats"), this);
    auto* formats = new QGridLayout(formatsBox);
    formats->addWidget(Buddy(tr("Title:"), m_titleBox), 0, 0);
    formats->addWidget(m_titleBox, 0, 1);
    formats->addWidget(Buddy(tr("Subtitle:"), m_subtitleBox), 1, 0);
    formats->addWidget(m_subtitleBox, 1, 1);
    formats->addWidget(Buddy(tr("F&ooter:"), m_footerBox), 2, 0);
    formats->addWidget(m_footerBox, 2, 1);
    formats->addWidget(helpButton, 0, 2);
    formats->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_physicalBox);
    bottom->addStretch();
    bottom->addWidget(fontsButton);

    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(upper);
    layoutBox->addLayout(margins);
    layoutBox->addLayout(spacing);
    layoutBox->addWidget(formatsBox);
    layoutBox->addLayout(bottom);
    layoutBox->addStretch();

    setTabOrder(m_marginEdits[0], m_marginEdits[1]);
    setTabOrder(m_marginEdits[1], m_marginEdits[2]);
    setTabOrder(m_marginEdits[2], m_marginEdits[3]);
    setTabOrder(m_marginEdits[3], m_columnSpacingEdit);
    setTabOrder(m_columnSpacingEdit, m_columnSpacing2ndEdit);
    setTabOrder(m_columnSpacing2ndEdit, m_tabCharsEdit);
    setTabOrder(m_tabCharsEdit, m_titleBox);
    setTabOrder(m_titleBox, m_subtitleBox);
    setTabOrder(m_subtitleBox, m_footerBox);
    setTabOrder(m_footerBox, helpButton);
    setTabOrder(helpButton, m_physicalBox);
    setTabOrder(m_physicalBox, fontsButton);

    connect(fontsButton, &QPushButton::clicked, this, &CCX02PPagePrinter::SetFonts);
    connect(helpButton, &QPushButton::clicked, this, [this] { m_prompts.ShowHelpDocument(this, 4202); });
}

std::array<float*, 7> CCX02PPagePrinter::Lengths()
{
    return {&m_margins[0],    &m_margins[1],       &m_margins[2], &m_margins[3],
            &m_columnSpacing, &m_columnSpacing2nd, &m_tabChars};
}

void CCX02PPagePrinter::OnSetActive()
{
    m_marginsLabel->setText(CxString(m_prefs.units ? CxStr::kMarginsMm : CxStr::kMarginsInches));
    m_tabUnitLabel->setText(CxString(m_prefs.units ? CxStr::kMillimetres : CxStr::kInches));
    FollowUnits(Lengths());
    LoadControls();
}

void CCX02PPagePrinter::LoadControls()
{
    m_layoutBox->setCurrentIndex(m_layoutPosition);
    m_nppBox->setChecked(m_npp);
    m_markChorusBox->setCurrentIndex(m_markChorus >= 0 && m_markChorus <= 8 ? m_markChorus : -1);
    m_overflowBox->setChecked(m_overflow);
    m_wrapTitlesBox->setChecked(m_wrapTitles);
    ShowFloat(m_lyricSpacingEdit, m_lyricSpacing);
    ShowFloat(m_chordSpacingEdit, m_chordSpacing);
    for (int i = 0; i < 4; ++i)
        ShowFloat(m_marginEdits[i], m_margins[i]);
    ShowFloat(m_columnSpacingEdit, m_columnSpacing);
    ShowFloat(m_columnSpacing2ndEdit, m_columnSpacing2nd);
    ShowFloat(m_tabCharsEdit, m_tabChars);
    m_titleBox->setEditText(m_titleFormat);
    m_subtitleBox->setEditText(m_subtitleFormat);
    m_footerBox->setEditText(m_footer);
    m_physicalBox->setChecked(m_physical);
}

bool CCX02PPagePrinter::StoreControls()
{
    m_layoutPosition = m_layoutBox->currentIndex();
    m_npp = m_nppBox->isChecked();
    if (m_markChorusBox->currentIndex() >= 0)
        m_markChorus = m_markChorusBox->currentIndex();
    m_overflow = m_overflowBox->isChecked();
    m_wrapTitles = m_wrapTitlesBox->isChecked();
    m_titleFormat = m_titleBox->currentText();
    m_subtitleFormat = m_subtitleBox->currentText();
    m_footer = m_footerBox->currentText();
    m_physical = m_physicalBox->isChecked();
    if (!ReadFloat(m_lyricSpacingEdit, m_lyricSpacing) || !ReadFloat(m_chordSpacingEdit, m_chordSpacing))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!ReadFloat(m_marginEdits[i], m_margins[i]))
            return false;
    }
    const double tabMax = m_pageMm ? 200 : 4;
    return ReadFloat(m_columnSpacingEdit, m_columnSpacing) &&
           ReadFloat(m_columnSpacing2ndEdit, m_columnSpacing2nd) &&
           ReadFloat(m_tabCharsEdit, m_tabChars, 0, tabMax);
}

void CCX02PPagePrinter::OnOK()
{
    TCXPrefs& p = m_prefs;
    p.songsPerPage = m_layoutPosition >= 0 && m_layoutPosition < 5 ? kPageLayoutValues[m_layoutPosition] : 1;
    p.markChorus = m_markChorus;
    p.nppBetweenSongs = m_npp;
    if (!m_overflow)
        p.printOverflowTitle = kOverflowTitleNone;
    else if (m_overflowMode != kOverflowTitleLarge)
        p.printOverflowTitle = kOverflowTitleSmall;
    else
        p.printOverflowTitle = kOverflowTitleLarge;
    p.wrapTitles = m_wrapTitles;
    p.chordSpacingLines = m_chordSpacing;
    p.lyricSpacingLines = m_lyricSpacing;
    p.marginTopInches = Inches(m_margins[0]);
    p.marginBottomInches = Inches(m_margins[1]);
    p.marginLeftInches = Inches(m_margins[2]);
    p.marginRightInches = Inches(m_margins[3]);
    p.columnSpacingInches = Inches(m_columnSpacing);
    p.columnSpacing2ndInches = Inches(m_columnSpacing2nd);
    p.tabCharsInches = Inches(m_tabChars);
    p.numberPhysicalPagesOnly = m_physical;
    std::memcpy(p.printerFonts, m_fonts, sizeof m_fonts);
    std::memcpy(p.printerColors, m_colors, sizeof m_colors);
    p.SetDataValue(kKeyFormatTitle, m_titleFormat.toStdWString());
    p.SetDataValue(kKeyFormatSubtitle, m_subtitleFormat.toStdWString());
    p.footer = m_footer.toStdWString();
}

void CCX02PPagePrinter::SetFonts()
{
    TFontsRequest request;
    request.caption = CxString(CxStr::kFontSettingsTitle).arg(CxString(CxStr::kPrinterTab));
    request.copyLabel = CxString(CxStr::kCopyFontSettings).arg(CxString(CxStr::kFullScreenTab));
    request.copySources = m_copySource ? m_copySource() : nullptr;
    std::memcpy(request.fonts, m_fonts, sizeof m_fonts);
    std::memcpy(request.colors, m_colors, sizeof m_colors);
    if (m_prompts.EditFonts(this, request)) {
        std::memcpy(m_fonts, request.fonts, sizeof m_fonts);
        std::memcpy(m_colors, request.colors, sizeof m_colors);
    }
}
