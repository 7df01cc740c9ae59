#pragma once
// The quick point of sale: the counter window where a sale is rung up by
// reference, search or barcode, saved with its discount and change, and
// finished (stock out, payment, commission, log) in one transaction. The
// current sale is the current row of CDSvenda, its lines CDSitens.

#include <QDate>
#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class ClientDataSet;
class DbError;
class Connection;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBRadioGroup;
class QAction;
class QLabel;
class QModelIndex;
class QMenu;
class QMenuBar;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;
class QVariant;
struct FinishSaleOptions;
struct SaleFinishPreview;
struct SaveSaleInput;
struct SaleSeller;
struct StockShortage;

// The due date of instalment number (asked again until it reads as a date),
// and the count of instalments with each one's date, the default moving 30
// days; nullopt when the user gives up.
std::optional<QDate> AskDueDate(int number, const QDate &proposed);
std::optional<QList<QDate>> AskInstalmentDueDates();

class TfrmPontoVendas : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPontoVendas(QWidget *parent = nullptr);
    ~TfrmPontoVendas() override;

    // The quick window, or the detailed one built on it (TfrmPontoVendasDet):
    // the detailed sale has a customer and receipt forms instead of the
    // payment group, the paid amount and the change.
    enum class Kind { Quick, Detailed };

    // The sale being rung up; 0 when there is none.
    int currentSaleId() const;

    void Button5Click();           // NOVO
    void Button2Click();           // Gravar
    virtual void Button6Click();   // CANCELAR COMPRA
    virtual void Button7Click();   // FINALIZAR COMPRA
    void DevolverClick();          // Vendas > Devolver venda ao estoque
    void VendaAtualClick();        // Imprimir > Venda Atual
    void PesquisarProdutosClick(); // F5
    void UsarLeitorClick();
    // Leaving the discount box, the paid box and the seller box.
    void DBEdit4Exit();
    void DBEdit3Exit();
    void DBComboBox1Exit();
    // Leaving a cell of the lines grid: the line takes its product.
    void DBGrid1ColExit();
    void DBGrid1CellChanged(const QModelIndex &current, const QModelIndex &previous);
    void DBGrid1DblClick();
    // The Delete key: the current line, or every colour of its reference.
    virtual void deleteLines();

protected:
    TfrmPontoVendas(Kind kind, QWidget *parent);
    // The sale list for "Venda" or "Orçamento", and the summary print.
    virtual std::optional<int> openSaleList(const QString &type);
    virtual void printSummary();
    // Where Enter on a complete line goes: the paid amount here.
    virtual void focusPaid();
    void openChosenSaleList(const QString &type);
    // The seller's commission confirmed; nullopt when no seller or given up.
    std::optional<QString> askCommissionRate();
    std::optional<QString> askCommissionRate(const QVariant &sellerId);
    std::optional<QString> askCommissionRate(const std::optional<SaleSeller> &seller);
    // The seller whose commission finishing asks for: the one chosen in the
    // box, else the sale's.
    QVariant commissionSellerKey(const SaveSaleInput &input) const;
    // A finishing refused or failed: why, and the sale as it stands.
    void showFinishRefusal(int saleId, const DbError &error);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab in a cell of the lines grid goes on to the next cell.
    bool focusNextPrevChild(bool next) override;

protected:
    void setupUi();
    void setupMenu();
    void connectSignals();
    void FormCreate();
    void CDSvendaDataChange();
    void refreshLabels();
    void filterLines(int saleId);
    // Stores the edits of the sale row so an operation sees them.
    bool storeSale();
    void dropEmptyLine();
    // Shows the sale again from the database, on that sale when it is still listed.
    void reloadSale(int saleId);
    // A sale chosen in a sale list, finished or not, becomes the current one.
    void showChosenSale(int saleId);
    bool saveSale();
    // What "Gravar" writes, as the boxes show it.
    SaveSaleInput saveInput() const;
    std::optional<int> chosenSellerId() const;
    bool openColourWindowFor(int lineId);
    void showStockShortage(int saleId);
    void showStockShortage(const StockShortage &shortage);
    // The first step of "FINALIZAR COMPRA": lines pending in the grid stored,
    // what "Gravar" would write put in options, and the read the questions
    // need, with the notices about the date and the seller.
    SaleFinishPreview previewFinishing(int saleId, FinishSaleOptions &options);
    void showColourWindow();
    // The window's own rule for every line posted while it is open.
    void checkLineBeforePost();
    // A quantity typed in the grid that is no whole number above 0 is
    // refused on the spot; gives false when it was.
    bool refuseTypedQuantity();
    void startLineInReference();
    // The editor of the lines grid's cell being typed, if any; closing it
    // stores what was typed into the line.
    QWidget *openCellEditor() const;
    void closeCellEditor(QWidget *editor, int hint);
    bool refuseWithoutSale();

    const Kind m_kind;
    Connection &m_conexao;
    ClientDataSet &m_sales;
    ClientDataSet &m_items;
    int m_filteredSale = -1;
    bool m_busy = false;   // a grid cell being handled
    bool m_saving = false; // "Gravar" or the change in progress
    int m_lastColumn = -1; // the lines grid's column the user is in
    bool m_restoringColumn = false;
    bool m_enterPending = false; // the column was left with Enter, not Tab
    std::function<void(ClientDataSet &)> m_previousBeforePost;

    QMenuBar *m_menu;
    QMenu *m_salesMenu;
    QMenu *m_printMenu;
    QHBoxLayout *m_topLayout;
    QVBoxLayout *m_sideLayout;
    QAction *m_searchAction;
    QAction *m_saleList;
    QAction *m_quoteList;
    QAction *m_returnAction;
    QAction *m_printCurrent;
    QAction *m_printSummary;
    QAction *m_readerAction;
    DBEdit *m_date;                    // DBEdit1
    DBEdit *m_code;                    // DBEdit6
    DBComboBox *m_seller;              // DBComboBox1
    DBGrid *m_lines;                   // DBGrid1
    DBEdit *m_total;                   // DBEdit2
    DBRadioGroup *m_payment = nullptr; // DBRadioGroup2, quick window only
    DBEdit *m_discount;                // DBEdit4
    DBEdit *m_paid = nullptr;          // DBEdit3, quick window only
    DBEdit *m_change = nullptr;        // DBEdit5, quick window only
    QLabel *m_lineCount;               // Label12
    QLabel *m_pieceCount;              // Label13
    QPushButton *m_new;                // Button5
    QPushButton *m_save;               // Button2
    QPushButton *m_cancel;             // Button6
    QPushButton *m_finish;             // Button7
};
