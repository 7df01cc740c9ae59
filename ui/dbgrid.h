#pragma once
// A grid over a client dataset. Its current row is the dataset's current
// row, both ways; edited cells write into the dataset, which posts when the
// grid moves to another row.
// Keys: Enter goes to the next column and posts at the last one; Esc
// cancels the row being edited (otherwise it reaches the window); Insert,
// and Down on the last row, append a row when inserting is allowed;
// Ctrl+Delete asks the window to delete the row (deleteRequested);
// Ctrl+Shift+E, also in the context menu, exports the rows to a spreadsheet.

#include "ui/datasetmodel.h"

#include <QTableView>

class ClientDataSet;

class DBGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSet(ClientDataSet *dataset);
    ClientDataSet *dataset() const;
    DataSetModel *dataModel() const { return m_model; }

    void setColumns(const QList<DBGridColumn> &columns);
    // Throws DbError when no column shows the field.
    void setPickList(const QString &field, const QStringList &items);
    // -1 when no column shows the field.
    int columnOf(const QString &field) const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    void setAllowInsert(bool allow) { m_allowInsert = allow; }
    void setAllowDelete(bool allow) { m_allowDelete = allow; }
    // The whole row is highlighted instead of one cell.
    void setRowSelect(bool rowSelect);

    // Owner-drawn rows: a colour for a row, or an invalid colour for the usual.
    void setRowBackground(std::function<QColor(int row)> colour);
    void setRowForeground(std::function<QColor(int row)> colour);

    // Asks for a file and writes the rows as the dataset filters and orders
    // them, the columns as shown; says why when the file cannot be written.
    void exportToSpreadsheet();
    QAction *exportAction() const { return m_exportAction; }

signals:
    void deleteRequested();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void datasetMoved(int row);
    void enterAction();
    void appendRow();
    bool editing() const;
    void applyWidths();

    DataSetModel *m_model;
    QAction *m_exportAction = nullptr;
    int m_lastColumn = 0;
    bool m_allowInsert = false;
    bool m_allowDelete = false;
    bool m_syncing = false;
    QMetaObject::Connection m_currentConnection;
};
