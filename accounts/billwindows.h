#pragma once
// The payables and receivables windows. Each pair of twins is one
// implementation given a BillKind; the classes keep their own names.

#include "accounts/billkind.h"

#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
class DBNavigator;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The list of open bills with the current one's fields.
// Writes the receivables' late fees of that day on a connection of its own
// (WriteLateFees); a failure is told to the user when it ends.
void StartLateFeesWrite(Connection &connection, const QDate &today);

class BillListWindow : public QDialog
{
    Q_OBJECT

public:
    explicit BillListWindow(const BillKind &kind, QWidget *parent = nullptr);
    const BillKind &kind() const { return m_kind; }
    ClientDataSet &bills() { return m_bills; }

    void includeClick();    // INCLUIR
    void saveClick();       // GRAVAR
    void deleteClick();     // APAGAR
    void historyClick();    // Hist. pagamento / recebimento
    void locateById();      // Localizar > por ID
    void locateByName();    // Localizar > por nome
    void settleOne();       // Quitar / Receber > Esta conta
    void settleMany();      // Varias contas
    void payPart();         // part of the bill
    void settledBills();    // Contas Pagas / Recebidas
    void fixedExpenses();   // Despesas Fixas (payables)
    void listAll();         // Listar todas
    void promissoryNotes(); // Gerar Promissória (receivables)
    // Count, PARCELA and "Conta vencida" of what the list shows now.
    void refreshLabels();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();
    void showCurrent();
    void restoreFilter();

    const BillKind &m_kind;
    Connection &m_conexao;
    ClientDataSet &m_bills;
    QLabel *m_count = nullptr;
    QLabel *m_overdue = nullptr;
    QLineEdit *m_instalment = nullptr;
};

class TfrmContasPagar : public BillListWindow
{
    Q_OBJECT
public:
    explicit TfrmContasPagar(QWidget *parent = nullptr);
};

class TfrmContasRecebe : public BillListWindow
{
    Q_OBJECT
public:
    explicit TfrmContasRecebe(QWidget *parent = nullptr);
};

// A new bill: one row, or one per instalment or repetition.
class NewBillWindow : public QDialog
{
    Q_OBJECT

public:
    explicit NewBillWindow(const BillKind &kind, QWidget *parent = nullptr);
    void saveClick(); // GRAVAR
    void typeChosen(int type);

private:
    void setupUi();
    void valueLeft();

    const BillKind &m_kind;
    Connection &m_conexao;
    QButtonGroup *m_partyGroup = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_party = nullptr;
    QLineEdit *m_origin = nullptr;
    QLineEdit *m_document = nullptr;
    QDateEdit *m_entryDate = nullptr;
    QButtonGroup *m_types = nullptr;
    QComboBox *m_frequency = nullptr;
    QLineEdit *m_value = nullptr;
    QLabel *m_countLabel = nullptr;
    QSpinBox *m_count = nullptr;
    QComboBox *m_paymentForm = nullptr;
    QComboBox *m_category = nullptr;
    QLineEdit *m_dueDate = nullptr;
    QComboBox *m_cashType = nullptr;
    QPushButton *m_save = nullptr;
};

class TfrmIncluirConta : public NewBillWindow
{
    Q_OBJECT
public:
    explicit TfrmIncluirConta(QWidget *parent = nullptr);
};

class TfrmIncluirContaR : public NewBillWindow
{
    Q_OBJECT
public:
    explicit TfrmIncluirContaR(QWidget *parent = nullptr);
};

// Settles the bill the list stands on.
class SettleOneWindow : public QDialog
{
    Q_OBJECT

public:
    SettleOneWindow(const BillKind &kind, int billId, QWidget *parent = nullptr);
    void saveClick(); // GRAVAR

private:
    const BillKind &m_kind;
    Connection &m_conexao;
    int m_billId;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_value = nullptr;
    QCheckBox *m_toCash = nullptr;
};

class Tfrmquitaruni : public SettleOneWindow
{
    Q_OBJECT
public:
    explicit Tfrmquitaruni(int billId, QWidget *parent = nullptr);
};

class TfrmquitaruniR : public SettleOneWindow
{
    Q_OBJECT
public:
    explicit TfrmquitaruniR(int billId, QWidget *parent = nullptr);
};

// Pays or receives part of the bill the list stands on.
class PartPaymentWindow : public QDialog
{
    Q_OBJECT

public:
    PartPaymentWindow(const BillKind &kind, int billId, QWidget *parent = nullptr);
    void paidLeft();      // leaving "Valor pago:"
    void registerClick(); // Registrar

private:
    const BillKind &m_kind;
    Connection &m_conexao;
    int m_billId;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_paid = nullptr;
    QLineEdit *m_remaining = nullptr;
    QDateEdit *m_date = nullptr;
    QPushButton *m_register = nullptr;
};

class TfrmContaPagarParte : public PartPaymentWindow
{
    Q_OBJECT
public:
    explicit TfrmContaPagarParte(int billId, QWidget *parent = nullptr);
};

class TfrmRecebeParteR : public PartPaymentWindow
{
    Q_OBJECT
public:
    explicit TfrmRecebeParteR(int billId, QWidget *parent = nullptr);
};

// The partial payments of one bill.
class BillHistoryWindow : public QDialog
{
    Q_OBJECT

public:
    BillHistoryWindow(const BillKind &kind, int billId, QWidget *parent = nullptr);
};

class TfrmHistConta : public BillHistoryWindow
{
    Q_OBJECT
public:
    explicit TfrmHistConta(int billId, QWidget *parent = nullptr);
};

