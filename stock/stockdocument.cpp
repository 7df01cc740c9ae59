/*
 * Launches stock documents (entries, exits and purchase orders) whose lines wait in ACOMPANHAMENTO
 * with STATUS 0. LaunchStockDocument first checks its options. Then, in one action that may run
 * several times, it locks the order when there is one, takes the pending lines under row locks,
 * moves stock in a fixed lock order, stamps the products whose colours moved, marks the lines
 * launched with their values, and either posts the total to the cash book or writes the order's
 * bills and closes the order. Each refusal is thrown out of the action as StockDocumentRefused.
 * The remaining functions build filters and selects for the windows, find products, compare
 * pending exits with stock, and delete pending lines or whole orders.
 */
#include "stock/stockdocument.h"

#include "accounts/accountsdata.h"
#include "cash/cashsources.h"
#include "data/datasetops.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "stock/stockdata.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString PendingLine = QStringLiteral("select REF, QTD, ID_COR, KG, CONE, V_UNI "
                                           "from ACOMPANHAMENTO where ID = ? and STATUS = 0 "
                                           "with lock");

// A pending line as taken for the launch. The product ID and elastic flag are filled in from the
// second query in takePendingLines.
struct TakenLine
{
    int id = 0;
    QString ref;
    int quantity = 0;
    int colourId = 0;
    QString weight;
    QString cones;
    QString unitValue;
    int productId = 0;
    bool elastic = false;
};

// The total is summed in whole cents, each line rounded first, so 12 x 12,40 adds 14880 and no
// floating remainder builds up across lines.
qint64 cents(double amount)
{
    return qRound64(amount * 100);
}

QString notEnoughMessage()
{
    return QStringLiteral("Verifique seu estoque");
}

// Reads only the first row, in ProductColumns' order. The seventh column is the colour count, and
// any count above zero sets hasColours. No row gives nullopt.
std::optional<StockDocumentProduct> productFrom(SqlQuery &query)
{
    if (!query.next()) {
        return std::nullopt;
    }
    StockDocumentProduct product;
    product.id = query.value(0).toInt();
    product.ref = query.value(1).toString();
    product.item = query.value(2).toString();
    product.category = query.value(3).toString();
    product.salePrice = query.value(4).toString();
    product.cost = query.value(5).toString();
    product.hasColours = query.value(6).toInt() > 0;
    return product;
}

// "first 1 … order by ID" makes the lowest ID win when several products share a reference or
// barcode.
const QString ProductColumns =
    QStringLiteral("select first 1 ID, REF, ITEM, CATEGORIA, PRECO_VENDA, CUSTO, "
                   "(select count(*) from COR where COR.ID_PROD = ESTOQUE.ID) from ESTOQUE ");

