/*
 * Fills the demo database with stock documents by writing movement-log lines the way the document
 * windows store them, then launching some through LaunchStockDocument. A purchase order received a
 * week ago and an entry from three days ago are launched, so their stock, bills and cash row come
 * from the launch itself. A second, open order and further entry and exit lines stay pending. A
 * line whose reference matches no product is skipped, and one whose colour name matches no colour
 * of the product is stored without a colour.
 */
#include "stock/stockdemo.h"

#include "data/money.h"
#include "data/sharedops.h"
#include "stock/stockdata.h"
#include "stock/stockdocument.h"

namespace {

// One typed line. Weight and unit value are text in the decimal-comma form the windows store, such
// as "32,5", and an empty weight stays empty.
struct DemoLine
{
    const char *ref;
    const char *colour; // "Branco P", or nullptr for a product without colours
    int quantity;
    const char *weight;
    const char *unitValue;
};

// A pending line as the document windows store it: V_TOTAL is QTD x V_UNI.
void addLine(Connection &connection, StockDocumentKind kind, const DemoLine &line, int orderId)
{
    const std::optional<StockDocumentProduct> product =
        FindDocumentProduct(connection, QString::fromUtf8(line.ref));
    if (!product) {
        return;
    }
    StockLogLine log;
    if (orderId > 0) {
        log.operation = orderId;
    }
    log.ref = product->ref;
    log.item = product->item;
    log.type = StockDocumentType(kind);
    log.date = BrazilianDateText(QDate::currentDate());
    log.quantity = line.quantity;
    if (line.colour) {
        const QString name = QString::fromUtf8(line.colour);
        // COR and TAM are trimmed and joined with one blank, so "Branco M" finds COR "Branco" with
        // TAM "M". A colour without TAM would need a trailing blank to match. Among duplicates,
        // the lowest ID wins.
        const QVariant colour = SelectValue(
            connection,
            QStringLiteral("select first 1 ID from COR where ID_PROD = ? and "
                           "trim(COR) || ' ' || trim(coalesce(TAM, '')) = ? order by ID"),
            {product->id, name});
        // With no match, ID_COR and COR stay absent and are stored as nulls, and the line is
        // treated as one without colour.
        if (colour.isValid() && !colour.isNull()) {
            log.colourId = colour.toInt();
            log.colour = name;
        }
    }
    log.weight = QString::fromUtf8(line.weight);
    log.unitValue = QString::fromUtf8(line.unitValue);
    // V_TOTAL is QTD times V_UNI, so 30 at "4,9" gives 147 before formatting.
    log.totalValue = NumberText(line.quantity * ParseMoney(log.unitValue));
    log.status = 0;
    AppendStockLog(connection, log);
}

// Inserts an open order (STATUS 0) with the next PEDIDO ID. It takes the first supplier with
// exactly that name, is expected ten days after the given day, and has payment terms "30/60" and
// cash "Financeiro".
int addOrder(Connection &connection, const QString &supplier, const QDate &day)
{
    const int id = NextId(connection, QStringLiteral("PEDIDO"));
    const QVariant supplierId =
        SelectValue(connection, QStringLiteral("select first 1 ID from FORNECEDOR where NOME = ?"),
                    {supplier});
    ExecSql(connection,
            QStringLiteral("insert into PEDIDO (ID, ID_FORNECEDOR, FORNECEDOR, PREVISAO, "
                           "PRAZO_PAG, CAIXA, STATUS, DATA) values (?, ?, ?, ?, ?, ?, 0, ?)"),
            {id, supplierId, supplier, BrazilianDateText(day.addDays(10)), QStringLiteral("30/60"),
             QStringLiteral("Financeiro"), day});
    return id;
}

} // namespace

void FillStockDocumentDemoData(Connection &connection)
{
    const QDate today = QDate::currentDate();
    // A purchase order received last week: its stock, bills and lines are
    // what "LANÇAR ESTOQUE" writes.
    const int received =
        addOrder(connection, QStringLiteral("Malharia Santa Rita"), today.addDays(-20));
    // Lines of an order carry its ID in ID_OP, and the launch takes only those lines.
    addLine(connection, StockDocumentKind::Order, {"MP01", nullptr, 1, "40", "32,5"}, received);
    addLine(connection, StockDocumentKind::Order, {"MP02", nullptr, 30, "", "4,9"}, received);
    StockLaunchOptions order;
    order.kind = StockDocumentKind::Order;
    order.orderId = received;
    order.deliveryDate = BrazilianDateText(today.addDays(-7));
    // Two instalments on document 4512, due 23 and 53 days from today, which is 30 and 60 days
    // after the delivery a week ago.
    order.bills = OrderBillsRequest{
        QStringLiteral("2"),
        QStringLiteral("4512"),
        {BrazilianDateText(today.addDays(23)), BrazilianDateText(today.addDays(53))}};
    // Each bill's entry date is this day, and so is the due date of any bill whose typed date is
    // missing.
    order.today = today.addDays(-7);
    LaunchStockDocument(connection, order);

    // An entry launched three days ago, posted to the cash book.
    addLine(connection, StockDocumentKind::Entry, {"1001", "Branco M", 12, "", "12,4"}, 0);
    addLine(connection, StockDocumentKind::Entry, {"MP03", "Branco 50", 1, "", "18,9"}, 0);
    StockLaunchOptions entry;
    entry.kind = StockDocumentKind::Entry;
    // "Compras" becomes the TIPO_ENTRADA of the launched lines, and setting a cash type makes the
    // launch post the total to the cash book.
    entry.documentType = QStringLiteral("Compras");
    entry.cashType = QStringLiteral("Loja");
    entry.today = today.addDays(-3);
    LaunchStockDocument(connection, entry);

    // Still being typed: an entry, an exit and an order.
    addLine(connection, StockDocumentKind::Entry, {"MP01", nullptr, 2, "25,5", "32,5"}, 0);
    addLine(connection, StockDocumentKind::Entry, {"1002", "Azul G", 6, "", "38"}, 0);
    addLine(connection, StockDocumentKind::Entry, {"MP02", nullptr, 20, "", "4,9"}, 0);
    addLine(connection, StockDocumentKind::Exit, {"1003", "Preto M", 2, "", "119,9"}, 0);
    addLine(connection, StockDocumentKind::Exit, {"MP02", nullptr, 5, "", "4,9"}, 0);
    // This order is never launched, so it and its two lines stay pending.
    const int open = addOrder(connection, QStringLiteral("Aviamentos Sul de Minas"), today);
    addLine(connection, StockDocumentKind::Order, {"MP02", nullptr, 100, "", "4,5"}, open);
    addLine(connection, StockDocumentKind::Order, {"MP03", "Preto 50", 2, "", "17,5"}, open);
}
