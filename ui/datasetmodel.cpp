/*
 * Adapts a ClientDataSet to Qt's table model for grid views, with columns described by the
 * DBGridColumn factories. The columns come from setColumns or, failing that, from the dataset's
 * own fields, and resolveFields caches each column's field index at every reset. The dataset's
 * reset, insert, remove and change signals drive the model's begin and end notifications. m_change
 * records which announcement is open, so an end that arrives without its start is still paired.
 * Rows appear only as the dataset has fetched them, and an edit moves the dataset's current row
 * before writing.
 */
#include "ui/datasetmodel.h"

#include "data/clientdataset.h"
#include "data/money.h"
#include "ui/dialogs.h"
#include "ui/fieldlink.h"

DBGridColumn DBGridColumn::text(const QString &field, const QString &title, int width)
{
    DBGridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    return column;
}

// Shown through FormatMoney, and typed input takes the money number format.
DBGridColumn DBGridColumn::money(const QString &field, const QString &title, int width)
{
    DBGridColumn column = text(field, title, width);
    column.format = Format::Money;
    column.number = NumberFormat::money();
    return column;
}

// The format stays Plain: number only shapes what the cell takes when typed into, so the shown
// text is the field's own.
DBGridColumn DBGridColumn::numeric(const QString &field, const NumberFormat &number,
                                   const QString &title, int width)
{
    DBGridColumn column = text(field, title, width);
    column.number = number;
    return column;
}

DBGridColumn DBGridColumn::pick(const QString &field, const QStringList &items,
                                const QString &title, int width)
{
    DBGridColumn column = text(field, title, width);
    column.pickList = items;
    return column;
}

// isChecked takes the place of the checkedValue comparison: any text that ParseMoney reads above
// zero shows ticked, for example 2, while 0, empty or a negative value shows cleared. A click
// still stores only 1 or 0.
DBGridColumn DBGridColumn::flag(const QString &field, const QString &title, int width)
{
    DBGridColumn column = text(field, title, width);
    column.checkBox = true;
    column.checkedValue = 1;
    column.uncheckedValue = 0;
    column.isChecked = [](const QVariant &value) { return ParseMoney(value.toString()) > 0; };
    return column;
}

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(ClientDataSet *dataset)
{
    // The old dataset's connections are dropped first, so its signals no longer reach this model
    // once another dataset, or none, is set.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    m_dataset = dataset;
    if (dataset) {
        m_connections
            << connect(dataset, &ClientDataSet::aboutToReset, this,
                       &DataSetModel::datasetAboutToReset)
            << connect(dataset, &ClientDataSet::reset, this, &DataSetModel::datasetReset)
            << connect(dataset, &ClientDataSet::rowsAppended, this, &DataSetModel::rowsAppended)
            << connect(dataset, &ClientDataSet::rowAboutToBeInserted, this,
                       &DataSetModel::rowAboutToBeInserted)
            << connect(dataset, &ClientDataSet::rowInserted, this, &DataSetModel::rowInserted)
            << connect(dataset, &ClientDataSet::rowAboutToBeRemoved, this,
                       &DataSetModel::rowAboutToBeRemoved)
            << connect(dataset, &ClientDataSet::rowRemoved, this, &DataSetModel::rowRemoved)
            << connect(dataset, &ClientDataSet::rowChanged, this, &DataSetModel::rowChanged)
            << connect(dataset, &QObject::destroyed, this, &DataSetModel::datasetReset);
    }
    // Called even when dataset is null, so the views drop the old rows and columns in every case.
    datasetReset();
}

void DataSetModel::setColumns(const QList<DBGridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    // Once declared, the columns are no longer rebuilt from the dataset's fields at later resets.
    m_declared = true;
    resolveFields();
    endResetModel();
}

void DataSetModel::setPickList(int column, const QStringList &items)
{
    // Out-of-range columns are ignored, and nothing is emitted to the views.
    if (column >= 0 && column < m_columns.size()) {
        m_columns[column].pickList = items;
    }
}

