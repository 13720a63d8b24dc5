#include "options/OptionsChordsPage.h"

#include "settings/StringTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CCX02PPageChords::CCX02PPageChords(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent)
    : CCX02PropertyPage(prefs, prompts, parent)
{
    setObjectName(QStringLiteral("165"));

    m_printChords = prefs.printChords;
    m_printGrids = prefs.printGrids;
    m_ukuleleMode = prefs.ukuleleMode;
    m_onlyFriendly = !prefs.printUnfriendlyGrids;
    m_friendlyKeys = WString(prefs.GetDataValue(kKeyKeysFriendlyGrids));
    m_noGrids = WString(prefs.GetDataValue(kKeyChordsNoGrids));
    m_gridMin = prefs.gridMinInches;
    m_gridMax = prefs.gridMaxInches;
    m_gridSpace = prefs.gridSpacingInches;
    TakeUnits(Lengths());
    m_doReMi = prefs.doReMi;
    m_useCapo = prefs.useCapo;
    m_maxCapo = prefs.maxCapo;

    m_printChordsBox = Named(new QCheckBox(tr("&Print chords and instrumental comments"), this), 1013);
    m_printGridsBox = Named(new QCheckBox(tr("Print &guitar grids"), this), 1014);
    m_guitar = Named(new QRadioButton(tr("Guita&r mode"), this), 1156);
    m_ukulele = Named(new QRadioButton(tr("&Ukulele mode"), this), 1018);
    m_friendlyBox =
        Named(new QCheckBox(tr("Print grids only for these \"&friendly\" key signatures:"), this), 1017);
    m_friendlyKeysEdit = Named(new QLineEdit(this), 1141);
    m_friendlyKeysEdit->setEnabled(false);
    m_noGridsEdit = Named(new QLineEdit(this), 1143);
    m_gridMinEdit = Named(new QLineEdit(this), 1200);
    m_gridMaxEdit = Named(new QLineEdit(this), 1199);
    m_gridSpaceEdit = Named(new QLineEdit(this), 1198);
    m_unitLabel = Named(new QLabel(this), 1201);
    m_doReMiBox = Named(new QCheckBox(tr("Convert chor&ds to do-re-mi"), this), 1016);
    m_useCapoBox = Named(new QCheckBox(tr("Use &capo for key signatures and transposing"), this), 1015);
    m_maxCapoEdit = Named(new QLineEdit(this), 1144);
    auto* customChords = Named(new QPushButton(tr("&Edit custom chords"), this), 1145);
    for (QLineEdit* edit : {m_gridMinEdit, m_gridMaxEdit, m_gridSpaceEdit, m_maxCapoEdit})
        edit->setMaximumWidth(60);

    auto* chords = new QGridLayout;
    chords->setColumnMinimumWidth(0, 20);
    chords->addWidget(m_printChordsBox, 0, 0, 1, 3);
    chords->addWidget(m_printGridsBox, 1, 1);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_guitar);
    modes->addWidget(m_ukulele);
    modes->addStretch();
    chords->addLayout(modes, 1, 2);
    chords->addWidget(m_friendlyBox, 2, 1, 1, 2);
    chords->addWidget(m_friendlyKeysEdit, 3, 1, 1, 2);
    chords->addWidget(Buddy(tr("Never print grids for chords:"), m_noGridsEdit), 4, 1, 1, 2);
    chords->addWidget(m_noGridsEdit, 5, 1, 1, 2);
    chords->addWidget(m_doReMiBox, 6, 1, 1, 2);

    auto* grid = new QHBoxLayout;
    grid->addWidget(Buddy(tr("Grid Size Min:"), m_gridMinEdit));
    grid->addWidget(m_gridMinEdit);
    grid->addWidget(Buddy(tr("Max:"), m_gridMaxEdit));
    grid->addWidget(m_gridMaxEdit);
    grid->addWidget(Buddy(tr("Space:"), m_gridSpaceEdit));
    grid->addWidget(m_gridSpaceEdit);
    grid->addWidget(m_unitLabel);
    grid->addStretch();

    auto* capo = new QGridLayout;
    capo->setColumnMinimumWidth(0, 20);
    capo->addWidget(m_useCapoBox, 0, 0, 1, 3);
    capo->addWidget(Buddy(tr("When transposing, place capo no higher than fre&t:"), m_maxCapoEdit), 1, 1);
    capo->addWidget(m_maxCapoEdit, 1, 2);
    capo->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(customChords);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(chords);
    layout->addLayout(grid);
    layout->addLayout(capo);
    layout->addLayout(buttons);
    layout->addStretch();

    // Tab order follows the page from top to bottom.
    setTabOrder(m_printChordsBox, m_printGridsBox);
    setTabOrder(m_printGridsBox, m_guitar);
    setTabOrder(m_guitar, m_ukulele);
    setTabOrder(m_ukulele, m_friendlyBox);
    setTabOrder(m_friendlyBox, m_noGridsEdit);
    setTabOrder(m_noGridsEdit, m_doReMiBox);
    setTabOrder(m_doReMiBox, m_gridMinEdit);
    setTabOrder(m_gridMinEdit, m_gridMaxEdit);
    setTabOrder(m_gridMaxEdit, m_gridSpaceEdit);
    setTabOrder(m_gridSpaceEdit, m_useCapoBox);
    setTabOrder(m_useCapoBox, m_maxCapoEdit);
    setTabOrder(m_maxCapoEdit, customChords);

    connect(m_printChordsBox, &QCheckBox::toggled, this, &CCX02PPageChords::UpdateEnabling);
    connect(m_useCapoBox, &QCheckBox::toggled, this, &CCX02PPageChords::UpdateEnabling);
    connect(customChords, &QPushButton::clicked, this, &CCX02PPageChords::EditCustomChords);
}