// The lines still pending, each taken under a row lock in one statement,
// then their products and the product of their colour read in one more. A
// line another workstation holds makes the read wait; once it commits, the
// engine gives that line as committed without trying the condition again
// (unless it was the first), so each line is checked here and one that was
// launched, moved or re-typed meanwhile is left out.
QList<TakenLine> takePendingLines(Connection &connection, const StockLaunchOptions &options)
{
    // Orders also match ID_OP, so only the order being launched is taken. Entries and exits take
    // every pending line of their type.
    const bool order = options.kind == StockDocumentKind::Order;
    QVariantList keys{StockDocumentType(options.kind)};
    if (order) {
        keys << options.orderId;
    }
    const QString which = order ? QStringLiteral("TIPO = ? and STATUS = 0 and ID_OP = ?")
                                : QStringLiteral("TIPO = ? and STATUS = 0");
    QList<TakenLine> lines;
    {
        SqlQuery locked(connection);
        locked.exec(QStringLiteral("select ID, REF, QTD, ID_COR, KG, CONE, V_UNI, TIPO, STATUS, "
                                   "ID_OP from ACOMPANHAMENTO where ") +
                        which + QStringLiteral(" order by ID with lock"),
                    keys);
        while (locked.next()) {
            // Compared as the database compares text: trailing blanks aside.
            QString type = locked.value(7).toString();
            while (type.endsWith(QLatin1Char(' '))) {
                type.chop(1);
            }
            // A null STATUS counts as not pending, as it would in the select's own condition.
            const bool stillPending = type == keys.value(0).toString() &&
                                      !locked.value(8).isNull() && locked.value(8).toInt() == 0 &&
                                      (!order || locked.value(9).toInt() == options.orderId);
            if (!stillPending) {
                continue;
            }
            TakenLine line;
            line.id = locked.value(0).toInt();
            line.ref = locked.value(1).toString();
            line.quantity = locked.value(2).toInt();
            line.colourId = locked.value(3).toInt();
            line.weight = locked.value(4).toString();
            line.cones = locked.value(5).toString();
            line.unitValue = locked.value(6).toString();
            lines << line;
        }
    }
    // Nothing taken returns at once, and the caller refuses the launch as having nothing pending.
    if (lines.isEmpty()) {
        return lines;
    }
    struct Owner
    {
        QVariant colourOwner;
        std::optional<StockDocumentProduct> product;
    };
    QHash<int, Owner> owners;
    {
        SqlQuery query(connection);
        // One row per pending line with: the product that owns its colour, the lowest-ID product
        // above 0 with the same REF, that product's category, and whether it has colour rows. The
        // left joins keep a line whose colour or reference matches nothing.
        query.exec(QStringLiteral("select L.ID, C.ID_PROD, E.ID, E.CATEGORIA, "
                                  "iif(exists(select 1 from COR X where X.ID_PROD = E.ID), 1, 0) "
                                  "from ACOMPANHAMENTO L "
                                  "left join COR C on C.ID = L.ID_COR "
                                  "left join ESTOQUE E on E.ID = (select first 1 P.ID from "
                                  "ESTOQUE P where P.REF = L.REF and P.ID > 0 order by P.ID) "
                                  "where L.") +
                       QString(which).replace(QStringLiteral(" and "), QStringLiteral(" and L.")),
                   keys);
        while (query.next()) {
            Owner owner;
            owner.colourOwner = query.value(1);
            if (!query.value(2).isNull()) {
                StockDocumentProduct product;
                product.id = query.value(2).toInt();
                product.category = query.value(3).toString();
                product.hasColours = query.value(4).toInt() > 0;
                owner.product = product;
            }
            owners.insert(query.value(0).toInt(), owner);
        }
    }
    for (TakenLine &line : lines) {
        // A taken line the second query did not return gets an empty Owner and is refused as an
        // unknown product.
        const Owner owner = owners.value(line.id);
        const std::optional<StockDocumentProduct> &product = owner.product;
        if (!product) {
            throw StockDocumentRefused(StockDocumentRefused::Reason::UnknownProduct,
                                       QStringLiteral("Ref.: Inválida: ") + line.ref, line.ref);
        }
        line.productId = product->id;
        line.elastic = product->isElastic();
        // A colour must belong to the line's own product. A colour of another product, or an
        // ID_COR with no COR row (null owner), is refused. A line without a colour is refused when
        // its product has colour rows.
        if (line.colourId >= 1) {
            if (owner.colourOwner.isNull() || owner.colourOwner.toInt() != product->id) {
                throw StockDocumentRefused(StockDocumentRefused::Reason::ForeignColour,
                                           QStringLiteral("A cor ID %1 não é uma cor da ref.: %2")
                                               .arg(line.colourId)
                                               .arg(line.ref),
                                           line.ref);
            }
        } else if (product->hasColours) {
            throw StockDocumentRefused(StockDocumentRefused::Reason::ColourMissing,
                                       QStringLiteral("Selecione uma COR") +
                                           QStringLiteral(" (ref.: ") + line.ref +
                                           QLatin1Char(')'),
                                       line.ref);
        }
    }
    return lines;
}

