#include "stock/stockdocument.h"

#include "accounts/accountsdata.h"
#include "cash/cashsources.h"
#include "data/datasetops.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "stock/stockdata.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString PendingLine = QStringLiteral("select REF, QTD, ID_COR, KG, CONE, V_UNI "
                                           "from ACOMPANHAMENTO where ID = ? and STATUS = 0 "
                                           "with lock");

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

qint64 cents(double amount)
{
    return qRound64(amount * 100);
}

QString notEnoughMessage()
{
    return QStringLiteral("Verifique seu estoque");
}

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

const QString ProductColumns =
    QStringLiteral("select first 1 ID, REF, ITEM, CATEGORIA, PRECO_VENDA, CUSTO, "
                   "(select count(*) from COR where COR.ID_PROD = ESTOQUE.ID) from ESTOQUE ");

// The lines still pending when the launch starts, with their product and
// the product of their colour read in one statement, then locked one by one
// in ID order; a line another launch took in the meantime is no longer there.
QList<TakenLine> takePendingLines(Connection &connection, const StockLaunchOptions &options)
{
    struct Candidate
    {
        int id = 0;
        QString ref;
        QVariant colourOwner;
        std::optional<StockDocumentProduct> product;
    };
    QList<Candidate> candidates;
    {
        const QString select =
            QStringLiteral("select L.ID, L.REF, C.ID_PROD, E.ID, E.CATEGORIA, "
                           "iif(exists(select 1 from COR X where X.ID_PROD = E.ID), 1, 0) "
                           "from ACOMPANHAMENTO L "
                           "left join COR C on C.ID = L.ID_COR "
                           "left join ESTOQUE E on E.ID = (select first 1 P.ID from ESTOQUE P "
                           "where P.REF = L.REF and P.ID > 0 order by P.ID) "
                           "where L.TIPO = ? and L.STATUS = 0 ");
        SqlQuery query(connection);
        if (options.kind == StockDocumentKind::Order) {
            query.exec(select + QStringLiteral("and L.ID_OP = ? order by L.ID"),
                       {StockDocumentType(options.kind), options.orderId});
        } else {
            query.exec(select + QStringLiteral("order by L.ID"),
                       {StockDocumentType(options.kind)});
        }
        while (query.next()) {
            Candidate candidate;
            candidate.id = query.value(0).toInt();
            candidate.ref = query.value(1).toString();
            candidate.colourOwner = query.value(2);
            if (!query.value(3).isNull()) {
                StockDocumentProduct product;
                product.id = query.value(3).toInt();
                product.ref = candidate.ref;
                product.category = query.value(4).toString();
                product.hasColours = query.value(5).toInt() > 0;
                candidate.product = product;
            }
            candidates << candidate;
        }
    }
    QList<TakenLine> lines;
    for (const Candidate &candidate : std::as_const(candidates)) {
        SqlQuery query(connection);
        query.exec(PendingLine, {candidate.id});
        if (!query.next()) {
            continue;
        }
        TakenLine line;
        line.id = candidate.id;
        line.ref = query.value(0).toString();
        line.quantity = query.value(1).toInt();
        line.colourId = query.value(2).toInt();
        line.weight = query.value(3).toString();
        line.cones = query.value(4).toString();
        line.unitValue = query.value(5).toString();
        query.finish();
        std::optional<StockDocumentProduct> product = candidate.product;
        QVariant owner = candidate.colourOwner;
        // Changed between the first read and the lock: read again.
        if (line.ref != candidate.ref || line.colourId >= 1) {
            if (line.ref != candidate.ref) {
                product = FindDocumentProduct(connection, line.ref);
            }
            if (line.ref != candidate.ref || owner.isNull()) {
                owner =
                    SelectValue(connection, QStringLiteral("select ID_PROD from COR where ID = ?"),
                                {line.colourId});
            }
        }
        if (!product) {
            throw StockDocumentRefused(StockDocumentRefused::Reason::UnknownProduct,
                                       QStringLiteral("Ref.: Inválida: ") + line.ref, line.ref);
        }
        line.productId = product->id;
        line.elastic = product->isElastic();
        if (line.colourId >= 1) {
            if (!owner.isValid() || owner.isNull() || owner.toInt() != product->id) {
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
        lines << line;
    }
    return lines;
}

void moveStock(Connection &connection, StockDocumentKind kind, const TakenLine &line)
{
    const int sign = kind == StockDocumentKind::Exit ? -1 : 1;
    const StockGuard guard =
        kind == StockDocumentKind::Exit ? StockGuard::Pieces : StockGuard::None;
    StockChange change;
    change.pieces = sign * line.quantity;
    StockResult result = StockResult::Done;
    if (line.colourId >= 1) {
        // Elastic colours count cones in COD; their PESO is what was registered.
        if (line.elastic) {
            change.cones = sign * ParseMoney(line.cones);
        } else {
            change.weight = sign * ParseMoney(line.weight);
        }
        result = ChangeColourStock(connection, line.colourId, change, guard);
    } else {
        change.weight = sign * ParseMoney(line.weight);
        result = ChangeProductStock(connection, line.productId, change, guard);
    }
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

struct LockedOrder
{
    int supplierId = 0;
    QString supplier;
    QString cashType;
};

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

QList<int> insertOrderBills(Connection &connection, const StockLaunchOptions &options,
                            const LockedOrder &order, int count, double total)
{
    const QList<double> amounts = SplitIntoInstalments(total, count);
    QList<int> ids;
    for (int i = 0; i < count; ++i) {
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

QString OrderLinesFilter(int orderId)
{
    return QStringLiteral("ID_OP=") + FilterLiteral(orderId);
}

QString PeriodFilter(const QDate &start, const QDate &end)
{
    return QStringLiteral("DT_FILTRO >= ") + FilterLiteral(FilterDateText(start)) +
           QStringLiteral(" AND DT_FILTRO <= ") + FilterLiteral(FilterDateText(end));
}

QString OrderOrigin(int orderId)
{
    return QStringLiteral("Pedido de compra nº ") + QString::number(orderId);
}

bool StockDocumentProduct::isElastic() const
{
    return category == StockCategory::Elastic;
}

bool StockDocumentProduct::isFabric() const
{
    return category == StockCategory::Fabric;
}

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
    if (options.kind != StockDocumentKind::Order && options.documentType.trimmed().isEmpty()) {
        throw StockDocumentRefused(Reason::MissingType,
                                   QStringLiteral("Tipo de saida não informado"));
    }
    std::optional<int> instalments;
    QDate delivery;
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
    const QDate stamped = options.kind == StockDocumentKind::Order ? delivery : options.today;

    StockLaunchResult result;
    // Two exits or an exit and a sale on the last pieces retry until one has them.
    constexpr int Attempts = 25;
    RunAction(
        connection,
        [&] {
            result = StockLaunchResult();
            LockedOrder order;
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
            std::stable_sort(inLockOrder.begin(), inLockOrder.end(),
                             [](const TakenLine &a, const TakenLine &b) {
                                 return std::pair(a.colourId, a.productId) <
                                        std::pair(b.colourId, b.productId);
                             });
            QList<int> stampedProducts;
            for (const TakenLine &line : std::as_const(inLockOrder)) {
                moveStock(connection, options.kind, line);
                if (line.colourId >= 1 && !stampedProducts.contains(line.productId)) {
                    stampedProducts << line.productId;
                }
            }
            for (const int product : std::as_const(stampedProducts)) {
                ExecSql(connection,
                        QStringLiteral("update ESTOQUE set ATUALIZADO = ? where ID = ?"),
                        {options.today, product});
            }
            qint64 totalCents = 0;
            for (const TakenLine &line : lines) {
                const double value = line.quantity * ParseMoney(line.unitValue);
                totalCents += cents(value);
                if (options.kind == StockDocumentKind::Order) {
                    ExecSql(connection,
                            QStringLiteral("update ACOMPANHAMENTO set TIPO_ENTRADA = ?, "
                                           "DT_FILTRO = ?, STATUS = 1, V_TOTAL = ?, DATA = ? "
                                           "where ID = ?"),
                            {entryType, FilterDateText(stamped), NumberText(value),
                             BrazilianDateText(stamped), line.id});
                } else {
                    ExecSql(connection,
                            QStringLiteral("update ACOMPANHAMENTO set TIPO_ENTRADA = ?, "
                                           "DT_FILTRO = ?, STATUS = 1, V_TOTAL = ? where ID = ?"),
                            {entryType, FilterDateText(stamped), NumberText(value), line.id});
                }
                result.lineIds << line.id;
            }
            result.total = double(totalCents) / 100;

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
                ExecSql(
                    connection,
                    QStringLiteral("update PEDIDO set STATUS = 1, DT_ENTREGA = ? where ID = ?"),
                    {delivery, options.orderId});
            }
        },
        Attempts);
    return result;
}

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

int DeletePendingLine(Connection &connection, StockDocumentKind kind, int lineId)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("delete from ACOMPANHAMENTO where ID = ? and TIPO = ? and "
                              "STATUS = 0"),
               {lineId, StockDocumentType(kind)});
    return query.numRowsAffected();
}

int DeleteOrder(Connection &connection, int orderId)
{
    int deleted = 0;
    RunAction(connection, [&] {
        deleted = 0;
        SqlQuery order(connection);
        order.exec(QStringLiteral("select STATUS from PEDIDO where ID = ? with lock"), {orderId});
        if (order.next() && order.value(0).toInt() == 1) {
            throw StockDocumentRefused(StockDocumentRefused::Reason::OrderReceived,
                                       QStringLiteral("Este pedido já foi lançado no estoque e "
                                                      "não pode ser excluído"));
        }
        order.finish();
        SqlQuery lines(connection);
        lines.exec(QStringLiteral("delete from ACOMPANHAMENTO where ID_OP = ? and TIPO = ?"),
                   {orderId, StockDocumentType(StockDocumentKind::Order)});
        deleted = lines.numRowsAffected();
        ExecSql(connection, QStringLiteral("delete from PEDIDO where ID = ?"), {orderId});
    });
    return deleted;
}
