/*
 * Fills combo boxes and grid pick lists from a client dataset. Rows are read by index through
 * valueAt rather than by moving to them. Both combo fillers share addRows, which looks up both
 * columns before adding any item.
 */
#include "ui/datasetfill.h"

#include "data/clientdataset.h"
#include "ui/dbcombobox.h"
#include "ui/dbgrid.h"

namespace {

void addRows(ClientDataSet &dataset, const QString &textColumn, const QString &idColumn,
             QComboBox *comboBox)
{
    const int text = dataset.fieldIndex(textColumn);
    const int id = dataset.fieldIndex(idColumn);
    // A missing column throws before any item is added. When both columns are missing, the message
    // names the text column.
    if (text < 0 || id < 0) {
        throw DbError(
            QStringLiteral("Campo %1 inexistente").arg(text < 0 ? textColumn : idColumn));
    }
    const int rows = dataset.recordCount();
    for (int row = 0; row < rows; ++row) {
        // Items are appended after whatever the combo box already holds. The identifier keeps its
        // own type as item data, not converted to text.
        comboBox->addItem(dataset.valueAt(row, text).toString(), dataset.valueAt(row, id));
    }
}

} // namespace

void FillComboBox(ClientDataSet &dataset, const QString &textColumn, const QString &idColumn,
                  QComboBox *comboBox)
{
    // A failing row stops the filling; the items added before it stay.
    addRows(dataset, textColumn, idColumn, comboBox);
}

void FillDbComboBox(ClientDataSet &dataset, const QString &textColumn, const QString &idColumn,
                    DBComboBox *comboBox)
{
    // A DBComboBox is passed as the QComboBox it derives from, so it is filled the same way.
    addRows(dataset, textColumn, idColumn, comboBox);
}

void FillPickList(ClientDataSet &dataset, const QString &column, DBGrid *grid,
                  const QString &gridField)
{
    const int field = dataset.fieldIndex(column);
    if (field < 0) {
        throw DbError(QStringLiteral("Campo %1 inexistente").arg(column));
    }
    QStringList items;
    const int rows = dataset.recordCount();
    for (int row = 0; row < rows; ++row) {
        items << dataset.valueAt(row, field).toString();
    }
    // The grid's list for gridField is replaced as a whole, keeping the row order, duplicates and
    // empty texts.
    grid->setPickList(gridField, items);
}
