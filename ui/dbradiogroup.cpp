/*
 * Rebuilds its radio buttons from m_items whenever the items or column count change, giving each
 * button a group id equal to its item index. The FieldLink calls showField whenever the bound row
 * or field changes, and showField checks the button whose value matches the field. A user click
 * goes through userChose, which writes the value back and restores the shown choice if the write
 * fails.
 */
#include "ui/dbradiogroup.h"

#include "ui/fieldlink.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

DBRadioGroup::DBRadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent), m_link(new FieldLink(this, [this] { showField(); })),
      m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    connect(m_group, &QButtonGroup::idClicked, this, &DBRadioGroup::userChose);
}

void DBRadioGroup::setDataField(ClientDataSet *dataset, const QString &field)
{
    m_link->bind(dataset, field);
}

ClientDataSet *DBRadioGroup::dataset() const
{
    return m_link->dataset();
}

QString DBRadioGroup::dataField() const
{
    return m_link->field();
}

void DBRadioGroup::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void DBRadioGroup::setValues(const QStringList &values)
{
    m_values = values;
    showField();
}

void DBRadioGroup::setColumns(int columns)
{
    // Clamped to at least one column, so the division in rebuild never divides by zero.
    m_columns = qMax(1, columns);
    rebuild();
}

QRadioButton *DBRadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

int DBRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void DBRadioGroup::rebuild()
{
    for (QAbstractButton *button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    // Filled down each column first, as the old radio groups were.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items.at(i), this);
        m_group->addButton(button, i);
        m_layout->addWidget(button, i % qMax(1, rows), i / qMax(1, rows));
    }
    showField();
}

QString DBRadioGroup::valueOf(int index) const
{
    // When values is shorter than items, the caption is used; an index past both gives an empty
    // string.
    return index < m_values.size() ? m_values.at(index) : m_items.value(index);
}

void DBRadioGroup::showField()
{
    const QString value = m_link->text();
    int chosen = -1;
    // A null field text (no row, or no such field) leaves chosen at -1, so every button is
    // cleared.
    for (int i = 0; i < m_items.size() && !value.isNull(); ++i) {
        if (valueOf(i) == value) {
            chosen = i;
            break;
        }
    }
    // Returns early when the shown choice already matches, so changed is emitted only on a real
    // change.
    if (chosen == itemIndex()) {
        return;
    }
    // An exclusive group cannot clear its last checked button.
    m_group->setExclusive(false);
    for (QAbstractButton *button : m_group->buttons()) {
        button->setChecked(m_group->id(button) == chosen);
    }
    m_group->setExclusive(true);
    emit changed();
}

void DBRadioGroup::userChose(int index)
{
    // A refused write puts the checked button back to what the field holds.
    if (!m_link->write(valueOf(index))) {
        showField();
        return;
    }
    emit changed();
}
