#pragma once
// A person's purchases, orders and cash statements: one list window over a
// shared dataset, filtered to the customer or supplier the register stands
// on, with a period and the exact total of the rows listed.

#include "registries/registrydata.h"

#include <QDialog>

#include <functional>

class ClientDataSet;
class DBGrid;
class QDateEdit;
class QLabel;
class QPushButton;
struct DBGridColumn;

struct PersonListKind
{
    QString objectName;
    QString caption;
    QString personDataSet; // where the customer or supplier is read from
    QString listDataSet;   // what is listed
    QStringList columns;
    QString totalColumn;
    std::function<QString(int id, const QString &name, const std::optional<Period> &period)>
        filter;
    bool printsList = false; // "Imprimir" prints the rows listed
};

class PersonListWindow : public QDialog
{
    Q_OBJECT

public:
    void Button1Click(); // FILTRAR
    void Button2Click(); // VER TODOS
    void ImprimirClick();

    QString totalText() const;

protected:
    PersonListWindow(const PersonListKind &kind, QWidget *parent);

private:
    void setupUi();
    void applyFilter(const std::optional<Period> &period);

    PersonListKind m_kind;
    ClientDataSet &m_list;
    int m_personId = 0;
    QString m_personName;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QLabel *m_total = nullptr;
    DBGrid *m_grid = nullptr;
};

// "Lista de Compras": the customer's sales.
class TfrmComprasCadCliente : public PersonListWindow
{
    Q_OBJECT

public:
    explicit TfrmComprasCadCliente(QWidget *parent = nullptr);
};

// "Extrato do Cliente": the customer's sale rows of the cash book.
class TfrmExtratoCadCliente : public PersonListWindow
{
    Q_OBJECT

public:
    explicit TfrmExtratoCadCliente(QWidget *parent = nullptr);
};

// "Lista de Pedidos": the supplier's purchase orders.
class TfrmComprasCadFornecedor : public PersonListWindow
{
    Q_OBJECT

public:
    explicit TfrmComprasCadFornecedor(QWidget *parent = nullptr);
};

// "Extrato do Fornecedor": the supplier's rows of the cash book.
class TfrmExtratoCadFornecedor : public PersonListWindow
{
    Q_OBJECT

public:
    explicit TfrmExtratoCadFornecedor(QWidget *parent = nullptr);
};