// Refuses the launch for a movement that was not done.
void refuseMove(StockResult result, const TakenLine &line)
{
    switch (result) {
    case StockResult::Done:
        return;
    case StockResult::NotEnough:
        throw StockDocumentRefused(StockDocumentRefused::Reason::NotEnough, notEnoughMessage(),
                                   line.ref);
    case StockResult::HasColours:
        throw StockDocumentRefused(StockDocumentRefused::Reason::ColourMissing,
                                   QStringLiteral("Selecione uma COR"), line.ref);
    case StockResult::NotFound:
        throw StockDocumentRefused(StockDocumentRefused::Reason::UnknownProduct,
                                   QStringLiteral("Ref.: Inválida: ") + line.ref, line.ref);
    }
}

// Every line's stock, in one lock order: the lines without colour one by
// one, then the colours together.
void moveStock(Connection &connection, StockDocumentKind kind, const QList<TakenLine> &lines)
{
    // Exits subtract and refuse to take pieces below zero. Entries and orders add, with no guard.
    const int sign = kind == StockDocumentKind::Exit ? -1 : 1;
    const StockGuard guard =
        kind == StockDocumentKind::Exit ? StockGuard::Pieces : StockGuard::None;
    QList<ColourStockMove> colourMoves;
    QList<const TakenLine *> colourLines;
    for (const TakenLine &line : lines) {
        StockChange change;
        change.pieces = sign * line.quantity;
        if (line.colourId >= 1) {
            // Elastic colours count cones in COD; their PESO is what was registered.
            if (line.elastic) {
                change.cones = sign * ParseMoney(line.cones);
            } else {
                change.weight = sign * ParseMoney(line.weight);
            }
            colourMoves << ColourStockMove{line.colourId, change};
            colourLines << &line;
        } else {
            change.weight = sign * ParseMoney(line.weight);
            refuseMove(ChangeProductStock(connection, line.productId, change, guard), line);
        }
    }
    // colourLines keeps one pointer per colour move at the same index, so refusedAt finds the
    // refused line. The pointers point into lines.
    const ColourMovesResult moved = ChangeColoursStock(connection, colourMoves, guard);
    if (!moved.done()) {
        refuseMove(moved.result, *colourLines.at(moved.refusedAt));
    }
}

// Marks the taken lines launched, with their values, a block of them per
// statement.
void markLaunched(Connection &connection, const QList<TakenLine> &lines,
                  const QList<QString> &values, const QString &entryType, const QDate &stamped,
                  bool order)
{
    // Each block binds three shared values plus two per line: 50 lines bind 103 values, and 120
    // lines make blocks of 50, 50 and 20.
    constexpr int PerStatement = 50;
    for (qsizetype start = 0; start < lines.size(); start += PerStatement) {
        const qsizetype rows = qMin<qsizetype>(PerStatement, lines.size() - start);
        QStringList parameters{
            QStringLiteral("TIPO_ENTRADA type of column ACOMPANHAMENTO.TIPO_ENTRADA = ?"),
            QStringLiteral("DT_FILTRO type of column ACOMPANHAMENTO.DT_FILTRO = ?"),
            QStringLiteral("DATA type of column ACOMPANHAMENTO.DATA = ?")};
        QStringList updates;
        QVariantList bound{entryType, FilterDateText(stamped), BrazilianDateText(stamped)};
        for (qsizetype row = 0; row < rows; ++row) {
            parameters << QStringLiteral("I%1 integer = ?, V%1 type of column "
                                         "ACOMPANHAMENTO.V_TOTAL = ?")
                              .arg(row);
            // Every line gets STATUS 1, the shared TIPO_ENTRADA and DT_FILTRO, and its own
            // V_TOTAL. Only orders also overwrite DATA; entries and exits keep the DATA typed on
            // the line.
            updates << QStringLiteral("update ACOMPANHAMENTO set TIPO_ENTRADA = :TIPO_ENTRADA, "
                                      "DT_FILTRO = :DT_FILTRO, STATUS = 1, V_TOTAL = :V%1%2 "
                                      "where ID = :I%1;")
                           .arg(row)
                           .arg(order ? QStringLiteral(", DATA = :DATA") : QString());
            bound << lines.at(start + row).id << values.at(start + row);
        }
        ExecSql(connection,
                QStringLiteral("execute block (%1) as begin %2 end")
                    .arg(parameters.join(QStringLiteral(", ")), updates.join(QLatin1Char(' '))),
                bound);
    }
}

