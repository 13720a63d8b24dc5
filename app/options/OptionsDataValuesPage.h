#pragma once
// Data Values page of the options sheet: the user's own data values, which
// apply to every song. Unlike the other pages it works on the live settings
// at once and keeps no copy.

#include "options/OptionsPage.h"

class QPushButton;
class QTreeWidget;

class CCX02PPageKeyValue : public CCX02PropertyPage
{
    Q_OBJECT
public:
    CCX02PPageKeyValue(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent = nullptr);

    void OnOK() override {}

    void LoadControls() override {}
    bool StoreControls() override { return true; }

    QTreeWidget* List() const { return mList; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddNew();
    void Edit();
    void Delete();
    void UpdateButtons();
    void InsertRow(int position, const std::wstring& key, const std::wstring& value);

    QTreeWidget* mList;
    QPushButton* mEdit;
    QPushButton* mDelete;
};

// Whether the key is one of the reserved keys, compared without regard to
// (ASCII) case.
bool IsReservedDataKeyAnyCase(const std::wstring& key);
// "%'key'": the format code that inserts the data value.
QString DataValueUsage(const std::wstring& key);
