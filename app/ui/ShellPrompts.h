#pragma once

// Every question, message box and file or folder dialog of the main window
// (and of the features that plug into it) goes through this interface, so
// tests can answer them without a user. Call it on the user-interface thread
// only; a worker thread hands its message to the window with a queued call.

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

enum class TPromptIcon
{
    None,
    Information,
    Warning,
    Question,
    Error
};

enum class TPromptButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    // "Save", "Discard", "Cancel": answered Yes, No, Cancel.
    SaveDiscardCancel
};

enum class TPromptAnswer
{
    Ok,
    Cancel,
    Yes,
    No
};

class TShellPrompts
{
public:
    virtual ~TShellPrompts() = default;

    // A message box; returns the button pressed (closing the box counts as
    // Cancel, or No when there is no Cancel button).
    virtual TPromptAnswer Ask(const QString& text, TPromptButtons buttons, TPromptIcon icon) = 0;
    void Message(const QString& text, TPromptIcon icon = TPromptIcon::None)
    {
        Ask(text, TPromptButtons::Ok, icon);
    }
    // The about box: the program's icon, its name and version, and the
    // notice below them.
    virtual void About(const QString& nameAndVersion, const QString& notice)
    {
        Message(nameAndVersion + QStringLiteral("\n\n") + notice, TPromptIcon::Information);
    }

    // File dialogs. A filter is given in the program's own form
    // ("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", see QtFileFilter).
    // Empty / nullopt when the user cancels.
    virtual std::optional<QString> OpenFileName(const QString& caption, const QString& filter,
                                                const QString& folder) = 0;
    virtual QStringList OpenFileNames(const QString& caption, const QString& filter,
                                      const QString& folder) = 0;
    // defaultSuffix ("txt") is added to a name typed without one. The dialog
    // asks before an existing file is replaced.
    virtual std::optional<QString> SaveFileName(const QString& caption, const QString& filter,
                                                const QString& defaultSuffix, const QString& folder) = 0;
    virtual std::optional<QString> FolderName(const QString& caption, const QString& folder) = 0;

    // Dialog 144, "Transpose Song": the whole number the user entered (the
    // caller keeps what fits its field), nullopt on Cancel.
    virtual std::optional<int> TransposeSong(int initial) = 0;

    // Output jobs. The print dialog on the printer, offering pages minPage
    // to maxPage: true when the user chose to print (the printer then holds
    // the choice: printer, range, copies, collation).
    virtual bool PrintDialog(QPrinter& printer, int minPage, int maxPage) = 0;
    // Dialog 169, the reminder before an RTF file: true for "&Yes";
    // doNotShowAgain receives its check box whichever button was pressed.
    virtual bool RemindRtf(bool& doNotShowAgain) = 0;
};

// The prompts shown to the user with QMessageBox and QFileDialog, owned by
// the given window.
class TQtShellPrompts final : public TShellPrompts
{
public:
    explicit TQtShellPrompts(QWidget* owner) : mOwner(owner) {}

    TPromptAnswer Ask(const QString& text, TPromptButtons buttons, TPromptIcon icon) override;
    void About(const QString& nameAndVersion, const QString& notice) override;
    std::optional<QString> OpenFileName(const QString& caption, const QString& filter,
                                        const QString& folder) override;
    QStringList OpenFileNames(const QString& caption, const QString& filter, const QString& folder) override;
    std::optional<QString> SaveFileName(const QString& caption, const QString& filter,
                                        const QString& defaultSuffix, const QString& folder) override;
    std::optional<QString> FolderName(const QString& caption, const QString& folder) override;
    std::optional<int> TransposeSong(int initial) override;
    bool PrintDialog(QPrinter& printer, int minPage, int maxPage) override;
    bool RemindRtf(bool& doNotShowAgain) override;

private:
    QWidget* mOwner;
};

// Converts a filter of the form "Description|patterns|...||" into Qt's
// "Description (patterns);;..." form. Patterns separated by ";" become
// space-separated, and "*.*" becomes "*" (on this system a name needs no dot).
QString QtFileFilter(const QString& filter);