struct LockedOrder
{
    int supplierId = 0;
    QString supplier;
    QString cashType;
};

// Locks the order row, so two launches of one order wait on each other. A missing order, or one
// with STATUS 1, is refused. Gives the supplier and cash type that the bills use.
LockedOrder lockOpenOrder(Connection &connection, int orderId)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select STATUS, ID_FORNECEDOR, FORNECEDOR, CAIXA from PEDIDO "
                              "where ID = ? with lock"),
               {orderId});
    if (!query.next()) {
        throw StockDocumentRefused(StockDocumentRefused::Reason::OrderNotFound,
                                   QStringLiteral("Pedido nº %1 não encontrado").arg(orderId));
    }
    if (query.value(0).toInt() == 1) {
        throw StockDocumentRefused(StockDocumentRefused::Reason::OrderReceived,
                                   QStringLiteral("Este pedido já foi lançado no estoque"));
    }
    LockedOrder order;
    order.supplierId = query.value(1).toInt();
    order.supplier = query.value(2).toString();
    order.cashType = query.value(3).toString();
    return order;
}

// Writes one payable per instalment, with the amounts SplitIntoInstalments gives for the total.
// Due dates are the typed ones in order, and a missing or unreadable date falls back to the launch
// day. Called only when options.bills is set, since it dereferences it.
QList<int> insertOrderBills(Connection &connection, const StockLaunchOptions &options,
                            const LockedOrder &order, int count, double total)
{
    const QList<double> amounts = SplitIntoInstalments(total, count);
    QList<int> ids;
    for (int i = 0; i < count; ++i) {
        // atBill gets each bill's 1-based number before that bill is written.
        if (options.atBill) {
            options.atBill(i + 1);
        }
        Bill bill;
        bill.responsibleId = order.supplierId;
        bill.type = QStringLiteral("FORNECEDOR");
        bill.expense = QStringLiteral("PEDIDO");
        bill.name = order.supplier;
        bill.origin = OrderOrigin(options.orderId);
        bill.document = options.bills->document;
        bill.entryDate = options.today;
        bill.value = FormatMoney(amounts.at(i));
        bill.instalments = count;
        bill.instalmentNumber = QString::number(i + 1);
        const QDate due = i < options.bills->dueDates.size()
                              ? ParseBrazilianDate(options.bills->dueDates.at(i).trimmed())
                              : QDate();
        bill.dueDate = due.isValid() ? due : options.today;
        bill.cashType = order.cashType;
        bill.status = 0;
        ids << InsertBill(connection, BillTable::Payables, bill);
    }
    return ids;
}

} // namespace

// Order, and any value outside the enum, gives "PEDIDO".
QString StockDocumentType(StockDocumentKind kind)
{
    switch (kind) {
    case StockDocumentKind::Entry:
        return QStringLiteral("ENTRADA");
    case StockDocumentKind::Exit:
        return QStringLiteral("SAIDA");
    case StockDocumentKind::Order:
        break;
    }
    return QStringLiteral("PEDIDO");
}

// Filters in the windows' dataset syntax: pending lines have status 0 and launched ones 1.
QString PendingLinesFilter(StockDocumentKind kind)
{
    return QStringLiteral("tipo=") + FilterLiteral(StockDocumentType(kind)) +
           QStringLiteral(" AND status=0");
}

