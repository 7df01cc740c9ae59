#pragma once
// The stock documents (entries, exits and purchase orders): their pending
// lines in the movement log and the launch that moves them into stock.
// The windows ask every question first and hand the answers in; a launch is
// one transaction that either writes everything or nothing and says why.

#include "data/database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

enum class StockDocumentKind { Entry, Exit, Order };

// TIPO of the document's lines: "ENTRADA", "SAIDA" or "PEDIDO".
QString StockDocumentType(StockDocumentKind kind);
// The filter of the window's pending lines, "tipo='ENTRADA' AND status=0".
QString PendingLinesFilter(StockDocumentKind kind);
// The filter of the window's launched lines, "TIPO='ENTRADA' AND STATUS=1".
QString LaunchedLinesFilter(StockDocumentKind kind);
// The launched lines of a type (parameter :TIPO), newest first.
QString LaunchedLinesSelect();
// The lines of one order, "ID_OP=12".
QString OrderLinesFilter(int orderId);
// "DT_FILTRO >= '2026-01-01' AND DT_FILTRO <= '2026-01-31'".
QString PeriodFilter(const QDate &start, const QDate &end);

// "Pedido de compra nº 12": how an order's bills name it.
QString OrderOrigin(int orderId);

// A product as the document lines take it.
struct StockDocumentProduct
{
    int id = 0;
    QString ref;
    QString item;
    QString category;
    QString salePrice; // PRECO_VENDA as stored
    QString cost;      // CUSTO as stored
    bool hasColours = false;
    bool isElastic() const;
    bool isFabric() const;
};
std::optional<StockDocumentProduct> FindDocumentProduct(Connection &connection,
                                                        const QString &ref);
std::optional<StockDocumentProduct> FindDocumentProductByBarcode(Connection &connection,
                                                                 const QString &code);

// Why a launch, a check or a deletion wrote nothing.
class StockDocumentRefused : public DbError
{
public:
    enum class Reason {
        MissingType,    // no entry or exit type chosen
        NothingPending, // no pending line left: launched already, here or elsewhere
        NotEnough,      // an exit line the stock does not cover
        ColourMissing,  // a plain line of a product that keeps its stock in colours
        ForeignColour,  // ID_COR is not a colour of the line's product
        UnknownProduct, // no product with the line's reference
        OrderNotFound,  // the order row is gone
        OrderReceived,  // the order was launched into stock already
        InvalidInstalments,
        InvalidDelivery,
    };
    StockDocumentRefused(Reason reason, const QString &message, const QString &ref = QString());
    Reason reason() const { return m_reason; }
    QString ref() const { return m_ref; }

private:
    Reason m_reason;
    QString m_ref;
};

// The bills to pay an order becomes, as the user answered.
struct OrderBillsRequest
{
    QString instalments;     // "Numero de Parcelas" as typed
    QString document;        // "Numero do Documento"
    QList<QString> dueDates; // one answer per instalment, "dd/mm/yyyy"; no date is today
};

struct StockLaunchOptions
{
    StockDocumentKind kind = StockDocumentKind::Entry;
    QString documentType;            // TIPO_ENTRADA: the entry or exit type; orders "PEDIDO"
    std::optional<QString> cashType; // post the total to this cash type (entries, exits)
    int orderId = 0;                 // orders
    std::optional<OrderBillsRequest> bills;
    QString deliveryDate; // orders: "Confirmar Data de Entrega" as answered
    QDate today = QDate::currentDate();
    // Run inside the transaction; tests make them throw.
    std::function<void()> atCashPosting;
    std::function<void(int instalment)> atBill;
};

struct StockLaunchResult
{
    QList<int> lineIds; // the lines this launch took
    double total = 0;   // their V_TOTAL, to the cent
    std::optional<int> cashRowId;
    QList<int> billIds;
};

// The number of instalments as typed: a whole number above 0.
std::optional<int> InstalmentCount(const QString &text);

// Launches the pending lines of the document in one transaction. Each line
// is taken under a row lock while it is still pending, so a second launch,
// here or on another workstation, finds nothing and writes nothing. Exits
// take their stock under the same locks: a line not covered refuses the
// whole exit. Throws StockDocumentRefused with nothing written.
StockLaunchResult LaunchStockDocument(Connection &connection, const StockLaunchOptions &options);

// "ATUALIZAR" of the exit window: the first pending exit line the stock does
// not cover, each line checked alone, read without locking.
std::optional<QString> FirstUncoveredExitLine(Connection &connection);

// "APAGAR ITEM": only pending lines of the document's type go. Give how many.
int DeletePendingLinesOfRef(Connection &connection, StockDocumentKind kind, const QString &ref,
                            int orderId = 0);
int DeletePendingLine(Connection &connection, StockDocumentKind kind, int lineId);

// "APAGAR PEDIDO": the order and its lines in one transaction; a received
// order is refused. Gives the number of lines deleted.
int DeleteOrder(Connection &connection, int orderId);
