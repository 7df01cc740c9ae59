#pragma once
// The windows the piece-work window opens: adding a function or a reference
// to the employee, launching pieces, the other-entry catalogue, the
// comparison per function, the stock launch and the period filter.

#include <QDialog>

#include <functional>

class ClientDataSet;
class Connection;
class DBGrid;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLineEdit;

// "Adicionar Operação": the cost items of the reference's product; Enter or a
// double click gives one to the employee.
class TfrmListaOpProdFunc : public QDialog
{
    Q_OBJECT

public:
    TfrmListaOpProdFunc(int employeeId, int productId, QWidget *parent = nullptr);
    void InserirClick();

private:
    int m_employee;
    int m_product;
    ClientDataSet &m_costs;
};

// "Adicionar Referência": the products of the sales sector; Enter or a double
// click gives one to the employee.
class TfrmRef : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRef(int employeeId, QWidget *parent = nullptr);
    void InserirClick();
    void PesquisarClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_employee;
    ClientDataSet &m_products;
};

struct LaunchFunction
{
    QString name;
    QString rate;
};

// What the launch window starts from: the piece-work window's current rows.
struct LaunchContext
{
    int employeeId = 0;
    QString ref;
    QList<LaunchFunction> functions;
    QString function;
    QStringList colours;
    QString colour;
    std::function<void(int entryId)> launched;
};

// Launches pieces of the employee's reference in a function and colour.
class TfrmLancar : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLancar(const LaunchContext &context, QWidget *parent = nullptr);
    void LancarClick();
    void OperacaoExit();
    void QtdChange();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LaunchContext m_context;
    QComboBox *m_function;
    QLineEdit *m_ref;
    QLineEdit *m_rate;
    QLineEdit *m_pieces;
    QLineEdit *m_total;
    QComboBox *m_colour;
};

// "Lista de Lançamento": the catalogue of fixed amounts; Enter or a double
// click adds the chosen one to the employee as a one-piece entry.
class TfrmLista : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLista(int employeeId, QWidget *parent = nullptr);
    void AddListaClick();
    void AtualizarClick();
    void PesquisarClick();
    void LancarClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_employee;
    ClientDataSet &m_catalogue;
    DBGrid *m_grid;
};

// "Comparar produção ": the open pieces of all employees per function.
class TfrmCompara : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCompara(QWidget *parent = nullptr);

private:
    ClientDataSet *m_totals;
};

// Puts the open production into stock: per colour of the reference's
// product, or the pieces typed for a product without colours.
class TfrmLancaEst : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLancaEst(QWidget *parent = nullptr);
    void LancarEstoqueClick();
    void AtualizarClick();
    void CriarCorClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void referenceChanged();
    void saveColourTransfers();
    int currentProduct() const;

    ClientDataSet *m_refs;
    ClientDataSet *m_colours;
    DBGrid *m_refGrid;
    DBGrid *m_colourGrid;
    int m_product = 0;
};

// "Filtrar": narrows the entry list to the entries last launched in a period.
class TfrmFiltrarProducao : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFiltrarProducao(ClientDataSet *entries, QWidget *parent = nullptr);
    void FiltrarClick();
    void LimparClick();

private:
    ClientDataSet *m_entries;
    QDateEdit *m_from;
    QDateEdit *m_to;
};
