#pragma once
// The small windows the cutting window opens: the responsible list, the
// product insertion, the cost window, the operation list and the date
// filter.

#include <QDialog>

#include <memory>
#include <optional>

class ClientDataSet;
class Connection;
class DBGrid;
class QDateEdit;

// "Lista ": every supplier; a double click makes it the responsible.
class TfrmResponsavel : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmResponsavel(QWidget *parent = nullptr);
    ~TfrmResponsavel() override;
    void DBGrid1DblClick();

protected:
    // A list of its own instead of the shared supplier list.
    TfrmResponsavel(std::unique_ptr<ClientDataSet> rows, QWidget *parent);

private:
    std::unique_ptr<ClientDataSet> m_own;
    ClientDataSet &m_suppliers;
    DBGrid *m_grid;
};

// The responsible list of the production window: the suppliers of the
// printing category for "ESTAMPARIA", the employees for "FABRICA", the
// cutters for "CORTE", every supplier for any other type.
class TfrmResponsavelFaccao : public TfrmResponsavel
{
    Q_OBJECT

public:
    explicit TfrmResponsavelFaccao(const QString &operationType, QWidget *parent = nullptr);
};

// "Inserir Produto na Operação": Enter or a double click adds the product
// as a reference line of the operation.
class TfrmProdOp : public QDialog
{
    Q_OBJECT

public:
    TfrmProdOp(int operationId, std::optional<int> cutterId, QWidget *parent = nullptr);
    void PesquisarClick();
    void InserirClick();

protected:
    // Lines added here take no unit value from a cutter.
    void setWithoutCutter() { m_withoutCutter = true; }

private:
    int m_operation;
    std::optional<int> m_cutter;
    bool m_withoutCutter = false;
    ClientDataSet &m_products;
    DBGrid *m_grid;
};

// "Custos e Cores Disponiveis": the current reference's cost items; " INSERIR"
// makes the chosen one the line's unit value.
class TfrmOpCustoCor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmOpCustoCor(ClientDataSet &refs, QWidget *parent = nullptr);
    void InserirClick();

private:
    ClientDataSet &m_refs;
    ClientDataSet &m_costs;
    DBGrid *m_grid;
};

// "Lista de Operações": the shared operation list under its current filter.
class TfrmListaOp : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmListaOp(QWidget *parent = nullptr);
};

class TfrmListaOpFaccao : public TfrmListaOp
{
    Q_OBJECT

public:
    explicit TfrmListaOpFaccao(QWidget *parent = nullptr);
};

namespace production {

// "Relatório": the operations sent between two dates, of every type. The
// accounts have a date window of the same name: this one lives in its own
// namespace so the two never meet in the program.
class TfrmRelFixa : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRelFixa(QWidget *parent = nullptr);
    void FiltrarClick();

private:
    QDateEdit *m_start;
    QDateEdit *m_end;
};

// The production window's date filter.
class TfrmRelFixaFaccao : public TfrmRelFixa
{
    Q_OBJECT

public:
    explicit TfrmRelFixaFaccao(QWidget *parent = nullptr);
};

} // namespace production
