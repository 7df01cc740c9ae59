#pragma once
// "Lançamento de Produção": each employee's references, functions, open
// piece-work entries and their history; launches pieces, puts them into
// stock and sends the open entries to the bills to pay.

#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
class QLabel;
class QPushButton;

class TfrmProducaoFunc : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmProducaoFunc(QWidget *parent = nullptr);
    ~TfrmProducaoFunc() override;

    void AddFuncaoClick();
    void DelFuncaoClick();
    void AddRefClick();
    void DelRefClick();
    void LancarClick();
    void ApagarLancamentoClick();
    void ApagarHistoricoClick();
    void OutrosClick();
    void PesquisarFuncionarioClick();
    void CompararClick();
    void VerFinalizadaClick();
    void ProducaoTotalClick();
    void HistoricoClick();
    void ContasPagarClick();
    void LancarEstoqueClick();
    void FiltrarClick();

    int currentEmployee() const;
    bool showsFinalised() const { return m_finalised; }

private:
    void setupUi();
    void setupMenu();
    void employeeChanged();
    void referenceChanged();
    void entryChanged();
    // Rereads the entries after a change, staying on the entry with that ID.
    void reloadEntries(int stayOn);

    Connection &m_conexao;
    ClientDataSet &m_employees;
    ClientDataSet &m_functions;
    ClientDataSet &m_refs;
    ClientDataSet &m_entries;
    ClientDataSet &m_history;
    DBGrid *m_employeeGrid = nullptr;
    DBGrid *m_functionGrid = nullptr;
    DBGrid *m_refGrid = nullptr;
    DBGrid *m_entryGrid = nullptr;
    DBGrid *m_historyGrid = nullptr;
    QLabel *m_openValue = nullptr;
    QList<QPushButton *> m_openOnly; // what finalised production does not offer
    bool m_syncing = false;
    bool m_finalised = false;
};
