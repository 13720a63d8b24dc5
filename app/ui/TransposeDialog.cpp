/*
 * Builds the half-step entry dialog and lets OK close it only when the typed text parses as an
 * int. SetValue fills both the edit and the stored value, while accept parses the edit and stores
 * the result. Value therefore keeps the last set or accepted number while the user types and after
 * Cancel.
 */
#include "ui/TransposeDialog.h"

#include "settings/StringTable.h"
#include "ui/CX02Ids.h"
#include "ui/ShellPrompts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CCX02TransposeDlg::CCX02TransposeDlg(TShellPrompts& prompts, QWidget* parent)
    : QDialog(parent), mPrompts(prompts)
{
    setWindowTitle(tr("Transpose Song"));
    setObjectName(QStringLiteral("dlg144"));
    auto* label = new QLabel(tr("T&ranspose:"), this);
    mEdit = new QLineEdit(QStringLiteral("0"), this);
    mEdit->setObjectName(ControlObjectName(CxCtl::kTransposeEdit));
    label->setBuddy(mEdit);
    auto* unit = new QLabel(tr("half-steps"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // accept is virtual, so OK runs the checking override below rather than closing at once.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(mEdit);
    row->addWidget(unit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    mEdit->selectAll();
    mEdit->setFocus();
}

void CCX02TransposeDlg::SetValue(int value)
{
    mValue = value;
    mEdit->setText(QString::number(value));
    mEdit->selectAll();
}

std::optional<int> CCX02TransposeDlg::ParseInteger(const QString& text)
{
    bool ok = false;
    // Empty text, "1.5" and "3000000000" (beyond a 32-bit int) all clear ok; " -2 " is trimmed and
    // gives -2.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

void CCX02TransposeDlg::accept()
{
    const std::optional<int> value = ParseInteger(mEdit->text());
    if (!value) {
        mPrompts.Message(CxString(CxStr::kEnterInteger), TPromptIcon::Warning);
        mEdit->setFocus();
        mEdit->selectAll();
        // Returning before QDialog::accept keeps the dialog open and mValue unchanged.
        return;
    }
    mValue = *value;
    QDialog::accept();
}
