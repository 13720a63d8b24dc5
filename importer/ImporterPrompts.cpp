/*
 * Shows the importer's questions and messages in Qt's own boxes. Each call blocks until the user
 * has answered and returns the answer as a plain value, so the window needs no callbacks. The two
 * file dialogs set their own mode first and then share RunFileDialog.
 */
#include "ImporterPrompts.h"

#include "ImporterStrings.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

void TQtImporterPrompts::Warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, ImporterString(kIdsAppTitle), text);
}

void TQtImporterPrompts::Error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, ImporterString(kIdsAppTitle), text);
}

bool TQtImporterPrompts::AskYesNo(QWidget* parent, const QString& text)
{
    // No is the default button, so an unthinking Enter does not exit, and any result other than
    // Yes counts as No.
    return QMessageBox::question(parent, ImporterString(kIdsAppTitle), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

namespace {

// Runs a file dialog set up for the folder and filters (the first one
// chosen) with the name filled in; the chosen file, or empty when cancelled.
QString RunFileDialog(QFileDialog& dialog, const QString& folder, const QStringList& filters,
                      const QString& name = {})
{
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.front());
    // An empty folder leaves the dialog in its own starting directory.
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // Comes after the folder is set, because a bare name is looked up in the dialog's current
    // directory.
    if (!name.isEmpty())
        dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

} // namespace

QString TQtImporterPrompts::SaveFileName(QWidget* parent, const QString& folder, const QStringList& filters,
                                         const QString& defaultSuffix, const QString& suggestedName)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added when the typed name has no suffix: "song" becomes "song.cho".
    dialog.setDefaultSuffix(defaultSuffix);
    return RunFileDialog(dialog, folder, filters, suggestedName);
}

QString TQtImporterPrompts::OpenFileName(QWidget* parent, const QString& folder, const QStringList& filters)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dialog, folder, filters);
}

void TQtImporterPrompts::RunModal(QDialog& dialog)
{
    dialog.exec();
}
