#pragma once

// Scripted answers for the main window's prompts, for tests: every question,
// message and dialog is recorded, and answered from queues filled by the
// test. An empty queue answers like a user who cancels (Cancel / No / no
// file), so an unexpected question never blocks a test.

#include "ui/ShellDesktop.h"
#include "ui/ShellPrompts.h"

#include <QFile>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// GCC 12 takes the copies of std::optional<QString> below for reads of
// uninitialised memory once they are inlined into a test.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

class TFakeShellPrompts final : public TShellPrompts
{
public:
    struct TAsked
    {
        QString text;
        TPromptButtons buttons;
        TPromptIcon icon;
    };
    struct TFileDialog
    {
        QString kind; // "open", "open-many", "save", "folder"
        QString caption;
        QString filter;
        QString suffix;
        QString folder;
    };

    // Answers for Ask, in order.
    std::deque<TPromptAnswer> answers;
    // Answers for OpenFileName, SaveFileName and FolderName (an empty text
    // cancels).
    std::deque<QString> files;
    // Answers for OpenFileNames.
    std::deque<QStringList> fileLists;
    // Answers for TransposeSong (nullopt = cancel).
    std::deque<std::optional<int>> integers;

    // Answers for PrintDialog: each sets the printer up (a PDF file, a page
    // range) and says whether the user printed.
    std::deque<std::function<bool(QPrinter&)>> printAnswers;
    // Answers for RemindRtf: "&Yes" pressed, check box ticked.
    std::deque<std::pair<bool, bool>> rtfAnswers;

    std::vector<TAsked> asked;
    std::vector<TFileDialog> dialogs;
    std::vector<int> transposeInitials;
    struct TPrintDialog
    {
        int minPage;
        int maxPage;
        QString docName;
    };
    std::vector<TPrintDialog> printDialogs;
    int rtfReminders = 0;
    // Runs while a question is "open", as a user's box would run the event
    // loop: whatever may happen meanwhile (a rescan, a job ending).
    std::function<void()> whileAsking;

    TPromptAnswer Ask(const QString& text, TPromptButtons buttons, TPromptIcon icon) override
    {
        asked.push_back({text, buttons, icon});
        if (whileAsking)
            whileAsking();
        if (!answers.empty()) {
            const TPromptAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        switch (buttons) {
        case TPromptButtons::Ok:
            return TPromptAnswer::Ok;
        case TPromptButtons::YesNo:
            return TPromptAnswer::No;
        default:
            return TPromptAnswer::Cancel;
        }
    }

    std::optional<QString> OpenFileName(const QString& caption, const QString& filter,
                                        const QString& folder) override
    {
        dialogs.push_back({QStringLiteral("open"), caption, filter, {}, folder});
        return NextFile();
    }

    QStringList OpenFileNames(const QString& caption, const QString& filter, const QString& folder) override
    {
        dialogs.push_back({QStringLiteral("open-many"), caption, filter, {}, folder});
        if (fileLists.empty())
            return {};
        QStringList list = fileLists.front();
        fileLists.pop_front();
        return list;
    }

    std::optional<QString> SaveFileName(const QString& caption, const QString& filter, const QString& suffix,
                                        const QString& folder) override
    {
        dialogs.push_back({QStringLiteral("save"), caption, filter, suffix, folder});
        return NextFile();
    }

    std::optional<QString> FolderName(const QString& caption, const QString& folder) override
    {
        dialogs.push_back({QStringLiteral("folder"), caption, {}, {}, folder});
        return NextFile();
    }

    std::optional<int> TransposeSong(int initial) override
    {
        transposeInitials.push_back(initial);
        if (integers.empty())
            return std::nullopt;
        const std::optional<int> value = integers.front();
        integers.pop_front();
        return value;
    }

    bool PrintDialog(QPrinter& printer, int minPage, int maxPage) override
    {
        printDialogs.push_back({minPage, maxPage, printer.docName()});
        if (printAnswers.empty())
            return false;
        const std::function<bool(QPrinter&)> answer = printAnswers.front();
        printAnswers.pop_front();
        return answer(printer);
    }

    bool RemindRtf(bool& doNotShowAgain) override
    {
        ++rtfReminders;
        doNotShowAgain = false;
        if (rtfAnswers.empty())
            return false;
        const auto [yes, ticked] = rtfAnswers.front();
        rtfAnswers.pop_front();
        doNotShowAgain = ticked;
        return yes;
    }

    // Texts of everything asked, for a readable failure message.
    QStringList AskedTexts() const
    {
        QStringList texts;
        for (const TAsked& a : asked)
            texts << a.text;
        return texts;
    }

private:
    std::optional<QString> NextFile()
    {
        if (files.empty())
            return std::nullopt;
        const QString file = files.front();
        files.pop_front();
        if (file.isEmpty())
            return std::nullopt;
        return file;
    }
};

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Records what the window asks of the desktop instead of doing it.
class TFakeShellDesktop final : public TShellDesktop
{
public:
    struct TStarted
    {
        QString program;
        QStringList arguments;
    };
    QStringList opened;
    std::vector<TStarted> started;
    QStringList trashed;
    bool openSucceeds = true;
    bool trashSucceeds = true;

    bool OpenUrl(const QString& fileOrAddress) override
    {
        opened << fileOrAddress;
        return openSucceeds;
    }
    bool StartProgram(const QString& program, const QStringList& arguments) override
    {
        started.push_back({program, arguments});
        return true;
    }
    bool MoveToTrash(const QString& file) override
    {
        if (!trashSucceeds)
            return false;
        trashed << file;
        return QFile::remove(file);
    }
};
