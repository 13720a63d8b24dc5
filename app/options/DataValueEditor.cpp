/*
 * Builds a small modal-style form with a key box and a value box, and converts between their text
 * and wide strings. The setters fill the boxes before the dialog is shown and the getters read
 * them afterwards; keys pass through WithoutWhiteSpace both ways, values stay as typed.
 */
#include "options/DataValueEditor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cwctype>

// Drops white space inside the text as well as at its ends: " my key " becomes "mykey", and blanks
// alone give an empty string.
std::wstring WithoutWhiteSpace(const std::wstring& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (wchar_t c : text) {
        if (!std::iswspace(static_cast<wint_t>(c)))
            result += c;
    }
    return result;
}

// The boxes are children of the dialog, which deletes them.
CKeyValueEditor::CKeyValueEditor(QWidget* parent)
    : QDialog(parent), mKey(new QLineEdit(this)), mValue(new QLineEdit(this))
{
    setWindowTitle(tr("Data Key and Value"));
    setObjectName(QStringLiteral("168"));
    mKey->setObjectName(QStringLiteral("1191"));
    mValue->setObjectName(QStringLiteral("1152"));
    mValue->setMinimumWidth(280);

    auto* form = new QFormLayout;
    auto* keyLabel = new QLabel(tr("Key:"), this);
    keyLabel->setBuddy(mKey);
    auto* valueLabel = new QLabel(tr("Value:"), this);
    valueLabel->setBuddy(mValue);
    form->addRow(keyLabel, mKey);
    form->addRow(valueLabel, mValue);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CKeyValueEditor::SetKey(const std::wstring& key)
{
    mKey->setText(QString::fromStdWString(WithoutWhiteSpace(key)));
}

void CKeyValueEditor::SetValue(const std::wstring& value)
{
    mValue->setText(QString::fromStdWString(value));
}

// With a fixed key the value is all that can change, so the focus goes there.
void CKeyValueEditor::SetKeyEditable(bool editable)
{
    mKey->setEnabled(editable);
    // Focus the box the user is going to type in.
    (editable ? mKey : mValue)->setFocus();
}

// Stripped again because the user may have typed or pasted blanks since SetKey.
std::wstring CKeyValueEditor::Key() const
{
    return WithoutWhiteSpace(mKey->text().toStdWString());
}

std::wstring CKeyValueEditor::Value() const
{
    return mValue->text().toStdWString();
}