class TfrmHistContaR : public BillHistoryWindow
{
    Q_OBJECT
public:
    explicit TfrmHistContaR(int billId, QWidget *parent = nullptr);
};

// The grids of bills: settle several, all bills, fixed expenses.
class BillGridWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { SettleMany, AllBills, FixedExpenses };
    BillGridWindow(const BillKind &kind, Mode mode, QWidget *parent = nullptr);
    ~BillGridWindow() override;

    void settleClick();  // QUITAR TODAS / QUITAR DESPESAS
    void deleteClick();  // APAGAR DESPESA
    void filterClick();  // FILTRAR
    void listAllClick(); // LISTAR TODAS
    void updateClick();  // Atualizar
    void printClick();   // Imprimir
    void nameFilter();   // Filtrar por nome
    void ratesClick();   // Atualizar Juros e Multa
    void rowChosen();    // double click
    // The total of what the grid shows, read by the database.
    void refreshTotal();
    QString totalText() const;

    void done(int result) override;

private:
    void setupUi();
    QString rangeFilter() const;

    const BillKind &m_kind;
    Mode m_mode;
    Connection &m_conexao;
    ClientDataSet &m_bills;
    DBGrid *m_grid = nullptr;
    QDateEdit *m_first = nullptr;
    QDateEdit *m_last = nullptr;
    QCheckBox *m_toCash = nullptr;
    QLabel *m_total = nullptr;
};

class TfrmQuitasAll : public BillGridWindow
{
    Q_OBJECT
public:
    explicit TfrmQuitasAll(QWidget *parent = nullptr);
};

class TfrmQuitasAllR : public BillGridWindow
{
    Q_OBJECT
public:
    explicit TfrmQuitasAllR(QWidget *parent = nullptr);
};

class TfrmTodas : public BillGridWindow
{
    Q_OBJECT
public:
    explicit TfrmTodas(QWidget *parent = nullptr);
};

class TfrmTodasR : public BillGridWindow
{
    Q_OBJECT
public:
    explicit TfrmTodasR(QWidget *parent = nullptr);
};

class TfrmDespesaFixa : public BillGridWindow
{
    Q_OBJECT
public:
    explicit TfrmDespesaFixa(QWidget *parent = nullptr);
};

// Two dates and FILTRAR; by default FILTRAR closes the window with the
// range chosen.
class DateRangeWindow : public QDialog
{
    Q_OBJECT

public:
    DateRangeWindow(const QString &caption, QWidget *parent = nullptr);
    QDate first() const;
    QDate last() const;
    virtual void filterClick(); // FILTRAR

private:
    QDateEdit *m_first = nullptr;
    QDateEdit *m_last = nullptr;
};

// The range of the fixed expenses' due dates to list.
class TfrmRelFixa : public DateRangeWindow
{
    Q_OBJECT
public:
    explicit TfrmRelFixa(QWidget *parent = nullptr);
};

// Paid or received bills.
class SettledBillsWindow : public QDialog
{
    Q_OBJECT

public:
    explicit SettledBillsWindow(const BillKind &kind, QWidget *parent = nullptr);
    void deleteClick();  // Apagar
    void searchClick();  // Pesquisar
    void reportClick();  // Relatório
    void updateClick();  // Atualizar
    void receiptClick(); // Gerar Recibo / Imprimir Recibo
    void done(int result) override;

private:
    void showCurrent();
    void refreshCount();

    const BillKind &m_kind;
    Connection &m_conexao;
    ClientDataSet &m_bills;
    QLabel *m_count = nullptr;
    QLineEdit *m_status = nullptr;
    QLineEdit *m_instalment = nullptr;
};

class TfrmContasPagas : public SettledBillsWindow
{
    Q_OBJECT
public:
    explicit TfrmContasPagas(QWidget *parent = nullptr);
};

class TfrmContasRecebidas : public SettledBillsWindow
{
    Q_OBJECT
public:
    explicit TfrmContasRecebidas(QWidget *parent = nullptr);
};

// The paid or received bills of a range of due dates, printed.
class SettledReportWindow : public DateRangeWindow
{
    Q_OBJECT

public:
    SettledReportWindow(const BillKind &kind, QWidget *parent = nullptr);
    void filterClick() override; // FILTRAR

private:
    const BillKind &m_kind;
};

class TfrmRelPagas : public SettledReportWindow
{
    Q_OBJECT
public:
    explicit TfrmRelPagas(QWidget *parent = nullptr);
};

class TfrmRelRecebidas : public SettledReportWindow
{
    Q_OBJECT
public:
    explicit TfrmRelRecebidas(QWidget *parent = nullptr);
};

// The names of every bill; choosing one filters the bills to it.
class NameFilterWindow : public QDialog
{
    Q_OBJECT

public:
    NameFilterWindow(const BillKind &kind, QWidget *parent = nullptr);
    void searchClick(); // Pesquisar
    void choose();      // Enter or double click
    ClientDataSet &names() { return *m_names; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    const BillKind &m_kind;
    ClientDataSet *m_names = nullptr;
    QLineEdit *m_text = nullptr;
    DBGrid *m_grid = nullptr;
};

class TfrmFiltranome : public NameFilterWindow
{
    Q_OBJECT
public:
    explicit TfrmFiltranome(QWidget *parent = nullptr);
};

class TfrmFiltranomeReceber : public NameFilterWindow
{
    Q_OBJECT
public:
    explicit TfrmFiltranomeReceber(QWidget *parent = nullptr);
};
