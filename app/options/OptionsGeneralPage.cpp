#include "options/OptionsGeneralPage.h"

#include "settings/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CCX02PPageGeneral::CCX02PPageGeneral(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent)
    : CCX02PropertyPage(prefs, prompts, parent)
{
    setObjectName(QStringLiteral("145"));

    // Working copies.
    m_output = prefs.output;
    m_unitsMm = prefs.units;
    m_reorder = prefs.reorderTitlesAAnThe;
    m_printToc = prefs.printTableOfContents;
    m_tocText = WString(prefs.tocHeading);
    m_tocNumbers = prefs.tableOfContentsPageNumbering;
    m_tocNpp = prefs.tableOfContentsNpp;
    m_autoNumber = prefs.autoNumberSongs;
    m_editor = WString(prefs.songEditor);
    m_songsPath = WString(prefs.songsPath.Text());
    m_recurse = prefs.songsPathRecurse;
    m_utf8 = prefs.songEncoding == L"UTF-8";
    m_miniPreview = prefs.miniPreview;
    m_updateCheck = prefs.GetDataValue(kKeyRemindUpdateCheck) != L"no";

    // Controls.
    auto* outputBox = new QGroupBox(tr("Output"), this);
    m_outputGroup = new QButtonGroup(this);
    auto* outputLayout = new QVBoxLayout(outputBox);
    const struct
    {
        int id;
        const char* text;
        int value;
    } outputs[] = {{1045, "Printer", kOutputPrinter},
                   {1046, "Plain text", kOutputText},
                   {1047, "HTML", kOutputHtml},
                   {1048, "ChordPro", kOutputChordPro},
                   {1054, "RTF", kOutputRtf}};
    for (const auto& o : outputs) {
        auto* button = Named(new QRadioButton(tr(o.text), outputBox), o.id);
        m_outputGroup->addButton(button, o.value);
        outputLayout->addWidget(button);
    }

    auto* unitsBox = new QGroupBox(tr("Units"), this);
    auto* unitsLayout = new QVBoxLayout(unitsBox);
    m_inches = Named(new QRadioButton(tr("inches"), unitsBox), 1050);
    m_mm = Named(new QRadioButton(tr("mm"), unitsBox), 1051);
    unitsLayout->addWidget(m_inches);
    unitsLayout->addWidget(m_mm);
    unitsLayout->addStretch();

    m_reorderBox =
        Named(new QCheckBox(tr("&Reorder titles that begin with 'A', 'An', or 'The'"), this), 1153);
    m_tocBox = Named(new QCheckBox(tr("Print ta&ble of contents"), this), 1113);
    m_tocTextEdit = Named(new QLineEdit(this), 1194);
    m_tocNumbersBox = Named(new QCheckBox(tr("Include page numbers (when applicable)"), this), 1125);
    m_tocNppBox = Named(new QCheckBox(tr("Put table of contents on its own physical page"), this), 1128);
    m_autoNumberBox =
        Named(new QCheckBox(tr("Automatically &number songs (except for Full Screen)"), this), 1015);
    m_editorEdit = Named(new QLineEdit(this), 1028);
    auto* editorBrowse = Named(new QPushButton(tr("Bro&wse..."), this), 1030);
    m_songsPathEdit = Named(new QLineEdit(this), 1027);
    auto* songsBrowse = Named(new QPushButton(tr("Brow&se..."), this), 1029);
    m_rescanBox = Named(new QCheckBox(tr("Rescan"), this), 1037);
    m_recurseBox = Named(new QCheckBox(tr("Scan songs in sub&folders"), this), 1182);
    m_utf8Box = Named(new QCheckBox(tr("Use UTF-&8 as default song file encoding"), this), 1154);
    m_miniPreviewBox = Named(new QCheckBox(tr("Show &mini-preview window"), this), 1040);
    m_updateBox = Named(new QCheckBox(tr("Automatically &check for updates"), this), 1049);

    auto* top = new QHBoxLayout;
    top->addWidget(outputBox, 2);
    top->addWidget(unitsBox, 1);

    auto* toc = new QGridLayout;
    toc->setColumnMinimumWidth(0, 20);
    toc->addWidget(m_tocBox, 0, 0, 1, 3);
    toc->addWidget(Buddy(tr("Table of contents text:"), m_tocTextEdit), 1, 1);
    toc->addWidget(m_tocTextEdit, 1, 2);
    toc->addWidget(m_tocNumbersBox, 2, 1, 1, 2);
    toc->addWidget(m_tocNppBox, 3, 1, 1, 2);

    auto* files = new QGridLayout;
    files->addWidget(Buddy(tr("Song &editor:"), m_editorEdit), 0, 0);
    files->addWidget(m_editorEdit, 0, 1);
    files->addWidget(editorBrowse, 0, 2);
    files->addWidget(Buddy(tr("P&ath to songs:"), m_songsPathEdit), 1, 0);
    files->addWidget(m_songsPathEdit, 1, 1);
    files->addWidget(songsBrowse, 1, 2);
    auto* scanRow = new QHBoxLayout;
    scanRow->addWidget(m_recurseBox);
    scanRow->addStretch();
    scanRow->addWidget(m_rescanBox);
    files->addLayout(scanRow, 2, 1, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_reorderBox);
    layout->addLayout(toc);
    layout->addWidget(m_autoNumberBox);
    layout->addLayout(files);
    layout->addWidget(m_utf8Box);
    layout->addWidget(m_miniPreviewBox);
    layout->addWidget(m_updateBox);
    layout->addStretch();

    connect(m_tocBox, &QCheckBox::toggled, this, [this](bool on) {
        m_tocTextEdit->setEnabled(on);
        m_tocNumbersBox->setEnabled(on);
    });
    // Only the user's own changes mark the folder for a rescan.
    connect(m_songsPathEdit, &QLineEdit::textEdited, this, [this] { m_rescanBox->setChecked(true); });
    connect(editorBrowse, &QPushButton::clicked, this, &CCX02PPageGeneral::BrowseEditor);
    connect(songsBrowse, &QPushButton::clicked, this, &CCX02PPageGeneral::BrowseSongsPath);
}