QString LaunchedLinesFilter(StockDocumentKind kind)
{
    return QStringLiteral("TIPO=") + FilterLiteral(StockDocumentType(kind)) +
           QStringLiteral(" AND STATUS=1");
}

// The type is bound as :TIPO, and rows come newest first.
QString LaunchedLinesSelect()
{
    return QStringLiteral("select * from ACOMPANHAMENTO where ID > 0 and TIPO = :TIPO and "
                          "STATUS = 1 order by ID desc");
}

QString OrderLinesFilter(int orderId)
{
    return QStringLiteral("ID_OP=") + FilterLiteral(orderId);
}

// DT_FILTRO holds "yyyy-mm-dd" text, so text order is date order, and both ends are included.
QString PeriodFilter(const QDate &start, const QDate &end)
{
    return QStringLiteral("DT_FILTRO >= ") + FilterLiteral(FilterDateText(start)) +
           QStringLiteral(" AND DT_FILTRO <= ") + FilterLiteral(FilterDateText(end));
}

QString OrderOrigin(int orderId)
{
    return QStringLiteral("Pedido de compra nº ") + QString::number(orderId);
}

// Exact text comparison, so a category with trailing blanks or a different accent is not elastic.
bool StockDocumentProduct::isElastic() const
{
    return category == StockCategory::Elastic;
}

bool StockDocumentProduct::isFabric() const
{
    return category == StockCategory::Fabric;
}

// The lowest-ID product above 0 with exactly that reference, or nullopt when there is none.
std::optional<StockDocumentProduct> FindDocumentProduct(Connection &connection, const QString &ref)
{
    SqlQuery query(connection);
    query.exec(ProductColumns + QStringLiteral("where REF = ? and ID > 0 order by ID"), {ref});
    return productFrom(query);
}

std::optional<StockDocumentProduct> FindDocumentProductByBarcode(Connection &connection,
                                                                 const QString &code)
{
    SqlQuery query(connection);
    query.exec(ProductColumns + QStringLiteral("where COD_BARRAS = ? and ID > 0 order by ID"),
               {code});
    return productFrom(query);
}

StockDocumentRefused::StockDocumentRefused(Reason reason, const QString &message,
                                           const QString &ref)
    : DbError(message), m_reason(reason), m_ref(ref)
{
}

// Accepts a trimmed integer of 1 or more: " 3 " gives 3, while "0", "-2", "2,5" and "" give
// nullopt.
std::optional<int> InstalmentCount(const QString &text)
{
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    if (!ok || count < 1) {
        return std::nullopt;
    }
    return count;
}

