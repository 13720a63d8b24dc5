#include "OptionsPrompts.h"

#include "DataValueEditor.h"
#include "ShellPrompts.h"
#include "StringTable.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

QColor ColorFromColorref(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF ColorrefFromColor(const QColor& color)
{
    return RGB(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}

void COptionsPrompts::Warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, CxString(CxStr::kAppName), text);
}

std::optional<COLORREF> COptionsPrompts::ChooseColor(QWidget* parent, COLORREF initial)
{
    const QColor chosen = QColorDialog::getColor(ColorFromColorref(initial), parent);
    if (!chosen.isValid())
        return std::nullopt;
    return ColorrefFromColor(chosen);
}

std::optional<QString> COptionsPrompts::ChooseFolder(QWidget* parent, const QString& title,
                                                     const QString& start)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, title, start);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> COptionsPrompts::ChooseFile(QWidget* parent, const QString& filter)
{
    const QString file = QFileDialog::getOpenFileName(parent, QString(), QString(), QtFileFilter(filter));
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

bool COptionsPrompts::EditKeyValue(QWidget* parent, std::wstring& key, std::wstring& value, bool keyEditable)
{
    CKeyValueEditor editor(parent);
    editor.SetKey(key);
    editor.SetValue(value);
    editor.SetKeyEditable(keyEditable);
    if (editor.exec() != QDialog::Accepted)
        return false;
    key = editor.Key();
    value = editor.Value();
    return true;
}

bool COptionsPrompts::EditFonts(QWidget*, TFontsRequest&)
{
    return false;
}

void COptionsPrompts::EditCustomChords(QWidget*, bool) {}

void COptionsPrompts::ShowHelpTopic(QWidget*, const QString&) {}

void COptionsPrompts::ShowHelpDocument(QWidget*, int) {}
