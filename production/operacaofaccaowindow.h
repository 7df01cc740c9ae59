#pragma once
// The outsourced production window: the cutting window of another kind,
// whose pieces come from the cut-piece pool; and the window that draws them.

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
    void ImprimirClick() override;
    void DetalhamentoClick() override;
};

class TfrmUsaOPFaccao : public QDialog
{
    Q_OBJECT

public:
    TfrmUsaOPFaccao(int operationId, QWidget *parent = nullptr);

    // Asks the quantity and draws it from the selected pool row.
    void InserirClick();

private:
    void reload();

    int m_operation = 0;
    QLabel *m_total = nullptr;
    QTableWidget *m_rows = nullptr;
};
