#pragma once
// CKeyValueEditor: the "Data Key and Value" dialog that adds or changes one
// global data value. A key never holds white space: it is stripped when the
// key is put in and again when it is taken out.

#include <QDialog>

#include <string>

class QLineEdit;

class CKeyValueEditor : public QDialog
{
    Q_OBJECT
public:
    explicit CKeyValueEditor(QWidget* parent = nullptr);

    void SetKey(const std::wstring& key);
    void SetValue(const std::wstring& value);
    // The key box is enabled only for an editable key (true by default).
    void SetKeyEditable(bool editable);

    std::wstring Key() const;
    std::wstring Value() const;

private:
    QLineEdit* mKey;
    QLineEdit* mValue;
};

// The text without any white-space character.
std::wstring WithoutWhiteSpace(const std::wstring& text);
