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

wchar_t LowerAscii(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
}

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

QString DataValueUsage(const std::wstring& key)
{
    return QStringLiteral("%'") + WString(key) + QStringLiteral("'");
}

CCX02PPageKeyValue::CCX02PPageKeyValue(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent)
    : CCX02PropertyPage(prefs, prompts, parent)
{
    setObjectName(QStringLiteral("167"));
    m_list = Named(new QTreeWidget(this), 1147);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSortingEnabled(false);
    m_list->setHeaderLabels(
        {CxString(CxStr::kDataValueKey), CxString(CxStr::kDataValueValue), CxString(CxStr::kDataValueUsage)});
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnWidth(0, 90);
    m_list->setColumnWidth(2, 90);

    auto* add = Named(new QPushButton(tr("&Add New"), this), 1149);
    m_edit = Named(new QPushButton(tr("&Edit"), this), 1151);
    m_delete = Named(new QPushButton(tr("&Delete"), this), 1150);

    auto* label = new QLabel(tr("The data values below will apply to all song files:"), this);
    label->setBuddy(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    // Each entry goes in at the top, so the rows stand in descending order.
    for (const auto& [key, value] : m_prefs.dataValues) {
        if (!IsReservedDataKeyAnyCase(key))
            InsertRow(0, key, value);
    }
    UpdateButtons();

    connect(add, &QPushButton::clicked, this, &CCX02PPageKeyValue::AddNew);
    connect(m_edit, &QPushButton::clicked, this, &CCX02PPageKeyValue::Edit);
    connect(m_delete, &QPushButton::clicked, this, &CCX02PPageKeyValue::Delete);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CCX02PPageKeyValue::UpdateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CCX02PPageKeyValue::Edit);
}

void CCX02PPageKeyValue::resizeEvent(QResizeEvent* event)
{
    CCX02PropertyPage::resizeEvent(event);
    m_list->setColumnWidth(1, std::max(60, m_list->viewport()->width() - 180));
}

void CCX02PPageKeyValue::InsertRow(int position, const std::wstring& key, const std::wstring& value)
{
    auto* item = new QTreeWidgetItem({WString(key), WString(value), DataValueUsage(key)});
    m_list->insertTopLevelItem(position, item);
}

void CCX02PPageKeyValue::UpdateButtons()
{
    const bool selected = !m_list->selectedItems().isEmpty();
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
}

void CCX02PPageKeyValue::AddNew()
{
    std::wstring key;
    std::wstring value;
    if (!m_prompts.EditKeyValue(this, key, value, true))
        return;
    m_prefs.SetDataValue(key, value);
    // A key that is listed already gets its row updated rather than a
    // second row.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->text(0).toStdWString() == key) {
            item->setText(1, WString(value));
            return;
        }
    }
    if (!IsReservedDataKeyAnyCase(key))
        InsertRow(0, key, value);
}

void CCX02PPageKeyValue::Edit()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.first();
    std::wstring key = item->text(0).toStdWString();
    std::wstring value = item->text(1).toStdWString();
    if (!m_prompts.EditKeyValue(this, key, value, false))
        return;
    m_prefs.SetDataValue(key, value);
    item->setText(0, WString(key));
    item->setText(1, WString(value));
    item->setText(2, DataValueUsage(key));
}

void CCX02PPageKeyValue::Delete()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.first();
    const std::wstring key = item->text(0).toStdWString();
    delete item;
    // Nothing stays selected, so a second click cannot delete a neighbour.
    m_list->clearSelection();
    {
        auto lock = m_prefs.Lock();
        auto& map = m_prefs.dataValues;
        const auto found = std::find_if(map.begin(), map.end(),
                                        [&](const auto& entry) { return EqualNoCase(entry.first, key); });
        if (found != map.end())
            map.erase(found);
    }
    UpdateButtons();
}
