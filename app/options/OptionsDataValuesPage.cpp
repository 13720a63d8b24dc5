/*
 * Lists the user's data values and lets them be added, changed and deleted directly in the
 * settings. There is no working copy: each button updates mPrefs and the matching row together, so
 * the list has to be kept in step by hand. Reserved keys are left out of the list though they live
 * in the same map. The edit and delete buttons follow the selection through UpdateButtons.
 */
#include "options/OptionsDataValuesPage.h"

#include "settings/StringTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Changes just A to Z, so the result does not depend on the locale; an accented capital stays as
// it is.
wchar_t LowerAscii(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
}

// The sizes are compared first, because std::equal with three iterators would otherwise read past
// a shorter second text.
bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

} // namespace

bool IsReservedDataKeyAnyCase(const std::wstring& key)
{
    return std::any_of(std::begin(kReservedDataKeys), std::end(kReservedDataKeys),
                       [&](const wchar_t* reserved) { return EqualNoCase(key, reserved); });
}

// The key "tempo" gives "%'tempo'".
QString DataValueUsage(const std::wstring& key)
{
    return QStringLiteral("%'") + WString(key) + QStringLiteral("'");
}

CCX02PPageKeyValue::CCX02PPageKeyValue(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent)
    : CCX02PropertyPage(prefs, prompts, parent)
{
    setObjectName(QStringLiteral("167"));
    mList = Named(new QTreeWidget(this), 1147);
    mList->setRootIsDecorated(false);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    mList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mList->setAllColumnsShowFocus(true);
    // Rows must stay where InsertRow puts them; sorting would move them.
    mList->setSortingEnabled(false);
    mList->setHeaderLabels(
        {CxString(CxStr::kDataValueKey), CxString(CxStr::kDataValueValue), CxString(CxStr::kDataValueUsage)});
    // The spare width is meant for the value column, which resizeEvent sizes, and not for the last
    // one.
    mList->header()->setStretchLastSection(false);
    mList->setColumnWidth(0, 90);
    mList->setColumnWidth(2, 90);

    auto* add = Named(new QPushButton(tr("&Add New"), this), 1149);
    mEdit = Named(new QPushButton(tr("&Edit"), this), 1151);
    mDelete = Named(new QPushButton(tr("&Delete"), this), 1150);

    auto* label = new QLabel(tr("The data values below will apply to all song files:"), this);
    label->setBuddy(mList);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(mEdit);
    buttons->addWidget(mDelete);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(mList, 1);
    layout->addLayout(buttons);

    // Each entry goes in at the top, so the rows stand in descending order.
    for (const auto& [key, value] : mPrefs.dataValues) {
        // Reserved entries stay in the settings and are merely not shown.
        if (!IsReservedDataKeyAnyCase(key))
            InsertRow(0, key, value);
    }
    // No signal has been connected yet, so the initial state of the buttons is set by hand.
    UpdateButtons();

    connect(add, &QPushButton::clicked, this, &CCX02PPageKeyValue::AddNew);
    connect(mEdit, &QPushButton::clicked, this, &CCX02PPageKeyValue::Edit);
    connect(mDelete, &QPushButton::clicked, this, &CCX02PPageKeyValue::Delete);
    connect(mList, &QTreeWidget::itemSelectionChanged, this, &CCX02PPageKeyValue::UpdateButtons);
    connect(mList, &QTreeWidget::itemDoubleClicked, this, &CCX02PPageKeyValue::Edit);
}

void CCX02PPageKeyValue::resizeEvent(QResizeEvent* event)
{
    CCX02PropertyPage::resizeEvent(event);
    // The 180 is the two fixed columns of 90 each. A viewport 500 wide leaves 320 for the value;
    // below 240 the column stays at 60 and the list scrolls. Changing either fixed width means
    // changing this number.
    mList->setColumnWidth(1, std::max(60, mList->viewport()->width() - 180));
}

void CCX02PPageKeyValue::InsertRow(int position, const std::wstring& key, const std::wstring& value)
{
    auto* item = new QTreeWidgetItem({WString(key), WString(value), DataValueUsage(key)});
    mList->insertTopLevelItem(position, item);
}

void CCX02PPageKeyValue::UpdateButtons()
{
    const bool selected = !mList->selectedItems().isEmpty();
    mEdit->setEnabled(selected);
    mDelete->setEnabled(selected);
}

void CCX02PPageKeyValue::AddNew()
{
    std::wstring key;
    std::wstring value;
    // A cancelled dialog leaves both the settings and the list as they were.
    if (!mPrompts.EditKeyValue(this, key, value, true))
        return;
    mPrefs.SetDataValue(key, value);
    // A key that is listed already gets its row updated rather than a
    // second row.
    for (int i = 0; i < mList->topLevelItemCount(); ++i) {
        // Looks for an existing row after the value is stored; on a match the function returns
        // before a row can be added.
        QTreeWidgetItem* item = mList->topLevelItem(i);
        if (item->text(0).toStdWString() == key) {
            item->setText(1, WString(value));
            return;
        }
    }
    // A reserved key typed here has been passed to the settings but gets no row, the same rule the
    // constructor follows.
    if (!IsReservedDataKeyAnyCase(key))
        InsertRow(0, key, value);
}

void CCX02PPageKeyValue::Edit()
{
    const QList<QTreeWidgetItem*> selected = mList->selectedItems();
    if (selected.isEmpty())
        return;
    // Single selection mode means there is at most one entry, so the first is the one meant.
    QTreeWidgetItem* item = selected.first();
    std::wstring key = item->text(0).toStdWString();
    std::wstring value = item->text(1).toStdWString();
    if (!mPrompts.EditKeyValue(this, key, value, false))
        return;
    mPrefs.SetDataValue(key, value);
    // The row is refreshed from what the prompt handed back, and the usage text is rebuilt because
    // it is derived from the key.
    item->setText(0, WString(key));
    item->setText(1, WString(value));
    item->setText(2, DataValueUsage(key));
}

void CCX02PPageKeyValue::Delete()
{
    const QList<QTreeWidgetItem*> selected = mList->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.first();
    // Copied out before the row goes, since the map is searched by this key afterwards.
    const std::wstring key = item->text(0).toStdWString();
    // Deleting the item also takes its row out of the list.
    delete item;
    // Nothing stays selected, so a second click cannot delete a neighbour.
    mList->clearSelection();
    {
        // Held for the search and the erase together, and released at the end of this block before
        // the buttons are updated.
        auto lock = mPrefs.Lock();
        auto& map = mPrefs.dataValues;
        // Finds the first entry equal to the key apart from ASCII case and erases that one alone;
        // if there is none, the map is left alone.
        const auto found = std::find_if(map.begin(), map.end(),
                                        [&](const auto& entry) { return EqualNoCase(entry.first, key); });
        if (found != map.end())
            map.erase(found);
    }
    UpdateButtons();
}