void DataSetModel::setColumnTitle(int column, const QString &title)
{
    if (column >= 0 && column < m_columns.size()) {
        m_columns[column].title = title;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
}

int DataSetModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // The comparison ignores case and the first match wins. Computed columns with an empty
        // field match only an empty name.
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void DataSetModel::setRowBackground(std::function<QColor(int)> colour)
{
    m_background = std::move(colour);
}

void DataSetModel::setRowForeground(std::function<QColor(int)> colour)
{
    m_foreground = std::move(colour);
}

void DataSetModel::resolveFields()
{
    // Undeclared columns follow the current dataset's fields, one plain text column per field in
    // field order, and are empty with no dataset.
    if (!m_declared) {
        m_columns.clear();
        if (m_dataset) {
            for (const FieldInfo &field : m_dataset->fields()) {
                m_columns << DBGridColumn::text(field.name);
            }
        }
    }
    m_fieldIndexes.clear();
    for (const DBGridColumn &column : std::as_const(m_columns)) {
        // The cached index is -1 for a computed column, a field the dataset lacks, or no dataset.
        // value, flags and the alignment in data depend on this.
        m_fieldIndexes << (m_dataset && !column.field.isEmpty()
                               ? m_dataset->fieldIndex(column.field)
                               : -1);
    }
}

void DataSetModel::datasetAboutToReset()
{
    // Only the first announcement opens a reset; without this check a repeated one would nest
    // beginResetModel.
    if (m_change != Change::Reset) {
        m_change = Change::Reset;
        beginResetModel();
    }
}

// Also the end of a change that was never announced (another dataset set,
// the dataset destroyed).
void DataSetModel::datasetReset()
{
    if (m_change != Change::Reset) {
        m_change = Change::Reset;
        beginResetModel();
    }
    resolveFields();
    // The row count starts from the rows already fetched, not the dataset's total, and is 0 for a
    // closed dataset.
    m_rowCount = m_dataset && m_dataset->isActive() ? m_dataset->fetchedCount() : 0;
    endResetModel();
    // Cleared only after endResetModel, so canFetchMore refuses any fetch the views try while they
    // are still handling the reset.
    m_change = Change::None;
}

void DataSetModel::rowsAppended()
{
    if (m_change == Change::Reset) {
        return; // the rows of a reopen arrive before its reset
    }
    const int count = m_dataset->fetchedCount();
    // No new rows, as when a signal arrives for rows already counted.
    if (count <= m_rowCount) {
        return;
    }
    // For example, with 200 rows counted and 400 fetched, rows 200 to 399 are announced as new.
    beginInsertRows(QModelIndex(), m_rowCount, count - 1);
    m_rowCount = count;
    endInsertRows();
}

void DataSetModel::rowAboutToBeInserted(int row)
{
    // During a reset the new row is covered by the reset, so no insert is opened.
    if (m_change == Change::None) {
        m_change = Change::Insert;
        beginInsertRows(QModelIndex(), row, row);
    }
}

void DataSetModel::rowInserted(int row)
{
    if (m_change == Change::Reset) {
        return;
    }
    // An insertion that was never announced is begun and ended here as one step.
    if (m_change != Change::Insert) {
        m_change = Change::Insert;
        beginInsertRows(QModelIndex(), row, row);
    }
    ++m_rowCount;
    endInsertRows();
    m_change = Change::None;
}

void DataSetModel::rowAboutToBeRemoved(int row)
{
    // As with insertions, a removal during a reset is left to the reset.
    if (m_change == Change::None) {
        m_change = Change::Remove;
        beginRemoveRows(QModelIndex(), row, row);
    }
}

void DataSetModel::rowRemoved(int row)
{
    if (m_change == Change::Reset) {
        return;
    }
    // An unannounced removal is begun here, so the views still hear of it before the count drops.
    if (m_change != Change::Remove) {
        m_change = Change::Remove;
        beginRemoveRows(QModelIndex(), row, row);
    }
    --m_rowCount;
    endRemoveRows();
    m_change = Change::None;
}

void DataSetModel::rowChanged(int row)
{
    // Rows the model has not counted yet are ignored. Every column of the row is reported, since
    // computed and formatted columns may depend on any field.
    if (row >= 0 && row < m_rowCount && !m_columns.isEmpty()) {
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    }
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::value(int row, int column) const
{
    // Returns null for computed or unresolved columns. A column past the cached indexes also reads
    // as -1.
    const int field = m_fieldIndexes.value(column, -1);
    return m_dataset && field >= 0 ? m_dataset->valueAt(row, field) : QVariant();
}

bool ColumnChecked(const DBGridColumn &declared, const QVariant &cell)
{
    if (declared.isChecked) {
        return declared.isChecked(cell);
    }
    // Compared as text, so 1 and "1" both match. A null cell never shows ticked, even when
    // checkedValue's text is empty.
    return !cell.isNull() && cell.toString() == declared.checkedValue.toString();
}

bool DataSetModel::checked(int row, int column) const
{
    return ColumnChecked(m_columns.at(column), value(row, column));
}

QString DataSetModel::cellText(int row, int column) const
{
    return ColumnText(m_columns.at(column), row, value(row, column));
}

QString ColumnText(const DBGridColumn &declared, int row, const QVariant &cell)
{
    // displayText is used even for null cells; without it, a null cell shows empty text.
    if (declared.displayText) {
        return declared.displayText(row, cell);
    }
    if (cell.isNull()) {
        return QString();
    }
    switch (declared.format) {
    case DBGridColumn::Format::Money:
        return FormatMoney(cell.typeId() == QMetaType::QString ? ParseMoney(cell.toString())
                                                               : cell.toDouble());
    case DBGridColumn::Format::TwoDecimals:
        // Two decimals in the Brazilian locale with the group separator removed, so 1234.5 shows
        // as 1234,50.
        return BrazilLocale()
            .toString(cell.typeId() == QMetaType::QString ? ParseMoney(cell.toString())
                                                          : cell.toDouble(),
                      'f', 2)
            .remove(BrazilLocale().groupSeparator());
    case DBGridColumn::Format::Date:
        // Only date-times are cut to the date. A plain date or text falls back to
        // FieldDisplayText.
        if (cell.typeId() == QMetaType::QDateTime) {
            return cell.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        }
        return FieldDisplayText(cell);
    case DBGridColumn::Format::Plain:
        break;
    }
    return FieldDisplayText(cell);
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_columns.size()) {
        return QVariant();
    }
    const int row = index.row();
    const int column = index.column();
    const DBGridColumn &declared = m_columns.at(column);
    switch (role) {
    case Qt::DisplayRole:
        // Check box cells show no text, only their check state.
        return declared.checkBox ? QVariant() : QVariant(cellText(row, column));
    case Qt::EditRole:
        // The unformatted value's text, which setData compares against to leave an unchanged edit
        // alone.
        return FieldDisplayText(value(row, column));
    case Qt::CheckStateRole:
        if (declared.checkBox) {
            return checked(row, column) ? Qt::Checked : Qt::Unchecked;
        }
        return QVariant();
    case Qt::TextAlignmentRole: {
        const int field = m_fieldIndexes.value(column, -1);
        // Integer, long and double fields and money columns align right. Computed columns count as
        // text.
        const QMetaType::Type type =
            field >= 0 ? m_dataset->fields().at(field).type : QMetaType::QString;
        const bool number = type == QMetaType::Int || type == QMetaType::LongLong ||
                            type == QMetaType::Double ||
                            declared.format == DBGridColumn::Format::Money;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::BackgroundRole:
        if (m_background) {
            const QColor colour = m_background(row);
            if (colour.isValid()) {
                return colour;
            }
        }
        return QVariant();
    case Qt::ForegroundRole:
        if (m_foreground) {
            const QColor colour = m_foreground(row);
            if (colour.isValid()) {
                return colour;
            }
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const DBGridColumn &declared = m_columns.at(section);
    return declared.title.isEmpty() ? declared.field : declared.title;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const DBGridColumn &declared = m_columns.at(index.column());
    // Editable only when neither the model nor the column is read-only and the column maps to a
    // field. Check box columns take clicks instead of an editor.
    const bool editable =
        !m_readOnly && !declared.readOnly && m_fieldIndexes.value(index.column(), -1) >= 0;
    if (editable) {
        flags |= declared.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return flags;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The flags are checked again, so a setData call made outside a view cannot write to a
    // read-only or computed cell.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) {
        return false;
    }
    const DBGridColumn &declared = m_columns.at(index.column());
    QVariant stored;
    if (role == Qt::CheckStateRole && declared.checkBox) {
        // Anything other than Qt::Checked, including the partial state, stores the unchecked
        // value.
        stored = value.toInt() == Qt::Checked ? declared.checkedValue : declared.uncheckedValue;
    } else if (role == Qt::EditRole && !declared.checkBox) {
        if (value.toString() == data(index, Qt::EditRole).toString()) {
            return true; // left as it was: the row is not touched
        }
        stored = value;
    } else {
        return false;
    }
    try {
        // The dataset writes to its current row, so it is first moved to the edited row. Either
        // moveTo or setValue can throw; the error is shown and false is returned.
        if (m_dataset->recNo() != index.row()) {
            m_dataset->moveTo(index.row());
        }
        m_dataset->setValue(declared.field, stored);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
        return false;
    } catch (const std::exception &error) {
        // A grid edit is a user action: no error goes on into the view.
        Dialogs().error(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

// Not while a change is being told: rows fetched then would land among rows
// the views have not heard of yet.
bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_change == Change::None && m_dataset && m_dataset->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent)) {
        // Asks the dataset for FetchStep rows, 200 at a time. The model's row count grows only
        // when the dataset reports rows as appended or inserted.
        m_dataset->fetchMore(FetchStep);
    }
}
