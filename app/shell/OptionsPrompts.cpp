/*
 * Carries out the questions of the options pages with real dialogs, each shown over the given
 * parent. The choosers return an empty optional when the user cancels, and the editors return
 * false and leave the caller's data as it was. Fonts, chords and help are passed on to their own
 * dialogs and windows, with the data converted where the types differ.
 */
#include "OptionsPrompts.h"

#include "ChordrcEditor.h"
#include "DataValueEditor.h"
#include "FontsDialog.h"
#include "HelpWindow.h"
#include "ShellPrompts.h"
#include "StringTable.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <algorithm>
#include <iterator>

QColor ColorFromColorref(COLORREF color)
{
    // A COLORREF keeps red in the lowest byte: 0x000080FF becomes red 255, green 128, blue 0.
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF ColorrefFromColor(const QColor& color)
{
    // COLORREF has no alpha, so any transparency of the QColor is lost.
    return RGB(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}

void COptionsPrompts::Warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, CxString(CxStr::kAppName), text);
}

std::optional<COLORREF> COptionsPrompts::ChooseColor(QWidget* parent, COLORREF initial)
{
    const QColor chosen = QColorDialog::getColor(ColorFromColorref(initial), parent);
    // A cancelled colour dialog returns an invalid colour; black is valid and must not be mistaken
    // for it.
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

// The editor works on its own texts; key and value are written back only after OK.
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

bool COptionsPrompts::EditFonts(QWidget* parent, TFontsRequest& request)
{
    TFontSet working;
    // std::copy checks no bounds, so the arrays of the request may not be longer than those of
    // TFontSet.
    std::copy(std::begin(request.fonts), std::end(request.fonts), working.fonts.begin());
    std::copy(std::begin(request.colors), std::end(request.colors), working.colors.begin());
    CCX02FontsDlg::TOptions options;
    options.caption = request.caption;
    options.copyLabel = request.copyLabel;
    options.copySources = request.copySources;
    if (request.background)
        options.background = *request.background;
    CCX02FontsDlg dialog(working, options, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A reference into the dialog, so it is copied out before the dialog goes.
    const TFontSet& edited = dialog.FontSet();
    std::copy(edited.fonts.begin(), edited.fonts.end(), std::begin(request.fonts));
    std::copy(edited.colors.begin(), edited.colors.end(), std::begin(request.colors));
    return true;
}

void COptionsPrompts::EditCustomChords(QWidget* parent, bool ukulele)
{
    RunChordrcEditor(ukulele, parent);
}

void COptionsPrompts::ShowHelpTopic(QWidget* parent, const QString& topic)
{
    OpenHelpTopic(topic, parent);
}

void COptionsPrompts::ShowHelpDocument(QWidget* parent, int document)
{
    OpenHelpDocument(document, parent);
}
