#pragma once
// A table model over a client dataset: one row per row the dataset shows,
// fetched as the view scrolls, and one column per declared grid column.

#include "data/clientdataset.h"
#include "ui/numberinput.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QStringList>

#include <functional>

struct DBGridColumn
{
    enum class Format { Plain, Money, TwoDecimals, Date };

    QString field; // empty for a column computed by displayText
    QString title; // the field name when empty
    int width = 0; // pixels; 0 keeps the grid's default
    bool readOnly = false;
    QStringList pickList;  // the cell's editor offers these texts
    bool checkBox = false; // drawn as a check box, toggled by a click
    QVariant checkedValue = QStringLiteral("True");
    QVariant uncheckedValue = QStringLiteral("False");
    // When a check box shows ticked; by default when the value is checkedValue.
    std::function<bool(const QVariant &value)> isChecked;
    Format format = Format::Plain;
    // What the cell takes when typed into; number columns of the table
    // take what their type holds without being told.
    std::optional<NumberFormat> number;
    // What the cell shows, in place of the formatted value.
    std::function<QString(int row, const QVariant &value)> displayText;

    static DBGridColumn text(const QString &field, const QString &title = QString(),
                             int width = 0);
    static DBGridColumn money(const QString &field, const QString &title = QString(),
                              int width = 0);
    static DBGridColumn numeric(const QString &field, const NumberFormat &number,
                                const QString &title = QString(), int width = 0);
    static DBGridColumn pick(const QString &field, const QStringList &items,
                             const QString &title = QString(), int width = 0);
    // Ticked when the value is above 0, storing 1 and 0.
    static DBGridColumn flag(const QString &field, const QString &title = QString(),
                             int width = 0);
};

// A value's text as a column shows it; row is the dataset row it comes from,
// -1 for a row read past the dataset (an export streaming from the database).
QString ColumnText(const DBGridColumn &declared, int row, const QVariant &cell);
// Whether a check box column shows the value ticked.
bool ColumnChecked(const DBGridColumn &declared, const QVariant &cell);

class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int FetchStep = 200;

    explicit DataSetModel(QObject *parent = nullptr);

    void setDataSet(ClientDataSet *dataset);
    ClientDataSet *dataset() const { return m_dataset; }

    // Without declared columns every field is a column titled with its name.
    void setColumns(const QList<DBGridColumn> &columns);
    const QList<DBGridColumn> &columns() const { return m_columns; }
    const DBGridColumn &column(int index) const { return m_columns.at(index); }
    void setPickList(int column, const QStringList &items);
    void setColumnTitle(int column, const QString &title);
    // -1 when no column shows the field.
    int columnOf(const QString &field) const;

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void setRowBackground(std::function<QColor(int row)> colour);
    void setRowForeground(std::function<QColor(int row)> colour);

    // A cell's text as the grid shows it.
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // True while the dataset changes its rows: the views learn of it and may
    // move their current cell, which must not move the dataset then.
    bool isChanging() const { return m_change != Change::None; }

private:
    void datasetAboutToReset();
    void datasetReset();
    void rowsAppended();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void resolveFields();
    QVariant value(int row, int column) const;
    bool checked(int row, int column) const;

    QPointer<ClientDataSet> m_dataset;
    QList<QMetaObject::Connection> m_connections;
    QList<DBGridColumn> m_columns;
    QList<int> m_fieldIndexes; // per column, into the dataset's fields
    bool m_declared = false;
    bool m_readOnly = false;
    int m_rowCount = 0;
    // Between the dataset's announcement of a change and its end.
    enum class Change { None, Reset, Insert, Remove };
    Change m_change = Change::None;
    std::function<QColor(int)> m_background;
    std::function<QColor(int)> m_foreground;
};
