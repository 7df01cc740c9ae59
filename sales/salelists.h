#pragma once
// The sale lists of the two points of sale (TfrmListaVendRap for the quick
// one, TfrmListaVendDet for the detailed one): the sales or quotes of one
// type, narrowed by customer, date, seller, situation or receipt form, with
// the total of what is listed and the list print. Enter or a double click
// chooses the current sale. The filter windows are twins as well.

#include <QDate>
#include <QDialog>

#include <memory>
#include <optional>

class ClientDataSet;
class Connection;
class DBGrid;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenuBar;

class SaleListWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { Quick, Detailed };
    ~SaleListWindow() override;

    // The sale Enter or a double click chose; nullopt when closed without.
    std::optional<int> chosenSale() const { return m_chosen; }
    Kind kind() const { return m_kind; }
    QString type() const { return m_type; }
    ClientDataSet &list() { return *m_list; }

    // Sets the list's filter and shows the total of what it lists.
    void setFilter(const QString &filter);
    QString filter() const;
    // The date filter: the customer box's name (when any) and the period.
    void filterByDates(const QDate &first, const QDate &last);
    void filterBySeller(const QString &seller);

    void ComboBox1Change(); // "Exibir venda por nome:"
    void PorDataClick();
    void PorVendedorClick();
    void ImprimirClick();
    void PesquisarClick();
    void DBGrid1DblClick(); // also Enter: the current sale is chosen

protected:
    SaleListWindow(Kind kind, const QString &type, QWidget *parent);
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();
    void setupMenu();
    void showTotal();

    const Kind m_kind;
    const QString m_type;
    Connection &m_conexao;
    std::unique_ptr<ClientDataSet> m_list; // CDSpesquisa
    std::optional<int> m_chosen;
    QDate m_first, m_last; // the last date filter's period
    QMenuBar *m_menu;
    QComboBox *m_customers; // ComboBox1
    DBGrid *m_grid;         // DBGrid1
    QLabel *m_total;        // Label2
    QLabel *m_dt1;
    QLabel *m_dt2;
    QAction *m_print;
};

class TfrmListaVendRap : public SaleListWindow
{
    Q_OBJECT
public:
    explicit TfrmListaVendRap(const QString &type, QWidget *parent = nullptr);
};

class TfrmListaVendDet : public SaleListWindow
{
    Q_OBJECT
public:
    explicit TfrmListaVendDet(const QString &type, QWidget *parent = nullptr);
};

// "Filtro por data": two dates and "FILTRAR"; stays open after filtering.
class SaleDateFilterWindow : public QDialog
{
    Q_OBJECT
public:
    void Button1Click(); // FILTRAR

protected:
    SaleDateFilterWindow(SaleListWindow &list, QWidget *parent);

private:
    SaleListWindow &m_list;
    QDateEdit *m_first; // DateTimePicker1
    QDateEdit *m_last;  // DateTimePicker2
};

class TfrmFiltroVendRap : public SaleDateFilterWindow
{
    Q_OBJECT
public:
    explicit TfrmFiltroVendRap(SaleListWindow &list, QWidget *parent = nullptr);
};

class TfrmFiltroVendDet : public SaleDateFilterWindow
{
    Q_OBJECT
public:
    explicit TfrmFiltroVendDet(SaleListWindow &list, QWidget *parent = nullptr);
};

// "Filtrar por Vendedor": choosing a seller filters at once.
class SaleSellerFilterWindow : public QDialog
{
    Q_OBJECT
public:
    void ComboBox1Change();

protected:
    SaleSellerFilterWindow(SaleListWindow &list, QWidget *parent);

private:
    SaleListWindow &m_list;
    QComboBox *m_sellers; // ComboBox1
};

class TfrmFiltraVendedorVendRap : public SaleSellerFilterWindow
{
    Q_OBJECT
public:
    explicit TfrmFiltraVendedorVendRap(SaleListWindow &list, QWidget *parent = nullptr);
};

class TfrmFiltraVendedorVendDet : public SaleSellerFilterWindow
{
    Q_OBJECT
public:
    explicit TfrmFiltraVendedorVendDet(SaleListWindow &list, QWidget *parent = nullptr);
};

// Opens the list of that kind for "Venda" or "Orçamento"; the sale chosen.
std::optional<int> OpenSaleList(SaleListWindow::Kind kind, QWidget *parent, const QString &type);
