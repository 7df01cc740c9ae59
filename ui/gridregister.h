#pragma once
// What the small register windows typed straight into a grid have in common:
// the "INCLUIR"/"GRAVAR" and "APAGAR" buttons above a grid of one table keyed
// by ID, a hidden menu kept from an older layout, and rows stored as soon as
// the user leaves the column of a row appended in the grid.

#include "ui/datasetmodel.h"

#include <QList>
#include <QObject>
#include <QString>

class ClientDataSet;
class Connection;
class DBGrid;
class QDialog;
class QMenuBar;
class QPushButton;

class GridRegister : public QObject
{
    Q_OBJECT

public:
    GridRegister(QDialog *window, Connection &connection, ClientDataSet &dataset,
                 const QString &table);

    // Menu, buttons (extra ones after "APAGAR") and the grid with a read-only
    // ID column before the given ones.
    void build(const QList<DBGridColumn> &columns, const QList<QPushButton *> &extraButtons = {});
    // The window colour, and the rows unless already open; a failure is shown.
    void open();

    DBGrid *grid() const { return m_grid; }
    QPushButton *includeButton() const { return m_include; }
    QPushButton *deleteButton() const { return m_delete; }
    bool includeShown() const;
    void showInclude();
    void showSave();

    // True while a button stores rows, so the grid's own moves store nothing.
    bool &storing() { return m_storing; }
    bool isEditing() const;
    // The next ID of the table for the row being inserted, when it has none.
    void giveIdIfMissing();
    // Writes what is pending; a failure is shown.
    bool apply();
    void focusColumn(const QString &field);

    // Columns a row must have before it is stored (after build()). A row
    // missing one is refused when posted and waits on column moves.
    void setRequiredFields(const QStringList &fields);
    // "Informe CAIXA e NIVEL_ACESSO." for the row being edited; empty when
    // nothing is missing.
    QString missingFields() const;
    // A row appended with nothing typed into it yet.
    bool isUntouchedInsert() const;

    // "APAGAR": the current row goes at once, without asking.
    void deleteCurrent();
    // A row appended through the grid gets its ID and is stored.
    void storeAppendedRow();

private:
    QDialog *m_window;
    Connection &m_conexao;
    ClientDataSet &m_dataset;
    QString m_table;
    DBGrid *m_grid = nullptr;
    QPushButton *m_include = nullptr;
    QPushButton *m_delete = nullptr;
    QMenuBar *m_menu = nullptr;
    bool m_storing = false;
    QStringList m_required;
};
