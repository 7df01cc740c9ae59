#pragma once
// The cutting operation window: a cutting order given to a cutter, the
// references cut from it with their share of the fabric's weight, the raw
// material issued for it and the pieces that came back. The outsourced
// production window is the same window with another kind.

#include "production/operationdata.h"
#include "ui/dbgrid.h"

#include <QDialog>

class ClientDataSet;
class Connection;
class DBEdit;
class DBMemo;
class DBNavigator;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What tells a cutting window from its outsourced twin.
struct OperationWindowKind
{
    QString objectName;      // frmOperacao
    QString caption;         // "Cadastrar Operação - CORTE"
    QString filter;          // the operation list's filter when the window opens
    QString newType;         // TIPO of a new operation; empty: the user chooses it
    bool sendsToPool = true; // "Lançar para produção" and the percentage column
    // The cutting recalculation splits received pieces over the raw
    // material's colours; production keeps the colour lines drawn from the pool.
    RecalculationKind recalculation = RecalculationKind::Cutting;
    // "DATA ENTREGA" is typed, and a delivered operation keeps its line buttons.
    bool typedDelivery = false;
    bool receivesByReference = false; // "Receber Mercadoria"
    bool stockMenu = false;           // the menu "Estoque" instead of a bare Ctrl+E
    QList<DBGridColumn> referenceColumns;
    QList<DBGridColumn> rawMaterialColumns;
};
OperationWindowKind CuttingWindowKind();

class TfrmOperacao : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmOperacao(QWidget *parent = nullptr);
    ~TfrmOperacao() override;

    // The operation the window stands on; 0 when none.
    int currentOperation() const;

    void BuscarClick();
    void NovoClick();
    void GravarClick();
    virtual void ResponsavelClick();
    virtual void InserirRefClick();
    void AtualizarRefClick();
    void ApagarRefClick();
    void CustoRefDoubleClick();
    virtual void InserirMatClick();
    void AtualizarMatClick();
    void ApagarMatClick();
    virtual void BaixarClick();
    virtual void ImprimirClick();
    virtual void ListarClick();
    void ExcluirClick();
    virtual void FiltrarClick();
    void LimparFiltroClick();
    void LancarProducaoClick();
    virtual void LancarEstoqueKey();
    virtual void DetalhamentoClick();
    void ReceberMercadoriaClick();
    void DataEntregaEdited();

    void done(int result) override;

protected:
    // "," and "." typed in a raw-material cell both give the decimal comma.
    bool eventFilter(QObject *watched, QEvent *event) override;

    TfrmOperacao(const OperationWindowKind &kind, QWidget *parent);

    // Writes what the user typed in the operation and its lines; joins the
    // action in progress.
    void applyPending();
    // Reads the operations again after an action wrote them, standing on id.
    void reloadOperation(int id);
    void reloadLines();
    ClientDataSet &references() { return m_refs; }

private:
    void setupUi();
    void setupMenu();
    void connectActions();
    void recordChanged();
    void showLines(int operationId);
    void setLineButtonsVisible(bool visible);
    void setEditingEnabled(bool enabled);
    // The lines as typed and the recalculation in one transaction; then the
    // saved message, when given, and the recalculation's own.
    void runRecalculation(const QString &savedMessage = QString());

    OperationWindowKind m_kind;
    Connection &m_conexao;
    ClientDataSet &m_operations;
    ClientDataSet &m_refs;
    ClientDataSet &m_rawMaterial;
    bool m_warned = false; // "Materia prima não foi dado baixa" shown since GRAVAR
    bool m_closing = false;
    int m_shownOperation = 0;
    int m_deliveryAsked = 0;  // the operation "Informe a data de Entrega" was last shown for
    bool m_reloading = false; // the record change comes once the reload is done

    QLineEdit *m_search = nullptr;
    QRadioButton *m_byId = nullptr;
    QRadioButton *m_byDescription = nullptr;
    QRadioButton *m_byResponsible = nullptr;
    DBNavigator *m_navigator = nullptr;
    DBEdit *m_pedido = nullptr;
    QLineEdit *m_dataEntrega = nullptr;
    QPushButton *m_baixar = nullptr;
    QPushButton *m_novo = nullptr;
    QPushButton *m_gravar = nullptr;
    QPushButton *m_responsavel = nullptr;
    DBGrid *m_refGrid = nullptr;
    DBGrid *m_rawGrid = nullptr;
    QPushButton *m_aproveitamento = nullptr;
    QPushButton *m_detalhamento = nullptr;
    QList<QPushButton *> m_lineButtons; // INSERIR, ATUALIZAR, APAGAR ITEM of both grids
    QLabel *m_percentLabel = nullptr;
    QLabel *m_totalKgLabel = nullptr;
    QLabel *m_deliveryLabel = nullptr;
    QPushButton *m_receber = nullptr;
    QAction *m_sendAction = nullptr;
};
