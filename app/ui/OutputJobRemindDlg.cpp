/*
 * Lays out the RTF reminder and ties its two buttons to the dialog's result. The caller runs it,
 * takes accept or reject as the answer, and then reads the check box separately.
 */
#include "ui/OutputJobRemindDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CRemindDlg::CRemindDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("169"));
    setWindowTitle(tr("Please Confirm"));

    auto* note =
        new QLabel(tr("Please Note:\n\nRTF is a document exchange format, and does not guarantee "
                      "specific typesetting; the appearance of the RTF will not exactly match "
                      "Cantabrix's printed output.  For best results, view the RTF in Microsoft Word "
                      "or OpenOffice."),
                   this);
    note->setWordWrap(true);
    auto* question = new QLabel(tr("Understanding the limitations, are you ready to proceed?"), this);
    question->setWordWrap(true);
    mDoNotShow = new QCheckBox(tr("&Do not show this message again"), this);
    mDoNotShow->setObjectName(QStringLiteral("1126"));

    auto* yes = new QPushButton(tr("&Yes"), this);
    yes->setObjectName(QStringLiteral("yes"));
    // Enter answers Yes as long as no other auto-default button has the focus.
    yes->setDefault(true);
    yes->setAutoDefault(true);
    auto* no = new QPushButton(tr("&No"), this);
    no->setObjectName(QStringLiteral("no"));
    no->setAutoDefault(true);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    // Escape ends in the same reject(), so the caller cannot tell it from No.
    connect(no, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mDoNotShow);
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addSpacing(8);
    layout->addWidget(question);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The check box was created first and stands leftmost, so without these calls Tab would reach
    // it before the buttons. The order is Yes, No, check box.
    setTabOrder(yes, no);
    setTabOrder(no, mDoNotShow);
    // Wide enough that the note wraps into a few comfortable lines.
    note->setMinimumWidth(420);
    // Starts the keyboard on the answer instead of the check box, so a stray Space does not tick
    // it.
    yes->setFocus();
}

bool CRemindDlg::DoNotShowAgain() const
{
    // Still valid after exec() has returned, since closing the dialog only hides it and the check
    // box lives as long as the dialog.
    return mDoNotShow->isChecked();
}

void CRemindDlg::SetDoNotShowAgain(bool on)
{
    mDoNotShow->setChecked(on);
}
