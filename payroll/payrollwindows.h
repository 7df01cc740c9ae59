#pragma once
// The payroll window and its companions: the payment configuration, the
// standard-entry list and the summary.

#include "payroll/payrolldata.h"

#include <QDialog>
#include <QSet>

class ClientDataSet;
class Connection;
class DBGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// "Folha de Pagamento - Funcionarios". The marks of the employees to pay
// belong to the window: the employees' STATUS is their active flag.
class TfrmFolha : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFolha(QWidget *parent = nullptr);
    ~TfrmFolha() override;

    const QSet<int> &marks() const { return m_marks; }
    bool isMarked(int employeeId) const { return m_marks.contains(employeeId); }
    // The period "FILTRAR" applied; invalid before.
    const PayrollPeriod &appliedPeriod() const { return m_period; }
    const PayrollOptions &options() const { return m_options; }

    // Double-click on an employee: toggles the mark.
    void DBGrid1DblClick();
    void Button1Click(); // IMPRIMIR
    void Button2Click(); // RELATORIO
    void Button3Click(); // FILTRAR
    void Button4Click(); // QUITAR  FOLHA
    void Button5Click(); // Lançar Crédito
    void Button6Click(); // Apagar Lançamento
    void Button7Click(); // Lançar Débito
    void Button8Click(); // Apagar Débito
    void ConfigurarPagamentoClick();

    // The current employee changed: its discounts and credits are read again.
    void CDSfuncDataChange();

    void done(int result) override;

private:
    void setupUi();
    void FormCreate();
    void reloadEmployee(bool force);
    void showSums();
    void deleteCurrent(ClientDataSet &dataset);
    void openEntryList(bool credits);
    QList<int> markedIds() const;

    Connection &m_conexao;
    ClientDataSet &m_employees;
    ClientDataSet &m_discounts;
    ClientDataSet &m_credits;
    PayrollOptions m_options;
    PayrollPeriod m_period;
    QSet<int> m_marks;
    QVariant m_shownEmployee;
    DBGrid *m_grid1 = nullptr;
    DBGrid *m_grid2 = nullptr;
    DBGrid *m_grid3 = nullptr;
    QLabel *m_label6 = nullptr;
    QLabel *m_label7 = nullptr;
    QDateEdit *m_picker1 = nullptr;
    QDateEdit *m_picker2 = nullptr;
    QComboBox *m_cashTypes = nullptr;
    QCheckBox *m_toCash = nullptr;
    QPushButton *m_button4 = nullptr;
};

// "Configurações de Pagamento": which figures enter the payroll.
class TConfigPagto : public QDialog
{
    Q_OBJECT

public:
    explicit TConfigPagto(QWidget *parent = nullptr);
    // "ATUALIZAR": writes the four keys and closes (accepted).
    void AtualizarClick();

private:
    QCheckBox *m_inss;
    QCheckBox *m_familyAllowance;
    QCheckBox *m_debits;
    QCheckBox *m_credits;
};

// "Lista de Lançamento": the standard entries of one side (credits: amount
// above 0; debits: below 0), Enter posting the current one for the employee.
class TfrmListaFolha : public QDialog
{
    Q_OBJECT

public:
    TfrmListaFolha(bool credits, int employeeId, const QString &employeeName,
                   QWidget *parent = nullptr);
    ~TfrmListaFolha() override;

    ClientDataSet &CDSlista() { return m_list; }

    void AddListaClick();
    void AtualizarClick();
    void PesquisarClick();
    void DeletarClick();
    // Enter or double-click: posts the current entry for the employee.
    void DBGrid1Enter();

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showSide();

    Connection &m_conexao;
    ClientDataSet &m_list;
    bool m_credits;
    int m_employeeId;
    QString m_employeeName;
    DBGrid *m_grid = nullptr;
};

// The summary: the payment list of the marked employees for the period,
// kept in FolhaBD.xml, with "IMPRIMIR".
class TfrmRelatorio : public QDialog
{
    Q_OBJECT

public:
    TfrmRelatorio(const QList<PayrollLine> &lines, const PayrollPeriod &period,
                  QWidget *parent = nullptr);
    ~TfrmRelatorio() override;

    ClientDataSet &paymentList() { return *m_list; }
    void Button1Click(); // IMPRIMIR

private:
    QList<PayrollLine> m_lines;
    ClientDataSet *m_list;
};
