/*
 * Runs the options sheet on settings loaded from an emptied folder, with its dialogs replaced by
 * recorded questions and prepared answers. A test fills in the answers in `prompts`, calls Open,
 * which builds the sheet on the shared `prefs`, and then works the controls by page and id.
 * PressOk or PressCancel ends the sheet. Results then show in `prefs`, in what Reloaded reads back
 * and in the lists of `prompts`. Open has to come before the helpers that look up controls, since
 * they go through `sheet`, which is null until then.
 */
#pragma once
// Shared helpers of the options sheet tests: fresh settings, a prompt
// implementation that records every question and answers from a script,
// and clicks and typing on the real controls.

#include "options/OptionsPage.h"
#include "options/OptionsPrompts.h"
#include "options/OptionsSheet.h"
#include "platform/Registry.h"
#include "prefs/CXPrefs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>

class TScriptedPrompts : public TOptionsPrompts
{
public:
    void Warning(QWidget*, const QString& text) override { warnings << text; }
    std::optional<COLORREF> ChooseColor(QWidget*, COLORREF initial) override
    {
        colorAsked.push_back(initial);
        return colorAnswer;
    }
    std::optional<QString> ChooseFolder(QWidget*, const QString& title, const QString& start) override
    {
        folderTitle = title;
        folderStart = start;
        return folderAnswer;
    }
    std::optional<QString> ChooseFile(QWidget*, const QString& filter) override
    {
        fileFilters << filter;
        return fileAnswer;
    }
    std::optional<QString> ChooseProgram(QWidget*, const QString& current) override
    {
        programsAsked << current;
        // Shares its answer with ChooseFile, so a test that needs a different program and file
        // must change `fileAnswer` between the two questions.
        return fileAnswer;
    }
    bool EditKeyValue(QWidget*, std::wstring& key, std::wstring& value, bool keyEditable) override
    {
        // Recorded before the answer overwrites key and value, so the entry holds what the sheet
        // offered.
        keyValueAsked.push_back({key, value, keyEditable});
        if (keyValueAnswers.empty())
            return false;
        const auto answer = keyValueAnswers.front();
        // Taken off the queue even when it is nullopt: such an entry refuses one question and
        // leaves the next answer for the next question.
        keyValueAnswers.pop_front();
        if (!answer)
            return false;
        key = answer->first;
        value = answer->second;
        return true;
    }
    bool EditFonts(QWidget*, TFontsRequest& request) override
    {
        // Pushed before `fontsAnswer` edits the request, to keep the state the sheet asked with.
        fontRequests.push_back(request);
        if (!fontsAnswer)
            return false;
        fontsAnswer(request);
        return true;
    }
    void EditCustomChords(QWidget*, bool ukulele) override { customChords.push_back(ukulele); }
    void ShowHelpTopic(QWidget*, const QString& topic) override { helpTopics << topic; }
    void ShowHelpDocument(QWidget*, int document) override { helpDocuments.push_back(document); }

    struct TKeyValueAsk
    {
        std::wstring key;
        std::wstring value;
        bool keyEditable;
    };

    QStringList warnings;
    std::vector<COLORREF> colorAsked;
    std::optional<COLORREF> colorAnswer;
    QString folderTitle;
    QString folderStart;
    std::optional<QString> folderAnswer;
    QStringList fileFilters;
    QStringList programsAsked;
    std::optional<QString> fileAnswer;
    std::vector<TKeyValueAsk> keyValueAsked;
    // Used up one per question, unlike the single answers above, which stay until the test changes
    // them. An empty queue refuses.
    std::deque<std::optional<std::pair<std::wstring, std::wstring>>> keyValueAnswers;
    std::vector<TFontsRequest> fontRequests;
    std::function<void(TFontsRequest&)> fontsAnswer;
    std::vector<bool> customChords;
    QStringList helpTopics;
    std::vector<int> helpDocuments;
};

// A test on settings that start from the defaults, in the test's own
// settings folder (the test main points CANTABRIX_HOME at a temporary one).
class TOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops here when the variable is missing, because the lines below delete a whole folder.
        ASSERT_NE(std::getenv("CANTABRIX_HOME"), nullptr);
        std::error_code ignored;
        // Removes the folder around the settings file, before Load, so nothing saved by an earlier
        // test is read. A folder that does not exist yet is no error.
        std::filesystem::remove_all(std::filesystem::path(TRegHive::DefaultFile()).parent_path(), ignored);
        prefs.Load();
    }

    // The sheet opened at a page, shown so that its controls can be clicked.
    CCX02OptionsSheet& Open(int page)
    {
        // A second call replaces the sheet, so references and control pointers from the earlier
        // one are no longer valid.
        sheet = std::make_unique<CCX02OptionsSheet>(prefs, prompts, page);
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        return *sheet;
    }

    // What the next start of the program reads.
    static TCXPrefValues Reloaded()
    {
        TCXPrefs fresh;
        fresh.Load();
        return TCXPrefValues(fresh);
    }

    // The object name is the id in decimal, and the search stays inside the page, so an equal id
    // on another page cannot match. W must fit the control's class.
    template <class W> W* Control(int page, int id)
    {
        W* control = sheet->Page(page)->findChild<W*>(QString::number(id));
        EXPECT_NE(control, nullptr) << "control " << id << " on page " << page;
        return control;
    }

    void GoTo(int page)
    {
        QTabBar* bar = sheet->findChild<QTabBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }

    static void Click(QAbstractButton* button)
    {
        // Near the left edge: a check box's label may be narrower than the box.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Clears by key press first, so an empty `text` still empties the field. Key events also raise
    // textEdited, which setText would not.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    void Type(int page, int id, const QString& text) { Type(Control<QLineEdit>(page, id), text); }
    QString Text(int page, int id) { return Control<QLineEdit>(page, id)->text(); }
    void Click(int page, int id) { Click(Control<QAbstractButton>(page, id)); }
    bool Checked(int page, int id) { return Control<QAbstractButton>(page, id)->isChecked(); }

    QPushButton* SheetButton(QDialogButtonBox::StandardButton which)
    {
        return sheet->findChild<QDialogButtonBox*>()->button(which);
    }
    // True when the sheet closed with OK.
    bool PressOk()
    {
        QTest::mouseClick(SheetButton(QDialogButtonBox::Ok), Qt::LeftButton);
        // Both parts count: a sheet that refuses OK and stays open gives false, and so does one
        // that closed by rejection.
        return !sheet->isVisible() && sheet->result() == QDialog::Accepted;
    }
    void PressCancel() { QTest::mouseClick(SheetButton(QDialogButtonBox::Cancel), Qt::LeftButton); }

    TCXPrefs prefs;
    TScriptedPrompts prompts;
    // Declared last and so destroyed first, while the `prefs` and `prompts` it was built with
    // still exist.
    std::unique_ptr<CCX02OptionsSheet> sheet;
};

using P = CCX02OptionsSheet;
