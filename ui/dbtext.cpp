/*
 * Shows the bound field as plain text, formatted through FieldDisplayText each time its FieldLink
 * asks for a refresh.
 */
#include "ui/dbtext.h"

#include "ui/fieldlink.h"

DBText::DBText(QWidget *parent)
    : QLabel(parent), m_link(new FieldLink(this, [this] { showField(); }))
{
    // Field contents are never read as rich text, so markup-like characters show as stored.
    setTextFormat(Qt::PlainText);
}

void DBText::setDataField(ClientDataSet *dataset, const QString &field)
{
    m_link->bind(dataset, field);
}

ClientDataSet *DBText::dataset() const
{
    return m_link->dataset();
}

QString DBText::dataField() const
{
    return m_link->field();
}

void DBText::showField()
{
    setText(FieldDisplayText(m_link->value()));
}
