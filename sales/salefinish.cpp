// Finishing, cancelling and returning a sale: each one transaction.
#include "sales/saledata.h"

#include "sales/detailedfinish.h"

#include "accounts/accountsdata.h"
#include "cash/cashbook.h"
#include "cash/cashsources.h"
#include "data/money.h"
#include "data/nextidsql.h"
#include "data/sharedops.h"
#include "stock/stockdata.h"

#include <algorithm>

namespace {

// Every card receivable and commission bill written here is booked to this cash, as their
// cashType.
const QString ShopCashName = QStringLiteral("Loja");

// Used for a plain line whose product cannot be found or whose stock is short, and for a coloured
// line whose colour holds too little.
QString notEnoughStock(const QString &ref)
{
    return QStringLiteral("A ref.: ") + ref +
           QStringLiteral(" não possui quantidade em estoque suficiente");
}

QString colourNotFound(const QString &ref)
{
    return QStringLiteral("Não foi possivel encontrar a cor dessa ref.: ") + ref;
}

// Only the return refuses with this, when ChangeProductStock reports HasColours for a line that
// names no colour.
QString ColouredSinceSaleMessage(const QString &ref)
{
    return QStringLiteral("A ref.: ") + ref +
           QStringLiteral(" passou a ter cores depois da venda e a linha dessa venda não tem "
                          "cor: nada foi devolvido ao estoque.");
}

// The sale row as read under its lock, with its seller and lines. FinishSale and ReturnSaleToStock
// work from this copy, not from the window's values.
struct LockedSale
{
    // 1 marks a finished sale: FinishSale refuses 1, ReturnSaleToStock refuses 0.
    int status = 0;
    QString total;
    // 0 when ID_CLIENTE cannot be read as an integer; card receivables take it as their
    // responsible.
    int customerId = 0;
    QString date;                     // DT_SAIDA
    QString discount;                 // DESCONTO
    std::optional<SaleSeller> seller; // the one whose commission it earns
    QList<SaleLine> lines;            // in the order they were entered
};

// The row lock makes a second finishing or return of the same sale wait for
// the first one and then see its outcome. Its seller (the one chosen in the
// window or else the sale's own) and its lines come with it: the first row
// is the sale, each next one a line, two round trips in all.
LockedSale lockSale(Connection &connection, int saleId, std::optional<int> chosenSeller = {})
{
    // The block suspends its first row whether or not the sale exists, with FOUND telling which.
    // KEY prefers the chosen seller and falls back to ID_VEND, and the seller is looked up only
    // when KEY is above 0. The chosen seller is passed as a typed null int when absent, so that
    // coalesce falls through to the sale's own.
    SqlQuery query(connection);
    query.exec(
        QStringLiteral(
            "execute block (SALE integer = ?, CHOSEN integer = ?) returns (FOUND integer, "
            "STATUS type of column PONTOVENDA.STATUS, TOTAL type of column PONTOVENDA.TOTAL, "
            "ID_VEND type of column PONTOVENDA.ID_VEND, "
            "ID_CLIENTE type of column PONTOVENDA.ID_CLIENTE, "
            "DT_SAIDA type of column PONTOVENDA.DT_SAIDA, "
            "DESCONTO type of column PONTOVENDA.DESCONTO, SELLER_ID type of column VENDEDOR.ID, "
            "SELLER_NAME type of column VENDEDOR.NOME, "
            "SELLER_RATE type of column VENDEDOR.COMISSAO, "
            "L_ID type of column LISTAVENDA.ID, L_REF type of column LISTAVENDA.REF, "
            "L_ITEM type of column LISTAVENDA.ITEM, L_QUANT type of column LISTAVENDA.QUANT, "
            "L_UNI type of column LISTAVENDA.VALOR_UNI, "
            "L_TOTAL type of column LISTAVENDA.VALOR_TOTAL, "
            "L_ID_COR type of column LISTAVENDA.ID_COR, L_COR type of column LISTAVENDA.COR, "
            "L_ID_PROD type of column LISTAVENDA.ID_PROD) as "
            "declare KEY integer; "
            "begin "
            "FOUND = 0; "
            "for select STATUS, TOTAL, ID_VEND, ID_CLIENTE, DT_SAIDA, DESCONTO from PONTOVENDA "
            "where ID = :SALE with lock "
            "into :STATUS, :TOTAL, :ID_VEND, :ID_CLIENTE, :DT_SAIDA, :DESCONTO do FOUND = 1; "
            "KEY = coalesce(:CHOSEN, :ID_VEND); "
            "if (FOUND = 1 and KEY > 0) then "
            "select ID, NOME, COMISSAO from VENDEDOR where ID = :KEY "
            "into :SELLER_ID, :SELLER_NAME, :SELLER_RATE; "
            "suspend; "
            "if (FOUND = 1) then "
            "for select ID, REF, ITEM, QUANT, VALOR_UNI, VALOR_TOTAL, ID_COR, COR, ID_PROD "
            "from LISTAVENDA where ID_COMPRA = :SALE "
            "into :L_ID, :L_REF, :L_ITEM, :L_QUANT, :L_UNI, :L_TOTAL, :L_ID_COR, :L_COR, "
            ":L_ID_PROD do suspend; "
            "end"),
        {saleId, chosenSeller ? QVariant(*chosenSeller) : QVariant(QMetaType(QMetaType::Int))});
    // No row at all, or FOUND 0, means no PONTOVENDA row has that ID.
    if (!query.next() || query.value(0).toInt() != 1) {
        throw SaleRefused(QStringLiteral("Venda nº %1 não encontrada").arg(saleId));
    }
    LockedSale sale;
    sale.status = query.value(1).toInt();
    sale.total = query.value(2).toString();
    bool ok = false;
    const int customer = query.value(4).toInt(&ok);
    sale.customerId = ok ? customer : 0;
    sale.date = query.value(5).toString();
    sale.discount = query.value(6).toString();
    // SELLER_ID stays null when KEY is null or not above 0, or when no VENDEDOR row has that ID;
    // the sale then has no seller, and FinishSale refuses it at the commission step.
    if (!query.value(7).isNull()) {
        sale.seller = SaleSeller{query.value(7).toInt(), query.value(8).toString(),
                                 query.value(9).toString()};
    }
    // Every row after the first is a line, with its columns from index 10 in the order SaleLineAt
    // expects.
    while (query.next()) {
        sale.lines << SaleLineAt(query, 10);
    }
    // The select has no order by, so the lines are sorted by ID here to give entry order.
    std::sort(sale.lines.begin(), sale.lines.end(),
              [](const SaleLine &a, const SaleLine &b) { return a.id < b.id; });
    return sale;
}

// Rows are locked in one order by every sale, so two counters selling the
// same colours wait for each other instead of deadlocking.
QList<SaleLine> inLockOrder(QList<SaleLine> lines)
{
    // The key is (colour, product), with 0 for a missing one, so plain lines sort before coloured
    // ones. For example, lines (colour 7, product 3), (no colour, product 5) and (colour 2,
    // product 3) come out as product 5, then colour 2, then colour 7. The sort is stable, so equal
    // keys keep entry order.
    std::stable_sort(lines.begin(), lines.end(), [](const SaleLine &a, const SaleLine &b) {
        const auto key = [](const SaleLine &line) {
            return std::pair(line.colourId.value_or(0), line.productId.value_or(0));
        };
        return key(a) < key(b);
    });
    return lines;
}

// The line's own ID_PROD wins. Without it the product is found by REF, and nullopt means neither
// gave one.
std::optional<int> plainProductId(Connection &connection, const SaleLine &line)
{
    if (line.productId) {
        return line.productId;
    }
    if (const std::optional<ProductSummary> product = FindProductByRef(connection, line.ref)) {
        return product->id;
    }
    return std::nullopt;
}

// Any quantity SaleQuantity rejects (empty, fractional, 0 or negative) refuses the whole sale,
// flagged as a stock problem for that ref.
int soldQuantity(const SaleLine &line)
{
    const std::optional<int> quantity = SaleQuantity(line.quantity);
    if (!quantity) {
        throw SaleRefused(InvalidLineQuantityMessage(line.ref), line.ref, true);
    }
    return *quantity;
}

// The coloured lines, already in lock order, leave stock together: through
// a server each statement is a round trip.
void takeColoursOutOfStock(Connection &connection, const QList<SaleLine> &lines)
{
    // Every quantity is checked while the moves are built, so an invalid line refuses before any
    // colour stock changes. Each move lowers only the first part of the stock change.
    QList<ColourStockMove> moves;
    for (const SaleLine &line : lines) {
        moves << ColourStockMove{*line.colourId, {-soldQuantity(line), 0, 0}};
    }
    const ColourMovesResult moved = ChangeColoursStock(connection, moves);
    if (moved.done()) {
        return;
    }
    // refusedAt indexes the moves, which were built in the same order as lines, so it also finds
    // the line's ref.
    const QString ref = lines.at(moved.refusedAt).ref;
    throw SaleRefused(moved.result == StockResult::NotFound ? colourNotFound(ref)
                                                            : notEnoughStock(ref),
                      ref, true);
}

// A product that keeps its stock in colours cannot be sold from a plain line; HasColours turns
// into a request to choose a colour.
void takeOutOfStock(Connection &connection, const SaleLine &line)
{
    const int quantity = soldQuantity(line);
    const std::optional<int> product = plainProductId(connection, line);
    if (!product) {
        throw SaleRefused(notEnoughStock(line.ref), line.ref, true);
    }
    switch (ChangeProductStock(connection, *product, {-quantity, 0, 0})) {
    case StockResult::Done:
        return;
    case StockResult::HasColours:
        throw SaleRefused(QStringLiteral("Selecione uma COR"), line.ref, true);
    default:
        throw SaleRefused(notEnoughStock(line.ref), line.ref, true);
    }
}

// Gives one receivable per due date. With no dates given, there is a single instalment due today.
QList<int> insertCardReceivables(Connection &connection, int saleId, const LockedSale &sale,
                                 double total, const FinishSaleOptions &options)
{
    QList<QDate> dueDates = options.cardDueDates;
    if (dueDates.isEmpty()) {
        dueDates << options.today;
    }
    // Whole cents that add up to the total: the last instalment takes the rest.
    const QList<double> amounts = SplitIntoInstalments(total, int(dueDates.size()));
    // Name and origin are both SaleOrigin, and expense is "VENDA": the return deletes receivables
    // by that expense and origin.
    QList<Bill> bills;
    for (int i = 0; i < dueDates.size(); ++i) {
        Bill bill;
        bill.responsibleId = sale.customerId;
        bill.type = QStringLiteral("CARTÃO");
        bill.expense = QStringLiteral("VENDA");
        bill.name = SaleOrigin(saleId);
        bill.origin = SaleOrigin(saleId);
        bill.entryDate = options.today;
        bill.value = FormatMoney(amounts.at(i));
        bill.instalments = int(dueDates.size());
        // Instalments are numbered from "1", each one carrying the total count. An invalid due
        // date falls back to today.
        bill.instalmentNumber = QString::number(i + 1);
        bill.dueDate = dueDates.at(i).isValid() ? dueDates.at(i) : options.today;
        bill.cashType = ShopCashName;
        bill.status = 0;
        bills << bill;
    }
    return InsertBills(connection, BillTable::Receivables, bills);
}

// Origin is CommissionOrigin, which the return uses to find and delete this bill. It is due 15
// days after today.
Bill commissionBill(int saleId, const SaleSeller &seller, double commission, const QDate &today)
{
    Bill bill;
    bill.responsibleId = seller.id;
    bill.type = QStringLiteral("COMICAO");
    bill.expense = QStringLiteral("VENDA");
    bill.name = seller.name;
    bill.origin = CommissionOrigin(saleId);
    bill.entryDate = today;
    bill.value = FormatMoney(commission);
    bill.instalments = 1;
    bill.instalmentNumber = QStringLiteral("1");
    bill.dueDate = today.addDays(15);
    bill.cashType = ShopCashName;
    bill.status = 0;
    return bill;
}

// Fills only what the line itself holds. The caller sets date, operation, status and filter date.
// An unreadable quantity leaves QTD null.
StockLogLine logLine(const SaleLine &line, const QString &type)
{
    StockLogLine log;
    log.ref = line.ref;
    log.item = line.item;
    log.type = type;
    log.quantity = WholeQuantity(line.quantity);
    log.colourId = line.colourId;
    log.colour = line.colour;
    log.unitValue = line.unitPrice;
    log.totalValue = line.total;
    return log;
}

// The sale's log lines, a block of them per statement with their IDs taken
// inside it, as NextIds takes them: through a server every statement is a
// round trip, and a sale has a line per product sold. The columns are those
// AppendStockLog writes for a sale line; the others stay empty.
// Other writes of the action (the sale row, its cash row, its commission)
// run at the start of the first block, so that they cost no round trip of
// their own; the variables named in outputs (bigint) are what the first
// block gives back.
QVariantList appendLogLines(Connection &connection, const QList<StockLogLine> &lines,
                            const QList<BlockStatement> &leads = {},
                            const QStringList &outputs = {})
{
    // Each row binds 12 parameters, so a block of 25 rows binds 300, plus those of the leads in
    // the first block.
    constexpr int PerStatement = 25;
    static const QStringList columns = {
        QStringLiteral("ID_OP"),   QStringLiteral("REF"),    QStringLiteral("ITEM"),
        QStringLiteral("TIPO"),    QStringLiteral("DATA"),   QStringLiteral("QTD"),
        QStringLiteral("ID_COR"),  QStringLiteral("COR"),    QStringLiteral("V_UNI"),
        QStringLiteral("V_TOTAL"), QStringLiteral("STATUS"), QStringLiteral("DT_FILTRO")};
    // Builds one execute block. Only the first block carries the leads, ahead of the log inserts.
    // The rows take consecutive IDs from FIRST_ID, reserved by NextIdsStatements, and their
    // parameters are named column_row, such as REF_3.
    const auto blockFor = [&](qsizetype rows, bool first) {
        QStringList parameters;
        QStringList statements;
        if (first) {
            for (const BlockStatement &lead : leads) {
                parameters << lead.parameters;
                statements << lead.sql;
            }
        }
        if (rows > 0) {
            statements << NextIdsStatements(QStringLiteral("ACOMPANHAMENTO"), int(rows));
        }
        for (qsizetype row = 0; row < rows; ++row) {
            QStringList names;
            for (const QString &column : columns) {
                const QString name = QStringLiteral("%1_%2").arg(column).arg(row);
                parameters
                    << QStringLiteral("%1 type of column ACOMPANHAMENTO.%2 = ?").arg(name, column);
                names << QLatin1Char(':') + name;
            }
            statements << QStringLiteral("insert into ACOMPANHAMENTO (ID, %1) values (:FIRST_ID + "
                                         "%2, %3);")
                              .arg(columns.join(QStringLiteral(", ")))
                              .arg(row)
                              .arg(names.join(QStringLiteral(", ")));
        }
        QString returns;
        // The first block returns a single row of the named outputs: the final suspend hands back
        // the IDs that the leads stored in those variables.
        if (first && !outputs.isEmpty()) {
            returns = QStringLiteral("returns (%1 bigint) ")
                          .arg(outputs.join(QStringLiteral(" bigint, ")));
            statements << QStringLiteral("suspend;");
        }
        return QStringLiteral("execute block (%1) %2as %3 begin %4 end")
            .arg(parameters.join(QStringLiteral(", ")), returns, NextIdsVariables(),
                 statements.join(QLatin1Char(' ')));
    };
    // Empty text and a missing number are bound as typed nulls, so those columns are stored as
    // null rather than as empty text or 0.
    const auto text = [](const QString &value) {
        return value.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value);
    };
    const auto number = [](const std::optional<int> &value) {
        return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Int));
    };
    QVariantList given;
    // The first pass always runs, so the leads are written even for a sale without lines. Only
    // with no lines and no leads is nothing sent. For 60 lines the blocks start at 0, 25 and 50,
    // with 25, 25 and 10 rows.
    for (qsizetype start = 0; start == 0 || start < lines.size(); start += PerStatement) {
        const qsizetype rows = qMin<qsizetype>(PerStatement, lines.size() - start);
        const bool first = start == 0;
        if (rows == 0 && leads.isEmpty()) {
            break;
        }
        // Values must follow the parameter order of blockFor: the leads' values first, then each
        // row's 12 in column order.
        QVariantList values;
        if (first) {
            for (const BlockStatement &lead : leads) {
                values << lead.values;
            }
        }
        for (qsizetype row = 0; row < rows; ++row) {
            const StockLogLine &line = lines.at(start + row);
            values << number(line.operation) << text(line.ref) << text(line.item)
                   << text(line.type) << text(line.date) << number(line.quantity)
                   << number(line.colourId) << text(line.colour) << text(line.unitValue)
                   << text(line.totalValue) << line.status << text(line.filterDate);
        }
        // Only the first block can give outputs. If it yields no row, given stays empty and the
        // caller's IDs stay unset.
        if (first && !outputs.isEmpty()) {
            SqlQuery block(connection);
            block.setSingleRow(true);
            block.exec(blockFor(rows, true), values);
            if (block.next()) {
                for (int i = 0; i < outputs.size(); ++i) {
                    given << block.value(i);
                }
            }
        } else {
            ExecSql(connection, blockFor(rows, first), values);
        }
    }
    return given;
}

} // namespace

