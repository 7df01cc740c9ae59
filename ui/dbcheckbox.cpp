#include "ui/dbcheckbox.h"

#include "ui/fieldlink.h"

DBCheckBox::DBCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent), m_link(new FieldLink(this, [this] { showField(); }))
{
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::userClicked);
    showField();
}

void DBCheckBox::setDataField(ClientDataSet *dataset, const QString &field)
{
    m_link->bind(dataset, field);
}

ClientDataSet *DBCheckBox::dataset() const
{
    return m_link->dataset();
}

QString DBCheckBox::dataField() const
{
    return m_link->field();
}

void DBCheckBox::setValueChecked(const QString &value)
{
    m_checked = value;
    showField();
}

void DBCheckBox::setValueUnchecked(const QString &value)
{
    m_unchecked = value;
    showField();
}

void DBCheckBox::showField()
{
    // "true" is not "True": what the rest of the system reads as unchecked
    // shows unchecked.
    setChecked(m_link->value().toString() == m_checked);
}

void DBCheckBox::userClicked(bool checked)
{
    if (!m_link->write(checked ? m_checked : m_unchecked)) {
        showField(); // nothing to write to: the box shows the field again
    }
}
