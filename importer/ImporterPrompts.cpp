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
    return QMessageBox::question(parent, ImporterString(kIdsAppTitle), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QString TQtImporterPrompts::SaveFileName(QWidget* parent, const QString& folder, const QStringList& filters,
                                         const QString& defaultSuffix)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.front());
    dialog.setDefaultSuffix(defaultSuffix);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

void TQtImporterPrompts::RunModal(QDialog& dialog)
{
    dialog.exec();
}
