/*
 * FieldLink is owned by its control and calls the control's refresh callback when the shown field
 * must be redrawn. bind replaces the dataset connections; dataset signals trigger a refresh unless
 * this link is in the middle of its own write, so the control keeps what the user typed.
 * rowChanged refreshes only for the current row. write appends a row when there is none, sets the
 * value, and reports a DbError through the error string or a dialog.
 */
#include "ui/fieldlink.h"

#include "data/money.h"
#include "ui/dialogs.h"

FieldLink::FieldLink(QObject *control, std::function<void()> refresh)
    : QObject(control), m_refresh(std::move(refresh))
{
}

void FieldLink::bind(ClientDataSet *dataset, const QString &field)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    m_dataset = dataset;
    // Field names are stored upper-cased, so binding "nome" looks up NOME.
    m_field = field.toUpper();
    connectDataset();
    // Refreshes at once, so the control shows the new field, or empty when unbound.
    m_refresh();
}

void FieldLink::connectDataset()
{
    if (!m_dataset) {
        return;
    }
    auto refresh = [this] {
        // Signals fired while this link writes are ignored, so the control is not reset under the
        // user's typing.
        if (!m_writing) {
            m_refresh();
        }
    };
    m_connections << connect(m_dataset, &ClientDataSet::reset, this, refresh)
                  << connect(m_dataset, &ClientDataSet::currentChanged, this, refresh)
                  << connect(m_dataset, &ClientDataSet::stateChanged, this, refresh)
                  << connect(m_dataset, &ClientDataSet::rowChanged, this, &FieldLink::rowChanged)
                  << connect(m_dataset, &QObject::destroyed, this, refresh);
}

void FieldLink::rowChanged(int row)
{
    // Changes to rows other than the current one are ignored.
    if (!m_writing && m_dataset && row == m_dataset->recNo()) {
        m_refresh();
    }
}

FieldInfo FieldLink::fieldInfo() const
{
    if (!m_dataset) {
        return {};
    }
    const int index = m_dataset->fieldIndex(m_field);
    // An unknown field gives a default FieldInfo rather than an index error.
    return index < 0 ? FieldInfo() : m_dataset->fields().at(index);
}

bool FieldLink::canModify() const
{
    return m_dataset && m_dataset->isActive() && m_dataset->hasField(m_field);
}

QVariant FieldLink::value() const
{
    // No current row (recNo below zero) gives a null QVariant, which FieldDisplayText shows as
    // empty.
    if (!canModify() || m_dataset->recNo() < 0) {
        return QVariant();
    }
    return m_dataset->value(m_field);
}

QString FieldLink::text() const
{
    return value().toString();
}

bool FieldLink::write(const QVariant &value, QString *error)
{
    if (!canModify()) {
        return false;
    }
    m_writing = true;
    try {
        // With no current row, a new one is appended to hold the value.
        if (m_dataset->recNo() < 0) {
            m_dataset->append();
        }
        m_dataset->setValue(m_field, value);
    } catch (const DbError &failure) {
        // Cleared before reporting, so dataset signals raised while the error box is open refresh
        // the control again.
        m_writing = false;
        if (error) {
            *error = failure.message();
        } else {
            Dialogs().error(failure.message());
            // Without an error string, the control goes back to the stored value after the box;
            // with one, the caller decides.
            m_refresh();
        }
        return false;
    }
    m_writing = false;
    return true;
}

QString FieldDisplayText(const QVariant &value)
{
    // Null or invalid values read as empty text.
    if (value.isNull() || !value.isValid()) {
        return QString();
    }
    switch (value.typeId()) {
    // Dates and times use fixed day-first formats whatever the system locale; doubles and floats
    // go through NumberText.
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberText(value.toDouble());
    default:
        return value.toString();
    }
}