void CCX02PPageGeneral::LoadControls()
{
    if (QAbstractButton* button = m_outputGroup->button(m_output))
        button->setChecked(true);
    (m_unitsMm ? m_mm : m_inches)->setChecked(true);
    m_reorderBox->setChecked(m_reorder);
    m_tocBox->setChecked(m_printToc);
    m_tocTextEdit->setText(m_tocText);
    m_tocNumbersBox->setChecked(m_tocNumbers);
    m_tocTextEdit->setEnabled(m_printToc);
    m_tocNumbersBox->setEnabled(m_printToc);
    m_tocNppBox->setChecked(m_tocNpp);
    m_autoNumberBox->setChecked(m_autoNumber);
    m_editorEdit->setText(m_editor);
    m_songsPathEdit->setText(m_songsPath);
    m_recurseBox->setChecked(m_recurse);
    m_utf8Box->setChecked(m_utf8);
    m_miniPreviewBox->setChecked(m_miniPreview);
    m_updateBox->setChecked(m_updateCheck);
}

bool CCX02PPageGeneral::StoreControls()
{
    if (m_outputGroup->checkedId() > 0)
        m_output = m_outputGroup->checkedId();
    m_unitsMm = m_mm->isChecked();
    m_reorder = m_reorderBox->isChecked();
    m_printToc = m_tocBox->isChecked();
    m_tocText = m_tocTextEdit->text();
    m_tocNumbers = m_tocNumbersBox->isChecked();
    m_tocNpp = m_tocNppBox->isChecked();
    m_autoNumber = m_autoNumberBox->isChecked();
    m_editor = m_editorEdit->text();
    m_songsPath = m_songsPathEdit->text();
    m_recurse = m_recurseBox->isChecked();
    m_utf8 = m_utf8Box->isChecked();
    m_miniPreview = m_miniPreviewBox->isChecked();
    m_updateCheck = m_updateBox->isChecked();
    return true;
}

bool CCX02PPageGeneral::OnKillActive()
{
    const bool stored = StoreControls();
    // The other pages convert their lengths to the units chosen here when
    // they become active.
    m_prefs.units = m_unitsMm;
    return stored;
}

void CCX02PPageGeneral::OnOK()
{
    TCXPrefs& p = m_prefs;
    p.output = m_output;
    p.units = m_unitsMm;
    p.printTableOfContents = m_printToc;
    p.tocHeading = m_tocText.toStdWString();
    p.tableOfContentsPageNumbering = m_tocNumbers;
    p.tableOfContentsNpp = m_tocNpp;
    p.reorderTitlesAAnThe = m_reorder;
    p.autoNumberSongs = m_autoNumber;
    p.songsPath.Assign(m_songsPath.toStdWString());
    p.songsPathRecurse = m_recurse;
    p.songEditor = m_editor.toStdWString();
    p.miniPreview = m_miniPreview;
    p.songEncoding = m_utf8 ? L"UTF-8" : L"ANSI";
    // Without an update address the question has no meaning; leave the
    // answer as it is.
    if (m_updateBox->isEnabled())
        p.SetDataValue(kKeyRemindUpdateCheck, m_updateCheck ? L"yes" : L"no");
}

bool CCX02PPageGeneral::RescanChecked() const
{
    return m_rescanBox->isChecked();
}

void CCX02PPageGeneral::SetUpdateCheckAvailable(bool available)
{
    m_updateBox->setEnabled(available);
}

void CCX02PPageGeneral::BrowseEditor()
{
    StoreControls();
    if (const auto file = m_prompts.ChooseProgram(this, m_editor)) {
        m_editor = *file;
        LoadControls();
    }
}

void CCX02PPageGeneral::BrowseSongsPath()
{
    StoreControls();
    if (const auto folder = m_prompts.ChooseFolder(this, CxString(CxStr::kChooseSongsFolder), m_songsPath)) {
        m_songsPath = *folder;
        m_rescanBox->setChecked(true);
        LoadControls();
    }
}
