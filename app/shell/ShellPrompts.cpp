/*
 * Asks the user through modal Qt dialogs placed over mOwner and translates the outcome into the
 * shell's own answers, so callers need not know Qt's button codes. File filters arrive as text
 * with bars between descriptions and patterns, and pass through QtFileFilter on their way to a
 * file dialog. Each call returns only once its dialog is closed. Cancelling yields an empty
 * optional, an empty list from OpenFileNames, or the matching answer from Ask.
 */
#include "shell/ShellPrompts.h"

#include "shell/StringTable.h"
#include "shell/TransposeDialog.h"

#include <QFileDialog>
#include <QMessageBox>

QString QtFileFilter(const QString& filter)
{
    // For example, "Songs (*.a)|*.a;*.b|All files|*.*||" splits into two pairs and two empty
    // parts, and becomes "Songs (*.a *.b);;All files (*)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Steps over pairs, so a last description without a pattern part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // An empty description ends the list; this is what the closing double bar produces.
        if (description.isEmpty())
            break;
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            // As a wildcard, "*.*" would demand a dot in the name and hide files such as README.
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
            if (!pattern.isEmpty())
                patterns << pattern;
        }
        // Qt reads the patterns from the last parentheses of the text, so the
        // description's own list is replaced by the real one.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        // Cuts only a list that closes the text: "Text (old) files" stays whole. With open at 0
        // the description is nothing but the parentheses, and cutting it would leave no name to
        // show.
        if (open > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result.join(QStringLiteral(";;"));
}

TPromptAnswer TQtShellPrompts::Ask(const QString& text, TPromptButtons buttons, TPromptIcon icon)
{
    QMessageBox box(mOwner);
    box.setWindowTitle(CxString(CxStr::kAppName));
    box.setText(text);
    switch (icon) {
    case TPromptIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case TPromptIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case TPromptIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case TPromptIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case TPromptIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons) {
    case TPromptButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case TPromptButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case TPromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case TPromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return TPromptAnswer::Ok;
    case QMessageBox::Yes:
        return TPromptAnswer::Yes;
    case QMessageBox::No:
        return TPromptAnswer::No;
    default:
        // Cancel lands here, and so do Escape and closing a box that has a Cancel button, because
        // Qt reports them as that button. A Yes/No question has no Cancel to offer, so its callers
        // can count on getting Yes or No.
        return buttons == TPromptButtons::YesNo ? TPromptAnswer::No : TPromptAnswer::Cancel;
    }
}

std::optional<QString> TQtShellPrompts::OpenFileName(const QString& caption, const QString& filter,
                                                     const QString& folder)
{
    const QString name = QFileDialog::getOpenFileName(mOwner, caption, folder, QtFileFilter(filter));
    // Qt reports a cancelled dialog as an empty name.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QStringList TQtShellPrompts::OpenFileNames(const QString& caption, const QString& filter,
                                           const QString& folder)
{
    return QFileDialog::getOpenFileNames(mOwner, caption, folder, QtFileFilter(filter));
}

std::optional<QString> TQtShellPrompts::SaveFileName(const QString& caption, const QString& filter,
                                                     const QString& defaultSuffix, const QString& folder)
{
    // Built by hand because the static getSaveFileName takes no default suffix. With the suffix
    // "sgb", typing "evening" returns a name ending in "evening.sgb", while a name typed with an
    // extension keeps it.
    QFileDialog dialog(mOwner, caption, folder, QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user name a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> TQtShellPrompts::FolderName(const QString& caption, const QString& folder)
{
    const QString name = QFileDialog::getExistingDirectory(mOwner, caption, folder);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<int> TQtShellPrompts::TransposeSong(int initial)
{
    CCX02TransposeDlg dialog(*this, mOwner);
    dialog.SetValue(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The optional keeps an accepted 0 apart from a cancelled dialog, so callers must test whether
    // there is a value and not whether it is zero.
    return dialog.Value();
}
