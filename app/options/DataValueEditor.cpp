#include "options/DataValueEditor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cwctype>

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

CKeyValueEditor::CKeyValueEditor(QWidget* parent)
    : QDialog(parent), m_key(new QLineEdit(this)), m_value(new QLineEdit(this))
{
    setWindowTitle(tr("Data Key and Value"));
    setObjectName(QStringLiteral("168"));
    m_key->setObjectName(QStringLiteral("1191"));
    m_value->setObjectName(QStringLiteral("1152"));
    m_value->setMinimumWidth(280);

    auto* form = new QFormLayout;
    auto* keyLabel = new QLabel(tr("Key:"), this);
    keyLabel->setBuddy(m_key);
    auto* valueLabel = new QLabel(tr("Value:"), this);
    valueLabel->setBuddy(m_value);
    form->addRow(keyLabel, m_key);
    form->addRow(valueLabel, m_value);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CKeyValueEditor::SetKey(const std::wstring& key)
{
    m_key->setText(QString::fromStdWString(WithoutWhiteSpace(key)));
}

void CKeyValueEditor::SetValue(const std::wstring& value)
{
    m_value->setText(QString::fromStdWString(value));
}

void CKeyValueEditor::SetKeyEditable(bool editable)
{
    m_key->setEnabled(editable);
    // Focus the box the user is going to type in.
    (editable ? m_key : m_value)->setFocus();
}

std::wstring CKeyValueEditor::Key() const
{
    return WithoutWhiteSpace(m_key->text().toStdWString());
}

std::wstring CKeyValueEditor::Value() const
{
    return m_value->text().toStdWString();
}
