/*
 * Shows one dataset field as the current item of a fixed list through a FieldLink, which gets
 * showField as its callback, while a change of current item writes that item's text back.
 * m_showing stays true while the widget moves its own current item, so userChose writes nothing
 * then.
 */
#include "sales/dblistbox.h"

#include "ui/fieldlink.h"

#include <QScopedValueRollback>

DBListBox::DBListBox(QWidget *parent)
    : QListWidget(parent), m_link(new FieldLink(this, [this] { showField(); }))
{
    connect(this, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *item) { userChose(item); });
}

void DBListBox::setDataField(ClientDataSet *dataset, const QString &field)
{
    m_link->bind(dataset, field);
}

void DBListBox::setItems(const QStringList &items)
{
    const QScopedValueRollback showing(m_showing, true);
    clear();
    addItems(items);
    showField();
}

void DBListBox::showField()
{
    const QScopedValueRollback showing(m_showing, true);
    const QString value = m_link->text();
    const QList<QListWidgetItem *> found =
        value.isEmpty() ? QList<QListWidgetItem *>() : findItems(value, Qt::MatchExactly);
    setCurrentItem(found.isEmpty() ? nullptr : found.first());
    if (found.isEmpty()) {
        clearSelection();
    }
}

void DBListBox::userChose(QListWidgetItem *item)
{
    if (m_showing || !item || !m_link->canModify()) {
        return;
    }
    // A refused write shows the field's value again.
    if (!m_link->write(item->text())) {
        showField();
    }
}