FinishSaleResult FinishSale(Connection &connection, int saleId, const FinishSaleOptions &options)
{
    // RunAction may run the body again. Up to 25 attempts let two counters selling the same last
    // pieces settle who gets them.
    FinishSaleResult result;
    // Two counters on the last pieces of a colour retry until one has them.
    constexpr int Attempts = 25;
    RunAction(
        connection,
        [&] {
            // Cleared at every attempt, so IDs and amounts set by a failed attempt do not leak
            // into the result.
            result = FinishSaleResult();
            // Runs before the lock, inside the same transaction, so lockSale reads the edits it
            // stored.
            if (options.first) {
                options.first();
            }
            // The seller chosen in "Gravar" takes precedence over the one stored on the sale.
            LockedSale sale =
                lockSale(connection, saleId, options.save ? options.save->sellerId : std::nullopt);
            // A second finishing that waited on this row lock sees the first one's STATUS 1 here
            // and is refused.
            if (sale.status == 1) {
                throw SaleRefused(QStringLiteral("Esta venda já está finalizada"));
            }
            const QList<SaleLine> &lines = sale.lines;
            // With "Gravar", the total is recomputed from the locked lines and the discount comes
            // from the box. Otherwise the stored TOTAL and DESCONTO are used.
            if (options.save) {
                // What "Gravar" would have written, from the lines as they
                // are now under this transaction.
                QStringList totals;
                for (const SaleLine &line : lines) {
                    totals << line.total;
                }
                sale.total = SavedSaleResult(totals, *options.save).total;
                sale.discount = options.save->discount;
            }
            // The discount is checked whichever way it was obtained; an empty one passes as no
            // discount.
            if (!SaleDiscount(sale.discount)) {
                throw SaleRefused(InvalidDiscountMessage());
            }
            result.total = ParseMoney(sale.total);
            if (options.detailed) {
                CheckDetailedSale(connection, saleId, result.total, *options.detailed,
                                  options.save ? std::optional(options.save->seller)
                                               : std::nullopt);
            }
            // The movement history finds a sale by the day it was made.
            QDate saleDate = ParseBrazilianDate(sale.date.trimmed());
            if (!saleDate.isValid()) {
                saleDate = options.today;
            }
            // Plain lines sort first (no colour), then the colours in lock order.
            QList<SaleLine> coloured;
            // Because plain lines sort first, each one leaves stock on its own before any colour
            // does. The coloured lines keep their lock order and leave together afterwards.
            for (const SaleLine &line : inLockOrder(lines)) {
                if (line.colourId) {
                    coloured << line;
                } else {
                    takeOutOfStock(connection, line);
                }
            }
            takeColoursOutOfStock(connection, coloured);

            // The cash row and the commission are written with the sale row
            // and the log lines, in one statement.
            QList<BlockStatement> writes;
            QStringList outputs;
            // The detailed sale posts its own payment. In the quick sale, cash adds a cash-book
            // insert to the final block, and card inserts receivables now. Cheque or any other
            // text posts nothing.
            if (options.detailed) {
                PostDetailedPayment(connection, saleId, sale.customerId, *options.detailed,
                                    options.today, result);
            } else if (options.paymentForm == CashPaymentForm) {
                writes << CashBookInsertStatement(connection,
                                                  QuickSalePosting(saleId, result.total),
                                                  QStringLiteral("CASH_ROW_ID"));
                outputs << QStringLiteral("CASH_ROW_ID");
            } else if (options.paymentForm == CardPaymentForm) {
                result.receivableIds =
                    insertCardReceivables(connection, saleId, sale, result.total, options);
            }

            if (options.atCommission) {
                options.atCommission();
            }
            const std::optional<SaleSeller> &seller = sale.seller;
            // A seller is required even when the commission comes out 0.
            if (!seller) {
                throw SaleRefused(
                    QStringLiteral("Error ao gerar comição, selecione outro vendedor"));
            }
            // An unreadable rate gives 0 here, and then no commission bill is written and
            // commissionBillId stays empty.
            result.commission = SaleCommission(result.total, options.commissionRate);
            if (result.commission > 0) {
                writes << BillsInsertStatement(
                    connection, BillTable::Payables,
                    {commissionBill(saleId, *seller, result.commission, options.today)},
                    QStringLiteral("COMMISSION_ID"));
                outputs << QStringLiteral("COMMISSION_ID");
            }

            // Without "Gravar" the sale's total, discount, seller and date
            // stay as they are.
            BlockStatement finished;
            // The coalesce on each column means a null parameter keeps the stored value. That is
            // how finishing without "Gravar" leaves TOTAL, DESCONTO, VENDEDOR, DT_FILTRO and
            // ID_VEND untouched.
            finished.parameters = {
                QStringLiteral("S_TOTAL type of column PONTOVENDA.TOTAL = ?"),
                QStringLiteral("S_DESCONTO type of column PONTOVENDA.DESCONTO = ?"),
                QStringLiteral("S_VENDEDOR type of column PONTOVENDA.VENDEDOR = ?"),
                QStringLiteral("S_DT_FILTRO type of column PONTOVENDA.DT_FILTRO = ?"),
                QStringLiteral("S_ID_VEND type of column PONTOVENDA.ID_VEND = ?"),
                QStringLiteral("S_COMISSAO1 type of column PONTOVENDA.COMISSAO1 = ?"),
                QStringLiteral("S_TIPO type of column PONTOVENDA.TIPO = ?"),
                QStringLiteral("S_ID type of column PONTOVENDA.ID = ?")};
            finished.sql =
                QStringLiteral("update PONTOVENDA set TOTAL = coalesce(:S_TOTAL, TOTAL), "
                               "DESCONTO = coalesce(:S_DESCONTO, DESCONTO), "
                               "VENDEDOR = coalesce(:S_VENDEDOR, VENDEDOR), "
                               "DT_FILTRO = coalesce(:S_DT_FILTRO, DT_FILTRO), "
                               "ID_VEND = coalesce(:S_ID_VEND, ID_VEND), STATUS = 1, "
                               "COMISSAO1 = :S_COMISSAO1, TIPO = :S_TIPO where ID = :S_ID;");
            const QVariant noText{QMetaType(QMetaType::QString)};
            // There must be five values here to match the first five parameters: the total, then
            // DESCONTO, VENDEDOR, DT_FILTRO and ID_VEND as SavedSaleValues gives them, or typed
            // nulls.
            finished.values = options.save
                                  ? QVariantList{sale.total} << SavedSaleValues(*options.save)
                                  : QVariantList{noText, noText, noText, noText,
                                                 QVariant(QMetaType(QMetaType::Int))};
            finished.values << NumberText(result.commission) << QStringLiteral("Venda") << saleId;
            // The sale row update runs first in the block. The cash row and the commission follow
            // in the order their outputs were added.
            writes.prepend(finished);
            QList<StockLogLine> logs;
            // The log lines follow entry order, not lock order, and all carry the sale's date.
            for (const SaleLine &line : lines) {
                StockLogLine log = logLine(line, QStringLiteral("VENDA"));
                log.date = BrazilianDateText(saleDate);
                log.filterDate = FilterDateText(saleDate);
                logs << log;
            }
            const QVariantList ids = appendLogLines(connection, logs, writes, outputs);
            // outputs and ids share an index. Any output that is not the cash row can only be the
            // commission bill.
            for (int i = 0; i < outputs.size() && i < ids.size(); ++i) {
                if (outputs.at(i) == QLatin1String("CASH_ROW_ID")) {
                    result.cashRowId = ids.at(i).toInt();
                } else {
                    result.commissionBillId = ids.at(i).toInt();
                }
            }
        },
        Attempts);
    return result;
}

