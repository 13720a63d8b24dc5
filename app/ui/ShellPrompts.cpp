/*
 * Puts the window's questions to the user as modal Qt dialogs and hands the answers back as plain
 * values, so callers need not deal with Qt's dialog results. Each call returns only once its
 * dialog is closed, and nothing is remembered between calls. File filters pass through
 * QtFileFilter on their way to Qt, while the message and About boxes are placed by CentreOnOwner
 * just before they run.
 */
#include "ui/ShellPrompts.h"

#include "settings/StringTable.h"
#include "ui/TransposeDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

// Turns a filter of "description|patterns" pairs into Qt's form. "Songbooks (*.sgb)|*.sgb|All
// Files (*.*)|*.*||" splits into six parts and becomes "Songbooks (*.sgb);;All Files (*)"; the
// empty description after the second pair ends the loop.
QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Steps by pairs; a last description without patterns is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.isEmpty())
            break;
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            // In Qt "*" also covers names without a dot, which "*.*" taken literally would not
            // match.
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
            if (!pattern.isEmpty())
                patterns << pattern;
        }
        // Qt reads the patterns from the last parentheses of the text, so the
        // description's own list is replaced by the real one.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        // The test is "greater than 0" so that a description made up only of a parenthesised list
        // is kept and does not become empty.
        if (open > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        // Both arguments go into one arg() call, so a "%1" or "%2" inside the description is not
        // filled in by mistake.
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result.join(QStringLiteral(";;"));
}

namespace {

// A box belongs over the middle of its window, even when the window has not
// been placed by the desktop yet or is hidden behind a preview.
void CentreOnOwner(QWidget& box, const QWidget* owner)
{
    const QWidget* window = owner ? owner->window() : nullptr;
    // The box needs its final size before the middle is worked out, so its contents must be
    // complete when this is called.
    box.adjustSize();
    QRect area;
    if (window && window->isVisible() && !window->isMinimized())
        area = window->frameGeometry();
    else if (const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // For a window at (100, 100) of 800 by 600, the centre is (499, 399); a box of 300 by 200 has
    // its own centre at (149, 99) and moves to (350, 300). With neither a usable window nor a
    // screen the area stays invalid and Qt places the box.
    if (area.isValid())
        box.move(area.center() - box.rect().center());
}

} // namespace

// Shows one message box and reduces Qt's button codes to the prompt's four answers. The icon
// depends on the buttons only when the caller gave none.
TPromptAnswer TQtShellPrompts::Ask(const QString& text, TPromptButtons buttons, TPromptIcon icon)
{
    QMessageBox box(mOwner);
    box.setWindowTitle(CxString(CxStr::kAppName));
    box.setText(text);
    switch (icon) {
    case TPromptIcon::None:
        // Every box says what kind of message it is.
        box.setIcon(buttons == TPromptButtons::Ok ? QMessageBox::Information : QMessageBox::Question);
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
    // Where there is a choice, the affirmative button is the default, so Enter confirms, or saves
    // for SaveDiscardCancel.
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
    case TPromptButtons::SaveDiscardCancel:
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Save);
        break;
    }
    CentreOnOwner(box, mOwner);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return TPromptAnswer::Ok;
    case QMessageBox::Yes:
        return TPromptAnswer::Yes;
    case QMessageBox::No:
        return TPromptAnswer::No;
    // Save and Discard come back as Yes and No, so a caller handles SaveDiscardCancel just like
    // YesNoCancel.
    case QMessageBox::Save:
        return TPromptAnswer::Yes;
    case QMessageBox::Discard:
        return TPromptAnswer::No;
    default:
        // Any other result counts as a refusal. A Yes/No question has no Cancel for its caller to
        // expect, so it gives No.
        return buttons == TPromptButtons::YesNo ? TPromptAnswer::No : TPromptAnswer::Cancel;
    }
}

// The dialog is on the stack and the widgets are its children, so they go with it when the call
// returns.
void TQtShellPrompts::About(const QString& nameAndVersion, const QString& notice)
{
    QDialog box(mOwner);
    box.setObjectName(QStringLiteral("dlg100"));
    box.setWindowTitle(QObject::tr("About %1").arg(CxString(CxStr::kAppName)));
    auto* icon = new QLabel(&box);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    // Twice the style's message box icon size, so the icon follows the desktop's style rather than
    // a fixed pixel count.
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box) * 2;
    icon->setPixmap(QApplication::windowIcon().pixmap(size, size));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* name = new QLabel(nameAndVersion, &box);
    name->setObjectName(QStringLiteral("ctl1050"));
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    name->setFont(bold);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* text = new QLabel(notice, &box);
    text->setObjectName(QStringLiteral("aboutNotice"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* words = new QVBoxLayout;
    words->addWidget(name);
    words->addWidget(text);
    // Takes up spare height below the texts, keeping them at the top beside the icon.
    words->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addLayout(words, 1);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    CentreOnOwner(box, mOwner);
    box.exec();
}

std::optional<QString> TQtShellPrompts::OpenFileName(const QString& caption, const QString& filter,
                                                     const QString& folder)
{
    const QString name = QFileDialog::getOpenFileName(mOwner, caption, folder, QtFileFilter(filter));
    // Qt reports a cancelled dialog as an empty name; callers get nullopt instead.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QStringList TQtShellPrompts::OpenFileNames(const QString& caption, const QString& filter,
                                           const QString& folder)
{
    // Cancelling gives an empty list, so no optional is needed here.
    return QFileDialog::getOpenFileNames(mOwner, caption, folder, QtFileFilter(filter));
}

std::optional<QString> TQtShellPrompts::SaveFileName(const QString& caption, const QString& filter,
                                                     const QString& defaultSuffix, const QString& folder)
{
    // Uses a dialog object because the static getSaveFileName() takes no default suffix.
    QFileDialog dialog(mOwner, caption, folder, QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added to a typed name that has no suffix: "Carols" with "sgb" becomes "Carols.sgb".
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

// Cancelling gives nullopt and not 0, so that 0 stays usable as a value the user chose.
std::optional<int> TQtShellPrompts::TransposeSong(int initial)
{
    CCX02TransposeDlg dialog(*this, mOwner);
    dialog.SetValue(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Value();
}
