#pragma once
// The cheques received and the cheques issued: twins that differ in their
// table, bills, captions and filter menu. Each keeps its own class name.

#include "cheques/chequedata.h"

#include <QDate>
#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
class QLabel;

class ChequeListWindow : public QDialog
{
    Q_OBJECT

public:
    ChequeKind kind() const { return m_kind; }
    ClientDataSet &cheques() { return m_cheques; }

    // "Atualizar": writes what was typed in the grid and sums again.
    void Atualizar1Click();
    void CadastrarConta1Click();
    void ImprimirEnviados1Click();
    void ImprimirRecebidos1Click();
    void PorData1Click();
    void PorNome1Click();
    void PorCpf1Click();
    void VerTodos1Click();
    void VerOrigem1Click();
    void Compensado1Click();
    void Devolvido1Click();
    // The button and "Excluir Cheque".
    void ExcluirCheque1Click();
    // Double click: the cheque's history.
    void DBGrid1DblClick();

    // "Total: R$ " and the sum of the cheques in view.
    void showTotal();
    // The filters' windows call these.
    void filterByDueDate(const QDate &from, const QDate &to);
    void filterByDocument(const QString &document);

protected:
    ChequeListWindow(QWidget *parent, ChequeKind kind);
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();
    std::optional<int> currentCheque();
    void setSituation(ChequeSituation situation);
    void setActive(bool active);
    void showList(const QString &filter);

    ChequeKind m_kind;
    Connection &m_conexao;
    ClientDataSet &m_cheques;
    DBGrid *m_grid = nullptr;
    QLabel *m_total = nullptr;
};

class TfrmCheque : public ChequeListWindow
{
    Q_OBJECT

public:
    explicit TfrmCheque(QWidget *parent = nullptr);
};

class TfrmChequeEnviado : public ChequeListWindow
{
    Q_OBJECT

public:
    explicit TfrmChequeEnviado(QWidget *parent = nullptr);
};
