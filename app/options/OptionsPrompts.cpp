/*
 * Puts the options pages' questions to the user through Qt's standard dialogs and the program's
 * own editors. Each chooser opens a modal dialog and turns a cancel into an empty optional; the
 * two editors return false instead and leave the caller's data as it was. The class keeps no state
 * between calls. The two colour functions convert between the Windows colour value used in the
 * settings and Qt's colour.
 */
#include "options/OptionsPrompts.h"

#include "chordeditor/ChordrcEditor.h"
#include "help/HelpWindow.h"
#include "options/DataValueEditor.h"
#include "output/FontsDialog.h"
#include "settings/StringTable.h"
#include "ui/ShellPrompts.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>

#include <algorithm>
#include <iterator>

// A COLORREF holds red in its lowest byte, the reverse of the usual RRGGBB notation: 0x000080FF is
// red 255, green 128, blue 0. The macros take care of that order.
QColor ColorFromColorref(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF ColorrefFromColor(const QColor& color)
{
    // Transparency is dropped, as a COLORREF has no place for it.
    return RGB(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}

void TQtOptionsPrompts::Warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, CxString(CxStr::kAppName), text);
}

std::optional<COLORREF> TQtOptionsPrompts::ChooseColor(QWidget* parent, COLORREF initial)
{
    const QColor chosen = QColorDialog::getColor(ColorFromColorref(initial), parent);
    // Qt reports a cancelled dialog with an invalid colour, which keeps it apart from a chosen
    // black.
    if (!chosen.isValid())
        return std::nullopt;
    return ColorrefFromColor(chosen);
}

std::optional<QString> TQtOptionsPrompts::ChooseFolder(QWidget* parent, const QString& title,
                                                       const QString& start)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, title, start);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> TQtOptionsPrompts::ChooseFile(QWidget* parent, const QString& filter)
{
    // Qt expects filters written as "Name (*.x)", so the string table's form is converted first.
    const QString file = QFileDialog::getOpenFileName(parent, QString(), QString(), QtFileFilter(filter));
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> TQtOptionsPrompts::ChooseProgram(QWidget* parent, const QString& current)
{
    const QString programs = QObject::tr("Programs (*)");
    const QString all = QObject::tr("All files (*)");
    QFileDialog dialog(parent, QObject::tr("Song Editor"));
    // Which files can be run is known only to the folder listing, not to a
    // pattern of names.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({programs, all});
    const QDir::Filters folders = QDir::AllDirs | QDir::NoDotAndDotDot;
    // Must match the first name filter, because filterSelected is emitted only when the user picks
    // another one.
    dialog.setFilter(folders | QDir::Files | QDir::Executable);
    // Both filters have the pattern *, so the lambda tells them apart by their whole text and
    // switches the demand for executable files on or off. The dialog is also the context object,
    // so the connection ends with it.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, programs, folders](const QString& name) {
        dialog.setFilter(name == programs ? folders | QDir::Files | QDir::Executable : folders | QDir::Files);
    });
    const QFileInfo editor(current);
    // Only an absolute path in an existing folder is followed. A bare command name starts in
    // /usr/bin, and a path whose file is gone opens its folder with nothing selected.
    if (!current.isEmpty() && editor.isAbsolute() && editor.dir().exists()) {
        dialog.setDirectory(editor.dir());
        if (editor.isFile())
            dialog.selectFile(editor.fileName());
    } else {
        dialog.setDirectory(QStringLiteral("/usr/bin"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// `key` and `value` are both input and output; they are written only after OK, so a cancel needs
// no undo by the caller.
bool TQtOptionsPrompts::EditKeyValue(QWidget* parent, std::wstring& key, std::wstring& value,
                                     bool keyEditable)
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

// The request uses plain arrays and the dialog a TFontSet, so the entries are copied across before
// and, after OK only, back again. The copies run over all entries of the request, which the set
// must be able to hold.
bool TQtOptionsPrompts::EditFonts(QWidget* parent, TFontsRequest& request)
{
    TFontSet working;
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
    const TFontSet& edited = dialog.FontSet();
    std::copy(edited.fonts.begin(), edited.fonts.end(), std::begin(request.fonts));
    std::copy(edited.colors.begin(), edited.colors.end(), std::begin(request.colors));
    return true;
}

void TQtOptionsPrompts::EditCustomChords(QWidget* parent, bool ukulele)
{
    RunChordrcEditor(ukulele, parent);
}

void TQtOptionsPrompts::ShowHelpTopic(QWidget* parent, const QString& topic)
{
    OpenHelpTopic(topic, parent);
}

void TQtOptionsPrompts::ShowHelpDocument(QWidget* parent, int document)
{
    OpenHelpDocument(document, parent);
}
