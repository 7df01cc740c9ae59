/*
 * Each text change is written to the field; a refused write puts the field's text back. m_showing
 * stops the widget's own refresh from being written.
 */
#include "ui/dbmemo.h"

#include "ui/fieldlink.h"

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_link(new FieldLink(this, [this] { showField(); }))
{
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::userChanged);
    showField();
}

void DBMemo::setDataField(ClientDataSet *dataset, const QString &field)
{
    m_link->bind(dataset, field);
}

ClientDataSet *DBMemo::dataset() const
{
    return m_link->dataset();
}

QString DBMemo::dataField() const
{
    return m_link->field();
}

void DBMemo::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    showField();
}

void DBMemo::showField()
{
    m_showing = true;
    QPlainTextEdit::setReadOnly(m_readOnly || !m_link->canModify());
    const QString text = FieldDisplayText(m_link->value());
    // Unchanged text is not set again, which would move the cursor and raise textChanged.
    if (text != toPlainText()) {
        setPlainText(text);
    }
    m_showing = false;
}

void DBMemo::userChanged()
{
    if (m_showing) {
        return;
    }
    if (!m_link->write(toPlainText())) {
        showField();
    }
}
