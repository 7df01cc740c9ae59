#pragma once
// The outsourced production window: the cutting window of another kind,
// whose pieces come from the cut-piece pool; and the window that draws them.

#include "production/operacaocompanions.h"
#include "production/operacaowindow.h"

class QTableWidget;

OperationWindowKind OutsourcedWindowKind();

class TfrmOperacaoFaccao : public TfrmOperacao
{
    Q_OBJECT

public:
    explicit TfrmOperacaoFaccao(QWidget *parent = nullptr);

    // Opens the pool drawing window on the current operation.
    void UsarOperacaoClick();
    void ConsultarProducaoClick();
    void ReferenciasOperacaoClick();
    void ListaLancarClick();

    void ResponsavelClick() override;
    void InserirRefClick() override;
    void LancarEstoqueKey() override;
    void InserirMatClick() override;
    void BaixarClick() override;
    void ListarClick() override;
    void FiltrarClick() override;
    void ImprimirClick() override;
    void DetalhamentoClick() override;
};

// "Usar Operação": the pool's total, the products of the sales sector and
// the pool rows of the selected one; a double click on a row or "INSERIR"
// draws pieces of it into the operation.
class TfrmUsaOPFaccao : public QDialog
{
    Q_OBJECT

public:
    TfrmUsaOPFaccao(int operationId, QWidget *parent = nullptr);

    // Asks the quantity and draws it from the selected pool row.
    void InserirClick();

private:
    void reloadTotal();
    void reloadRows();

    int m_operation = 0;
    ClientDataSet *m_products = nullptr;
    QTableWidget *m_pool = nullptr;
    QLabel *m_total = nullptr;
    QTableWidget *m_rows = nullptr;
};

// The product insertion window of the production window: lines get no
// unit value from the responsible, and "Usar Operação " draws from the pool.
class TfrmProdOpFaccao : public TfrmProdOp
{
    Q_OBJECT

public:
    TfrmProdOpFaccao(int operationId, QWidget *parent = nullptr);
};