// There is no status check, and stock, payments and commission are left as they are.
void CancelSale(Connection &connection, int saleId)
{
    RunAction(connection, [&] {
        ExecSql(connection, QStringLiteral("delete from LISTAVENDA where ID_COMPRA = ?"),
                {saleId});
        ExecSql(connection, QStringLiteral("delete from PONTOVENDA where ID = ?"), {saleId});
    });
}

void ReturnSaleToStock(Connection &connection, int saleId, const ReturnSaleOptions &options)
{
    RunAction(connection, [&] {
        // No seller is chosen here; the seller read with the sale is not used by the return.
        const LockedSale sale = lockSale(connection, saleId);
        // Any status other than 0 counts as finished.
        if (sale.status == 0) {
            throw SaleRefused(QStringLiteral("Essa venda ainda não foi finalizada!"));
        }
        const QList<SaleLine> &lines = sale.lines;
        for (const SaleLine &line : inLockOrder(lines)) {
            // A quantity that cannot be read as whole puts back 0 pieces, yet the line is still
            // logged.
            const StockChange back{WholeQuantity(line.quantity).value_or(0), 0, 0};
            // A coloured line goes back to its colour. A plain one goes to the product found by
            // REF now, not by the line's ID_PROD; a ref that no longer matches a product puts
            // nothing back.
            if (line.colourId) {
                ChangeColourStock(connection, *line.colourId, back, StockGuard::None);
            } else if (const std::optional<ProductSummary> product =
                           FindProductByRef(connection, line.ref)) {
                // The pieces would have to go back to a colour the line does
                // not name: refused rather than logged as returned.
                if (ChangeProductStock(connection, product->id, back, StockGuard::None) ==
                    StockResult::HasColours) {
                    throw SaleRefused(ColouredSinceSaleMessage(line.ref), line.ref);
                }
            }
        }
        // The return log lines carry the sale's ID as operation, status 1 and today's date.
        QList<StockLogLine> logs;
        for (const SaleLine &line : lines) {
            StockLogLine log = logLine(line, QStringLiteral("DEVOLUÇÃO"));
            log.operation = saleId;
            log.date = BrazilianDateText(options.today);
            log.status = 1;
            log.filterDate = FilterDateText(options.today);
            logs << log;
        }
        appendLogLines(connection, logs);
        ExecSql(connection, QStringLiteral("delete from LISTAVENDA where ID_COMPRA = ?"),
                {saleId});
        // Each payment deletion is optional and independent of the others.
        if (options.deleteCashRows) {
            DeleteSaleCashRows(connection, saleId);
        }
        if (options.deleteReceivables) {
            ExecSql(connection,
                    QStringLiteral("delete from CONTASARECEBER where DESPESA = ? and ORIGEM = ?"),
                    {QStringLiteral("VENDA"), SaleOrigin(saleId)});
        }
        if (options.deleteCommission) {
            ExecSql(connection, QStringLiteral("delete from CONTASAPAGAR where ORIGEM = ?"),
                    {CommissionOrigin(saleId)});
        }
        // The sale row goes last, after its lines and everything found by its origin.
        ExecSql(connection, QStringLiteral("delete from PONTOVENDA where ID = ?"), {saleId});
    });
}
