#pragma once
// A prompt answerer that records what the importer window asked, and a
// temporary songs folder with settings pointing at it.
#include "ImporterPrompts.h"
#include "prefs/CXPrefs.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class TRecordingPrompts final : public TImporterPrompts
{
public:
    void Warning(QWidget*, const QString& text) override { warnings << text; }
    void Error(QWidget*, const QString& text) override { errors << text; }
    bool AskYesNo(QWidget*, const QString& text) override
    {
        questions << text;
        return answerYes;
    }
    QString SaveFileName(QWidget*, const QString& folder, const QStringList& filters,
                         const QString& defaultSuffix, const QString& suggestedName) override
    {
        ++saveDialogs;
        saveFolder = folder;
        saveFilters = filters;
        saveSuffix = defaultSuffix;
        saveSuggestion = suggestedName;
        return saveAnswer;
    }
    QString OpenFileName(QWidget*, const QString& folder, const QStringList& filters) override
    {
        ++openDialogs;
        openFolder = folder;
        openFilters = filters;
        return openAnswer;
    }
    void RunModal(QDialog& dialog) override
    {
        modalTitles << dialog.windowTitle();
        if (onModal)
            onModal(dialog);
    }

    QStringList warnings;
    QStringList errors;
    QStringList questions;
    bool answerYes = false;
    int saveDialogs = 0;
    QString saveAnswer; // empty: the user cancels
    QString saveFolder;
    QStringList saveFilters;
    QString saveSuffix;
    QString saveSuggestion;
    int openDialogs = 0;
    QString openAnswer; // empty: the user cancels
    QString openFolder;
    QStringList openFilters;
    QStringList modalTitles;
    std::function<void(QDialog&)> onModal;
};

// The bytes of a file; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);