void CCX02PPageChords::OnSetActive()
{
    m_unitLabel->setText(CxString(m_prefs.units ? CxStr::kMillimetres : CxStr::kInches));
    FollowUnits(Lengths());
    LoadControls();
}

void CCX02PPageChords::UpdateEnabling()
{
    const bool chords = m_printChordsBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_printGridsBox, m_doReMiBox, m_guitar, m_ukulele,
                                                      m_friendlyBox, m_noGridsEdit})
        w->setEnabled(chords);
    m_maxCapoEdit->setEnabled(m_useCapoBox->isChecked());
}

void CCX02PPageChords::LoadControls()
{
    m_printChordsBox->setChecked(m_printChords);
    m_printGridsBox->setChecked(m_printGrids);
    (m_ukuleleMode ? m_ukulele : m_guitar)->setChecked(true);
    m_friendlyBox->setChecked(m_onlyFriendly);
    m_friendlyKeysEdit->setText(m_friendlyKeys);
    m_noGridsEdit->setText(m_noGrids);
    ShowFloat(m_gridMinEdit, m_gridMin);
    ShowFloat(m_gridMaxEdit, m_gridMax);
    ShowFloat(m_gridSpaceEdit, m_gridSpace);
    m_doReMiBox->setChecked(m_doReMi);
    m_useCapoBox->setChecked(m_useCapo);
    m_maxCapoEdit->setText(QString::number(m_maxCapo));
    UpdateEnabling();
}

bool CCX02PPageChords::StoreControls()
{
    m_printChords = m_printChordsBox->isChecked();
    m_printGrids = m_printGridsBox->isChecked();
    m_ukuleleMode = m_ukulele->isChecked();
    m_onlyFriendly = m_friendlyBox->isChecked();
    m_noGrids = m_noGridsEdit->text();
    m_doReMi = m_doReMiBox->isChecked();
    m_useCapo = m_useCapoBox->isChecked();
    return ReadFloat(m_gridMinEdit, m_gridMin, 0.1, 100) && ReadFloat(m_gridMaxEdit, m_gridMax, 0.1, 100) &&
           ReadFloat(m_gridSpaceEdit, m_gridSpace, 0.1, 100) && ReadInt(m_maxCapoEdit, m_maxCapo);
}

void CCX02PPageChords::OnOK()
{
    TCXPrefs& p = m_prefs;
    p.printChords = m_printChords;
    p.printGrids = m_printGrids;
    p.doReMi = m_doReMi;
    p.printUnfriendlyGrids = !m_onlyFriendly;
    p.ukuleleMode = m_ukuleleMode;
    p.SetDataValue(kKeyChordsNoGrids, m_noGrids.toStdWString());
    p.useCapo = m_useCapo;
    if (m_maxCapo < 1 || m_maxCapo > 15)
        m_maxCapo = 7;
    p.maxCapo = int8_t(m_maxCapo);
    p.gridMinInches = Inches(m_gridMin);
    p.gridMaxInches = Inches(m_gridMax);
    p.gridSpacingInches = Inches(m_gridSpace);
}

void CCX02PPageChords::EditCustomChords()
{
    if (!StoreControls())
        return;
    // The page's own choice decides, not the stored "Ukulele Mode".
    m_prompts.EditCustomChords(this, m_ukulele->isChecked());
}
