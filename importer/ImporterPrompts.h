#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Every message box and file dialog of the importer window goes through this
// interface, so that tests can answer them.
class TImporterPrompts
{
public:
    virtual ~TImporterPrompts() = default;

    // A message with a warning icon and an OK button.
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    // A message with an error icon and an OK button.
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // A question with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
    // The save dialog, opening in folder with the first filter chosen and
    // the suggested name filled in; an existing file is replaced only after
    // the user agreed. Empty when cancelled.
    virtual QString SaveFileName(QWidget* parent, const QString& folder, const QStringList& filters,
                                 const QString& defaultSuffix, const QString& suggestedName) = 0;
    // The open dialog for one existing file, opening in folder with the
    // first filter chosen. Empty when cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& folder, const QStringList& filters) = 0;
    // Runs a dialog of the window (the about box) modally.
    virtual void RunModal(QDialog& dialog) = 0;
};

// The real boxes and dialogs.
class TQtImporterPrompts final : public TImporterPrompts
{
public:
    void Warning(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& text) override;
    QString SaveFileName(QWidget* parent, const QString& folder, const QStringList& filters,
                         const QString& defaultSuffix, const QString& suggestedName) override;
    QString OpenFileName(QWidget* parent, const QString& folder, const QStringList& filters) override;
    void RunModal(QDialog& dialog) override;
};
