#include "ui/dbcombobox.h"

#include "ui/fieldlink.h"

#include <QLineEdit>

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent), m_link(new FieldLink(this, [this] { showField(); }))
{
    setEditable(true);
    // The typed text goes to the field, not into the list.
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &DBComboBox::userPicked);
    // A combo box stands on its first item when items arrive; this one keeps
    // showing the field.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &DBComboBox::showField);
}

void DBComboBox::setEditable(bool editable)
{
    QComboBox::setEditable(editable);
    // Only what the user types is written; items added or shown are not.
    if (editable) {
        connect(lineEdit(), &QLineEdit::textEdited, this, &DBComboBox::userTyped,
                Qt::UniqueConnection);
    }
}

void DBComboBox::setDataField(ClientDataSet *dataset, const QString &field)
{
    m_link->bind(dataset, field);
}

ClientDataSet *DBComboBox::dataset() const
{
    return m_link->dataset();
}

QString DBComboBox::dataField() const
{
    return m_link->field();
}

void DBComboBox::showField()
{
    m_showing = true;
    const QString text = FieldDisplayText(m_link->value());
    // The matching item becomes current, so its attached identifier is at hand.
    setCurrentIndex(text.isEmpty() ? -1 : findText(text));
    if (isEditable()) {
        setEditText(text);
    }
    m_showing = false;
}

void DBComboBox::userTyped(const QString &text)
{
    if (m_showing || !isEditable()) {
        return;
    }
    if (!m_link->write(text)) {
        showField();
    }
}

void DBComboBox::userPicked(int index)
{
    if (!m_link->write(index < 0 ? QString() : itemText(index))) {
        showField();
    }
}
