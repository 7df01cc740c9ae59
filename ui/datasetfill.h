#pragma once
// Lists filled from the rows of a client dataset. The dataset's current row
// is left where it was.

#include <QString>

class ClientDataSet;
class DBComboBox;
class DBGrid;
class QComboBox;

// Adds each row's text, with the row's identifier attached as item data.
// A failure (no such column) reaches the caller, the items added so far kept.
void FillComboBox(ClientDataSet &dataset, const QString &textColumn, const QString &idColumn,
                  QComboBox *comboBox);
// The same for a data-bound combo box.
void FillDbComboBox(ClientDataSet &dataset, const QString &textColumn, const QString &idColumn,
                    DBComboBox *comboBox);
// The column's text of every row, in order, becomes the grid column's pick list.
void FillPickList(ClientDataSet &dataset, const QString &column, DBGrid *grid,
                  const QString &gridField);