StockLaunchResult LaunchStockDocument(Connection &connection, const StockLaunchOptions &options)
{
    using Reason = StockDocumentRefused::Reason;
    // Entries and exits need a document type, which becomes TIPO_ENTRADA. Orders always use
    // "PEDIDO".
    if (options.kind != StockDocumentKind::Order && options.documentType.trimmed().isEmpty()) {
        throw StockDocumentRefused(Reason::MissingType,
                                   QStringLiteral("Tipo de saida não informado"));
    }
    std::optional<int> instalments;
    QDate delivery;
    // For orders, the instalment count is checked only when bills are requested, and a delivery
    // date is always required. Both checks run before the action, so a bad value writes nothing.
    if (options.kind == StockDocumentKind::Order) {
        if (options.bills) {
            instalments = InstalmentCount(options.bills->instalments);
            if (!instalments) {
                throw StockDocumentRefused(
                    Reason::InvalidInstalments,
                    QStringLiteral("Número de parcelas inválido: informe um número inteiro "
                                   "maior que 0"));
            }
        }
        delivery = ParseBrazilianDate(options.deliveryDate.trimmed());
        if (!delivery.isValid()) {
            throw StockDocumentRefused(Reason::InvalidDelivery, QStringLiteral("Data Inválida"));
        }
    }
    const QString entryType = options.kind == StockDocumentKind::Order
                                  ? QStringLiteral("PEDIDO")
                                  : options.documentType.trimmed();
    // Order lines are stamped with the delivery date, and other lines with options.today.
    const QDate stamped = options.kind == StockDocumentKind::Order ? delivery : options.today;

    StockLaunchResult result;
    // Two exits or an exit and a sale on the last pieces retry until one has them.
    constexpr int Attempts = 25;
    RunAction(
        connection,
        [&] {
            // The body may run more than once, so each attempt starts from an empty result and
            // keeps nothing from an earlier attempt.
            result = StockLaunchResult();
            LockedOrder order;
            // The order row is locked before its lines, so launches of the same order queue on
            // that row.
            if (options.kind == StockDocumentKind::Order) {
                order = lockOpenOrder(connection, options.orderId);
            }
            const QList<TakenLine> lines = takePendingLines(connection, options);
            if (lines.isEmpty()) {
                throw StockDocumentRefused(Reason::NothingPending,
                                           QStringLiteral("Nenhum item pendente para lançar"));
            }
            // Stock rows are locked in one order by every writer, so two
            // documents (or a document and a sale) wait instead of deadlocking.
            QList<TakenLine> inLockOrder = lines;
            // Sorted by colour ID, then product ID. Lines without a colour (ID 0) come first, and
            // equal keys keep the ID order of lines.
            std::stable_sort(inLockOrder.begin(), inLockOrder.end(),
                             [](const TakenLine &a, const TakenLine &b) {
                                 return std::pair(a.colourId, a.productId) <
                                        std::pair(b.colourId, b.productId);
                             });
            moveStock(connection, options.kind, inLockOrder);
            QVariantList stampedProducts;
            // Each product with a coloured line is stamped once, in the order its first line
            // moved.
            for (const TakenLine &line : std::as_const(inLockOrder)) {
                if (line.colourId >= 1 && !stampedProducts.contains(line.productId)) {
                    stampedProducts << line.productId;
                }
            }
            // At most 500 IDs per update, each with its own placeholder, so 1200 products make
            // updates of 500, 500 and 200.
            constexpr qsizetype StampsPerStatement = 500;
            for (qsizetype start = 0; start < stampedProducts.size();
                 start += StampsPerStatement) {
                const QVariantList ids = stampedProducts.mid(start, StampsPerStatement);
                ExecSql(
                    connection,
                    QStringLiteral("update ESTOQUE set ATUALIZADO = ? where ID in (%1)")
                        .arg(QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                    QVariantList{options.today} + ids);
            }
            qint64 totalCents = 0;
            QList<QString> values;
            // values follows lines index by index, and markLaunched pairs them that way.
            for (const TakenLine &line : lines) {
                const double value = line.quantity * ParseMoney(line.unitValue);
                totalCents += cents(value);
                values << NumberText(value);
                result.lineIds << line.id;
            }
            markLaunched(connection, lines, values, entryType, stamped,
                         options.kind == StockDocumentKind::Order);
            // The cents go back to money, so 14880 and 1890 cents give 167.7.
            result.total = double(totalCents) / 100;

            // Orders never post to the cash book. Entries and exits post the launch total only
            // when a cash type is given, as an entry or an exit posting.
            if (options.cashType && options.kind != StockDocumentKind::Order) {
                if (options.atCashPosting) {
                    options.atCashPosting();
                }
                const CashPosting posting =
                    options.kind == StockDocumentKind::Entry
                        ? StockEntryPosting(*options.cashType, entryType, result.total)
                        : StockExitPosting(*options.cashType, entryType, result.total);
                result.cashRowId = PostToCashBook(connection, posting);
            }
            if (options.kind == StockDocumentKind::Order) {
                if (instalments) {
                    result.billIds =
                        insertOrderBills(connection, options, order, *instalments, result.total);
                }
                // Closing the order last, with STATUS 1 and its delivery date, makes lockOpenOrder
                // and DeleteOrder refuse it afterwards.
                ExecSql(
                    connection,
                    QStringLiteral("update PEDIDO set STATUS = 1, DT_ENTREGA = ? where ID = ?"),
                    {delivery, options.orderId});
            }
        },
        Attempts);
    return result;
}

// Walks pending exit lines newest first and gives the reference of the first whose quantity
// exceeds its stock. That stock is the colour's QTD when the line has a colour, and otherwise the
// QTD of the lowest-ID product with that REF. A missing row reads as 0. Each line is compared
// alone, and nothing is locked.
std::optional<QString> FirstUncoveredExitLine(Connection &connection)
{
    SqlQuery query(connection);
    query.exec(
        QStringLiteral("select L.REF, L.QTD, L.ID_COR, C.QTD, "
                       "(select first 1 E.QTD from ESTOQUE E where E.REF = L.REF and E.ID > 0 "
                       "order by E.ID) "
                       "from ACOMPANHAMENTO L left join COR C on C.ID = L.ID_COR "
                       "where L.TIPO = ? and L.STATUS = 0 order by L.ID desc"),
        {StockDocumentType(StockDocumentKind::Exit)});
    while (query.next()) {
        const int wanted = query.value(1).toInt();
        const bool coloured = query.value(2).toInt() >= 1;
        const int stock = coloured ? query.value(3).toInt() : query.value(4).toInt();
        if (stock < wanted) {
            return query.value(0).toString();
        }
    }
    return std::nullopt;
}

// Deletes only pending lines of that type and reference, and for orders only those of orderId.
// Gives the number of rows deleted.
int DeletePendingLinesOfRef(Connection &connection, StockDocumentKind kind, const QString &ref,
                            int orderId)
{
    SqlQuery query(connection);
    if (kind == StockDocumentKind::Order) {
        query.exec(QStringLiteral("delete from ACOMPANHAMENTO where REF = ? and TIPO = ? and "
                                  "STATUS = 0 and ID_OP = ?"),
                   {ref, StockDocumentType(kind), orderId});
    } else {
        query.exec(QStringLiteral("delete from ACOMPANHAMENTO where REF = ? and TIPO = ? and "
                                  "STATUS = 0"),
                   {ref, StockDocumentType(kind)});
    }
    return query.numRowsAffected();
}

// A line of another type, or one already launched, is left alone and counts 0.
int DeletePendingLine(Connection &connection, StockDocumentKind kind, int lineId)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("delete from ACOMPANHAMENTO where ID = ? and TIPO = ? and "
                              "STATUS = 0"),
               {lineId, StockDocumentType(kind)});
    return query.numRowsAffected();
}

// In one action, refuses an order already launched, then deletes the order's lines and the order
// row, and gives the number of lines deleted. An order that does not exist passes the check.
int DeleteOrder(Connection &connection, int orderId)
{
    int deleted = 0;
    RunAction(connection, [&] {
        // Reset because the body may run again.
        deleted = 0;
        SqlQuery order(connection);
        order.exec(QStringLiteral("select STATUS from PEDIDO where ID = ? with lock"), {orderId});
        if (order.next() && order.value(0).toInt() == 1) {
            throw StockDocumentRefused(StockDocumentRefused::Reason::OrderReceived,
                                       QStringLiteral("Este pedido já foi lançado no estoque e "
                                                      "não pode ser excluído"));
        }
        // The select is finished before the deletes run on the same connection.
        order.finish();
        SqlQuery lines(connection);
        lines.exec(QStringLiteral("delete from ACOMPANHAMENTO where ID_OP = ? and TIPO = ?"),
                   {orderId, StockDocumentType(StockDocumentKind::Order)});
        deleted = lines.numRowsAffected();
        ExecSql(connection, QStringLiteral("delete from PEDIDO where ID = ?"), {orderId});
    });
    return deleted;
}
